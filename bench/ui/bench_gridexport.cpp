// "导出Excel" of the largest grid the sheet holds: 65,535 rows of 20 columns (texts, amounts, dates) in a result
// grid, the way a list window shows it. Each run sets the query again, so the export also fetches the whole result.
// Goal: under 2 s and under 200 MB. On the PostgreSQL server of LANTING_TEST_PG_PORT when set, else on a SQLite file.
#include "data/query.h"
#include "data/rowbatch.h"
#include "data/ui/datagrid.h"
#include "data/ui/gridexport.h"
#include "platform/opener.h"
#include "platform/ui/filechooser.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"
#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int Rows = 65535;
constexpr int Columns = 20;

class SilentOpener : public Opener
{
public:
    bool hasHandler(const QString &) const override { return true; }
    bool open(const QString &) override { return true; }
};

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

QString columnName(int column)
{
    return QStringLiteral("c%1").arg(column);
}

// Rental history rows: codes, names, identity numbers, dates as ISO text, amounts as numbers.
bool fill(const QSqlDatabase &db, QString *error)
{
    QStringList definitions;
    schema::RowColumns history{QStringLiteral("history"), {}};
    for (int c = 0; c < Columns; ++c) {
        definitions << columnName(c) + (c % 3 == 1 ? QStringLiteral(" numeric") : QStringLiteral(" text"));
        history.columns << columnName(c);
    }
    if (!execute(db, QStringLiteral("create table history(%1)").arg(definitions.join(QLatin1Char(','))), {}, error))
        return false;
    QList<QVariantList> rows;
    rows.reserve(Rows);
    for (int row = 0; row < Rows; ++row) {
        QVariantList values;
        for (int c = 0; c < Columns; ++c) {
            switch (c % 3) {
            case 0:
                values << QStringLiteral("房%1-%2").arg(row % 3000).arg(c);
                break;
            case 1:
                values << QString::number(1200.5 + row % 97 + c, 'f', 1);
                break;
            default:
                values << QDate(2024, 1, 1).addDays(row % 700).toString(Qt::ISODate);
                break;
            }
        }
        rows << values;
    }
    Transaction transaction(db);
    return insertRows(db, history, rows, error) && transaction.commit(error);
}

void BM_ExportLargestGrid(benchmark::State &state)
{
    benchsupport::BenchDatabase server(QStringLiteral("bench"));
    QString error;
    if (!server.isReady() || !fill(server.db(), &error)) {
        state.SkipWithError(qPrintable(QStringLiteral("cannot fill the database: ") + error));
        return;
    }
    const QSqlDatabase db = server.db();
    QList<DataGrid::Column> columns;
    for (int c = 0; c < Columns; ++c)
        columns.append({columnName(c), QStringLiteral("列%1").arg(c)});
    QTemporaryDir dir;
    SilentOpener opener;
    Opener::install(&opener);
    const QString file = dir.filePath(QStringLiteral("export.xls"));
    {
        QSqlQueryModel model;
        DataGrid grid;
        grid.bind(&model, columns);
        for (auto _ : state) {
            state.PauseTiming();
            QFile::remove(file);
            state.ResumeTiming();
            model.setQuery(QStringLiteral("select * from history"), db);
            FileChooser::setNextFileName(file);
            if (!ExportGridToExcel(&grid))
                state.SkipWithError("export failed");
        }
    }
    Opener::install(nullptr);
    state.SetItemsProcessed(state.iterations() * Rows * Columns);
    state.counters["peak_MB"] = peakMegabytes();
    state.SetLabel(server.engineName());
}
BENCHMARK(BM_ExportLargestGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runBenchmarks(argc, argv);
}
