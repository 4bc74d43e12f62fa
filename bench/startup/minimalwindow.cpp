// The yardstick of the program's start-up: a Qt Widgets program that shows one empty window and ends as soon as
// the window is shown, the way `lanting --startup-probe` ends once its login is shown; each says so on its output
// at that moment.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    window.show();
    QTimer::singleShot(0, &app, [] {
        std::puts("window shown");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
