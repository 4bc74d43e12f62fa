// The line list without date bounds over 1,000,000 settled lines in 5,000 rooms, read a page at a time as its grid
// reads it: a jump to row 999,000, to the last row, and page by page back up from the end must each take under
// 50 ms; the middle row is measured beside them. The list is opened (and counted by SQL) outside the timing. On
// the PostgreSQL server of LANTING_TEST_PG_PORT when set (a database of its own), else on a SQLite file; on
// PostgreSQL "serverMs" is the server's own time for the statements of the jump, from explain analyze (which adds
// its own timing overhead).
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
        // Filled and vacuumed: the visibility map is set, so that a read of the index alone need not visit the rows.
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

// PostgreSQL cannot prepare an explain: the values go in as literals (they are the benchmark's own).
double explainedMs(QString sql, const QVariantMap &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        sql.replace(u':' + it.key(), u'\'' + it.value().toString() + u'\'');
    Query query(s_volume->db.db(), QStringLiteral("explain (analyze) ") + sql);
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

// The server's own time for the statements of a jump to the page from first to end, read from the nearer end of
// the list: the order's columns of the row next to the page, then the page after it.
double serverMs(const PagedQueryModel &model, int first, int end)
{
    if (s_volume->db.engine() != Engine::Postgres)
        return -1;
    const Statement list = lineList();
    const KeysetOrder order(list.sql, model.record(), Engine::Postgres);
    const bool backwards = model.rowCount() - end < first;
    // As the model reads it on PostgreSQL.
    const qint64 skipped = backwards ? model.rowCount() - end : first;
    Query keys(s_volume->db.db(), order.keysAt(backwards, skipped - 1));
    keys.bind(list.params);
    if (skipped <= PagedQueryModel::DefaultPageSize || !keys.exec() || !keys.next())
        return explainedMs(order.sorted(backwards, end - first, skipped), list.params);
    QVariantMap params = list.params;
    const QString page =
        order.after(order.rowOf(model.record(), keys.raw().record()), backwards, end - first, 0, &params);
    return explainedMs(order.keysAt(backwards, skipped - 1), list.params) + explainedMs(page, params);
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
        serverMs(model, first, qMin(first + PagedQueryModel::DefaultPageSize, model.rowCount()));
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
    return benchsupport::runOver(argc, argv, s_volume);
}
