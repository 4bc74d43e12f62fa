#include "common/sheetwriter.h"
#include "common/testregistry.h"
#include "common/widgets.h"
#include "data/ui/importpreview.h"
#include "platform/ui/filechooser.h"
#include "roomfixture.h"
#include "rooms/ui/roomlistwindow.h"

#include <QCheckBox>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {
QVariantList room(const QString &number, const QVariant &monthly)
{
    return {number, QStringLiteral("房") + number, "单间", monthly, "是"};
}

// What the preview showed and whether it would import, taken while it was up.
struct PreviewSeen
{
    bool shown = false;
    QStringList problems; // "row: problems" of every row that has some
    bool confirmEnabled = false;
    bool leaveOutOffered = false;
    int roomsWhileShown = -1;
};

// Answers the preview: "取消", or "导入" (ticking "跳过有问题的行" first when told).
void answerPreview(RoomFixture &f, PreviewSeen &seen, bool confirm, bool leaveOut = false)
{
    onNextDialog<ImportPreviewDialog>([&f, &seen, confirm, leaveOut](ImportPreviewDialog *preview) {
        seen.shown = true;
        const QTableWidget *table = child<QTableWidget>(*preview, "preview");
        for (int row = 0; row < table->rowCount(); ++row) {
            if (!table->item(row, 1)->text().isEmpty())
                seen.problems << table->item(row, 0)->text() + QStringLiteral(": ") + table->item(row, 1)->text();
        }
        seen.confirmEnabled = button(*preview, "confirm")->isEnabled();
        seen.leaveOutOffered = !child<QCheckBox>(*preview, "leaveOut")->isHidden();
        seen.roomsWhileShown = f.count("select count(*) from zf_fjb");
        if (leaveOut)
            child<QCheckBox>(*preview, "leaveOut")->setChecked(true);
        QTest::mouseClick(button(*preview, confirm ? "confirm" : "cancel"), Qt::LeftButton);
    });
}
} // namespace

// "导入" of the room list with a workbook another program wrote: the preview names the duplicate and the bad
// number, nothing is written until they are fixed or left out.
class TestRoomImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void problemRowsAreNamedAndNothingIsWrittenUntilFixedOrLeftOut()
    {
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("rooms.xls"));
        const QVariantList titles = {"房间编号", "房间名称", "房间类型", "月租价格", "出租类型"};
        QString error;
        QVERIFY2(writeForeignWorkbook(
                     file, {titles, room("A101", 1200), room("A102", "1,5OO"), room("A103", 900.5), room("A101", 1300)},
                     &error),
                 qPrintable(error));
        RoomListWindow list;
        list.show();

        PreviewSeen seen;
        answerPreview(f, seen, false);
        FileChooser::setNextFileName(file);
        QTest::mouseClick(button(list, "import"), Qt::LeftButton);
        QVERIFY(seen.shown);
        const QString twice = QStringLiteral("房间编号“A101”在文件中出现了2次（第2行、第5行）");
        QCOMPARE(seen.problems, (QStringList{"2: " + twice, "3: 月租价格“1,5OO”不是数字", "5: " + twice}));
        QVERIFY(!seen.confirmEnabled);
        QVERIFY(seen.leaveOutOffered);
        QCOMPARE(seen.roomsWhileShown, 0);
        QCOMPARE(f.count("select count(*) from zf_fjb"), 0);
        QVERIFY(f.prompt.shown().isEmpty());

        // Left out: the one good row goes in and becomes the current row.
        PreviewSeen leftOut;
        answerPreview(f, leftOut, true, true);
        FileChooser::setNextFileName(file);
        QTest::mouseClick(button(list, "import"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList{"已导入1条房间记录。"});
        QCOMPARE(grid(list)->rowCount(), 1);
        QCOMPARE(grid(list)->currentValue("fjbh").toString(), QStringLiteral("A103"));

        // Fixed in the file: the rest goes in; A103 is now a room of the register.
        QVERIFY(
            writeForeignWorkbook(file, {titles, room("A101", 1200), room("A102", 1500), room("A104", 800)}, &error));
        PreviewSeen fixed;
        answerPreview(f, fixed, true);
        FileChooser::setNextFileName(file);
        QTest::mouseClick(button(list, "import"), Qt::LeftButton);
        QVERIFY(fixed.problems.isEmpty());
        QVERIFY(fixed.confirmEnabled);
        QVERIFY(!fixed.leaveOutOffered);
        QCOMPARE(f.prompt.lastText(), QStringLiteral("已导入3条房间记录。"));
        QCOMPARE(grid(list)->rowCount(), 4);
        QCOMPARE(grid(list)->currentValue("fjbh").toString(), QStringLiteral("A104"));
    }

    void unreadableFileIsReported()
    {
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("rooms.xls"));
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not a workbook") > 0);
        text.close();
        RoomListWindow list;
        PreviewSeen seen;
        answerPreview(f, seen, true);
        FileChooser::setNextFileName(file);
        QTest::mouseClick(button(list, "import"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!seen.shown);
        QCOMPARE(f.prompt.shown().size(), 1);
        QVERIFY(f.prompt.lastText().contains(QStringLiteral("rooms.xls")));
    }
};

LANTING_TEST(TestRoomImportWindow)
#include "tst_roomimportwindow.moc"
