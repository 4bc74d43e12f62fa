// Letting a room: one rent-out save (the room row locked and read again, the tenant locked and read again, the room
// updated, the history row, the tenant flag, the rent line's local and server copies, its document number) must
// stay under 30 ms, on a server holding 1,000,000 settled lines over 5,000 rooms. On the PostgreSQL server of
// LANTING_TEST_PG_PORT when set (a database of its own), else on SQLite files.
#include "billing/rentout.h"
#include "platform/clock.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int SettledLines = 1000000;
constexpr int Rooms = 5000;
constexpr int FreeRooms = 3000;

struct Office
{
    Office()
    {
        QString error;
        ready = server.isReady() && workstation.isReady() && server.fillSettledLines(SettledLines, Rooms, 0, &error) &&
                addRoomsAndTenants(&error);
        if (!ready)
            qWarning() << "office:" << error;
    }
    QSqlDatabase local() const { return workstation.db(); }

    // Free rooms F0001… and tenants not living in a room, their keys in order.
    bool addRoomsAndTenants(QString *error)
    {
        Transaction transaction(server.db());
        for (int i = 1; i <= FreeRooms; ++i) {
            if (!execute(server.db(),
                         QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjlx,bjts,rzjg,yzjg,czlx,fjzt,fjydzt) "
                                        "values(:fjbh,'东区','单间',7,60,1200,'是','空闲','空闲')"),
                         {{QStringLiteral("fjbh"), QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0'))}}, error) ||
                !execute(server.db(), QStringLiteral("insert into zf_fkxxb(fkxm,sfrz) values(:fkxm,'否')"),
                         {{QStringLiteral("fkxm"), QStringLiteral("房客%1").arg(i)}}, error))
                return false;
        }
        if (!transaction.commit(error))
            return false;
        Query keys(server.db(), QStringLiteral("select iid from zf_fkxxb order by iid"));
        if (!keys.exec())
            return false;
        while (keys.next())
            tenants << keys.number(QStringLiteral("iid"));
        return tenants.size() == FreeRooms;
    }

    benchsupport::BenchDatabase server{QStringLiteral("bench_server")};
    benchsupport::WorkstationFile workstation{QStringLiteral("bench_local")};
    QList<int> tenants;
    int let = 0; // rooms let so far, over every run of the benchmark
    bool ready = false;
};

Office *s_office = nullptr;

billing::RentOut lease(int index, int tenant)
{
    billing::RentOut lease;
    lease.fjbh = QStringLiteral("F%1").arg(index, 4, 10, QLatin1Char('0'));
    lease.fjmc = QStringLiteral("东区");
    lease.fjlx = QStringLiteral("单间");
    lease.sgdh = QStringLiteral("NO.%1").arg(index);
    lease.fkxm = QStringLiteral("房客%1").arg(index);
    lease.fkiid = tenant;
    lease.rs = 1;
    lease.ksrq = Clock::current().today();
    lease.count = 1;
    lease.dqrq = billing::leaseEnd(lease.ksrq, 1, billing::LeaseUnit::ByMonth);
    lease.ysfje = Decimal(1200);
    lease.ssje = Decimal(1200);
    return lease;
}

// One free room let to one tenant per iteration, the document number drawn by the save.
void BM_RentOut(benchmark::State &state)
{
    Office &office = *s_office;
    if (!office.ready) {
        state.SkipWithError("office");
        return;
    }
    const billing::RentOutSave save(office.server.db(), office.local());
    benchsupport::ServerTimer serverTime(office.server);
    serverTime.start();
    for (auto _ : state) {
        const int next = office.let;
        if (next == FreeRooms) {
            state.SkipWithError("no free room left");
            return;
        }
        QString error;
        if (!save.save(lease(next + 1, office.tenants.at(next)), QStringLiteral("admin"), QStringLiteral("001"),
                       &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        ++office.let;
    }
    serverTime.stop();
    serverTime.report(state);
    state.SetLabel(office.server.engineName());
}
BENCHMARK(BM_RentOut)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return benchsupport::runOver(argc, argv, s_office);
}
