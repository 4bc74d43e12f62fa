// The money road on a server holding 1,000,000 settled lines in 250,000 documents over 5,000 rooms: saving one
// pending line as the charges window does (item, tenant, document number, both copies; for a meter line also the
// recent consumption) must stay under 10 ms, settling a room's 30 pending lines (renumbering both copies, the
// document in one transaction, the copies removed) under 50 ms. On the PostgreSQL server of LANTING_TEST_PG_PORT when
// set (a database of its own), else on SQLite files.
#include "billing/pendinglines.h"
#include "billing/roomcharges.h"
#include "billing/settlement.h"
#include "data/documentnumber.h"
#include "platform/clock.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Passed to fillSettledLines as the count of settled lines and of rooms they spread over, so every
// save and settlement below runs against a large settled history.
constexpr int SettledLines = 1000000;
constexpr int Rooms = 5000;
// Given to NextDocumentNumber when a line is saved and as the second operator field of the
// settlement.
const QString UserId = QStringLiteral("001");

// Holds the server database and the workstation file; ready is true only when both opened and
// every setup step succeeded, the && chain stopping at the first failure with its message in
// error.
struct Office
{
    Office()
    {
        QString error;
        // One charge item priced 15 and two let rooms with tenant key 7, the key pendingLine
        // writes into fkiid; the saves use R0001 and the settlement uses R0002, so the lines the
        // saves pile up never reach the settlement's count of 30.
        ready = server.isReady() && workstation.isReady() &&
                execute(server.db(), QStringLiteral("insert into zf_sfxmb(sfmc,sflx,dj) values('卫生费','卫生费',15)"),
                        {}, &error) &&
                execute(server.db(),
                        QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjzt,fkiid,fkxm) values('R0001','东区','已租',7,"
                                       "'张三'),('R0002','东区','已租',7,'张三')"),
                        {}, &error) &&
                server.fillSettledLines(SettledLines, Rooms, 0, &error);
        if (!ready)
            qWarning() << "office:" << error;
    }
    QSqlDatabase local() const { return workstation.db(); }

    benchsupport::BenchDatabase server{QStringLiteral("bench_server")};
    benchsupport::WorkstationFile workstation{QStringLiteral("bench_local")};
    bool ready = false;
};

Office *s_office = nullptr;

// A line of quantity 3 at 15, so 3 × 15 = 45 is both the amount due and the amount paid.
billing::PendingLine pendingLine(const QString &room, const QString &kind)
{
    billing::PendingLine line;
    line.fjbh = room;
    line.fjmc = QStringLiteral("东区");
    line.sflx = line.fymc = kind;
    line.sl = Decimal(3);
    line.dj = Decimal(15);
    line.ysfje = line.ssje = Decimal(45);
    line.czy = QStringLiteral("admin");
    line.jzrq = Clock::current().today();
    line.nf = 2024;
    line.yf = 5;
    line.fkiid = 7;
    return line;
}

// What "保存>>" does once the fields are read: the item's kind, the tenant, the number, both copies.
bool saveLine(const Office &office, const QString &kind, QString *error)
{
    const QSqlDatabase server = office.server.db();
    const billing::RoomCharges charges(server, QStringLiteral("R0001"));
    billing::PendingLine line = pendingLine(QStringLiteral("R0001"), kind);
    const auto item = charges.item(kind, error);
    const auto tenant = charges.tenantName(error);
    // For a meter line the recent consumption is looked up as the window does; an empty result
    // counts as a failure only when it also left a message in error.
    if (kind == billing::Electricity && !charges.recentConsumption(kind, error) && !error->isEmpty())
        return false;
    // The number is drawn from the server for this room and today's date.
    const auto number = NextDocumentNumber(server, line.fjbh, Clock::current().today(), UserId, error);
    // Tenant and number are required; a missing item is not, and the line then keeps the kind it
    // was built with.
    if (!tenant || !number)
        return false;
    line.sflx = item ? item->sflx : kind;
    line.fkxm = *tenant;
    line.zdlsh = *number;
    // add stores the line in both the workstation file and the server; success is any returned
    // value.
    return billing::PendingLines(office.local(), server).add(line, error).has_value();
}

// Each iteration adds one more line to R0001, so the room's pending lines grow for as long as the
// benchmark runs.
void runSaves(benchmark::State &state, const QString &kind)
{
    const Office &office = *s_office;
    if (!office.ready) {
        state.SkipWithError("office");
        return;
    }
    benchsupport::ServerTimer serverTime(office.server);
    // The server timer spans the whole loop, so its report covers every iteration's queries
    // together.
    serverTime.start();
    for (auto _ : state) {
        QString error;
        if (!saveLine(office, kind, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    serverTime.stop();
    serverTime.report(state);
    state.SetLabel(office.server.engineName());
}

void BM_SaveOneLine(benchmark::State &state)
{
    runSaves(state, QStringLiteral("卫生费"));
}
BENCHMARK(BM_SaveOneLine)->Unit(benchmark::kMillisecond);

void BM_SaveOneMeterLine(benchmark::State &state)
{
    runSaves(state, billing::Electricity);
}
BENCHMARK(BM_SaveOneMeterLine)->Unit(benchmark::kMillisecond);

void BM_SettleThirtyPendingLines(benchmark::State &state)
{
    const Office &office = *s_office;
    if (!office.ready) {
        state.SkipWithError("office");
        return;
    }
    const QSqlDatabase server = office.server.db();
    const billing::PendingLines pending(office.local(), server);
    const billing::Settlement settlement(office.local(), server);
    benchsupport::ServerTimer serverTime(office.server);
    for (auto _ : state) {
        // Building and adding the 30 lines is left out of the timing; only prepare and settle are
        // measured.
        state.PauseTiming();
        QList<billing::PendingLine> lines;
        for (int i = 0; i < 30; ++i) {
            billing::PendingLine line = pendingLine(QStringLiteral("R0002"), QStringLiteral("卫生费"));
            // Saved over several days: the numbers differ and are renumbered.
            line.zdlsh = QStringLiteral("SF2405%10010000%2").arg(1 + i / 10, 2, 10, QLatin1Char('0')).arg(i % 10);
            lines << line;
        }
        QString error;
        const bool added = pending.add(lines, {}, &error).has_value();
        serverTime.start();
        state.ResumeTiming();
        // Each step runs only if the one before succeeded; a failure leaves std::nullopt and its
        // message in error.
        const auto prepared = added ? settlement.prepare(QStringLiteral("R0002"), &error) : std::nullopt;
        const auto settled = prepared ? settlement.settle(prepared->lines, {prepared->due, Decimal(), prepared->due},
                                                          {QStringLiteral("admin"), UserId}, &error)
                                      : std::nullopt;
        // The timer is stopped while timing is paused, so its own cost stays out of the measured
        // time.
        state.PauseTiming();
        serverTime.stop();
        state.ResumeTiming();
        // Exactly 30 lines must have been gathered; this holds from one iteration to the next only
        // if the previous settlement removed its copies.
        if (!settled || prepared->lines.size() != 30) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    serverTime.report(state);
    state.SetLabel(office.server.engineName());
}
BENCHMARK(BM_SettleThirtyPendingLines)->Unit(benchmark::kMillisecond);

} // namespace

// runOver gets the pointer that every benchmark reads the office through.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return benchsupport::runOver(argc, argv, s_office);
}
