// The signed copy of a lease on PostgreSQL when LANTING_TEST_PG_PORT names a server, else on a SQLite file:
// attaching one 5 MB scan (the goal is under a second over loopback), and backing up and restoring a server that
// holds LANTING_BENCH_ATTACHMENT_MB megabytes of scans (64 unless told; run it with 1024 under /usr/bin/time -v to
// see that the peak memory stays far below the size of the scans).
#include "admin/databasebackup.h"
#include "app/operatorcontext.h"
#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include "reports/leaseattachments.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr qsizetype ScanBytes = 5 * 1024 * 1024;

QByteArray scan(quint32 seed)
{
    QByteArray bytes(ScanBytes, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / qsizetype(sizeof(quint32)));
    return bytes;
}

struct Office
{
    Office()
    {
        QString error;
        ready = server.isReady() && execute(server.db(),
                                            QStringLiteral("insert into zf_fjczbakb(fjbh,fjmc,ksrq,dqrq,fkxm) "
                                                           "values('A1','东区A1','2024-01-01','2024-12-31','张三')"),
                                            {}, &error);
        lease = {scalar(server.db(), QStringLiteral("select max(iid) from zf_fjczbakb")).toInt(), "A1", "张三"};
        QFile file(scanPath);
        ready = ready && file.open(QIODevice::WriteOnly) && file.write(scan(1)) == ScanBytes;
        if (!ready)
            qWarning() << "office:" << error;
    }

    // Scans of the given megabytes in all, stored a row at a time as the attaching does.
    bool fillScans(qint64 megabytes, QString *error) const
    {
        const qint64 rows = qMax<qint64>(1, megabytes * 1024 * 1024 / ScanBytes);
        for (qint64 i = 0; i < rows; ++i) {
            if (!execute(
                    server.db(),
                    QStringLiteral("insert into zf_htfj(bakiid,fjbh,xh,wjm,wjlx,wjdx,nr,czy,tjsj) "
                                   "values(:b,'A1',:xh,'扫描.jpg','图片',:size,:nr,'admin','2024-07-15 09:00:00')"),
                    {{QStringLiteral("b"), lease.iid},
                     {QStringLiteral("xh"), qlonglong(i + 1)},
                     {QStringLiteral("size"), qlonglong(ScanBytes)},
                     {QStringLiteral("nr"), scan(quint32(i + 7))}},
                    error))
                return false;
        }
        return true;
    }

    benchsupport::BenchDatabase server{QStringLiteral("bench_server")};
    QTemporaryDir dir;
    QString scanPath = dir.filePath(QStringLiteral("scan.jpg"));
    reports::LeaseOfHistory lease;
    bool ready = false;
};

Office *s_office = nullptr;

void BM_AttachScan(benchmark::State &state)
{
    if (!s_office->ready) {
        state.SkipWithError("office");
        return;
    }
    reports::LeaseAttachments store(s_office->server.db());
    for (auto _ : state) {
        QString error;
        if (!store.attach(s_office->lease, {s_office->scanPath}, QStringLiteral("admin"), QDateTime::currentDateTime(),
                          &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.PauseTiming();
        execute(s_office->server.db(), QStringLiteral("delete from zf_htfj"));
        state.ResumeTiming();
    }
    state.SetLabel(s_office->server.engineName());
    state.SetBytesProcessed(state.iterations() * ScanBytes);
}
BENCHMARK(BM_AttachScan)->Unit(benchmark::kMillisecond);

void BM_BackupRestoreScans(benchmark::State &state)
{
    bool given = false;
    const int megabytes = qEnvironmentVariableIntValue("LANTING_BENCH_ATTACHMENT_MB", &given);
    QString error;
    if (!s_office->ready || !s_office->fillScans(given && megabytes > 0 ? megabytes : 64, &error)) {
        state.SkipWithError(qPrintable(QStringLiteral("office: ") + error));
        return;
    }
    const QString path = s_office->dir.filePath(QStringLiteral("office.ltbak"));
    // As a backup run does on its own connection: the copy takes as long as it takes.
    if (s_office->server.engine() == Engine::Postgres)
        execute(s_office->server.db(), QStringLiteral("set statement_timeout to 0"));
    for (auto _ : state) {
        if (!DatabaseBackup::write(s_office->server.db(), QStringLiteral("bench"), path, {}, &error) ||
            !DatabaseBackup::restore(s_office->server.db(), path, {}, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.SetLabel(s_office->server.engineName());
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
}
BENCHMARK(BM_BackupRestoreScans)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return benchsupport::runOver(argc, argv, s_office);
}
