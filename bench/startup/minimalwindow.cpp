// The yardstick of the program's start-up: a Qt Widgets program that shows one empty window and ends as soon as
// the window has been painted, the way `lanting --startup-probe` ends once its login has been painted; each says so
// on its output at that moment. With --label the window shows one line of Chinese instead: the least any window of the
// program draws, and so the least a start-up that shows Chinese costs.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
// Draws its one line, if any, and says so once its first paint is done, and ends.
class ProbeWindow : public QWidget
{
public:
    explicit ProbeWindow(const QString &text) : m_text(text) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_text.isEmpty())
            QPainter(this).drawText(rect(), Qt::AlignCenter, m_text);
        if (std::exchange(m_painted, true))
            return;
        QTimer::singleShot(0, qApp, [] {
            std::puts("window shown");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

private:
    QString m_text;
    bool m_painted = false;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    ProbeWindow window(label ? QStringLiteral("澜庭房屋出租管理系统网络版 登录") : QString());
    window.resize(640, 480);
    window.show();
    return app.exec();
}
