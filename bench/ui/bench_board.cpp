// The room status board with 5,000 rooms in mixed states, as the operator meets it all day: opening it to its first
// paint (goal 100 ms), a refresh that finds nothing changed (10 ms median, no picture read, no slower with the
// 100,000 pending lines of a busy office than with none), a refresh with 50 rooms changed (40 ms), switching category
// (50 ms), and 1,000 refreshes without memory growth. Opening and the unchanged refresh run with 0 and with 100,000
// pending lines (the argument `pending`), the rest with 100,000. Beside the figures: statement_ms, the tile statement
// alone through the driver, and on PostgreSQL server_ms, the server's own execution time of it (EXPLAIN ANALYZE).
// Runs offscreen on the PostgreSQL server named by LANTING_TEST_PG_PORT, else on a SQLite file.
#include "app/databaseconnections.h"
#include "board/roomboard.h"
#include "board/ui/roomboardwindow.h"
#include "board/ui/tilemodel.h"
#include "board/ui/tilepictures.h"
#include "data/database.h"
#include "data/query.h"
#include "data/schema.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int RoomCount = 5000;
constexpr int BusyPendingLines = 100000;

// One room in three let (one in six of them at its warning date), one free room in seven reserved, one let room in
// eleven leaving; half the rooms are shops.
bool mixStates(const QSqlDatabase &db, QString *error)
{
    const QDate today = QDate::currentDate();
    Transaction transaction(db);
    return execute(db, "update zf_fjb set fjyt='商铺' where iid % 2 = 0", {}, error) &&
           execute(db, "update zf_fjb set fjzt='已租', fkxm='张三', fkiid=7, yjrq=:d where iid % 3 = 0",
                   {{"d", today.addDays(30)}}, error) &&
           execute(db, "update zf_fjb set yjrq=:d where iid % 18 = 0", {{"d", today.addDays(-1)}}, error) &&
           execute(db,
                   "insert into zf_ydb(fjbh,fjmc,tell) select fjbh,fjmc,'1' from zf_fjb where iid % 3 = 1 "
                   "and iid % 7 = 0",
                   {}, error) &&
           execute(db, "update zf_fjb set fjydzt='预定' where iid % 3 = 1 and iid % 7 = 0", {}, error) &&
           execute(db,
                   "insert into zf_fjsfmxlsb(fjbh,fymc,ssje,tzbz,bdiid) select fjbh,'房租租金',1,'1',iid "
                   "from zf_fjb where iid % 33 = 0",
                   {}, error) &&
           execute(db, "insert into zf_fjfzszb(fzbz,fznr) values('房间用途','住宅'),('房间用途','商铺')", {}, error) &&
           transaction.commit(error) && (engineOf(db) != Engine::Postgres || execute(db, "analyze", {}, error));
}

struct Office
{
    Office() : server(DatabaseConnections::MainConnection)
    {
        QString error;
        ready = server.isReady() && benchsupport::fillRooms(server.db(), RoomCount, &error) &&
                mixStates(server.db(), &error) &&
                openConnection(DatabaseConnections::LocalConnection,
                               ConnectionTarget::sqliteFile(dir.filePath(QStringLiteral("local.db")), false), &error) &&
                schema::ensure(data.bdado(), &error);
        if (!ready)
            qWarning() << "office:" << error;
    }
    DatabaseConnections data;
    benchsupport::BenchDatabase server;
    QTemporaryDir dir;
    bool ready = false;
};

Office *s_office = nullptr;

// The server copies of other workstations' pending lines, none of them a check-out: `count` lines spread over the
// rooms, 20 a room at most. The 151 check-out lines of mixStates() stay. Set-based, so the volume is cheap.
bool setPendingLines(int count, QString *error)
{
    static int current = 0;
    if (count == current)
        return true;
    const QSqlDatabase db = s_office->server.db();
    const bool pg = engineOf(db) == Engine::Postgres;
    Transaction transaction(db);
    if (!execute(db, "delete from zf_fjsfmxlsb where sgdh='busy'", {}, error))
        return false;
    if (count > 0 && !execute(db,
                              "insert into zf_fjsfmxlsb(zdlsh,sgdh,fjbh,fymc,sflx,ssje,tzbz,bdiid,czy,gzzid) "
                              "select 'LS' || (r.iid * 100 + s.n), 'busy', r.fjbh, '水费', '水费', 12.5, "
                              "case when s.n % 2 = 0 then '0' end, r.iid * 100 + s.n, 'op' || (s.n % 20), "
                              "'ws' || (s.n % 20) from zf_fjb r cross join (with recursive s(n) as (select 0 "
                              "union all select n + 1 from s where n < 19) select n from s) s "
                              "where r.iid * 20 + s.n < :count + 20",
                              {{"count", count}}, error))
        return false;
    if (!transaction.commit(error))
        return false;
    current = count;
    return execute(db, pg ? "vacuum analyze zf_fjsfmxlsb" : "analyze", {}, error);
}

// The tile statement of the whole board alone: read through the driver, and as the server times it.
struct StatementTimes
{
    double driverMs = 0;
    double serverMs = -1;
};

StatementTimes timeTileStatement()
{
    const QSqlDatabase db = s_office->server.db();
    const QString sql = board::RoomBoard::tilesStatement(QString());
    StatementTimes times;
    std::vector<double> driver;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer clock;
        clock.start();
        Query query(db, sql);
        query.bind(QStringLiteral("today"), QDate::currentDate());
        query.raw().setForwardOnly(true);
        if (!query.exec())
            return times;
        while (query.raw().next()) {
        }
        driver.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(driver.begin(), driver.end());
    times.driverMs = driver.at(driver.size() / 2);
    if (engineOf(db) != Engine::Postgres)
        return times;
    // PostgreSQL cannot prepare an explain: the date goes in as a literal.
    const QString literal = QString(sql).replace(
        QStringLiteral(":today"), QStringLiteral("date '%1'").arg(QDate::currentDate().toString(Qt::ISODate)));
    std::vector<double> server;
    for (int i = 0; i < 20; ++i) {
        Query explain(db, QStringLiteral("explain (analyze) ") + literal);
        if (!explain.exec())
            return times;
        static const QRegularExpression execution(QStringLiteral("Execution Time: ([0-9.]+) ms"));
        while (explain.next()) {
            const QRegularExpressionMatch match = execution.match(explain.raw().value(0).toString());
            if (match.hasMatch())
                server.push_back(match.captured(1).toDouble());
        }
    }
    if (!server.empty()) {
        std::sort(server.begin(), server.end());
        times.serverMs = server.at(server.size() / 2);
    }
    return times;
}

void reportStatementTimes(benchmark::State &state)
{
    const StatementTimes times = timeTileStatement();
    state.counters["statement_ms"] = times.driverMs;
    if (times.serverMs >= 0)
        state.counters["server_ms"] = times.serverMs;
}

long residentKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Shows the board and paints it once, as the operator sees it first.
void showAndPaint(RoomBoardWindow &board)
{
    board.resize(1280, 800);
    board.show();
    board.repaint();
}

double median(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Times each iteration's work (without its preparation) and reports the median in milliseconds.
template <typename Prepare, typename Work> void timed(benchmark::State &state, Prepare prepare, Work work)
{
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    state.counters["median_ms"] = median(times);
}

// The office ready with the given number of other workstations' pending lines.
bool officeReady(benchmark::State &state, int pendingLines = BusyPendingLines)
{
    state.SetLabel(s_office->server.engineName());
    QString error;
    if (!s_office->ready || !setPendingLines(pendingLines, &error)) {
        state.SkipWithError(qPrintable("database " + error));
        return false;
    }
    return true;
}

void BM_OpenBoardToFirstPaint(benchmark::State &state)
{
    if (!officeReady(state, int(state.range(0))))
        return;
    int tiles = 0;
    timed(
        state, [] {},
        [&tiles] {
            RoomBoardWindow board;
            showAndPaint(board);
            tiles = board.model()->rowCount();
        });
    if (tiles != RoomCount)
        state.SkipWithError("unexpected tile count");
    reportStatementTimes(state);
}
BENCHMARK(BM_OpenBoardToFirstPaint)
    ->ArgName("pending")
    ->Arg(0)
    ->Arg(BusyPendingLines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The board on screen, counting the changed rows it repaints.
struct ShownBoard
{
    ShownBoard()
    {
        showAndPaint(board);
        QObject::connect(board.model(), &QAbstractItemModel::dataChanged, [this] { ++changes; });
    }
    void refresh()
    {
        board.refresh();
        QCoreApplication::processEvents();
    }
    RoomBoardWindow board;
    int changes = 0;
};

void BM_RefreshUnchanged(benchmark::State &state)
{
    if (!officeReady(state, int(state.range(0))))
        return;
    ShownBoard shown;
    const int pictures = TilePictures::filesRead();
    timed(
        state, [] {}, [&shown] { shown.refresh(); });
    state.counters["rows_changed"] = shown.changes;
    state.counters["pictures_read"] = TilePictures::filesRead() - pictures;
    reportStatementTimes(state);
}
BENCHMARK(BM_RefreshUnchanged)
    ->ArgName("pending")
    ->Arg(0)
    ->Arg(BusyPendingLines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

void BM_Refresh50Changed(benchmark::State &state)
{
    if (!officeReady(state))
        return;
    ShownBoard shown;
    int round = 0;
    const QSqlDatabase db = s_office->server.db();
    timed(
        state,
        [&round, &db] {
            // 50 rooms spread over the board change between free and let.
            ++round;
            execute(db,
                    "update zf_fjb set fjzt = case when fjzt='空闲' then '已租' else '空闲' end "
                    "where iid % 100 = :r",
                    {{"r", round % 100}});
        },
        [&shown] { shown.refresh(); });
    state.counters["change_signals_per_refresh"] = double(shown.changes) / double(state.iterations());
}
BENCHMARK(BM_Refresh50Changed)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SwitchCategory(benchmark::State &state)
{
    if (!officeReady(state))
        return;
    RoomBoardWindow board;
    showAndPaint(board);
    auto *category = board.findChild<QComboBox *>(QStringLiteral("category"));
    int choice = 0;
    timed(
        state, [] {},
        [&] {
            choice = (choice + 1) % category->count();
            category->setCurrentIndex(choice);
            board.categoryQuery();
            QCoreApplication::processEvents();
        });
}
BENCHMARK(BM_SwitchCategory)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ThousandRefreshes(benchmark::State &state)
{
    if (!officeReady(state))
        return;
    ShownBoard shown;
    // Warm up, so that caches and pools that fill once are counted before.
    for (int i = 0; i < 20; ++i)
        shown.refresh();
    const long before = residentKilobytes();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            shown.refresh();
    }
    const long after = residentKilobytes();
    state.counters["rss_before_kb"] = double(before);
    state.counters["rss_after_kb"] = double(after);
    state.counters["rss_growth_kb"] = double(after - before);
}
BENCHMARK(BM_ThousandRefreshes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runOver(argc, argv, s_office);
}
