// Backing up and restoring a server that holds 50,000 settled lines over 500 rooms, on PostgreSQL when
// LANTING_TEST_PG_PORT names a server, else on a SQLite file. The restore replaces every row in one transaction,
// many rows a statement; each iteration restores the same file over the server it came from.
#include "admin/databasebackup.h"
#include "common/benchdatabase.h"
#include "common/benchsupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int Lines = 50000;

struct Office
{
    Office()
    {
        QString error;
        ready = server.isReady() && server.fillSettledLines(Lines, 500, 0, &error) &&
                DatabaseBackup::write(server.db(), QStringLiteral("bench"), file, {}, &error);
        if (!ready)
            qWarning() << "office:" << error;
    }

    benchsupport::BenchDatabase server{QStringLiteral("bench_server")};
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("office.ltbak"));
    bool ready = false;
};

Office *s_office = nullptr;

void BM_Backup(benchmark::State &state)
{
    if (!s_office->ready) {
        state.SkipWithError("office");
        return;
    }
    const QString path = s_office->dir.filePath(QStringLiteral("again.ltbak"));
    for (auto _ : state) {
        QString error;
        if (!DatabaseBackup::write(s_office->server.db(), QStringLiteral("bench"), path, {}, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.SetLabel(s_office->server.engineName());
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State &state)
{
    if (!s_office->ready) {
        state.SkipWithError("office");
        return;
    }
    for (auto _ : state) {
        QString error;
        if (!DatabaseBackup::restore(s_office->server.db(), s_office->file, {}, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.SetLabel(s_office->server.engineName());
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return benchsupport::runOver(argc, argv, s_office);
}
