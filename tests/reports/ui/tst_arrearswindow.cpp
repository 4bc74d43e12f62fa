/*
 * Tests the arrears window with the arrearsdata seed and a clock fixed on 2024-05-31. It covers
 * the meter and other-charges tabs with their sums, the room combo box that keeps typed text as a
 * prefix, and filters that are refused and clear the previous results. It also covers the
 * write-off, which is open to the administrator only and is confirmed through the prompt stub. The
 * last two tests use ChargesFixture, which has a local store and a server, to show that a
 * workstation drops local lines whose server copies are gone. On opening the room's charges window
 * it then gives a notice with the count of lines dropped.
 */
#include "app/operatorcontext.h"
#include "billing/billingfixture.h"
#include "billing/settlement.h"
#include "billing/ui/chargesfixture.h"
#include "common/testregistry.h"
#include "reports/arrears.h"
#include "reports/arrearsdata.h"
#include "reports/ui/arrearswindow.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

namespace {

struct ArrearsFixture : WindowFixture
{
    // Seeding runs only when the base fixture is ready; require records a failure that the test
    // reports through failure().
    explicit ArrearsFixture(Engine engine = Engine::Sqlite) : WindowFixture(engine)
    {
        QString error;
        if (ready())
            require(arrearsdata::seed(db(), &error), error);
    }
    // Undoes the operator code that the write-off tests change.
    ~ArrearsFixture() { resetOperator(); }

    // The other tab's default start date, 2024-05-01, is counted back 30 days from this clock.
    TestClock clock{QDateTime(QDate(2024, 5, 31), QTime(9, 0))};
};

// Reads a sum label by object name; an empty text means the sum was cleared.
QString sum(const QWidget &window, const char *name)
{
    return child<QLabel>(window, QLatin1String(name))->text();
}

// Joins grid columns 1 and 2 of each row with '|': the document or serial number, then the room
// number, as in "Z1|10".
QStringList rooms(const DataGrid *grid)
{
    QStringList found;
    for (int row = 0; row < grid->rowCount(); ++row)
        found << grid->model()->index(row, 1).data().toString() + u'|' + grid->model()->index(row, 2).data().toString();
    return found;
}

} // namespace

// The arrears window: both tabs with their sums, filters that are refused, and the administrator's write-off,
// after which the sums are those of the lines still owed and the workstation holding the lines drops them.
class TestArrearsWindow : public QObject
{
    Q_OBJECT

private slots:
    void bothTabs_data() { testdb::addEngineRows(); }

    // The other tab opens on the last 30 days (2024-05-01 … 2024-05-31); switching tabs empties the list.
    void bothTabs()
    {
        LANTING_FETCH_ENGINE(engine);
        ArrearsFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        ArrearsWindow window;
        window.searchMeterArrears();
        QCOMPARE(grid(window)->rowCount(), 4);
        // Due 37.91 and received 37.8 are the meter sums over the four seeded rows.
        QCOMPARE(sum(window, "meterDue"), QStringLiteral("37.91"));
        QCOMPARE(sum(window, "meterReceived"), QStringLiteral("37.8"));

        // Switching tabs empties the grid and clears the meter sums before any search.
        child<QTabWidget>(window, "tabs")->setCurrentIndex(1);
        QCOMPARE(grid(window)->rowCount(), 0);
        QCOMPARE(sum(window, "meterReceived"), QString());
        QCOMPARE(box(window, "from")->text(), QStringLiteral("2024-05-01"));
        // Moving the start back one day brings in lines dated 2024-04-30; the list includes Z9 for
        // the room literally named 10%.
        box(window, "from")->setText(QStringLiteral("2024-04-30"));
        window.searchOtherArrears();
        QCOMPARE(rooms(child<DataGrid>(window, "otherGrid")), (QStringList{"Z1|10", "Z2|101", "Z3|102", "Z9|10%"}));
        QCOMPARE(sum(window, "otherReceived"), QStringLiteral("745.5"));
        QVERIFY(f.prompt.texts().isEmpty());
    }

    // What is typed in the room box stays the beginning of room numbers, as typed: the box does not complete
    // "2" to the first room number that begins with it, and Enter adds nothing to its list.
    void typedRoomStaysAPrefix_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // "2" finds only 210; 201 is a registered room but has no arrears lines, and the box is
        // not completed to it.
        QTest::newRow("a room number's first digit") << 0 << "2" << QStringList{"Z4|210"};
        // Room 10 appears twice because it has two meter lines; matching is by prefix, so 101 is
        // included.
        QTest::newRow("a whole room number and more") << 0 << "10" << QStringList{"Z1|10", "Z2|101", "Z1|10"};
        QTest::newRow("other charges by first digit")
            << 1 << "1" << QStringList{"Z1|10", "Z2|101", "Z3|102", "Z9|10%", "Z3|102"};
        // The percent sign is literal, so "10%" matches only room 10% and not 10, 101 or 102.
        QTest::newRow("a percent sign typed") << 1 << "10%" << QStringList{"Z9|10%"};
    }
    void typedRoomStaysAPrefix()
    {
        QFETCH(int, tab);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        ArrearsFixture f;
        QVERIFY2(f.ready(), f.failure());
        for (const char *room : {"201", "210", "10", "101", "102", "10%"})
            QVERIFY(f.exec("insert into zf_fjb(fjbh) values(:r)", {{"r", QString::fromUtf8(room)}}));
        ArrearsWindow window;
        // The window must be shown and exposed for the simulated key clicks to reach the combo's
        // line edit.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        child<QTabWidget>(window, "tabs")->setCurrentIndex(tab);
        // An early start date keeps the other tab's lines from 2024-04-30 in range; on the meter
        // tab it is set but does not change the rows.
        box(window, "from")->setText(QStringLiteral("2024-04-01"));
        QComboBox *room = choice(window, tab == 0 ? "meterRoom" : "otherRoom");
        QTest::keyClicks(room->lineEdit(), typed);
        QTest::keyClick(room->lineEdit(), Qt::Key_Return);
        QCOMPARE(room->currentText(), typed);
        QCOMPARE(room->count(), 6);
        QTest::mouseClick(button(window, tab == 0 ? "meterFind" : "otherFind"), Qt::LeftButton);
        QCOMPARE(rooms(tab == 0 ? grid(window) : child<DataGrid>(window, "otherGrid")), expected);
        QCOMPARE(room->currentText(), typed);
    }

    void refusedFilters_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("year") << 0 << "year"
                              << "2o24"
                              << "“2o24”不是有效的数值，请重新输入！";
        QTest::newRow("month") << 0 << "month"
                               << "三"
                               << "“三”不是有效的数值，请重新输入！";
        QTest::newRow("start date") << 1 << "from"
                                    << "2024-13-01"
                                    << "“2024-13-01”不是有效的日期（格式：yyyy-mm-dd），请重新输入！";
        QTest::newRow("end date") << 1 << "until"
                                  << "昨天"
                                  << "“昨天”不是有效的日期（格式：yyyy-mm-dd），请重新输入！";
    }

    // A refused filter empties the list and the sums of the query before.
    void refusedFilters()
    {
        QFETCH(int, tab);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ArrearsFixture f;
        QVERIFY2(f.ready(), f.failure());
        ArrearsWindow window;
        child<QTabWidget>(window, "tabs")->setCurrentIndex(tab);
        // Picks the search that belongs to the tab under test.
        const auto search = [&] { tab == 0 ? window.searchMeterArrears() : window.searchOtherArrears(); };
        search();
        QVERIFY(grid(window)->rowCount() > 0);
        // On the meter tab, year and month are editable combo boxes and are set through their line
        // edits; on the other tab the dates are plain boxes.
        QLineEdit *edit = tab == 0 ? choice(window, field)->lineEdit() : box(window, field);
        edit->setText(text);
        search();
        QCOMPARE(f.prompt.texts(), QStringList{message});
        QCOMPARE(grid(window)->rowCount(), 0);
        // All three sums are checked empty, whichever tab was searched.
        for (const char *name : {"meterDue", "meterReceived", "otherReceived"})
            QCOMPARE(sum(window, name), QString());
    }

    void onlyTheAdministratorWritesOff()
    {
        ArrearsFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Any code other than the administrator's is refused before a confirmation is asked: the
        // line count is unchanged, and no question is left unanswered.
        currentOperator().OperatorCode = QStringLiteral("clerk");
        ArrearsWindow window;
        window.searchMeterArrears();
        window.writeOff();
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("您不是ADMIN用户，不能使用本功能！")});
        QCOMPARE(f.count(QStringLiteral("select count(*) from zf_fjsfmxlsb")), int(arrearsdata::lines().size()));
        QCOMPARE(f.prompt.unansweredQuestions(), 0);
    }

    void writeOffRecomputesTheSums_data() { testdb::addEngineRows(); }

    void writeOffRecomputesTheSums()
    {
        LANTING_FETCH_ENGINE(engine);
        ArrearsFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // Spaces and mixed case around the code are still accepted as the administrator.
        currentOperator().OperatorCode = QStringLiteral(" Admin ");
        ArrearsWindow window;
        child<QTabWidget>(window, "tabs")->setCurrentIndex(1);
        box(window, "from")->setText(QStringLiteral("2024-04-30"));
        window.searchOtherArrears();
        // Queues a yes for the confirmation that writeOff asks.
        f.prompt.answer({true});
        window.writeOff();
        // The question lists every unsettled line of document Z1 for room 10: 10.01 + 0.03 + 1200
        // = 1210.04.
        QCOMPARE(f.prompt.texts(),
                 (QStringList{QStringLiteral("您确定要删除房间号为10名称为 东区10室;自动流水号 Z1的记录吗？\n"
                                             "这张单据的以下3条未结算收费将全部删除：\n"
                                             "电费 10.01\n电费 0.03\n房租租金 1200\n合计实收金额：1210.04"),
                              QStringLiteral("整张收费单据已删除成功！")}));
        QCOMPARE(rooms(child<DataGrid>(window, "otherGrid")), (QStringList{"Z2|101", "Z3|102", "Z9|10%"}));
        // Only the 1200 rent is an other charge, so the received sum drops from 745.5 to -454.5.
        QCOMPARE(sum(window, "otherReceived"), QStringLiteral("-454.5"));
        // The write-off leaves one audit row for document Z1 and room 10.
        QCOMPARE(f.count(QStringLiteral("select count(*) from zf_czrzb where zdlsh='Z1' and fjbh='10'")), 1);

        child<QTabWidget>(window, "tabs")->setCurrentIndex(0);
        window.searchMeterArrears();
        // The two electricity lines went too: 37.8 - 10.01 - 0.03 = 27.76 on the meter tab.
        QCOMPARE(sum(window, "meterReceived"), QStringLiteral("27.76"));
    }

    void writeOffSeenByTheHoldingWorkstation_data() { testdb::addEngineRows(); }

    // Two workstations with local keys alike, one server: the administrator writes off one workstation's document;
    // that workstation's charges window drops its local copies with a notice and shows the total of what is
    // left; the other workstation keeps its lines.
    void writeOffSeenByTheHoldingWorkstation()
    {
        LANTING_FETCH_ENGINE(engine);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(
            f.exec("insert into zf_fjb(fjbh,fjmc,fjlx,fjzt,fjydzt) values('B-201','西区201室','单间','已租','空闲')"));
        // Both workstations use the same document number, so the write-off has to tell them apart
        // by room.
        const QString number = QStringLiteral("SF24050600200001");
        // Lines added through holding go to the fixture's local store and to the server.
        const billing::PendingLines holding(f.local(), f.db());
        QString error;
        for (const auto &[item, amount] : {std::pair("电费", 30), std::pair("卫生费", 15)})
            QVERIFY2(holding.add(BillingFixture::line(ChargesFixture::Room, QString::fromUtf8(item), amount, number),
                                 &error),
                     qPrintable(error));
        // A second local SQLite file stands for the other workstation; its one line for B-201
        // reaches the same server.
        testdb::ScratchDatabase otherFile(Engine::Sqlite);
        QVERIFY(otherFile.open(QStringLiteral("other_workstation")).isOpen());
        // Fetches the connection by name at each use, so no handle is kept alive when it is closed
        // at the end.
        const auto other = [] { return QSqlDatabase::database(QStringLiteral("other_workstation")); };
        QVERIFY2(billing::PendingLines(other(), f.db())
                     .add(BillingFixture::line(QStringLiteral("B-201"), QStringLiteral("电费"), 40, number), &error),
                 qPrintable(error));

        currentOperator().OperatorCode = QStringLiteral("admin");
        {
            // The block scope destroys the arrears window before the charges window opens.
            ArrearsWindow window;
            window.searchMeterArrears();
            QCOMPARE(rooms(grid(window)), (QStringList{number + "|A-101", number + "|B-201"}));
            // Meter received counts electricity only: 30 for A-101 plus 40 for B-201 makes 70,
            // without the 15 cleaning fee.
            QCOMPARE(sum(window, "meterReceived"), QStringLiteral("70"));
            f.prompt.answer({true});
            window.writeOff();
            QCOMPARE(f.prompt.lastText(), QStringLiteral("整张收费单据已删除成功！"));
            // Only the A-101 lines of the shared number are removed; B-201's 40 remains.
            QCOMPARE(rooms(grid(window)), QStringList{number + "|B-201"});
            QCOMPARE(sum(window, "meterReceived"), QStringLiteral("40"));
        }
        // Clearing the prompt leaves only the notice given by the charges window.
        f.prompt.clear();
        currentOperator().OperatorCode = QStringLiteral("clerk");
        {
            // Opening the room's charges drops both local lines whose server copies were written
            // off, so the pending grid is empty and the old 45 (30 + 15) is not shown.
            RoomChargesWindow charges(ChargesFixture::room());
            QCOMPARE(f.prompt.texts(), QStringList{billing::Settlement::droppedLinesNotice(2)});
            QCOMPARE(child<DataGrid>(charges, "pendingGrid")->rowCount(), 0);
            QVERIFY(child<QLabel>(charges, "pendingTotal")->text() != QStringLiteral("45"));
        }
        QCOMPARE(f.localCount(QStringLiteral("select count(*) from zf_fjsfmxlsb")), 0);
        // The other workstation finds no orphans for B-201 and keeps its single local line.
        QCOMPARE(billing::PendingLines(other(), f.db()).dropOrphans(QStringLiteral("B-201"), &error),
                 std::optional<int>(0));
        QCOMPARE(scalar(other(), QStringLiteral("select count(*) from zf_fjsfmxlsb")).toInt(), 1);
        closeConnection(QStringLiteral("other_workstation"));
    }

    // Local lines whose server copies are gone (written off, settled, or never written there when the
    // workstation went down while saving) are dropped when the room's charges are opened, and the notice says
    // what became of them without claiming one cause.
    void droppedLinesAreExplained_data()
    {
        // Each count of vanished lines is run on both engines.
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<int>("gone");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: one line", e) << engine << 1;
            QTest::addRow("%s: both lines", e) << engine << 2;
        }
    }
    void droppedLinesAreExplained()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(int, gone);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        const billing::PendingLines lines(f.local(), f.db());
        QString error;
        for (const auto &[item, amount] : {std::pair("押金", 500), std::pair("卫生费", 15)})
            QVERIFY2(lines.add(BillingFixture::line(ChargesFixture::Room, QString::fromUtf8(item), amount), &error),
                     qPrintable(error));
        // One vanished line removes only the deposit on the server; two removes every line.
        QVERIFY(f.exec(gone == 2 ? "delete from zf_fjsfmxlsb" : "delete from zf_fjsfmxlsb where fymc='押金'"));
        RoomChargesWindow charges(ChargesFixture::room());
        QCOMPARE(
            f.prompt.texts(),
            QStringList{QStringLiteral("本机有%1条收费记录在服务器上没有对应的记录（可能已经结算、已被核销，或者保存时"
                                       "没有写到服务器上），已从本机的收费明细中删除。请在已结算的收费单据中核对，"
                                       "如仍需收取，请重新录入。")
                            .arg(gone)});
        // The lines whose server copy still exists stay, both in the grid and in the local store.
        QCOMPARE(child<DataGrid>(charges, "pendingGrid")->rowCount(), 2 - gone);
        QCOMPARE(f.localCount(QStringLiteral("select count(*) from zf_fjsfmxlsb")), 2 - gone);
    }
};

LANTING_TEST(TestArrearsWindow)
#include "tst_arrearswindow.moc"
