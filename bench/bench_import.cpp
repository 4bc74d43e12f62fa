// Importing 5,000 rooms from a spreadsheet must take well under 2 s into a SQLite database file and under 1 s into
// the PostgreSQL server of LANTING_TEST_PG_PORT (when it names one): reading the file, checking every row against
// the register and the file, and writing all rooms with their option values in one transaction. Each iteration
// starts from an empty register.
#include "data/database.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/xlsworkbook.h"
#include "rooms/roomimport.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int RoomCount = 5000;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

benchsupport::BenchDatabase *s_database = nullptr;

benchsupport::BenchDatabase &importDatabase()
{
    if (!s_database->isReady())
        qFatal("database not ready");
    return *s_database;
}

// The workbook an operator would import: the room list's titles, 5,000 rooms of a few types and uses.
QString roomWorkbook()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    const QStringList titles = {"房间编号", "房间名称", "房间类型", "房间面积", "装修情况", "房间设施",
                                "房间用途", "报警天数", "日租价格", "月租价格", "出租类型", "备注说明"};
    XlsWorkbook workbook;
    for (int c = 0; c < titles.size(); ++c)
        workbook.setText(0, c, titles.at(c));
    for (int i = 1; i <= RoomCount; ++i) {
        const QStringList cells = {QStringLiteral("%1%2").arg(QChar(u'A' + i % 4)).arg(i, 4, 10, QLatin1Char('0')),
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
        for (int c = 0; c < cells.size(); ++c)
            workbook.setCell(i, c, cells.at(c));
    }
    QString error;
    path = folder().filePath(QStringLiteral("rooms.xls"));
    if (!workbook.save(path, &error))
        qFatal("workbook: %s", qPrintable(error));
    return path;
}

void BM_ImportRooms(benchmark::State &state)
{
    const QSqlDatabase db = importDatabase().db();
    const QString file = roomWorkbook();
    for (auto _ : state) {
        state.PauseTiming();
        if (!execute(db, QStringLiteral("delete from zf_fjb")) ||
            !execute(db, QStringLiteral("delete from zf_fjfzszb")))
            state.SkipWithError("could not empty the register");
        state.ResumeTiming();

        QString error;
        const std::optional<SheetTable> table = readSheetFile(file, &error);
        rooms::RoomImport import(db);
        int written = 0;
        if (!table || !import.check(*table, &error) || !import.write(false, &written, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        if (written != RoomCount) {
            state.SkipWithError("not every room was written");
            return;
        }
    }
    state.counters["rooms"] = RoomCount;
    state.SetLabel(importDatabase().engineName());
}
BENCHMARK(BM_ImportRooms)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchsupport::BenchDatabase database{QStringLiteral("bench_roomimport")};
    s_database = &database;
    return benchsupport::runBenchmarks(argc, argv);
}
