// Totals over money: 300,000 documents of cent amounts up to ten million, summed by the statement the income chart
// runs over a whole period, must come out exact (a double sum is fractions of a cent off) and take under 200 ms. On
// the PostgreSQL server of LANTING_TEST_PG_PORT when set (a database of its own), else on a SQLite file.
#include "data/decimal.h"

#include "common/benchsupport.h"
#include "common/chargevolume.h"
#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int Documents = 300000;

// Document n pays (n * 7919 mod 9999991) yuan and n mod 97 fen: the same figures in SQL and here.
qint64 centsOf(qint64 n)
{
    return n * 7919 % 9999991 * 100 + n % 97;
}

// The amount as decimal text, so that each engine stores the figure itself.
QString amountExpression(Engine engine)
{
    const QString yuan = QStringLiteral("(cast(n as bigint) * 7919 % 9999991)");
    if (engine == Engine::Postgres)
        return QStringLiteral("cast(%1 || '.' || lpad(cast(n % 97 as text), 2, '0') as numeric)").arg(yuan);
    return QStringLiteral("%1 || '.' || substr('0' || (n % 97), -2, 2)").arg(yuan);
}

struct Ledger
{
    Ledger()
    {
        QString error;
        ready = server.isReady() && fill(&error);
        if (!ready)
            qWarning() << "ledger:" << error;
        for (qint64 n = 0; n < Documents; ++n)
            exact = exact + Decimal::fromMillionths(centsOf(n) * (Decimal::Scale / 100));
    }

    bool fill(QString *error) const
    {
        const Engine engine = server.engine();
        const QString documents =
            QStringLiteral("insert into zf_fjsfhzb(zdlsh,fjbh,ysfje,zkje,ssje,jzrq) "
                           "select 'SF' || (1000000000 + n), 'F' || (n % 5000), %1, 0, %1, :day from %2")
                .arg(amountExpression(engine), benchsupport::chargevolume::numbers(engine));
        Transaction transaction(server.db());
        return execute(server.db(), documents,
                       {{QStringLiteral("last"), Documents - 1}, {QStringLiteral("day"), QDate(2024, 6, 30)}}, error) &&
               transaction.commit(error);
    }

    benchsupport::BenchDatabase server{QStringLiteral("bench_server")};
    bool ready = false;
    std::optional<Decimal> exact = Decimal();
};

Ledger *s_ledger = nullptr;

void BM_TotalOfAllDocuments(benchmark::State &state)
{
    if (!s_ledger->ready || !s_ledger->exact) {
        state.SkipWithError("ledger");
        return;
    }
    const QString sql =
        QStringLiteral("select sum(ssje) as expr1001 from zf_fjsfhzb where jzrq >= :rq0 and jzrq <= :rq1");
    const QVariantMap period{{QStringLiteral("rq0"), QDate(2024, 1, 1)}, {QStringLiteral("rq1"), QDate(2024, 12, 31)}};
    Decimal total;
    benchsupport::ServerTimer serverTime(s_ledger->server);
    serverTime.start();
    for (auto _ : state) {
        QString error;
        const QVariant sum = scalar(s_ledger->server.db(), sql, period, &error);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        total = Decimal::fromVariant(sum);
    }
    serverTime.stop();
    serverTime.report(state);
    if (total != *s_ledger->exact) {
        state.SkipWithError(qPrintable(
            QStringLiteral("total %1, exact %2").arg(total.toExactString(), s_ledger->exact->toExactString())));
        return;
    }
    state.counters["documents"] = Documents;
    state.SetLabel(s_ledger->server.engineName());
}
BENCHMARK(BM_TotalOfAllDocuments)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return benchsupport::runOver(argc, argv, s_ledger);
}
