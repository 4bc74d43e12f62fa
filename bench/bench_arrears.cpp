// Arrears on a server holding the pending lines of 20 workstations (100,000 server copies) beside 1,000,000 settled
// lines in 250,000 documents over 5,000 rooms: the arrears list with no filter, its sums and all its rows read as the
// window reads them, must take under 500 ms on either tab; the administrator's write-off of one document (four
// lines, with its audit row) under 100 ms. On the PostgreSQL server of LANTING_TEST_PG_PORT when set (a database of
// its own), else on a SQLite file.
#include "app/operatorcontext.h"
#include "reports/arrears.h"
#include "reports/querytotals.h"

#include "common/benchsupport.h"
#include "common/chargevolume.h"
#include <QCoreApplication>
#include <QSqlQueryModel>

#include <benchmark/benchmark.h>

namespace {

struct Office
{
    Office()
    {
        QString error;
        ready = server.isReady() && benchsupport::fillChargeVolume(server, benchsupport::ChargeVolume(), &error);
        if (!ready)
            qWarning() << "office:" << error;
    }

    benchsupport::BenchDatabase server{QStringLiteral("bench_server")};
    bool ready = false;
};

Office *s_office = nullptr;

// The sums, then the list with every row fetched, as the window shows them.
bool listArrears(const Statement &lines, const Statement &sums, const QStringList &sumColumns, int *rows,
                 QString *error)
{
    const QSqlDatabase db = s_office->server.db();
    QSqlQueryModel model;
    if (!reports::readSums(db, sums, sumColumns, error) || !openStatement(&model, db, lines, error))
        return false;
    *rows = model.rowCount();
    return true;
}

void runList(benchmark::State &state, const Statement &lines, const Statement &sums, const QStringList &sumColumns)
{
    if (!s_office->ready) {
        state.SkipWithError("office");
        return;
    }
    int rows = 0;
    benchsupport::ServerTimer serverTime(s_office->server);
    serverTime.start();
    for (auto _ : state) {
        QString error;
        if (!listArrears(lines, sums, sumColumns, &rows, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    serverTime.stop();
    serverTime.report(state);
    state.counters["rows"] = rows;
    state.SetLabel(s_office->server.engineName());
}

void BM_MeterArrearsNoFilter(benchmark::State &state)
{
    const reports::MeterArrearsFilter filter;
    runList(state, filter.lines(), filter.totals(), {QStringLiteral("expr1001"), QStringLiteral("expr1002")});
}
BENCHMARK(BM_MeterArrearsNoFilter)->Unit(benchmark::kMillisecond);

void BM_OtherArrearsNoFilter(benchmark::State &state)
{
    const reports::OtherArrearsFilter filter;
    runList(state, filter.lines(), filter.total(), {QStringLiteral("expr1001")});
}
BENCHMARK(BM_OtherArrearsNoFilter)->Unit(benchmark::kMillisecond);

// A document of four lines is entered (not timed), then written off.
void BM_WriteOffOneDocument(benchmark::State &state)
{
    if (!s_office->ready) {
        state.SkipWithError("office");
        return;
    }
    const QSqlDatabase db = s_office->server.db();
    currentOperator().OperatorCode = QStringLiteral("admin");
    int document = 0;
    benchsupport::ServerTimer serverTime(s_office->server);
    for (auto _ : state) {
        state.PauseTiming();
        const QString zdlsh = QStringLiteral("WO%1").arg(++document, 8, 10, QLatin1Char('0'));
        const QString fjbh = QStringLiteral("F%1").arg(document % 5000 + 1, 5, 10, QLatin1Char('0'));
        QString error;
        const bool entered =
            execute(db,
                    QStringLiteral("insert into zf_fjsfmxlsb(zdlsh,fjbh,sflx,fymc,ysfje,ssje,bdiid) "
                                   "values(:z,:f,'卫生费','卫生费',15,15,1),(:z,:f,'电费','电费',20,20,2),"
                                   "(:z,:f,'水费','水费',5,5,3),(:z,:f,'房租租金','房租租金',1200,1200,4)"),
                    {{QStringLiteral("z"), zdlsh}, {QStringLiteral("f"), fjbh}}, &error);
        serverTime.start();
        state.ResumeTiming();
        // As the window does it: the lines it asks about, then the write-off of just those.
        const reports::ArrearsWriteOff writeOff(db);
        const std::optional<reports::ArrearsDocument> asked =
            entered ? writeOff.document(zdlsh, fjbh, &error) : std::nullopt;
        const std::optional<int> lines = asked ? writeOff.writeOff(*asked, &error) : std::nullopt;
        state.PauseTiming();
        serverTime.stop();
        state.ResumeTiming();
        if (lines != 4) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    serverTime.report(state);
    state.SetLabel(s_office->server.engineName());
}
BENCHMARK(BM_WriteOffOneDocument)->Unit(benchmark::kMillisecond);

// The statement with its values written in, for EXPLAIN, which takes no parameters.
QString withValues(const Statement &statement)
{
    QString sql = statement.sql;
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        sql.replace(u':' + it.key(), u'\'' + it.value().toString() + u'\'');
    return sql;
}

// With LANTING_BENCH_EXPLAIN set: the plans of the arrears statements on PostgreSQL, the write-off rolled back.
void explainPlans()
{
    if (!s_office->ready || s_office->server.engine() != Engine::Postgres ||
        qEnvironmentVariableIsEmpty("LANTING_BENCH_EXPLAIN"))
        return;
    const reports::MeterArrearsFilter meter;
    const reports::OtherArrearsFilter other;
    const Statement writeOff{QStringLiteral("delete from zf_fjsfmxlsb where zdlsh= :zdlsh and fjbh= :fjbh"),
                             {{QStringLiteral("zdlsh"), QStringLiteral("LS1000000100")},
                              {QStringLiteral("fjbh"), QStringLiteral("F00101")}}};
    const QSqlDatabase db = s_office->server.db();
    Transaction transaction(db);
    for (const Statement &statement : {meter.lines(), meter.totals(), other.lines(), other.total(), writeOff}) {
        Query plan(db, QStringLiteral("explain (analyze, buffers) ") + withValues(statement));
        if (!plan.exec()) {
            qWarning() << plan.errorText();
            continue;
        }
        QStringList lines{withValues(statement)};
        while (plan.next())
            lines << plan.raw().value(0).toString();
        qInfo().noquote() << lines.join(u'\n') << "\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Office office;
    s_office = &office;
    explainPlans();
    return benchsupport::runBenchmarks(argc, argv);
}
