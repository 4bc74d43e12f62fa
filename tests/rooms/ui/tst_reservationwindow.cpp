/*
 * Drives ReservationWindow through its widgets, looked up by the names given, against a
 * RoomFixture database seeded with three rooms and a clock fixed at 2024-04-20 09:30. Each slot
 * checks what reaches f.prompt, the grid and the tables zf_ydb and zf_fjb. Each slot builds its
 * own ReservationFixture before the window, so the start date and rows shown when the window opens
 * come from that fixture. Dialogs are answered before the click that opens them: onNextDialog
 * scripts the room picker, DatePickerDialog::setNextResult and FileChooser::setNextFileName preset
 * the choices, and f.prompt records messages and replays scripted answers.
 */
#include "app/operatorcontext.h"
#include "common/recordingopener.h"
#include "common/sheetreader.h"
#include "common/testclock.h"
#include "common/testregistry.h"
#include "common/widgets.h"
#include "data/textformat.h"
#include "data/ui/datagrid.h"
#include "data/ui/datefield.h"
#include "data/ui/datepickerdialog.h"
#include "platform/ui/filechooser.h"
#include "roomfixture.h"
#include "rooms/roompicker.h"
#include "rooms/ui/reservationwindow.h"
#include "rooms/ui/roompickerdialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// Looks up a DateField child by name, as box, button and grid do for the other widget kinds, so
// tests can reach its text, pick and lineEdit.
DateField *dateField(const QWidget &window, const QString &name)
{
    return child<DateField>(window, name);
}

// Sets the operator code to "op7" and adds rooms A101, A102 and B201 on top of RoomFixture. The
// search prefix "B" then matches one room, and "A" or "A1" match two.
struct ReservationFixture : RoomFixture
{
    // The fixed clock makes every expected "today" 2024-04-20, both the default start date and the
    // registration date djrq written on save.
    explicit ReservationFixture(Engine engine = Engine::Sqlite)
        : RoomFixture(engine), clock(QDateTime(QDate(2024, 4, 20), QTime(9, 30)))
    {
        currentOperator().OperatorCode = QStringLiteral("op7");
        addRoom(QStringLiteral("A101"), QStringLiteral("一号"));
        addRoom(QStringLiteral("A102"), QStringLiteral("二号"));
        // The third argument is read back as fjzt of B201 in saveAndDelete, so this is the one
        // room that is already let.
        addRoom(QStringLiteral("B201"), QStringLiteral("三号"), QStringLiteral("已租"));
    }
    // Resets the operator so the code "op7" does not carry over into later tests.
    ~ReservationFixture() { resetOperator(); }
    // Fills the five fields in the order the save checks read them; the date fields take the raw
    // text, so malformed dates such as "2024-5-1" reach the window unchanged.
    void fillEntry(ReservationWindow &window, const QString &number, const QString &start, const QString &end,
                   const QString &deposit, const QString &phone)
    {
        box(window, "fjbh")->setText(number);
        dateField(window, "ksrq")->setText(start);
        dateField(window, "jsrq")->setText(end);
        box(window, "yj")->setText(deposit);
        box(window, "tell")->setText(phone);
    }
    TestClock clock;
};
} // namespace

// The reservation window: finding the room with and without the picker, the date buttons, saving with its
// checks and the room mark, deleting, the export.
class TestReservationWindow : public QObject
{
    Q_OBJECT

private slots:
    // The reservation is inserted before the window is built, so the single grid row shows that
    // existing reservations are loaded when the window opens.
    void opensWithTodayAsTheStart()
    {
        ReservationFixture f;
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(execute(f.db(), "insert into zf_ydb(fjbh, fjmc, tell) values('A101', '一号', '1')"));
        ReservationWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("房间预定管理"));
        QCOMPARE(dateField(window, "ksrq")->text(), QStringLiteral("2024-04-20"));
        QVERIFY(dateField(window, "jsrq")->text().isEmpty());
        QVERIFY(box(window, "fjbh")->text().isEmpty());
        QVERIFY(box(window, "fjmc")->isReadOnly());
        QCOMPARE(grid(window)->rowCount(), 1);
        QStringList titles;
        // Only visible columns are collected, so hidden model columns do not appear in the
        // expected title list.
        for (int c = 0; c < grid(window)->model()->columnCount(); ++c) {
            if (!grid(window)->isColumnHidden(c))
                titles << grid(window)->model()->headerData(c, Qt::Horizontal).toString();
        }
        QCOMPARE(titles, (QStringList{"序号", "房间编号", "房间名称", "租期开始日期", "结束日期", "押金", "联系电话",
                                      "备注", "登记日期", "操作员"}));
    }

    // For each row, search is the text typed, or "*" for the browse button. The last two columns
    // are what fjbh and fjmc must hold afterwards; "X" and "Y" are the texts the test puts in
    // first.
    void findingTheRoom_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("pick"); // row chosen in the picker; -1 leaves it with "返回"
        QTest::addColumn<bool>("pickerShown");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        // "B" matches only B201, so the room is filled in directly, no picker appears and pick is
        // never used.
        QTest::newRow("one room, no picker") << "B" << 0 << false << "B201"
                                             << "三号";
        // "A" matches A101 and A102, so the picker shows two rows and row 1 gives A102.
        QTest::newRow("several, picked") << "A" << 1 << true << "A102"
                                         << "二号";
        // Leaving with "返回" must not touch the boxes, so they keep the preset "X" and "Y".
        QTest::newRow("several, left") << "A1" << -1 << true << "X"
                                       << "Y";
        // Browsing lists all three rooms, and row 2 is B201.
        QTest::newRow("browse all") << "*" << 2 << true << "B201"
                                    << "三号";
    }
    void findingTheRoom()
    {
        QFETCH(QString, search);
        QFETCH(int, pick);
        QFETCH(bool, pickerShown);
        QFETCH(QString, number);
        QFETCH(QString, name);
        ReservationFixture f;
        QVERIFY2(f.ready(), f.failure());
        ReservationWindow window;
        // The boxes are pre-filled so that a search that changes nothing can be told apart from
        // one that cleared them.
        box(window, "fjbh")->setText("X");
        // RoomPicked is reset so the check below reflects only this search; it must end true only
        // when a picker row was confirmed.
        RoomPicked = false;
        box(window, "fjmc")->setText("Y");
        bool shown = false;
        int rows = 0;
        // Registered before the click. The callback records the picker's row count, then either
        // leaves or confirms the given row; shown tells whether the picker appeared at all.
        onNextDialog<RoomPickerDialog>(
            [pick, &rows](RoomPickerDialog *picker) {
                rows = grid(*picker)->rowCount();
                if (pick < 0) {
                    QTest::mouseClick(button(*picker, "back"), Qt::LeftButton);
                    return;
                }
                grid(*picker)->setCurrentRow(pick);
                QTest::mouseClick(button(*picker, "confirm"), Qt::LeftButton);
            },
            &shown);
        if (search == "*") {
            QTest::mouseClick(button(window, "browse"), Qt::LeftButton);
        } else {
            box(window, "search")->setText(search);
            QTest::mouseClick(button(window, "find"), Qt::LeftButton);
        }
        // Lets queued events run before shown and the boxes are read.
        QCoreApplication::processEvents();
        QCOMPARE(shown, pickerShown);
        if (pickerShown)
            QCOMPARE(rows, search == "*" ? 3 : 2);
        QCOMPARE(RoomPicked, pick >= 0 && pickerShown);
        QCOMPARE(box(window, "fjbh")->text(), number);
        QCOMPARE(box(window, "fjmc")->text(), name);
        QVERIFY(f.prompt.shown().isEmpty());
        QCOMPARE(f.data.model("qfjcx")->rowCount(), 0); // the room query is closed again
    }

    void searchWithoutMatchSaysSo()
    {
        ReservationFixture f;
        QVERIFY2(f.ready(), f.failure());
        ReservationWindow window;
        // The window is shown and exposed because focus is only tracked in a visible window.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box(window, "search")->setText(QStringLiteral("Z"));
        // Focus is first put elsewhere, so the move back to the search box after the message can
        // be seen.
        box(window, "tell")->setFocus();
        QTest::mouseClick(button(window, "find"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList{"没有您需要查询的数据！"});
        QCOMPARE(window.focusWidget(), box(window, "search"));
        QVERIFY(box(window, "fjbh")->text().isEmpty());
    }

    // findRoom is called directly to fill the boxes. A Backspace typed into the number then turns
    // "B201" into "B20" and must empty the name.
    void aNumberTypedByHandHasNoName()
    {
        ReservationFixture f;
        QVERIFY2(f.ready(), f.failure());
        ReservationWindow window;
        box(window, "search")->setText(QStringLiteral("B"));
        window.findRoom();
        QCOMPARE(box(window, "fjmc")->text(), QStringLiteral("三号"));
        QTest::keyClick(box(window, "fjbh"), Qt::Key_Backspace);
        QCOMPARE(box(window, "fjbh")->text(), QStringLiteral("B20"));
        QVERIFY(box(window, "fjmc")->text().isEmpty());
    }

    // After picking a start date, the focus moves to the end date's line edit; after picking the
    // end date, it moves to the yj box.
    void dateButtonsMoveTheFocusOn()
    {
        ReservationFixture f;
        QVERIFY2(f.ready(), f.failure());
        ReservationWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DatePickerDialog::setNextResult(QDate(2024, 5, 1));
        dateField(window, "ksrq")->pick();
        QCOMPARE(dateField(window, "ksrq")->text(), QStringLiteral("2024-05-01"));
        QCOMPARE(window.focusWidget(), dateField(window, "jsrq")->lineEdit());
        DatePickerDialog::setNextResult(QDate(2024, 6, 30));
        dateField(window, "jsrq")->pick();
        QCOMPARE(dateField(window, "jsrq")->text(), QStringLiteral("2024-06-30"));
        QCOMPARE(window.focusWidget(), box(window, "yj"));
    }

    // Each row holds exactly one fault, and any earlier field is valid. For example, the "number"
    // row has a bad deposit "x" as well, yet the empty number is reported, because it is checked
    // first. Bad deposits come last, after the room-existence check.
    void saveStopsAtTheFirstFault_data()
    {
        QTest::addColumn<QStringList>("fields"); // number, start, end, deposit, phone
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("number") << QStringList{"", "", "", "x", ""} << "房间编号不能为空！"
                                << "fjbh";
        QTest::newRow("start") << QStringList{"A101", "", "", "", ""} << "租期开始日期不能为空！"
                               << "ksrq";
        QTest::newRow("end") << QStringList{"A101", "2024-05-01", "", "", ""} << "租期结束日期不能为空！"
                             << "jsrq";
        // Neither text is in the yyyy-MM-dd form, and the focus must land on the end date field.
        QTest::newRow("no date") << QStringList{"A101", "2024-5-1", "5/31/2024", "", ""} << "日期格式不对！"
                                 << "jsrq";
        QTest::newRow("end before start")
            << QStringList{"A101", "2024-05-02", "2024-05-01", "", "1"} << "租期结束日期不能早于租期开始日期！"
            << "jsrq";
        QTest::newRow("phone") << QStringList{"A101", "2024-05-01", "2024-05-31", "", ""} << "联系电话不能为空！"
                               << "tell";
        QTest::newRow("no such room") << QStringList{"A1", "2024-05-01", "2024-05-31", "", "1"}
                                      << "系统中没有房间编号为：A1 的房间，不能保存！"
                                      << "fjbh";
        QTest::newRow("deposit") << QStringList{"A101", "2024-05-01", "2024-05-31", "1.2.3", "1"}
                                 << textformat::notANumberMessage("1.2.3") << "yj";
        QTest::newRow("deposit with more digits than are kept")
            << QStringList{"A101", "2024-05-01", "2024-05-31", "500.0000000000001", "1"}
            << textformat::figureNotKeptMessage("押金", "500.0000000000001") << "yj";
    }
    // Each save must stop at its first fault with exactly one message, move the focus to that
    // field, and write nothing.
    void saveStopsAtTheFirstFault()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ReservationFixture f;
        QVERIFY2(f.ready(), f.failure());
        ReservationWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        f.fillEntry(window, fields[0], fields[1], fields[2], fields[3], fields[4]);
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QWidget *field = child<QWidget>(window, focus);
        // A date field may pass focus on to a proxy, so the expected focus is the proxy when there
        // is one.
        QCOMPARE(window.focusWidget(), field->focusProxy() ? field->focusProxy() : field);
        QCOMPARE(f.count("select count(*) from zf_ydb"), 0);
        // No room may have left the "空闲" reservation state after a failed save.
        QCOMPARE(f.count("select count(*) from zf_fjb where fjydzt<>'空闲'"), 0);
    }

    void saveAndDelete_data() { testdb::addEngineRows(); }
    // Runs once per engine row: a full save, then two delete attempts, the first declined and the
    // second accepted.
    void saveAndDelete()
    {
        LANTING_FETCH_ENGINE(engine);
        ReservationFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        ReservationWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box(window, "search")->setText(QStringLiteral("B"));
        window.findRoom();
        // Reuses the number that findRoom found. The deposit is left empty and is stored as 0.
        f.fillEntry(window, box(window, "fjbh")->text(), QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"),
                    QString(), QStringLiteral("13800000000"));
        box(window, "bz")->setText(QStringLiteral("晚到"));
        // The search box is filled again so the check after saving shows that a save empties it.
        box(window, "search")->setText(QStringLiteral("B"));
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        QVERIFY2(f.prompt.shown().isEmpty(), qPrintable(f.prompt.lastText()));

        // The table held no reservations before, so the first row is the one just saved.
        Query row(f.db(), QStringLiteral("select * from zf_ydb"));
        QVERIFY(row.exec() && row.next());
        QCOMPARE(row.text("fjbh"), QStringLiteral("B201"));
        QCOMPARE(row.text("fjmc"), QStringLiteral("三号"));
        QCOMPARE(textformat::toDate(row.value("ksrq")), QDate(2024, 5, 1));
        QCOMPARE(textformat::toDate(row.value("jsrq")), QDate(2024, 5, 31));
        QCOMPARE(textformat::amount(row.value("yj")), QStringLiteral("0"));
        QCOMPARE(textformat::toDate(row.value("djrq")), QDate(2024, 4, 20));
        QCOMPARE(row.text("czy"), QStringLiteral("op7"));
        QCOMPARE(row.text("bz"), QStringLiteral("晚到"));
        // A let room can be reserved; its status stays.
        QCOMPARE(f.text("select fjydzt from zf_fjb where fjbh='B201'"), QStringLiteral("预定"));
        QCOMPARE(f.text("select fjzt from zf_fjb where fjbh='B201'"), QStringLiteral("已租"));
        // The start date keeps its text; everything else is empty, the focus in the search box.
        QCOMPARE(dateField(window, "ksrq")->text(), QStringLiteral("2024-05-01"));
        for (const char *name : {"fjbh", "fjmc", "yj", "tell", "bz", "search"})
            QVERIFY2(box(window, name)->text().isEmpty(), name);
        QVERIFY(dateField(window, "jsrq")->text().isEmpty());
        QCOMPARE(window.focusWidget(), box(window, "search"));
        QCOMPARE(grid(window)->rowCount(), 1);
        QCOMPARE(grid(window)->currentValue("fjbh").toString(), QStringLiteral("B201"));

        // Queued answers for the next two questions: "no" to the first delete and "yes" to the
        // second.
        f.prompt.answer({false, true});
        QTest::mouseClick(button(window, "remove"), Qt::LeftButton);
        QCOMPARE(f.count("select count(*) from zf_ydb"), 1);
        QTest::mouseClick(button(window, "remove"), Qt::LeftButton);
        // Only the two delete questions were shown; the save itself showed no prompt.
        QCOMPARE(f.prompt.shown().size(), 2);
        QCOMPARE(f.prompt.shown().last().title, QStringLiteral("询问"));
        QCOMPARE(f.prompt.shown().last().text, QStringLiteral("您确定要删除您选择的这条记录吗？"));
        QCOMPARE(f.count("select count(*) from zf_ydb"), 0);
        QCOMPARE(f.text("select fjydzt from zf_fjb where fjbh='B201'"), QStringLiteral("空闲"));
        QCOMPARE(grid(window)->rowCount(), 0);
        QTest::mouseClick(button(window, "remove"), Qt::LeftButton); // nothing left: no question
        QCOMPARE(f.prompt.shown().size(), 2);
    }

    // The third cell of the inserted row is empty, since no start date is given.
    void exportKeepsTheRoomNumber()
    {
        ReservationFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Inserted before the window is built, so the grid already holds this row when the export
        // runs.
        QVERIFY(execute(f.db(), "insert into zf_ydb(fjbh, fjmc, tell, yj) values('A101', '一号', '555', 200)"));
        ReservationWindow window;
        QTemporaryDir dir;
        // Records the files the window asks to open. Exactly the exported file must be listed.
        RecordingOpener opener;
        const QString file = dir.filePath(QStringLiteral("预定.xls"));
        FileChooser::setNextFileName(file);
        QTest::mouseClick(button(window, "export"), Qt::LeftButton);
        QVERIFY2(QFile::exists(file), qPrintable(f.prompt.lastText()));
        QCOMPARE(opener.opened, QStringList{file});

        QString error;
        const std::optional<Sheet> sheet = readSheet(file, &error);
        QVERIFY2(sheet, qPrintable(error));
        // The argument matches the number of '|'-joined cells in each expected line: three header
        // titles here, and two in the room list export.
        const QStringList lines = sheet->lines(3);
        QCOMPARE(lines.value(0), QStringLiteral("房间编号|房间名称|租期开始日期"));
        // Only the first two cells of the data row are compared.
        QCOMPARE(lines.value(1).section('|', 0, 1), QStringLiteral("A101|一号"));
    }
};

// The moc include that follows provides the Q_OBJECT code for a class declared in a .cpp file.
LANTING_TEST(TestReservationWindow)
#include "tst_reservationwindow.moc"
