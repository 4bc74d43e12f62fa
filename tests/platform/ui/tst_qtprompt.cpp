#include "common/testregistry.h"
#include "platform/ui/qtprompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace {
const QString LongTitle = QStringLiteral("澜庭房屋出租管理系统网络版");

// What the operator saw of the dialog on screen; the dialog is dismissed once it has been looked at.
struct Seen
{
    int width = 0;
    int titleWidth = 0;
    Qt::WindowFlags flags;
};

} // namespace

// The program's message boxes: as wide as their title, with a dialog's title bar.
class TestQtPrompt : public QObject
{
    Q_OBJECT

    template <class Show> Seen look(Show show)
    {
        Seen seen;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer.stop();
            seen.width = dialog->width();
            seen.titleWidth = QFontMetrics(dialog->font()).horizontalAdvance(dialog->windowTitle());
            seen.flags = dialog->windowFlags();
            dialog->reject();
        });
        timer.start();
        show();
        return seen;
    }

private slots:
    void wideEnoughForTheTitleWithoutMinimiseOrMaximise_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << 0;
        QTest::newRow("warning") << 1;
        QTest::newRow("question") << 2;
        QTest::newRow("input") << 3;
    }
    void wideEnoughForTheTitleWithoutMinimiseOrMaximise()
    {
        QFETCH(int, kind);
        QtPrompt prompt;
        const Seen seen = look([&] {
            switch (kind) {
            case 0:
                prompt.message(LongTitle, QStringLiteral("好"), Prompt::Kind::Message);
                break;
            case 1:
                prompt.message(LongTitle, QStringLiteral("错"), Prompt::Kind::Warning);
                break;
            case 2:
                prompt.question(LongTitle, QStringLiteral("是吗？"));
                break;
            default:
                prompt.input(LongTitle, QStringLiteral("密码"), QString(), true);
            }
        });
        QVERIFY(seen.titleWidth > 0);
        if (kind != 3) // the input dialog holds its field; only the message boxes size themselves to their text
            QVERIFY2(seen.width > seen.titleWidth,
                     qPrintable(QStringLiteral("%1 <= %2").arg(seen.width).arg(seen.titleWidth)));
        QVERIFY(!(seen.flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(seen.flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(seen.flags & Qt::WindowTitleHint);
    }
};

LANTING_TEST(TestQtPrompt)
#include "tst_qtprompt.moc"
