// The charges window of a room with 20,000 settled lines (among 200,000 of 1,000 rooms) and 10 pending ones: opening
// it must stay under 100 ms; listing the settled tab is measured beside it. A receipt of 30 lines into a PDF file,
// in either layout, under 100 ms. Runs offscreen, on the PostgreSQL server of LANTING_TEST_PG_PORT when set (a
// database of its own), else on SQLite files.
#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "billing/pendinglines.h"
#include "billing/ui/receiptreports.h"
#include "billing/ui/roomchargeswindow.h"
#include "data/ui/datagrid.h"
#include "platform/clock.h"
#include "platform/ui/printoutput.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include <QApplication>
#include <QTabWidget>

#include <benchmark/benchmark.h>

namespace {

// Prepares the server database and a local SQLite file under the temporary directory, in that
// order, and is ready only if the server is ready, the local connection opens, its schema is
// ensured and fill() succeeds; otherwise the first error is logged.
struct Office
{
    Office()
    {
        QString error;
        ready = server.isReady() &&
                openConnection(DatabaseConnections::LocalConnection,
                               ConnectionTarget::sqliteFile(dir.filePath(QStringLiteral("local.db")), false), &error) &&
                schema::ensure(data.bdado(), &error) && fill(&error);
        if (!ready)
            qWarning() << "office:" << error;
    }

    // Fills the server with four charge items priced 100, the let room R0001 of tenant 7, the
    // settled lines (per the header, 200,000 over 1,000 rooms with 20,000 of them this room's) and
    // then ten pending lines.
    bool fill(QString *error) const
    {
        const QSqlDatabase db = server.db();
        for (const char *item : {"押金", "房租租金", "卫生费", "物业管理费"}) {
            if (!execute(db, QStringLiteral("insert into zf_sfxmb(sfmc,sflx,dj) values(:n,:n,100)"),
                         {{QStringLiteral("n"), QString::fromUtf8(item)}}, error))
                return false;
        }
        if (!execute(db,
                     QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjlx,fjmj,dbds,sbds,czlx,fjzt,fkiid,fkxm) "
                                    "values('R0001','东区','单间',20,0,0,'是','已租',7,'张三')"),
                     {}, error) ||
            !server.fillSettledLines(200000, 1000, 20000, error))
            return false;
        // The pending lines go in through billing::PendingLines, given both the local connection
        // and the server, as the program itself adds them.
        const billing::PendingLines pending(data.bdado(), db);
        // Ten lines, the count BM_OpenChargesWindow expects to find in the pending grid.
        for (int i = 0; i < 10; ++i) {
            billing::PendingLine line;
            line.zdlsh = QStringLiteral("SF24050600100001");
            line.fjbh = QStringLiteral("R0001");
            line.sflx = line.fymc = QStringLiteral("卫生费");
            line.sl = Decimal(1);
            line.dj = line.ysfje = line.ssje = Decimal(100);
            line.jzrq = Clock::current().today();
            line.fkiid = 7;
            if (!pending.add(line, error))
                return false;
        }
        return true;
    }

    benchsupport::BenchDatabase server{DatabaseConnections::MainConnection};
    DatabaseConnections data;
    QTemporaryDir dir;
    bool ready = false;
};

// Dereferenced without a null check by the window benchmarks, so it must point at a built Office
// before they run; main hands it to benchsupport::runOver.
Office *s_office = nullptr;

// Matches the room inserted by fill(): number, name, type and tenant 7.
const windowcatalogue::RoomArguments Room{QStringLiteral("R0001"), QStringLiteral("东区"), QStringLiteral("单间"), 7};

void BM_OpenChargesWindow(benchmark::State &state)
{
    if (!s_office->ready) {
        state.SkipWithError("office");
        return;
    }
    int pending = 0;
    for (auto _ : state) {
        RoomChargesWindow window(Room);
        window.show();
        QCoreApplication::processEvents();
        // Only the last iteration's count is kept; it is checked after the loop so a wrong count
        // marks the result instead of stopping the timing.
        pending = window.findChild<DataGrid *>(QStringLiteral("pendingGrid"))->rowCount();
    }
    if (pending != 10)
        state.SkipWithError("unexpected pending lines");
    state.SetLabel(s_office->server.engineName());
}
BENCHMARK(BM_OpenChargesWindow)->Unit(benchmark::kMillisecond);

void BM_ListTheSettledTab(benchmark::State &state)
{
    if (!s_office->ready) {
        state.SkipWithError("office");
        return;
    }
    RoomChargesWindow window(Room);
    window.show();
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabs"));
    int settled = 0;
    for (auto _ : state) {
        // Leaving for tab 0 and coming back to tab 2 makes each iteration a real change of tab;
        // setting the index already current would change nothing and list nothing.
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(2);
        QCoreApplication::processEvents();
        settled = window.findChild<DataGrid *>(QStringLiteral("settledGrid"))->rowCount();
    }
    state.counters["rows"] = settled;
    state.SetLabel(s_office->server.engineName());
}
BENCHMARK(BM_ListTheSettledTab)->Unit(benchmark::kMillisecond);

// Thirty lines of 1 × 100 add up to the 3000 given as due and received, so the totals agree with
// the lines.
billing::Receipt thirtyLines()
{
    billing::Receipt receipt;
    receipt.companyTitle = QStringLiteral("澜庭公寓管理处");
    receipt.fjbh = QStringLiteral("R0001");
    receipt.fjmc = QStringLiteral("东区");
    receipt.fkxm = QStringLiteral("张三");
    receipt.due = receipt.received = QStringLiteral("3000");
    receipt.discount = QStringLiteral("0");
    receipt.receivedInCapitals = billing::amountInCapitals(Decimal(3000));
    receipt.printedAt = Clock::current().now();
    for (int i = 0; i < 30; ++i)
        receipt.lines << billing::ReceiptLine{QStringLiteral("卫生费"), Decimal(100), Decimal(1), Decimal(100)};
    return receipt;
}

void BM_ThirtyLineReceiptToPdf(benchmark::State &state)
{
    // Argument 0 times the plain receipt layout, 1 the layout with meter readings, as the label at
    // the end reports.
    const bool meterReadings = state.range(0) != 0;
    const billing::Receipt receipt = thirtyLines();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("receipt.pdf"));
    for (auto _ : state) {
        // A failed save ends the benchmark with an error rather than timing nothing.
        if (!PrintOutput::savePdf(*receipts::make(receipt, meterReadings), file)) {
            state.SkipWithError("no PDF");
            return;
        }
    }
    state.SetLabel(meterReadings ? "ReadingsReceiptReport" : "ReceiptReport");
}
BENCHMARK(BM_ThirtyLineReceiptToPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform must be chosen before QApplication is constructed, so that windows show and
    // paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runOver(argc, argv, s_office);
}
