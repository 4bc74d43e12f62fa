// The yardstick of the program's start-up: a Qt Widgets program that shows one empty window and ends as soon as
// the window is shown, the way `lanting --startup-probe` ends once its login is shown; each says so on its output
// at that moment. With --label the window shows one line of Chinese instead: the least any window of the program
// draws, and so the least a start-up that shows Chinese costs.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The empty window is a bare QWidget: a label, even one without text, would look up a font.
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    const std::unique_ptr<QWidget> window =
        label ? std::make_unique<QLabel>(QStringLiteral("澜庭房屋出租管理系统网络版 登录"))
              : std::make_unique<QWidget>();
    window->resize(640, 480);
    window->show();
    QTimer::singleShot(0, &app, [] {
        std::puts("window shown");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
