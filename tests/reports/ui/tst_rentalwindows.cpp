/*
 * Exercises the rental situation window, the rental history window and the water and electricity
 * query against the rooms, leases and meter lines seeded by rentaldata. The clock is fixed at
 * 2024-07-15 09:00, and printing is sent to report.pdf in a temporary folder. Each test sets
 * filters in the window's boxes and choices, calls search or printReport, and compares grid
 * columns, header titles and labels with expected strings. Printed reports are read back page by
 * page, and the page count is checked through readPdfPageSizes. Refused filters are checked by the
 * exact prompt text and by the grid and total left empty.
 */
#include "common/testclock.h"
#include "common/testregistry.h"
#include "common/ui/pdfreader.h"
#include "common/widgets.h"
#include "common/windowfixture.h"
#include "platform/ui/printoutput.h"
#include "reports/rentaldata.h"
#include "reports/ui/meterquerywindow.h"
#include "reports/ui/rentalhistorywindow.h"
#include "reports/ui/rentalsituationwindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The rooms, leases and settled meter lines of rentaldata, on a clock in July 2024, printing into a PDF file.
struct RentalFixture : WindowFixture
{
    explicit RentalFixture(Engine engine) : WindowFixture(engine)
    {
        QString error;
        // Printing goes to report.pdf only when the seed and the folder both succeeded; the
        // destructor restores the default.
        if (ready() && require(rentaldata::seed(db(), &error), error) && require(dir.isValid(), "no folder"))
            PrintOutput::setPdfFile(pdf());
    }
    ~RentalFixture() { PrintOutput::setPdfFile(QString()); }
    QString pdf() const { return dir.filePath(QStringLiteral("report.pdf")); }

    QTemporaryDir dir;
    TestClock clock{QDateTime(QDate(2024, 7, 15), QTime(9, 0))};
};

// Joins the display text of one column over every model row with commas, so a whole column
// compares as one string such as "A1,C4".
QString column(const DataGrid *grid, int column)
{
    QStringList cells;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        cells << grid->model()->index(row, column).data().toString();
    return cells.join(u',');
}

// Returns the horizontal header titles in column order.
QStringList headers(const DataGrid *grid)
{
    QStringList titles;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        titles << grid->model()->headerData(i, Qt::Horizontal).toString();
    return titles;
}

} // namespace

// The rental situation and history windows with their printed reports, and the water and electricity query: the
// lists, counts and totals the operator sees, the reports read back from the PDF, and filters that are refused.
class TestRentalWindows : public QObject
{
    Q_OBJECT

private slots:
    void situationPrintsWhatItLists_data() { testdb::addEngineRows(); }

    void situationPrintsWhatItLists()
    {
        LANTING_FETCH_ENGINE(engine);
        RentalFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        RentalSituationWindow window;
        choice(window, "state")->setCurrentText(QStringLiteral("已租"));
        window.search();
        // Column 1 holds the room codes of the let rooms.
        QCOMPARE(column(grid(window), 1), QStringLiteral("A1,C4"));
        QCOMPARE(child<QLabel>(window, "count")->text(), QStringLiteral("2"));
        window.printReport();
        QString error;
        // readPdfPageText returns an optional, and error explains a failed read.
        const auto text = readPdfPageText(f.pdf(), 1, &error);
        QVERIFY2(text, qPrintable(error));
        for (const char *expected : {"房间出租情况报表", "开租日期", "东区A1", "西区C4", "总记录数：2", "第1页/共1页"})
            QVERIFY2(text->contains(QString::fromUtf8(expected)), qPrintable(*text));
    }

    // 60 let rooms run over three pages: the heads and "第n页/共3页" on each, every room once, the count at the end.
    void situationReportOverPages()
    {
        RentalFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        // Codes P01 to P60 are zero-padded by arg(n, 2, 10, '0') so they compare as text in
        // numeric order. Names run 北楼1号 to 北楼60号 without padding.
        for (int n = 1; n <= 60; ++n)
            QVERIFY(f.exec(QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjzt,fjydzt) values(:b,:m,'已租','空闲')"),
                           {{QStringLiteral("b"), QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0'))},
                            {QStringLiteral("m"), QStringLiteral("北楼%1号").arg(n)}}));
        RentalSituationWindow window;
        // The filter "P" together with the state 已租 selects the 60 new rooms, as the count of 60
        // confirms.
        box(window, "room")->setText(QStringLiteral("P"));
        choice(window, "state")->setCurrentText(QStringLiteral("已租"));
        window.search();
        QCOMPARE(child<QLabel>(window, "count")->text(), QStringLiteral("60"));
        window.printReport();
        QString error;
        const auto sizes = readPdfPageSizes(f.pdf(), &error);
        QVERIFY2(sizes, qPrintable(error));
        // readPdfPageSizes gives one entry per page, so three entries mean three pages.
        QCOMPARE(sizes->size(), 3);
        QString all;
        for (int page = 1; page <= 3; ++page) {
            const auto text = readPdfPageText(f.pdf(), page, &error);
            QVERIFY2(text, qPrintable(error));
            QVERIFY(text->contains(QStringLiteral("房间编号")));
            QVERIFY2(text->contains(QStringLiteral("第%1页/共3页").arg(page)), qPrintable(*text));
            // The total line appears on the last page only.
            QCOMPARE(text->contains(QStringLiteral("总记录数：60")), page == 3);
            all += *text;
        }
        QList<int> printed, expected;
        // Collects the number from every room name across all pages, in the order printed.
        // Equality with 1 to 60 means each room was printed exactly once, in order, with none lost
        // or repeated at a page break.
        for (const QRegularExpressionMatch &name : QRegularExpression(QStringLiteral("北楼(\\d+)号")).globalMatch(all))
            printed << name.captured(1).toInt();
        for (int n = 1; n <= 60; ++n)
            expected << n;
        QCOMPARE(printed, expected);
    }

    // "预定" shows the reservation state and the rent mode, and hides the print button; nothing found says so.
    void reservedAndEmpty()
    {
        RentalFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        RentalSituationWindow window;
        // The window must be shown for isVisible to mean anything, since no widget of an unshown
        // window is visible.
        window.show();
        // Choosing 预定 hides the print button before any search is run.
        choice(window, "state")->setCurrentText(QStringLiteral("预定"));
        QVERIFY(!button(window, "print")->isVisible());
        window.search();
        const DataGrid *reserved = child<DataGrid>(window, "reservedGrid");
        // The reserved grid takes the place of the main grid.
        QVERIFY(reserved->isVisible() && !grid(window)->isVisible());
        QCOMPARE(column(reserved, 1), QStringLiteral("B2,C4"));
        QCOMPARE(column(reserved, 4), QStringLiteral("预定,预定"));
        QCOMPARE(headers(reserved).constLast(), QStringLiteral("是否月租"));

        box(window, "room")->setText(QStringLiteral("无此房"));
        window.search();
        QCOMPARE(f.prompt.lastText(), QStringLiteral("没有查询到您需要的数据！"));
        QCOMPARE(child<QLabel>(window, "count")->text(), QStringLiteral("0"));
        // An empty state is refused with its own message.
        choice(window, "state")->setCurrentText(QString());
        window.search();
        QCOMPARE(f.prompt.lastText(), QStringLiteral("房间状态不能为空！"));
    }

    void historyPrintsWhatItLists_data() { testdb::addEngineRows(); }

    void historyPrintsWhatItLists()
    {
        LANTING_FETCH_ENGINE(engine);
        RentalFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        RentalHistoryWindow window;
        window.search();
        // Column 6 holds the start dates, in the order the rows are listed.
        QCOMPARE(column(grid(window), 6), QStringLiteral("2024-01-01,2024-05-01,2024-02-01,2024-03-01"));
        window.printReport();
        QString error;
        const auto text = readPdfPageText(f.pdf(), 1, &error);
        QVERIFY2(text, qPrintable(error));
        for (const char *expected :
             {"房间出租历史报表", "住户人数", "李四", "王五", "2024-05-31", "总记录数：4", "第1页/共1页"})
            QVERIFY2(text->contains(QString::fromUtf8(expected)), qPrintable(*text));
        QVERIFY2(!text->contains(QStringLiteral("房房间")), qPrintable(*text));

        box(window, "tenant")->setText(QStringLiteral("赵六"));
        window.search();
        QCOMPARE(f.prompt.lastText(), QStringLiteral("没有您需要查询的数据！"));
        // A search that finds nothing also empties the grid.
        QCOMPARE(grid(window)->rowCount(), 0);
    }

    void meterQuery_data() { testdb::addEngineRows(); }

    // At opening this month's electricity ("07" finds month 7); "水费" switches the reading columns and queries
    // again; the total is the sum of the lines listed.
    void meterQuery()
    {
        LANTING_FETCH_ENGINE(engine);
        RentalFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        MeterQueryWindow window;
        // The default year and month come from the fixed July 2024 clock, with the month padded to
        // 07.
        QCOMPARE(box(window, "year")->text(), QStringLiteral("2024"));
        QCOMPARE(box(window, "month")->text(), QStringLiteral("07"));
        window.search();
        // Only room A1 has an electricity line in month 7, and the total 12.34 is that line.
        QCOMPARE(column(grid(window), 4), QStringLiteral("A1"));
        QCOMPARE(child<QLabel>(window, "total")->text(), QStringLiteral("12.34"));
        QVERIFY(headers(grid(window)).contains(QStringLiteral("上次电表数")));

        // With year and month cleared, clicking water queries again without a call to search; the
        // total becomes 8.8 and no message is shown, so blank boxes are accepted.
        box(window, "year")->clear();
        box(window, "month")->clear();
        child<QRadioButton>(window, "water")->click();
        QVERIFY(headers(grid(window)).contains(QStringLiteral("本次水表数")));
        QVERIFY(!headers(grid(window)).contains(QStringLiteral("本次电表数")));
        QCOMPARE(child<QLabel>(window, "total")->text(), QStringLiteral("8.8"));
        QVERIFY(f.prompt.texts().isEmpty());
    }

    void meterQueryRefusesBadPeriods_data()
    {
        // field names the box to fill and text the value typed into it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // A year in Chinese numerals, a month with a unit after it, and a fraction of a month are
        // each refused.
        QTest::newRow("year") << "year"
                              << "二〇二四";
        QTest::newRow("month") << "month"
                               << "7月";
        QTest::newRow("fraction") << "month"
                                  << "7.5";
    }

    // The figures of the query before do not stay on screen.
    void meterQueryRefusesBadPeriods()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        RentalFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        MeterQueryWindow window;
        // The first search lists one line, so the clearing after the refusal can be seen.
        window.search();
        QCOMPARE(grid(window)->rowCount(), 1);
        box(window, field)->setText(text);
        window.search();
        // Exactly one prompt, quoting the typed text.
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("“%1”不是有效的数值，请重新输入！").arg(text)});
        QCOMPARE(grid(window)->rowCount(), 0);
        QCOMPARE(child<QLabel>(window, "total")->text(), QString());
    }

    void lostConnectionEmptiesTheList()
    {
        RentalFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        MeterQueryWindow window;
        window.search();
        QCOMPARE(child<QLabel>(window, "total")->text(), QStringLiteral("12.34"));
        // database(name, false) returns the main connection without reopening it, and closing it
        // makes the next search fail.
        QSqlDatabase::database(DatabaseConnections::MainConnection, false).close();
        window.search();
        QCOMPARE(f.prompt.texts().size(), 1);
        // Only the start is compared, because the message may go on after the connection text.
        QVERIFY2(f.prompt.lastText().startsWith(QStringLiteral("查询失败，请检查与服务器的连接后再试。")),
                 qPrintable(f.prompt.lastText()));
        // The failed query leaves neither lines nor a total from the search before.
        QCOMPARE(grid(window)->rowCount(), 0);
        QCOMPARE(child<QLabel>(window, "total")->text(), QString());
    }
};

LANTING_TEST(TestRentalWindows)
#include "tst_rentalwindows.moc"
