// Importing 5,000 rooms, and 5,000 tenants, from a spreadsheet must take well under 2 s into a SQLite database file
// and under 1 s into the PostgreSQL server of LANTING_TEST_PG_PORT (when it names one): reading the file, checking
// every row against the register and the file, and writing all rows (rooms with their option values) in one
// transaction. Each iteration starts from an empty register.
#include "data/database.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/xlsworkbook.h"
#include "rooms/roomimport.h"
#include "tenants/tenantimport.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

// Also the number of rows each import must report as written.
constexpr int RoomCount = 5000;
constexpr int TenantCount = 5000;

// A function-local static, so the folder is made on first use and lasts until exit, and the
// workbooks saved in it outlive each benchmark.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Set by main before any benchmark runs.
benchsupport::BenchDatabase *s_database = nullptr;

// An unready database ends the process through qFatal instead of skipping the benchmark.
benchsupport::BenchDatabase &importDatabase()
{
    if (!s_database->isReady())
        qFatal("database not ready");
    return *s_database;
}

// Row 0 holds the titles and rows 1 to rows hold the callback's cells, so the callback is called
// with 1 for the first data row; a failed save ends the process.
QString saveWorkbook(const QString &name, const QStringList &titles, int rows,
                     const std::function<QStringList(int)> &cellsOfRow)
{
    XlsWorkbook workbook;
    for (int c = 0; c < titles.size(); ++c)
        workbook.setText(0, c, titles.at(c));
    for (int i = 1; i <= rows; ++i) {
        const QStringList cells = cellsOfRow(i);
        for (int c = 0; c < cells.size(); ++c)
            workbook.setCell(i, c, cells.at(c));
    }
    QString error;
    const QString path = folder().filePath(name);
    if (!workbook.save(path, &error))
        qFatal("workbook: %s", qPrintable(error));
    return path;
}

// The workbook an operator would import: the room list's titles, 5,000 rooms of a few types and uses.
QString roomWorkbook()
{
    // Static, so the workbook is written once per process and reused by every run of the
    // benchmark. Row 1 gets code 'A' + 1 % 4 = 'B' with 0001, giving B0001; row 4 gives A0004. The
    // four digits are the row itself, so all 5,000 codes differ. Row 1 has area 20 + 1 = 21,
    // written 21.5, and monthly rent 1200 + 1 % 7 × 100 = 1300.
    static const QString path =
        saveWorkbook(QStringLiteral("rooms.xls"),
                     {"房间编号", "房间名称", "房间类型", "房间面积", "装修情况", "房间设施", "房间用途", "报警天数",
                      "日租价格", "月租价格", "出租类型", "备注说明"},
                     RoomCount, [](int i) -> QStringList {
                         return {QStringLiteral("%1%2").arg(QChar(u'A' + i % 4)).arg(i, 4, 10, QLatin1Char('0')),
                                 QStringLiteral("%1号楼%2室").arg(i / 100).arg(i % 100),
                                 i % 2 ? QStringLiteral("单间") : QStringLiteral("套间"),
                                 QString::number(20 + i % 50) + QStringLiteral(".5"),
                                 QStringLiteral("简装"),
                                 QStringLiteral("空调"),
                                 i % 3 ? QStringLiteral("住宅") : QStringLiteral("商铺"),
                                 QStringLiteral("5"),
                                 QStringLiteral("60"),
                                 QString::number(1200 + i % 7 * 100),
                                 i % 5 ? QStringLiteral("是") : QStringLiteral("否"),
                                 QStringLiteral("朝南")};
                     });
    return path;
}

// The tenant list's titles, 5,000 tenants with identity numbers, telephones and dates of entry.
QString tenantWorkbook()
{
    // Identity numbers end in the row number padded to four digits (row 5000 ends in 5000), so all
    // 5,000 differ; telephones differ by row, and entry dates run 2024-05-01 to 2024-05-28.
    static const QString path =
        saveWorkbook(QStringLiteral("tenants.xls"),
                     {"房客姓名", "民族", "证件", "证件号码", "性别", "户籍", "电话号码", "手机号码", "现行职业",
                      "工作单位", "备注", "登记日期"},
                     TenantCount, [](int i) -> QStringList {
                         return {QStringLiteral("房客%1").arg(i),
                                 QStringLiteral("汉族"),
                                 QStringLiteral("身份证"),
                                 QStringLiteral("11010119900101%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                                 i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                                 QStringLiteral("北京"),
                                 QStringLiteral("010-%1").arg(60000000 + i),
                                 QStringLiteral("139%1").arg(10000000 + i),
                                 QStringLiteral("职员"),
                                 QStringLiteral("某公司"),
                                 QString(),
                                 QStringLiteral("2024-05-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))};
                     });
    return path;
}

// Each iteration empties the tables, then reads, checks and writes the whole file as the import window does.
void runImport(benchmark::State &state, const QString &file, const QStringList &tables, int count,
               const std::function<std::unique_ptr<SheetImport>(const QSqlDatabase &)> &makeImport)
{
    const QSqlDatabase db = importDatabase().db();
    benchsupport::ServerTimer serverTime(importDatabase());
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the tables is outside the timing, so every import starts from an empty
        // register.
        for (const QString &table : tables) {
            if (!execute(db, QStringLiteral("delete from ") + table))
                state.SkipWithError("could not empty the register");
        }
        serverTime.start();
        state.ResumeTiming();

        QString error;
        // Reading the spreadsheet is inside the timed part, so its parsing counts toward the
        // result.
        const std::optional<SheetTable> table = readSheetFile(file, &error);
        // A new import object each iteration, so no checked rows carry over between iterations.
        const std::unique_ptr<SheetImport> import = makeImport(db);
        int written = 0;
        // check must pass before write runs; any failure skips the benchmark with the first
        // message left in error.
        if (!table || !import->check(*table, &error) || !import->write(false, &written, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.PauseTiming();
        serverTime.stop();
        state.ResumeTiming();
        // A run that wrote fewer rows than the sheet holds is not counted as a result.
        if (written != count) {
            state.SkipWithError("not every row was written");
            return;
        }
    }
    serverTime.report(state);
    state.counters["rows"] = count;
    state.SetLabel(importDatabase().engineName());
}

void BM_ImportRooms(benchmark::State &state)
{
    // Rooms clear both the room table and zf_fjfzszb, which holds the option values written with
    // the rooms.
    runImport(state, roomWorkbook(), {QStringLiteral("zf_fjb"), QStringLiteral("zf_fjfzszb")}, RoomCount,
              [](const QSqlDatabase &db) { return std::make_unique<rooms::RoomImport>(db); });
}
// Iterations repeat for at least 3 seconds.
BENCHMARK(BM_ImportRooms)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ImportTenants(benchmark::State &state)
{
    runImport(state, tenantWorkbook(), {QStringLiteral("zf_fkxxb")}, TenantCount,
              [](const QSqlDatabase &db) { return std::make_unique<tenants::TenantImport>(db); });
}
BENCHMARK(BM_ImportTenants)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Lives on main's stack until runBenchmarks returns, so the pointer stored next stays valid
    // for every benchmark.
    benchsupport::BenchDatabase database{QStringLiteral("bench_import")};
    s_database = &database;
    return benchsupport::runBenchmarks(argc, argv);
}
