// The meter-reading sheet of an office of 1,000 let rooms (among 1,500), on a server holding 200,000 settled lines
// of which 25,000 are electricity lines of those rooms: opening the sheet (the rooms, their last readings and recent
// consumption, the prices) must stay under 300 ms; saving 1,000 filled rows (2,000 pending lines, server and local
// copies, document numbers and the letting checks) under 2 s. On the PostgreSQL server of LANTING_TEST_PG_PORT when
// set (a database of its own), else on SQLite files.
#include "billing/meterreadingsheet.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int LetRooms = 1000;
constexpr int FreeRooms = 500;
constexpr int SettledLines = 200000;
const billing::SheetPeriod Period{2024, 6};

struct Office
{
    Office()
    {
        QString error;
        ready =
            server.isReady() &&
            openConnection(QStringLiteral("bench_local"),
                           ConnectionTarget::sqliteFile(dir.filePath(QStringLiteral("local.db")), false), &error) &&
            schema::ensure(local(), &error) && fillRooms(&error) &&
            execute(server.db(),
                    QStringLiteral("insert into zf_sfxmb(sfmc,sflx,dj) values('水费','水费',3.5),('电费','电费',0.6)"),
                    {}, &error) &&
            server.fillSettledLines(SettledLines, LetRooms, 0, &error);
        if (!ready)
            qWarning() << "office:" << error;
    }
    ~Office() { closeConnection(QStringLiteral("bench_local")); }
    QSqlDatabase local() const { return QSqlDatabase::database(QStringLiteral("bench_local"), false); }

    // R0001 to R1000 let (the rooms of the settled lines), R1001 on free.
    bool fillRooms(QString *error) const
    {
        Transaction transaction(server.db());
        for (int i = 1; i <= LetRooms + FreeRooms; ++i) {
            const bool let = i <= LetRooms;
            if (!execute(server.db(),
                         QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjlx,fjyt,fjzt,fkiid,fkxm,dbds,sbds) "
                                        "values(:fjbh,'东区','单间','住宅',:fjzt,:fkiid,:fkxm,100,20)"),
                         {{QStringLiteral("fjbh"), QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'))},
                          {QStringLiteral("fjzt"), let ? QStringLiteral("已租") : QStringLiteral("空闲")},
                          {QStringLiteral("fkiid"), let ? i : 0},
                          {QStringLiteral("fkxm"), let ? QStringLiteral("房客%1").arg(i) : QString()}},
                         error))
                return false;
        }
        return transaction.commit(error);
    }

    benchsupport::BenchDatabase server{QStringLiteral("bench_server")};
    QTemporaryDir dir;
    bool ready = false;
};

Office *s_office = nullptr;

void BM_OpenSheet(benchmark::State &state)
{
    const Office &office = *s_office;
    if (!office.ready) {
        state.SkipWithError("office");
        return;
    }
    const billing::MeterReadingSheet sheet(office.local(), office.server.db());
    for (auto _ : state) {
        QString error;
        const auto prices = sheet.prices(&error);
        const auto rooms = prices ? sheet.rooms({}, Period.year, &error) : std::nullopt;
        if (!rooms || rooms->size() != LetRooms) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(rooms->constLast().electricity.last.reading);
    }
    state.SetLabel(office.server.engineName());
}
BENCHMARK(BM_OpenSheet)->Unit(benchmark::kMillisecond);

void BM_SaveSheet(benchmark::State &state)
{
    const Office &office = *s_office;
    if (!office.ready) {
        state.SkipWithError("office");
        return;
    }
    const billing::MeterReadingSheet sheet(office.local(), office.server.db());
    QString error;
    const auto prices = sheet.prices(&error);
    const auto rooms = prices ? sheet.rooms({}, Period.year, &error) : std::nullopt;
    if (!rooms) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // Readings above every last one, so that every row gives its two lines.
    const QList<billing::SheetReadings> readings(rooms->size(), {QStringLiteral("500"), QStringLiteral("5000")});
    for (auto _ : state) {
        const auto read = billing::MeterReadingSheet::readRows(*rooms, readings, *prices, Period);
        const auto *lines = std::get_if<QList<billing::PendingLine>>(&read);
        const auto saved =
            lines ? sheet.save(*lines, {QStringLiteral("admin"), QStringLiteral("001"), QDate(2024, 6, 30)}, &error)
                  : std::nullopt;
        state.PauseTiming();
        if (!saved || *saved != 2 * LetRooms) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        if (!execute(office.server.db(), QStringLiteral("delete from zf_fjsfmxlsb"), {}, &error) ||
            !execute(office.local(), QStringLiteral("delete from zf_fjsfmxlsb"), {}, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.ResumeTiming();
    }
    state.SetLabel(office.server.engineName());
}
BENCHMARK(BM_SaveSheet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return benchsupport::runOver(argc, argv, s_office);
}
