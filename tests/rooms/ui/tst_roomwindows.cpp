/*
 * Tests the room entry forms (NewRoomDialog and EditRoomDialog, filled through RoomEntryForm) and
 * RoomListWindow, then opens windows from the main frame's menu through FrameFixture. Each slot
 * builds its own RoomFixture. It seeds rooms with f.addRoom, reads the tables zf_fjb and
 * zf_fjfzszb with f.count and f.text, and inspects or scripts message boxes through f.prompt.
 * Dialogs opened by list buttons are answered by onNextDialog callbacks registered before the
 * click, and those callbacks call saveRoom themselves. Several slots run once per database engine,
 * so trimming, the duplicate check and stored numbers are checked on SQLite and on Postgres.
 */
#include "app/programsettings.h"
#include "app/ui/childplacement.h"
#include "app/ui/mainwindow.h"
#include "app/ui/windowcatalogue.h"
#include "common/recordingopener.h"
#include "common/sheetreader.h"
#include "common/testhome.h"
#include "common/testregistry.h"
#include "common/ui/framefixture.h"
#include "common/widgets.h"
#include "data/textformat.h"
#include "data/ui/datagrid.h"
#include "platform/ui/filechooser.h"
#include "roomfixture.h"
#include "rooms/ui/editroomdialog.h"
#include "rooms/ui/newroomdialog.h"
#include "rooms/ui/roomlistwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// The name and type combos take free text. The by-month combo is set through findText, which
// returns -1 for a text not in the list; -1 clears the choice. That is how the "by month empty"
// row leaves it unset.
void fill(RoomEntryForm &form, const QString &number, const QString &name, const QString &type, const QString &byMonth)
{
    box(form, "fjbh")->setText(number);
    choice(form, "fjmc")->setEditText(name);
    choice(form, "fjlx")->setEditText(type);
    choice(form, "czlx")->setCurrentIndex(choice(form, "czlx")->findText(byMonth));
}

// Lists a combo's items in order, so tests can see which typed values a save added to the option
// lists.
QStringList entries(QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}
} // namespace

// The add and modify windows: Enter order, the checks of "保存" in their order, what a save leaves in the
// boxes and in the option lists, the copy and refill buttons.
class TestRoomEntry : public QObject
{
    Q_OBJECT

private slots:
    // Return in each field must move the focus to the next one in this order, through both line
    // edits and combos.
    void enterWalksTheFieldsInOrder()
    {
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        NewRoomDialog form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QStringList order = {"fjbh", "fjmc", "fjlx", "fjmj", "fjzxqk", "fjsb",
                                   "fjyt", "bjts", "rzjg", "yzjg", "czlx",   "bzsm"};
        QCOMPARE(form.focusWidget(), box(form, "fjbh")); // the operator types the number first
        // The loop stops before the last field, since nothing follows "bzsm".
        for (int i = 0; i + 1 < order.size(); ++i) {
            QTest::keyClick(child<QWidget>(form, order[i]), Qt::Key_Return);
            QCOMPARE(form.focusWidget(), child<QWidget>(form, order[i + 1]));
        }
        // The number boxes take digits, "-" and "." only; Enter moves on and inserts nothing.
        QTest::keyClicks(box(form, "fjmj"), QStringLiteral("1a2.5"));
        QTest::keyClick(box(form, "fjmj"), Qt::Key_Return);
        // The letter is dropped from "1a2.5", which leaves "12.5".
        QCOMPARE(box(form, "fjmj")->text(), QStringLiteral("12.5"));
        QCOMPARE(form.focusWidget(), choice(form, "fjzxqk"));
        // Enter never presses "保存", and it does not put the typed text into the list.
        choice(form, "fjlx")->setEditText(QStringLiteral("单间"));
        QTest::keyClick(choice(form, "fjlx"), Qt::Key_Return);
        QCOMPARE(choice(form, "fjlx")->count(), 0);
        QVERIFY(f.prompt.shown().isEmpty());
        // Neither the Return presses nor the typed texts saved a room or showed a message.
        QCOMPARE(f.count("select count(*) from zf_fjb"), 0);
    }

    // Rows are named "engine: case". Fields that a row leaves out are padded with empty strings in
    // the test. The "number empty" row also carries a bad area "-", so the order of the checks
    // decides which message appears.
    void saveChecksComeInOrder_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QStringList>("fields"); // number, name, type, by month, area, warning days, daily price
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString dup = QStringLiteral("系统已存在相同的房间编号，不能保存！");
        for (Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            auto row = [&](const char *name, QStringList fields, const QString &message, const char *focus) {
                QTest::addRow("%s: %s", e, name) << engine << fields << message << focus;
            };
            row("number empty", {"", "", "", "", "-"}, "房间编号不能为空！", "fjbh");
            // Blanks count as empty, because the number is trimmed before it is checked.
            row("number of blanks", {"   ", "n", "t", "是"}, "房间编号不能为空！", "fjbh");
            row("name empty", {"A1", "", "", ""}, "房间名称不能为空！", "fjmc");
            row("type empty", {"A1", "n", "", ""}, "房间类型不能为空！", "fjlx");
            row("by month empty", {"A1", "n", "t", ""}, "是否按月出租不能为空！", "czlx");
            // The duplicate test comes before the numbers are read.
            row("duplicate", {" A101 ", "n", "t", "是", "-"}, dup, "fjbh");
            row("area", {"A2", "n", "t", "是", "-"}, textformat::notANumberMessage("-"), "fjmj");
            // "1.5" is refused for warning days while the empty area is accepted, so warning days
            // must be whole numbers.
            row("warning days", {"A2", "n", "t", "是", "", "1.5"}, textformat::notANumberMessage("1.5"), "bjts");
            row("daily price", {"A2", "n", "t", "是", "3", "2", "1.2.3"}, textformat::notANumberMessage("1.2.3"),
                "rzjg");
            row("area with more digits than are kept", {"A2", "n", "t", "是", "20.1234567890123456"},
                textformat::figureNotKeptMessage("房间面积", "20.1234567890123456"), "fjmj");
            // Area "3" and warning days "2" are valid, so the fault is the daily price.
            row("daily price with more digits than are kept", {"A2", "n", "t", "是", "3", "2", "1234567890123.456789"},
                textformat::figureNotKeptMessage("日租价格", "1234567890123.456789"), "rzjg");
        }
    }
    void saveChecksComeInOrder()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        RoomFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addRoom(QStringLiteral("A101"), QStringLiteral("一号")));
        NewRoomDialog form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Pads to seven fields so that short rows index safely.
        while (fields.size() < 7)
            fields << QString();
        fill(form, fields[0], fields[1], fields[2], fields[3]);
        box(form, "fjmj")->setText(fields[4]);
        box(form, "bjts")->setText(fields[5]);
        box(form, "rzjg")->setText(fields[6]);

        QTest::mouseClick(button(form, "save"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QCOMPARE(form.focusWidget(), child<QWidget>(form, focus));
        // Only the seeded room is left, and a failed save adds nothing to zf_fjfzszb, where saved
        // option values are counted by fzbz.
        QCOMPARE(f.count("select count(*) from zf_fjb"), 1);
        QCOMPARE(f.count("select count(*) from zf_fjfzszb"), 0);
    }

    void saveStoresTrimmedLearnsOnceAndKeepsTheChoice_data() { testdb::addEngineRows(); }
    // The leading and trailing blanks of the number and name are trimmed before storing. Each
    // typed value joins its option list once. After a save the form keeps only the by-month
    // choice.
    void saveStoresTrimmedLearnsOnceAndKeepsTheChoice()
    {
        LANTING_FETCH_ENGINE(engine);
        RoomFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        NewRoomDialog form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Counts roomSaved emissions, so only a successful save signals.
        QSignalSpy saved(&form, &NewRoomDialog::roomSaved);

        fill(form, QStringLiteral(" A102 "), QStringLiteral(" 二号 "), QStringLiteral("单间"), QStringLiteral("否"));
        box(form, "yzjg")->setText(QStringLiteral("1500"));
        QTest::mouseClick(button(form, "save"), Qt::LeftButton);
        QVERIFY2(f.prompt.shown().isEmpty(), qPrintable(f.prompt.lastText()));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(f.text("select fjbh from zf_fjb"), QStringLiteral("A102"));
        QCOMPARE(f.text("select fjmc from zf_fjb"), QStringLiteral("二号"));
        QCOMPARE(textformat::amount(scalar(f.db(), "select yzjg from zf_fjb")), QStringLiteral("1500"));
        // An empty area is stored as 0.
        QCOMPARE(textformat::amount(scalar(f.db(), "select fjmj from zf_fjb")), QStringLiteral("0"));
        // Every box is empty again but the by-month choice; the focus is back on the number.
        QCOMPARE(form.texts().czlx, QStringLiteral("否"));
        // Clearing czlx and comparing with a default RoomTexts checks that every other box is
        // empty.
        rooms::RoomTexts rest = form.texts();
        rest.czlx.clear();
        QCOMPARE(rest, rooms::RoomTexts{});
        QCOMPARE(form.focusWidget(), box(form, "fjbh"));
        QCOMPARE(entries(choice(form, "fjlx")), QStringList{"单间"});
        QCOMPARE(entries(choice(form, "fjmc")), QStringList{"二号"});
        // The empty fjzxqk text still became one empty entry in its list.
        QCOMPARE(entries(choice(form, "fjzxqk")), QStringList{""});

        fill(form, QStringLiteral("A103"), QStringLiteral("三号"), QStringLiteral("单间"), QStringLiteral("否"));
        QTest::mouseClick(button(form, "save"), Qt::LeftButton);
        QVERIFY(f.prompt.shown().isEmpty());
        // Saving the type "单间" a second time does not add it again, while the new name "三号" is
        // added.
        QCOMPARE(entries(choice(form, "fjlx")), QStringList{"单间"});
        QCOMPARE(entries(choice(form, "fjmc")), (QStringList{"二号", "三号"}));
        QCOMPARE(f.count("select count(*) from zf_fjfzszb where fzbz='房间类型'"), 1);

        // Re-using A102 must be refused with the duplicate message, and the room count stays 2.
        fill(form, QStringLiteral("A102"), QStringLiteral("重复"), QStringLiteral("单间"), QStringLiteral("否"));
        QTest::mouseClick(button(form, "save"), Qt::LeftButton);
        QCOMPARE(f.prompt.lastText(), QStringLiteral("系统已存在相同的房间编号，不能保存！"));
        QCOMPARE(f.count("select count(*) from zf_fjb"), 2);
    }

    void copyFillsEveryBoxAndRefillEmptiesThem()
    {
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        NewRoomDialog form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // With no rooms in the table, copyLast leaves every box empty.
        QTest::mouseClick(button(form, "copyLast"), Qt::LeftButton); // no room yet: every box empty
        QCOMPARE(form.texts(), rooms::RoomTexts{});

        QVERIFY(f.addRoom(QStringLiteral("A101"), QStringLiteral("一号")));
        QVERIFY(f.addRoom(QStringLiteral("A102"), QStringLiteral("二号")));
        QVERIFY(execute(f.db(), "update zf_fjb set dbds=301.5, sbds=42, bzsm='朝南' where fjbh='A102'"));
        QTest::mouseClick(button(form, "copyLast"), Qt::LeftButton);
        // Besides the number, the name and the three values set by the update, these are the
        // values f.addRoom stores for a room.
        const rooms::RoomTexts copied{"A102", "二号", "单间", "20",    "简装", "空调", "住宅",
                                      "5",    "60",   "1200", "301.5", "42",   "是",   "朝南"};
        QCOMPARE(form.texts(), copied);

        // Change the number and name, save: the copied meter readings go with the new room.
        box(form, "fjbh")->setText(QStringLiteral("A103"));
        choice(form, "fjmc")->setEditText(QStringLiteral("三号"));
        QTest::mouseClick(button(form, "save"), Qt::LeftButton);
        QVERIFY(f.prompt.shown().isEmpty());
        // The meter reading copied from A102 was saved with A103.
        QCOMPARE(textformat::amount(scalar(f.db(), "select dbds from zf_fjb where fjbh='A103'")),
                 QStringLiteral("301.5"));

        QTest::mouseClick(button(form, "copyLast"), Qt::LeftButton);
        // The focus is moved away first, so refill's return of the focus to the number box can be
        // seen.
        box(form, "fjmj")->setFocus();
        QTest::mouseClick(button(form, "refill"), Qt::LeftButton);
        QCOMPARE(form.texts(), rooms::RoomTexts{});
        QCOMPARE(form.focusWidget(), box(form, "fjbh"));
    }

    // The edit form keeps the number read-only, starts the focus on the name, offers no copy or
    // refill buttons, and reports the first bad number field without writing.
    void modifyWindowKeepsTheNumberAndReportsBadNumbers()
    {
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addRoom(QStringLiteral("A101"), QStringLiteral("一号")));
        EditRoomDialog form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("修改房间信息"));
        QCOMPARE(child<QLabel>(form, "hint")->text(), QStringLiteral("提示：房间编号为关键字，不能修改！"));
        QVERIFY(box(form, "fjbh")->isReadOnly());
        QCOMPARE(form.focusWidget(), choice(form, "fjmc"));
        QVERIFY(!form.findChild<QPushButton *>("copyLast") && !form.findChild<QPushButton *>("refill"));

        // setText still changes a read-only QLineEdit, so filling the number here is harmless.
        fill(form, QStringLiteral("A101"), QStringLiteral("新名"), QStringLiteral("套间"), QStringLiteral("是"));
        // Only the area box filters keys here, so other number boxes can hold text that is no number.
        QTest::keyClicks(box(form, "rzjg"), QStringLiteral("8o"));
        QCOMPARE(box(form, "rzjg")->text(), QStringLiteral("8o"));
        choice(form, "fjmc")->setFocus();
        QTest::keyClick(choice(form, "fjmc"), Qt::Key_Return);
        QCOMPARE(form.focusWidget(), choice(form, "fjmc")); // Enter does not move the focus here
        QVERIFY(f.prompt.shown().isEmpty());
        // saveRoom returns false on a failed check, and the form stays open.
        QVERIFY(!form.saveRoom());
        QCOMPARE(f.prompt.texts(), QStringList{textformat::notANumberMessage("8o")});
        QCOMPARE(form.focusWidget(), box(form, "rzjg"));
        QCOMPARE(f.text("select fjmc from zf_fjb"), QStringLiteral("一号"));
        // A failed edit changes neither the stored name nor the option lists.
        QCOMPARE(f.count("select count(*) from zf_fjfzszb"), 0);
        QVERIFY(form.isVisible());
    }
};

// The room list: columns, search, modify keeping the row, delete rules, the add window's return, the menu.
class TestRoomList : public QObject
{
    Q_OBJECT

    static QStringList visibleTitles(DataGrid *grid)
    {
        // Collects only the headers of columns that are not hidden, in column order.
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (!grid->isColumnHidden(c))
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        }
        return titles;
    }
    static QStringList numbers(DataGrid *grid)
    {
        // Reads fjbh from the source model's record at each row index, up to the grid's row count.
        QStringList list;
        for (int row = 0; row < grid->rowCount(); ++row)
            list << grid->sourceModel()->record(row).value("fjbh").toString();
        return list;
    }

private slots:
    void listsEveryRoomWithItsColumns()
    {
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addRoom(QStringLiteral("A101"), QStringLiteral("一号")));
        QVERIFY(f.addRoom(QStringLiteral("B201"), QStringLiteral("二号")));
        RoomListWindow list;
        // The list is meant to open maximised within the main frame.
        QVERIFY(childplacement::opensMaximised(&list));
        QCOMPARE(list.windowTitle(), QStringLiteral("房间信息"));
        QCOMPARE(numbers(grid(list)), (QStringList{"A101", "B201"}));
        QCOMPARE(visibleTitles(grid(list)),
                 (QStringList{"序号", "房间编号", "房间名称", "房间类型", "房间面积", "装修情况", "房间设施",
                              "房间用途", "报警天数", "日租价格", "月租价格", "出租类型", "房间状态", "备注说明",
                              "合同开始日期", "合同到期日期", "月份数量", "租期天数"}));
        // The first column numbers the rows from 1, so row index 1 shows "2".
        QCOMPARE(grid(list)->model()->index(1, 0).data().toString(), QStringLiteral("2"));
    }

    // Matching uses a prefix of either field: "A10" matches two numbers, "10" matches only the
    // name "10号铺", and an empty text lists all rooms.
    void searchFindsNumberOrNamePrefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("number") << "A10" << QStringList{"A101", "A102"};
        QTest::newRow("name") << "10" << QStringList{"B201"};
        QTest::newRow("nothing") << "C" << QStringList{};
        QTest::newRow("empty: all") << "" << QStringList{"A101", "A102", "B201"};
    }
    void searchFindsNumberOrNamePrefix()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addRoom(QStringLiteral("A101"), QStringLiteral("一号")));
        QVERIFY(f.addRoom(QStringLiteral("A102"), QStringLiteral("二号")));
        QVERIFY(f.addRoom(QStringLiteral("B201"), QStringLiteral("10号铺")));
        RoomListWindow list;
        box(list, "search")->setText(text);
        QTest::mouseClick(button(list, "find"), Qt::LeftButton);
        QCOMPARE(numbers(grid(list)), found);
    }

    void modifyKeepsTheRowAndTheSearch_data() { testdb::addEngineRows(); }
    // After the edit form saves, the list keeps the "A" search and A102 as the current row. It
    // also keeps values the form did not change, such as fjzt and dbds.
    void modifyKeepsTheRowAndTheSearch()
    {
        LANTING_FETCH_ENGINE(engine);
        RoomFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        for (const char *number : {"A101", "A102", "B201", "A103"})
            QVERIFY(f.addRoom(QString::fromLatin1(number), QStringLiteral("房") + number));
        // Values that addRoom does not set, changed so that the check can show they survive the
        // edit.
        QVERIFY(execute(f.db(), "update zf_fjb set dbds=77.5, fjzt='已租' where fjbh='A102'"));
        RoomListWindow list;
        list.show();
        box(list, "search")->setText(QStringLiteral("A"));
        // "A" leaves A101, A102 and A103; row 1 is A102.
        list.search();
        grid(list)->setCurrentRow(1);

        rooms::RoomTexts shown;
        // Records what the form showed on opening, renames the room and saves inside the modal
        // dialog.
        onNextDialog<EditRoomDialog>([&shown](EditRoomDialog *form) {
            shown = form->texts();
            choice(*form, "fjmc")->setEditText(QStringLiteral("新名"));
            form->saveRoom();
        });
        QTest::mouseClick(button(list, "modify"), Qt::LeftButton);
        QCOMPARE(shown.fjbh, QStringLiteral("A102"));
        QCOMPARE(shown.dbds, QStringLiteral("77.5"));
        // The area 20 and the warning days 5 come from what f.addRoom stores.
        QCOMPARE(shown.fjmj, QStringLiteral("20"));
        QCOMPARE(shown.bjts, QStringLiteral("5"));
        QVERIFY(f.prompt.shown().isEmpty());
        QCOMPARE(numbers(grid(list)), (QStringList{"A101", "A102", "A103"}));
        QCOMPARE(grid(list)->currentValue("fjbh").toString(), QStringLiteral("A102"));
        QCOMPARE(grid(list)->currentValue("fjmc").toString(), QStringLiteral("新名"));
        QCOMPARE(grid(list)->currentValue("fjzt").toString(), QStringLiteral("已租"));
        QCOMPARE(textformat::amount(grid(list)->currentValue("dbds")), QStringLiteral("77.5"));
    }

    // A room that is let, or one that is reserved, is refused whatever the answer would be. A
    // vacant room is removed only when the question is answered yes.
    void deleteRules_data()
    {
        QTest::addColumn<QString>("fjzt");
        QTest::addColumn<QString>("fjydzt");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("let") << "已租"
                             << "空闲" << true << QStringList{"A101", "A102"};
        QTest::newRow("reserved") << "空闲"
                                  << "预定" << true << QStringList{"A101", "A102"};
        QTest::newRow("vacant, no") << "空闲"
                                    << "空闲" << false << QStringList{"A101", "A102"};
        QTest::newRow("vacant, yes") << "空闲"
                                     << "空闲" << true << QStringList{"A101"};
    }
    void deleteRules()
    {
        QFETCH(QString, fjzt);
        QFETCH(QString, fjydzt);
        QFETCH(bool, answer);
        QFETCH(QStringList, remaining);
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addRoom(QStringLiteral("A101"), QStringLiteral("一号")));
        QVERIFY(f.addRoom(QStringLiteral("A102"), QStringLiteral("二号"), fjzt, fjydzt));
        // A reservation row for A102 checks that deleting the room leaves its reservation in
        // place.
        QVERIFY(execute(f.db(), "insert into zf_ydb(fjbh, tell) values('A102', '555')"));
        RoomListWindow list;
        // Row 1 is A102, the room under test.
        grid(list)->setCurrentRow(1);
        f.prompt.answer({answer});
        QTest::mouseClick(button(list, "remove"), Qt::LeftButton);

        QCOMPARE(f.prompt.shown().size(), 1);
        const ScriptedPrompt::Shown shown = f.prompt.shown().first();
        // A vacant room gets a question. Any other room gets a message instead, and no question is
        // asked.
        if (fjzt == "空闲" && fjydzt == "空闲") {
            QCOMPARE(shown.kind, Prompt::Kind::Question);
            QCOMPARE(shown.title, QStringLiteral("询问"));
            QCOMPARE(shown.text, QStringLiteral("您确定要删除房间号为：A102 的房间吗？"));
        } else {
            QCOMPARE(shown.kind, Prompt::Kind::Message);
            QCOMPARE(shown.text, QStringLiteral("此房间正在出租或预租不能删除！"));
        }
        QCOMPARE(numbers(grid(list)), remaining);
        QCOMPARE(f.count("select count(*) from zf_ydb"), 1); // a reservation is not deleted with its room
    }

    // With no rows, the three buttons do nothing: no edit form opens and no prompt appears.
    void emptyListIgnoresModifyDeleteAndExport()
    {
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        RoomListWindow list;
        // opened starts true, so a false value after the clicks has to come from onNextDialog.
        bool opened = true;
        onNextDialog<EditRoomDialog>([](EditRoomDialog *) {}, &opened);
        for (const char *name : {"modify", "remove", "export"})
            QTest::mouseClick(button(list, name), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        QVERIFY(f.prompt.shown().isEmpty());
    }

    void exportWritesTheShownRooms()
    {
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addRoom(QStringLiteral("A101"), QStringLiteral("一号")));
        QVERIFY(f.addRoom(QStringLiteral("B201"), QStringLiteral("二号")));
        RoomListWindow list;
        box(list, "search")->setText(QStringLiteral("A"));
        // Only A101 is shown after the search, so the export must contain only that room.
        list.search();
        QTemporaryDir dir;
        RecordingOpener opener;
        const QString file = dir.filePath(QStringLiteral("rooms.xls"));
        FileChooser::setNextFileName(file);
        QTest::mouseClick(button(list, "export"), Qt::LeftButton);
        QCOMPARE(opener.opened, QStringList{file});
        // The export leaves the current row on the first row.
        QCOMPARE(grid(list)->currentRow(), 0);

        QString error;
        const std::optional<Sheet> sheet = readSheet(file, &error);
        QVERIFY2(sheet, qPrintable(error));
        // Two lines of two '|'-joined cells: the header and A101.
        QCOMPARE(sheet->lines(2), (QStringList{"房间编号|房间名称", "A101|一号"}));
    }

    // The new room is appended after the existing rows rather than sorted in, and it becomes the
    // current row.
    void addedRoomBecomesTheCurrentRow()
    {
        RoomFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addRoom(QStringLiteral("A101"), QStringLiteral("一号")));
        QVERIFY(f.addRoom(QStringLiteral("A102"), QStringLiteral("二号")));
        RoomListWindow list;
        list.show();
        QString title;
        onNextDialog<NewRoomDialog>([&title](NewRoomDialog *form) {
            title = form->windowTitle();
            fill(*form, QStringLiteral("A100"), QStringLiteral("零号"), QStringLiteral("单间"), QStringLiteral("是"));
            // Saves from inside the modal form, which the list opened with the "add" button.
            form->saveRoom();
        });
        QTest::mouseClick(button(list, "add"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("新增房间信息"));
        QCOMPARE(numbers(grid(list)), (QStringList{"A101", "A102", "A100"}));
        QCOMPARE(grid(list)->currentRow(), 2);
    }

    void menuEntriesOpenTheWindows()
    {
        FrameFixture f;
        QVERIFY2(f.ready(), qPrintable(f.error()));

        // Opens windows by their menu entry names.
        f.frame().openWindow(QStringLiteral("s_fjxxgl"));
        QList<QMdiSubWindow *> open = f.openWindows();
        QCOMPARE(open.size(), 1);
        QVERIFY(qobject_cast<RoomListWindow *>(open.first()->widget()));
        QVERIFY(open.first()->isMaximized());

        f.frame().openWindow(QStringLiteral("s_fjyd"));
        open = f.openWindows();
        // After the second entry is opened, the single window listed is the reservation window,
        // placed at the top-left corner rather than maximised.
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first()->widget()->objectName(), QStringLiteral("ReservationWindow"));
        QCOMPARE(open.first()->pos(), QPoint(0, 0));
    }
};

// Both test classes in this file are registered, and the moc include provides their Q_OBJECT code.
LANTING_TEST(TestRoomEntry)
LANTING_TEST(TestRoomList)
#include "tst_roomwindows.moc"
