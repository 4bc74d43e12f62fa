// The charge query windows on the generated volume (1,000,000 settled lines in 250,000 documents over two
// years, 5,000 rooms), as the operator meets them: "查询" with the default 30 days in the summary window (goal
// under 300 ms) and in the line window (under 500 ms), the line window without date bounds (the grid must open
// without reading every line), and a report of about 90 pages to PDF (under 5 s). Run on PostgreSQL with
// LANTING_TEST_PG_PORT set; LANTING_BENCH_EXPLAIN=1 prints the query plans of the statements.
#include "app/databaseconnections.h"
#include "data/pagedquerymodel.h"
#include "data/ui/bandedreport.h"
#include "data/ui/datagrid.h"
#include "data/ui/datefield.h"
#include "platform/clock.h"
#include "platform/ui/printoutput.h"
#include "reports/chargequeries.h"
#include "reports/ui/chargelineswindow.h"
#include "reports/ui/chargesummarywindow.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include "common/chargevolume.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Volume
{
    Volume()
    {
        if (!db.isReady())
            return;
        benchsupport::ChargeVolume volume;
        volume.lastDay = QDate::currentDate();
        QString error;
        ready = benchsupport::fillChargeVolume(db, volume, &error);
        if (!ready)
            qWarning() << "volume:" << error;
    }
    DatabaseConnections data;
    benchsupport::BenchDatabase db{DatabaseConnections::MainConnection};
    bool ready = false;
};

Volume *s_volume = nullptr;

bool skipWithoutVolume(benchmark::State &state)
{
    if (s_volume && s_volume->ready)
        return false;
    state.SkipWithError("no database");
    return true;
}

void setDates(QWidget &window, const QDate &from, const QDate &until)
{
    window.findChild<DateField *>(QStringLiteral("from"))->setDate(from);
    window.findChild<DateField *>(QStringLiteral("until"))->setDate(until);
}

void clearDates(QWidget &window)
{
    window.findChild<DateField *>(QStringLiteral("from"))->setText(QString());
    window.findChild<DateField *>(QStringLiteral("until"))->setText(QString());
}

// "查询" as the operator presses it, and the grid painted with its first screen of rows.
template <typename Window> void search(benchmark::State &state, Window &window)
{
    window.resize(1300, 800);
    window.show();
    qint64 rows = 0;
    for (auto _ : state) {
        window.search();
        QCoreApplication::processEvents();
        rows = window.totals() ? window.totals()->rows : -1;
    }
    state.counters["rows"] = double(rows);
}

void BM_SummaryLast30Days(benchmark::State &state)
{
    if (skipWithoutVolume(state))
        return;
    ChargeSummaryWindow window;
    search(state, window);
}
BENCHMARK(BM_SummaryLast30Days)->Unit(benchmark::kMillisecond);

void BM_SummaryNoDateBounds(benchmark::State &state)
{
    if (skipWithoutVolume(state))
        return;
    ChargeSummaryWindow window;
    clearDates(window);
    search(state, window);
}
BENCHMARK(BM_SummaryNoDateBounds)->Unit(benchmark::kMillisecond);

void BM_LineListLast30Days(benchmark::State &state)
{
    if (skipWithoutVolume(state))
        return;
    ChargeLinesWindow window;
    search(state, window);
}
BENCHMARK(BM_LineListLast30Days)->Unit(benchmark::kMillisecond);

void BM_LineListNoDateBounds(benchmark::State &state)
{
    if (skipWithoutVolume(state))
        return;
    ChargeLinesWindow window;
    clearDates(window);
    search(state, window);
}
BENCHMARK(BM_LineListNoDateBounds)->Unit(benchmark::kMillisecond);

// Dragging the scroll bar of the million lines: the page at a row far down is read on its own.
void BM_LineListNoDateBoundsJump(benchmark::State &state)
{
    if (skipWithoutVolume(state))
        return;
    ChargeLinesWindow window;
    clearDates(window);
    window.resize(1300, 800);
    window.show();
    window.search();
    auto *grid = window.findChild<DataGrid *>(QStringLiteral("grid"));
    auto *model = qobject_cast<PagedQueryModel *>(grid->sourceModel());
    const int rows = grid->model()->rowCount();
    const int row = int(state.range(0) * qint64(rows - 1) / 100);
    for (auto _ : state) {
        state.PauseTiming();
        window.search(); // no page in memory but the first
        QCoreApplication::processEvents();
        state.ResumeTiming();
        grid->scrollTo(grid->model()->index(row, 1));
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = rows;
    state.counters["pagesInMemory"] = model ? model->pagesInMemory() : -1;
}
BENCHMARK(BM_LineListNoDateBoundsJump)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

// About 90 pages of lines to PDF: the lines of the last three (four) days, 86 (115) pages.
void BM_LineReportToPdf(benchmark::State &state)
{
    if (skipWithoutVolume(state))
        return;
    ChargeLinesWindow window;
    setDates(window, QDate::currentDate().addDays(-state.range(0) + 1), QDate::currentDate());
    window.search();
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        const auto report = window.report();
        pages = report->pageCount();
        PrintOutput::savePdf(*report, dir.filePath(QStringLiteral("lines.pdf")));
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = double(window.totals() ? window.totals()->rows : -1);
}
BENCHMARK(BM_LineReportToPdf)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

void explain(const QString &what, const Statement &statement)
{
    // PostgreSQL cannot prepare an explain: the values go in as literals (they are the benchmark's own).
    QString sql = statement.sql;
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it) {
        const QVariant &value = it.value();
        const QString literal =
            value.metaType().id() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString();
        sql.replace(QLatin1Char(':') + it.key(), QLatin1Char('\'') + literal + QLatin1Char('\''));
    }
    Query query(s_volume->db.db(), QStringLiteral("explain (analyze, buffers) ") + sql);
    if (!query.exec()) {
        qWarning().noquote() << what << query.errorText();
        return;
    }
    QStringList plan;
    while (query.next())
        plan << query.raw().value(0).toString();
    qInfo().noquote() << "\n==" << what << "==\n" << statement.sql << "\n" << plan.join(QLatin1Char('\n'));
}

void explainStatements()
{
    using namespace reports::chargequeries;
    const QDate today = QDate::currentDate();
    reports::ChargeFilter days{{}, {}, today.addDays(-30), today};
    const auto page = [](Statement statement) {
        statement.sql += QStringLiteral(" limit 256 offset 0");
        return statement;
    };
    explain(QStringLiteral("summary total, 30 days"), documentTotals(days));
    explain(QStringLiteral("summary first page, 30 days"), page(documents(days)));
    explain(QStringLiteral("line total, 30 days"), lineTotals(days));
    explain(QStringLiteral("line first page, 30 days"), page(lines(days)));
    const reports::ChargeFilter all;
    explain(QStringLiteral("line total, no bounds"), lineTotals(all));
    explain(QStringLiteral("line first page, no bounds"), page(lines(all)));
    Statement middle = lines(all);
    middle.sql += QStringLiteral(" limit 256 offset 500000");
    explain(QStringLiteral("line page at row 500000, no bounds"), middle);
    Statement summaryMiddle = documents(all);
    summaryMiddle.sql += QStringLiteral(" limit 256 offset 125000");
    explain(QStringLiteral("summary page at row 125000, no bounds"), summaryMiddle);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Volume volume;
    s_volume = &volume;
    if (volume.ready && qEnvironmentVariableIsSet("LANTING_BENCH_EXPLAIN"))
        explainStatements();
    return benchsupport::runBenchmarks(argc, argv);
}
