/*
 * Tests the charge summary and charge line windows over the chargeseed data, with the clock fixed
 * on the seed's today. Each test searches through the window and then reads grid columns, the
 * total label and the prompts. Several tests also save the window's report as a PDF and read it
 * back to compare the printed totals and page numbers with the window. Refused filters and failing
 * statements must leave an empty grid and total. The catalogue test shows that the two menu keys
 * build these windows. The chart page is checked for reading its figures when first shown and for
 * its PNG and PDF output.
 */
#include "app/ui/windowcatalogue.h"
#include "common/testclock.h"
#include "common/testregistry.h"
#include "common/ui/pdfreader.h"
#include "common/widgets.h"
#include "common/windowfixture.h"
#include "data/textformat.h"
#include "data/ui/bandedreport.h"
#include "data/ui/datefield.h"
#include "platform/ui/filechooser.h"
#include "platform/ui/printoutput.h"
#include "reports/chargeseed.h"
#include "reports/ui/chargelineswindow.h"
#include "reports/ui/chargesummarywindow.h"
#include "reports/ui/documentlinesdialog.h"
#include "reports/ui/incomechartpage.h"
#include "rooms/ui/roomfixture.h"
#include "windows.h"

#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The prompt text a query gives when it finds no rows.
const QString NoData = QStringLiteral("没有您需要查询的数据！");

// The seeded charges, the clock on the seed's today, and a query window.
struct ChargeWindowFixture : WindowFixture
{
    // Seeding runs only when the base fixture is ready; a failure is reported with the prefix
    // "seeding: ".
    explicit ChargeWindowFixture(Engine engine) : WindowFixture(engine)
    {
        QString error;
        require(ready() && chargeseed::seed(db(), &error), QStringLiteral("seeding: ") + error);
    }

    TestClock clock{QDateTime(chargeseed::today(), QTime(10, 0))};
};

// Reaches the line edit that a DateField holds, which is where the date text is typed and read.
QLineEdit *dateBox(const QWidget &window, const QString &name)
{
    return child<DateField>(window, name)->lineEdit();
}

// Empty date boxes remove the date condition from the next search.
void clearDates(const QWidget &window)
{
    dateBox(window, QStringLiteral("from"))->clear();
    dateBox(window, QStringLiteral("until"))->clear();
}

QString total(const QWidget &window)
{
    return child<QLabel>(window, QStringLiteral("total"))->text();
}

// Reads a field by moving the current row through every row, so the grid is left with its last row
// current.
QStringList column(DataGrid *grid, const QString &field)
{
    QStringList values;
    for (int row = 0; row < grid->rowCount(); ++row) {
        grid->setCurrentRow(row);
        values << grid->currentValue(field).toString();
    }
    return values;
}

// Any kind other than "summary" gives the lines window; both are returned as the shared
// ChargeQueryWindow base.
std::unique_ptr<ChargeQueryWindow> makeWindow(const QString &kind)
{
    if (kind == QLatin1String("summary"))
        return std::make_unique<ChargeSummaryWindow>();
    return std::make_unique<ChargeLinesWindow>();
}

// The figure after "合计栏：" on a page, and the ones beside it on that line.
QString totalsLine(const QString &page)
{
    // Compiled once; group 1 takes everything up to the line end, and simplified joins the figures
    // with single spaces. A page without the label gives an empty string.
    static const QRegularExpression line(QStringLiteral("合计栏：([^\\n]*)"));
    return line.match(page).captured(1).simplified();
}

} // namespace

// The charge summary and line windows: the default range and its total, refusals that leave nothing stale,
// the document's lines, and printed totals and page numbers that agree with the window.
class TestChargeWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // One temporary folder serves every test's PDF and PNG files and is removed with the test
    // object.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void summaryOfTheLastThirtyDays_data() { testdb::addEngineRows(); }

    // Both ends of the default range are listed; the printed summary band carries the window's totals.
    void summaryOfTheLastThirtyDays()
    {
        LANTING_FETCH_ENGINE(engine);
        ChargeWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        ChargeSummaryWindow window;
        QCOMPARE(dateBox(window, QStringLiteral("from"))->text(), QStringLiteral("2026-11-12"));
        QCOMPARE(dateBox(window, QStringLiteral("until"))->text(), QStringLiteral("2026-12-12"));
        QVERIFY(window.search());
        // SF2 to SF4 fall within the inclusive range and together make 200.35.
        QCOMPARE(column(grid(window), QStringLiteral("zdlsh")), (QStringList{"SF2", "SF3", "SF4"}));
        QCOMPARE(total(window), QStringLiteral("200.35"));
        QVERIFY(f.prompt.texts().isEmpty());

        const QString file = m_dir.filePath(QStringLiteral("summary.pdf"));
        QVERIFY(PrintOutput::savePdf(*window.report(), file));
        QString error;
        const auto page = readPdfPageText(file, 1, &error);
        QVERIFY2(page, qPrintable(error));
        QVERIFY(page->contains(QStringLiteral("收费汇总报表")));
        // The printed summary band repeats the window's 200.35; the 0 and the second 200.35 are
        // the band's other two figures.
        QCOMPARE(totalsLine(*page), QStringLiteral("200.35 0 200.35"));
        QVERIFY2(page->contains(QStringLiteral("当前页数：1")), qPrintable(*page));
        QVERIFY2(page->contains(QStringLiteral("第1页/共1页")), qPrintable(*page));
    }

    void linesWithoutPeriod_data() { testdb::addEngineRows(); }

    // Year 0 finds the lines without a period year, rent lines (null) and lines saved with 0 alike.
    void linesWithoutPeriod()
    {
        LANTING_FETCH_ENGINE(engine);
        ChargeWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        ChargeLinesWindow window;
        // No item is chosen by default, so every charge item is included.
        QCOMPARE(choice(window, QStringLiteral("item"))->currentText(), QString());
        clearDates(window);
        // With the dates cleared, year 0 alone selects the two lines that have no period year,
        // 1500.01 in all.
        box(window, QStringLiteral("year"))->setText(QStringLiteral("0"));
        QVERIFY(window.search());
        QCOMPARE(grid(window)->rowCount(), 2);
        QCOMPARE(total(window), QStringLiteral("1500.01"));
    }

    void refusedFilterLeavesNothingStale_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("summary: start date")
            << "summary"
            << "from"
            << "2026-13-01" << textformat::notADateMessage(QStringLiteral("2026-13-01"));
        QTest::newRow("summary: end date") << "summary"
                                           << "until"
                                           << "明天" << textformat::notADateMessage(QStringLiteral("明天"));
        QTest::newRow("lines: end date") << "lines"
                                         << "until"
                                         << "2026-02-30" << textformat::notADateMessage(QStringLiteral("2026-02-30"));
        QTest::newRow("lines: year") << "lines"
                                     << "year"
                                     << "20260000000" << textformat::notANumberMessage("20260000000");
        QTest::newRow("lines: month") << "lines"
                                      << "month"
                                      << "99999999999" << textformat::notANumberMessage("99999999999");
    }

    // A bad date, year or month is named, gets the focus, and empties the list and total of the query before.
    void refusedFilterLeavesNothingStale()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ChargeWindowFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        const auto window = makeWindow(kind);
        window->show();
        // A first search fills the grid, so an empty grid after the refusal proves that the old
        // rows were cleared.
        QVERIFY(window->search());
        QVERIFY(grid(*window)->rowCount() > 0);

        // Date fields are reached through their DateField line edit, while year and month are
        // plain boxes.
        QLineEdit *edit = field == QLatin1String("from") || field == QLatin1String("until") ? dateBox(*window, field)
                                                                                            : box(*window, field);
        edit->setText(text);
        QVERIFY(!window->search());
        QCOMPARE(f.prompt.lastText(), message);
        // The refused field receives the focus so the user can correct it.
        QCOMPARE(window->focusWidget(), edit);
        QCOMPARE(grid(*window)->rowCount(), 0);
        QCOMPARE(total(*window), QString());
        // No totals remain from the query before.
        QVERIFY(!window->totals());
    }

    // A statement that fails (here: the table is gone, as a lost connection would leave it) is reported and
    // leaves no figures of the query before.
    void failedQueryLeavesNothingStale()
    {
        ChargeWindowFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        ChargeSummaryWindow window;
        QVERIFY(window.search());
        // Dropping the summary table makes the next statement fail.
        QVERIFY(f.exec("drop table zf_fjsfhzb"));
        QVERIFY(!window.search());
        QVERIFY(!f.prompt.lastText().isEmpty());
        QCOMPARE(grid(window)->rowCount(), 0);
        QCOMPARE(total(window), QString());
    }

    void openedFromTheirMenuEntries()
    {
        ChargeWindowFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        // Registers every window factory so the menu keys can be looked up. The catalogue is
        // cleared right after so later tests find it empty, and the windows stay owned by the
        // unique_ptrs.
        registerAllWindows();
        const std::unique_ptr<QWidget> summary(windowcatalogue::window(QStringLiteral("s_sfhzcx"))());
        const std::unique_ptr<QWidget> lines(windowcatalogue::window(QStringLiteral("s_sfmxcx"))());
        windowcatalogue::clear();
        QVERIFY(qobject_cast<ChargeSummaryWindow *>(summary.get()));
        QVERIFY(qobject_cast<ChargeLinesWindow *>(lines.get()));
    }

    void noMatch()
    {
        ChargeWindowFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        ChargeLinesWindow window;
        // No room begins with "Z"; the search still succeeds and shows the no-data prompt. The
        // total reads "0", unlike the empty total after a refusal.
        box(window, QStringLiteral("room"))->setText(QStringLiteral("Z"));
        QVERIFY(window.search());
        QCOMPARE(f.prompt.lastText(), NoData);
        QCOMPARE(grid(window)->rowCount(), 0);
        QCOMPARE(total(window), QStringLiteral("0"));
    }

    void documentLines_data() { testdb::addEngineRows(); }

    // The lines of the current document open in their own window; a document without lines opens nothing.
    void documentLines()
    {
        LANTING_FETCH_ENGINE(engine);
        ChargeWindowFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        ChargeSummaryWindow window;
        QVERIFY(window.search());
        QVERIFY(grid(window)->selectRowWhere(QStringLiteral("zdlsh"), QStringLiteral("SF2")));
        int lines = -1;
        bool seen = false;
        // Hooks the next DocumentLinesDialog to record its row count; seen reports whether one
        // opened at all.
        onNextDialog<DocumentLinesDialog>([&lines](DocumentLinesDialog *dialog) { lines = dialog->rowCount(); }, &seen);
        window.showDocumentLines();
        QVERIFY(seen);
        QCOMPARE(lines, 2);
        QVERIFY(f.prompt.texts().isEmpty());

        // SF3 has no lines, so no dialog opens and the no-data prompt is shown instead.
        QVERIFY(grid(window)->selectRowWhere(QStringLiteral("zdlsh"), QStringLiteral("SF3")));
        seen = false;
        onNextDialog<DocumentLinesDialog>([](DocumentLinesDialog *) {}, &seen);
        window.showDocumentLines();
        QVERIFY(!seen);
        QCOMPARE(f.prompt.lastText(), NoData);
        QCoreApplication::processEvents(); // lets the unused dialog watcher run
    }

    // Every page of a long report carries its number and the page count; the totals come once, on the last.
    void longReportPages()
    {
        ChargeWindowFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        // 120 lines of 0.01 each, with room numbers zero-padded from D001 to D120. That makes 3 +
        // 120 = 123 rows and 1512.35 + 1.20 = 1513.55.
        for (int n = 1; n <= 120; ++n) {
            QVERIFY2(f.exec("insert into zf_fjsfmxb(zdlsh,fjbh,fjmc,fymc,dj,sl,ssje,czy,sfrq) "
                            "values('SF9',:fjbh,'北区','物业管理费',0.01,1,0.01,'admin','2026-12-01')",
                            {{"fjbh", QStringLiteral("D%1").arg(n, 3, 10, QLatin1Char('0'))}}),
                     f.failure());
        }
        ChargeLinesWindow window;
        QVERIFY(window.search());
        QCOMPARE(grid(window)->rowCount(), 123);
        QCOMPARE(total(window), QStringLiteral("1513.55"));

        const QString file = m_dir.filePath(QStringLiteral("lines.pdf"));
        QVERIFY(PrintOutput::savePdf(*window.report(), file));
        QString error;
        const auto sizes = readPdfPageSizes(file, &error);
        QVERIFY2(sizes, qPrintable(error));
        const int pages = int(sizes->size());
        // 123 rows take three pages, and each page carries "page n of 3".
        QCOMPARE(pages, 3);
        for (int page = 1; page <= pages; ++page) {
            const auto text = readPdfPageText(file, page, &error);
            QVERIFY2(text, qPrintable(error));
            QVERIFY(text->contains(QStringLiteral("收费明细报表")));
            QVERIFY2(text->contains(QStringLiteral("第%1页/共%2页").arg(page).arg(pages)), qPrintable(*text));
            // The totals band appears on the last page only.
            QCOMPARE(text->contains(QStringLiteral("合计栏：")), page == pages);
        }
        QCOMPARE(totalsLine(*readPdfPageText(file, pages, &error)), QStringLiteral("1513.55"));
    }

    // The chart page reads its figures when first shown; it saves as a PNG picture and as a one-page PDF.
    void chartPage()
    {
        ChargeWindowFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        ChargeSummaryWindow window;
        // A fixed size gives the charts a definite size, which the saved PNG must match.
        window.resize(1200, 800);
        auto *page = child<IncomeChartPage>(window, QStringLiteral("charts"));
        // No figures exist until the chart tab is first shown.
        QVERIFY(!page->hasFigures());
        child<QTabWidget>(window, QStringLiteral("pages"))->setCurrentWidget(page);
        // Twelve figures are read, and the last has income 33.6.
        QCOMPARE(page->figures().size(), 12);
        QCOMPARE(page->figures().last().income.toString(), QStringLiteral("33.6"));

        const QString png = m_dir.filePath(QStringLiteral("charts.png"));
        FileChooser::setNextFileName(png);
        QVERIFY(page->savePng());
        QImage picture(png);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), page->charts()->size());

        const QString pdf = m_dir.filePath(QStringLiteral("charts.pdf"));
        FileChooser::setNextFileName(pdf);
        QVERIFY(page->savePdf());
        QString error;
        const auto sizes = readPdfPageSizes(pdf, &error);
        QVERIFY2(sizes, qPrintable(error));
        QCOMPARE(sizes->size(), 1);
        // The one-page PDF is in landscape, wider than it is tall.
        QVERIFY(sizes->first().width() > sizes->first().height());
        QVERIFY(f.prompt.texts().isEmpty());
    }
};

LANTING_TEST(TestChargeWindows)
#include "tst_chargewindows.moc"
