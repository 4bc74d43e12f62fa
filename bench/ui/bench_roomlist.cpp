// The room list window "房间信息" with 5,000 rooms, as the operator meets it: opening the window (query, grid,
// column widths) and answering "查询". Goal: each under 100 ms. Runs offscreen on the PostgreSQL server of
// LANTING_TEST_PG_PORT when set (a database of its own), else on a SQLite file.
#include "app/databaseconnections.h"
#include "data/database.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/ui/datagrid.h"
#include "rooms/ui/roomlistwindow.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

constexpr int RoomCount = 5000;

struct Office
{
    Office()
    {
        QString error;
        ready = server.isReady() && benchsupport::fillRooms(data.adoacccon(), RoomCount, &error);
    }
    // The server outlives the windows' models, which DatabaseConnections clears as it ends.
    benchsupport::BenchDatabase server{DatabaseConnections::MainConnection};
    DatabaseConnections data;
    bool ready = false;
};

Office *s_office = nullptr;

Office &office()
{
    return *s_office;
}

void BM_OpenRoomListWindow(benchmark::State &state)
{
    if (!office().ready) {
        state.SkipWithError("database");
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        RoomListWindow list;
        rows = list.findChild<DataGrid *>(QStringLiteral("grid"))->rowCount();
    }
    if (rows != RoomCount)
        state.SkipWithError("unexpected row count");
    state.SetLabel(office().server.engineName());
}
BENCHMARK(BM_OpenRoomListWindow)->Unit(benchmark::kMillisecond);

void BM_SearchInRoomListWindow(benchmark::State &state)
{
    if (!office().ready) {
        state.SkipWithError("database");
        return;
    }
    RoomListWindow list;
    list.resize(1300, 700);
    list.show();
    auto *search = list.findChild<QLineEdit *>(QStringLiteral("search"));
    auto *grid = list.findChild<DataGrid *>(QStringLiteral("grid"));
    int rows = 0;
    bool narrow = false;
    for (auto _ : state) {
        // Alternating between a wide and a narrow answer, so that every search changes the grid.
        narrow = !narrow;
        search->setText(narrow ? QStringLiteral("B000") : QStringLiteral("B"));
        list.search();
        QCoreApplication::processEvents(); // the grid repaints
        rows += grid->rowCount();
    }
    state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
    state.SetLabel(office().server.engineName());
}
BENCHMARK(BM_SearchInRoomListWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runOver(argc, argv, s_office);
}
