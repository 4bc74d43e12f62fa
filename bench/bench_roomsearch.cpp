// The room list with 5,000 rooms: opening it and answering a search must stay well under 100 ms. Measures
// the list's statement run into a grid model with every row read. On the PostgreSQL server of LANTING_TEST_PG_PORT
// when set (a database of its own), else on a SQLite file.
#include "data/database.h"
#include "data/query.h"
#include "data/schema.h"
#include "rooms/roomregister.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include <QCoreApplication>
#include <QSqlQueryModel>

#include <benchmark/benchmark.h>

namespace {

constexpr int RoomCount = 5000;

benchsupport::BenchDatabase *s_rooms = nullptr;

QSqlDatabase roomDatabase()
{
    return s_rooms->db();
}

void runInto(benchmark::State &state, const Statement &statement, int expectedRows)
{
    if (!s_rooms->isReady()) {
        state.SkipWithError("database");
        return;
    }
    const QSqlDatabase db = roomDatabase();
    QSqlQueryModel model;
    benchsupport::ServerTimer serverTime(*s_rooms);
    serverTime.start();
    for (auto _ : state) {
        QString error;
        if (!openStatement(&model, db, statement, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
    serverTime.stop();
    serverTime.report(state);
    if (model.rowCount() != expectedRows)
        state.SkipWithError("unexpected row count");
    state.counters["rows"] = model.rowCount();
    state.SetLabel(s_rooms->engineName());
}

void BM_OpenRoomList(benchmark::State &state)
{
    runInto(state, rooms::RoomRegister::allRooms(), RoomCount);
}
BENCHMARK(BM_OpenRoomList)->Unit(benchmark::kMillisecond);

void BM_SearchByNumberPrefix(benchmark::State &state)
{
    // Numbers begin with A to D: one in four rooms matches.
    runInto(state, rooms::RoomRegister::search(QStringLiteral("B")), RoomCount / 4);
}
BENCHMARK(BM_SearchByNumberPrefix)->Unit(benchmark::kMillisecond);

void BM_SearchNarrow(benchmark::State &state)
{
    runInto(state, rooms::RoomRegister::search(QStringLiteral("B000")), 3);
}
BENCHMARK(BM_SearchNarrow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchsupport::BenchDatabase rooms(QStringLiteral("bench_rooms"));
    QString error;
    if (rooms.isReady() && !benchsupport::fillRooms(rooms.db(), RoomCount, &error))
        qFatal("rooms: %s", qPrintable(error));
    s_rooms = &rooms;
    return benchsupport::runBenchmarks(argc, argv);
}
