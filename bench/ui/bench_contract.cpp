// A lease's contract to PDF, as "保存为PDF" makes it: the lease's fields read from the server database (the history
// row, room, tenant, print settings, rent and deposit lines), the shipped template filled, laid out and written.
// Goal: under 200 ms. On PostgreSQL when LANTING_TEST_PG_PORT is set, else on a SQLite file.
#include "billing/contracttemplate.h"
#include "billing/leasecontract.h"
#include "billing/ui/contractprintout.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Seeds the rows that one contract reads: a room, its tenant, the company name in the print
// settings, one history row, and two fee lines that share the history row's bill number. The rent
// line is 1200 × 3 = 3600 less 100, giving 3500; the deposit is 500.
bool seed(const QSqlDatabase &db)
{
    const char *statements[] = {
        "insert into zf_fjb(fjbh,fjmc,fjlx,fjmj,yzjg,rzjg,fjzt) values('A-101','东区101室','单间',35.5,1200,60,'已租')",
        "insert into zf_fkxxb(fkxm,zjhm,sjhm) values('张三','110101199001011234','13900001111')",
        "update zf_dyszb set gsmc='澜庭公寓'",
        "insert into zf_fjczbakb(fjbh,fjmc,fjlx,ksrq,dqrq,fkxm,fkiid,rs,zdlsh) "
        "values('A-101','东区101室','单间','2024-05-06','2024-08-05','张三',1,2,'SF24050600200001')",
        "insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,dj,sl,ysfje,zkje,ssje,jzrq,fkiid) "
        "values('SF24050600200001','A-101','房租租金','房租租金',1200,3,3600,100,3500,'2024-05-06',1)",
        "insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,dj,sl,ysfje,zkje,ssje,jzrq,fkiid) "
        "values('SF24050600200001','A-101','押金','押金',500,1,500,0,500,'2024-05-06',1)",
    };
    for (const char *sql : statements) {
        QString error;
        // Stops at the first statement that fails, so the benchmark never runs on a half-seeded
        // database.
        if (!execute(db, QString::fromUtf8(sql), {}, &error)) {
            qWarning() << sql << error;
            return false;
        }
    }
    return true;
}

void BM_ContractToPdf(benchmark::State &state)
{
    benchsupport::BenchDatabase server(QStringLiteral("bench_contract"));
    // Seeding happens once, before timing starts; if the database is missing or a statement fails,
    // the benchmark is skipped.
    if (!server.isReady() || !seed(server.db())) {
        state.SkipWithError("no database");
        return;
    }
    // The seed does not set iid, so the history row's key is read back.
    const int iid = scalar(server.db(), QStringLiteral("select max(iid) from zf_fjczbakb")).toInt();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("contract.pdf"));
    // Each iteration times the whole path: reading the values, loading the template, filling it,
    // laying it out, and overwriting the same PDF file.
    for (auto _ : state) {
        const std::optional<billing::ContractValues> values = billing::LeaseContracts(server.db()).forHistoryRow(iid);
        const std::optional<QString> html = billing::ContractTemplate(server.db()).load();
        // Stops instead of timing a path that did not read the lease.
        if (!values || !html) {
            state.SkipWithError("the lease was not read");
            return;
        }
        // A failed save marks the run as an error, but the remaining iterations still run.
        if (!PrintOutput::savePdf(ContractPrintout(billing::fillContract(*html, *values), QStringLiteral("合同")),
                                  file))
            state.SkipWithError("no PDF written");
    }
    state.SetLabel(server.engineName());
}
BENCHMARK(BM_ContractToPdf)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, so the layout and PDF writing need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv);
}
