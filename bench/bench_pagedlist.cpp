// The line list without date bounds over 1,000,000 settled lines in 5,000 rooms, read a page at a time as its grid
// reads it: a jump to row 999,000, to the last row, and page by page back up from the end must each take under
// 50 ms; the middle row is measured beside them. The list is opened (and counted by SQL) outside the timing. On
// the PostgreSQL server of LANTING_TEST_PG_PORT when set (a database of its own), else on a SQLite file; on
// PostgreSQL "serverMs" is the server's own time for the statement of the jump, from explain analyze.
#include "data/keysetorder.h"
#include "data/pagedquerymodel.h"
#include "reports/chargequeries.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include <QCoreApplication>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

namespace {

constexpr int Lines = 1000000;

struct Volume
{
    Volume()
    {
        QString error;
        ready = db.isReady() && db.fillSettledLines(Lines, 5000, 0, &error);
        if (!ready)
            qWarning() << "lines:" << error;
    }

    benchsupport::BenchDatabase db{QStringLiteral("bench_paged")};
    bool ready = false;
};

Volume *s_volume = nullptr;

Statement lineList()
{
    return reports::chargequeries::lines({});
}

// The server's own time for the statement that reads the page ending at row end from the end of the list.
double serverMsFromEnd(const PagedQueryModel &model, int first, int end)
{
    const QSqlDatabase db = s_volume->db.db();
    if (s_volume->db.engine() != Engine::Postgres)
        return -1;
    const KeysetOrder order(lineList().sql, model.record(), Engine::Postgres);
    Query query(db, QStringLiteral("explain (analyze) ") + order.sorted(true, end - first, model.rowCount() - end));
    query.bind(lineList().params);
    static const QRegularExpression execution(QStringLiteral("Execution Time: ([0-9.]+) ms"));
    double ms = -1;
    if (query.exec())
        while (query.next()) {
            const QRegularExpressionMatch match = execution.match(query.raw().value(0).toString());
            if (match.hasMatch())
                ms = match.captured(1).toDouble();
        }
    return ms;
}

bool openList(benchmark::State &state, PagedQueryModel &model)
{
    QString error;
    if (!s_volume->ready || !model.open(s_volume->db.db(), lineList(), -1, &error)) {
        state.SkipWithError(s_volume->ready ? qPrintable(error) : "lines");
        return false;
    }
    return true;
}

// One row, with no page in memory: the page around it is read on its own.
void BM_JumpToRow(benchmark::State &state)
{
    PagedQueryModel model;
    if (!openList(state, model))
        return;
    const int row = state.range(0) < 0 ? model.rowCount() - 1 : int(state.range(0));
    QVariant value;
    for (auto _ : state) {
        state.PauseTiming();
        if (!openList(state, model))
            return;
        state.ResumeTiming();
        value = model.data(model.index(row, 0));
    }
    state.SetLabel(s_volume->db.engineName());
    state.counters["rows"] = model.rowCount();
    state.counters["found"] = value.isNull() ? 0 : 1;
    const int first = row / PagedQueryModel::DefaultPageSize * PagedQueryModel::DefaultPageSize;
    state.counters["serverMs"] =
        serverMsFromEnd(model, first, qMin(first + PagedQueryModel::DefaultPageSize, model.rowCount()));
}
BENCHMARK(BM_JumpToRow)->Arg(999000)->Arg(-1)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the last row up, one page at a time: each step reads the page before the one shown.
void BM_ScrollBackFromEnd(benchmark::State &state)
{
    PagedQueryModel model;
    if (!openList(state, model))
        return;
    model.data(model.index(model.rowCount() - 1, 0));
    int row = model.rowCount() - 1;
    for (auto _ : state) {
        row -= PagedQueryModel::DefaultPageSize;
        model.data(model.index(row, 0));
    }
    state.SetLabel(s_volume->db.engineName());
    state.counters["pagesRead"] = model.pagesRead();
}
BENCHMARK(BM_ScrollBackFromEnd)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Volume volume;
    s_volume = &volume;
    return benchsupport::runBenchmarks(argc, argv);
}
