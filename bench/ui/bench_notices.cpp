// Arrears notices for 1,000 rooms to PDF, as the arrears window issues them: the unsettled lines of every room read
// (three to a room: rent, electricity and water with their readings), a notice of its own page for each room with
// the office's picture, the whole into one PDF file. Goal: under 5 s. On the PostgreSQL server of
// LANTING_TEST_PG_PORT when set (a database of its own), else on a SQLite file.
#include "platform/ui/printoutput.h"
#include "reports/noticebatch.h"
#include "reports/ui/noticereport.h"

#include "common/benchdatabase.h"
#include "common/benchsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// fillRooms creates this many rooms, and fillArrears writes three lines for each, 3,000 rows in
// all.
constexpr int Rooms = 1000;

// Draws a 300 × 300 white picture with fifteen black bars, one every 20 pixels across. It returns
// the picture as base64 PNG text, the form in which it is stored in the print settings.
QString pictureText()
{
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int i = 0; i < 300; i += 20)
        painter.fillRect(i, (i * 7) % 280, 10, 20, Qt::black);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Base64 is plain ASCII, so Latin-1 decoding keeps it exactly.
    return QString::fromLatin1(png.toBase64());
}

bool fillArrears(const QSqlDatabase &db, QString *error)
{
    if (!benchsupport::fillRooms(db, Rooms, error))
        return false;
    // The settings update and all 3,000 inserts are committed together at the end.
    Transaction transaction(db);
    if (!execute(db,
                 QStringLiteral("update zf_dyszb set gsmc='澜庭物业管理处', gsdh='0571-88886666', "
                                "gsdz='湖滨路1号', ckdtp=:p"),
                 {{QStringLiteral("p"), pictureText()}}, error))
        return false;
    // The charge name fills both sflx and fymc, and the paid amount fills both ysfje and ssje,
    // with no discount.
    const QString sql = QStringLiteral(
        "insert into zf_fjsfmxlsb(zdlsh,fjbh,fjmc,sflx,fymc,scdbsl,bcdbsl,scsbsl,bcsbsl,dj,sl,ysfje,zkje,ssje,czy,"
        "jzrq,nf,yf,fkxm,bdiid) values(:zdlsh,:fjbh,:fjmc,:sflx,:sflx,:scdbsl,:bcdbsl,:scsbsl,:bcsbsl,:dj,:sl,:ssje,0,"
        ":ssje,'admin',:jzrq,2024,5,:fkxm,:bdiid)");
    int key = 0;
    for (int i = 1; i <= Rooms; ++i) {
        // The room code is a letter A to D from i % 4, followed by i padded to four digits: i = 1
        // gives B0001 and i = 4 gives A0004.
        const QString room = QStringLiteral("%1%2").arg(QChar(u'A' + i % 4)).arg(i, 4, 10, QLatin1Char('0'));
        struct Line
        {
            const char *kind;
            int last, now;
            const char *price;
        };
        // Rent carries no readings. Electricity uses 120 units (1000+i to 1120+i) and water uses
        // 12 units (200+i to 212+i).
        for (const Line &line : {Line{"房租租金", 0, 0, "1200"}, Line{"电费", 1000 + i, 1120 + i, "0.85"},
                                 Line{"水费", 200 + i, 212 + i, "3.2"}}) {
            const QString kind = QString::fromUtf8(line.kind);
            // Readings go into the electricity columns only for electricity; the other two lines
            // put theirs in the water columns, which for rent are zero.
            const bool electricity = kind == QLatin1String("电费");
            const int used = line.now - line.last;
            // Rent has no usage, so its quantity is 1. The amounts are therefore 1200 × 1 = 1200,
            // 0.85 × 120 = 102, and 3.2 × 12 = 38.4.
            const QString sl = used > 0 ? QString::number(used) : QStringLiteral("1");
            const std::optional<Decimal> amount =
                std::optional<Decimal>(*Decimal::parse(QString::fromLatin1(line.price))) * Decimal::parse(sl);
            Query insert(db, sql);
            // The bill number is shared by a room's three lines (i = 1 gives SF24050100100001),
            // while bdiid counts every line from 1 to 3,000.
            insert.bind({{QStringLiteral("zdlsh"), QStringLiteral("SF240501001%1").arg(i, 5, 10, QLatin1Char('0'))},
                         {QStringLiteral("fjbh"), room},
                         {QStringLiteral("fjmc"), QStringLiteral("%1室").arg(room)},
                         {QStringLiteral("sflx"), kind},
                         {QStringLiteral("scdbsl"), electricity ? line.last : 0},
                         {QStringLiteral("bcdbsl"), electricity ? line.now : 0},
                         {QStringLiteral("scsbsl"), electricity ? 0 : line.last},
                         {QStringLiteral("bcsbsl"), electricity ? 0 : line.now},
                         {QStringLiteral("dj"), QString::fromLatin1(line.price)},
                         {QStringLiteral("sl"), sl},
                         {QStringLiteral("ssje"), amount->toVariant()},
                         {QStringLiteral("jzrq"), QDate(2024, 5, 31)},
                         {QStringLiteral("fkxm"), QStringLiteral("房客%1").arg(i)},
                         {QStringLiteral("bdiid"), ++key}});
            if (!insert.exec(error))
                return false;
        }
    }
    return transaction.commit(error);
}

// Built once and shared by every run of the benchmark. The constructor body runs after server is
// constructed, so it can fill that database, and ready records whether both steps succeeded.
struct Office
{
    Office()
    {
        QString error;
        ready = server.isReady() && fillArrears(server.db(), &error);
        if (!ready)
            qWarning() << "office:" << error;
    }
    benchsupport::BenchDatabase server{QStringLiteral("bench_server")};
    bool ready = false;
};

// main passes this to benchsupport::runOver, and BM_NoticesToPdf reads it.
Office *s_office = nullptr;

void BM_NoticesToPdf(benchmark::State &state)
{
    // If filling the database failed, nothing is timed.
    if (!s_office->ready) {
        state.SkipWithError("office");
        return;
    }
    QTemporaryDir dir;
    const reports::ArrearsNotices notices(s_office->server.db());
    qsizetype rooms = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QString error;
        const std::optional<reports::NoticeBatch> batch = notices.read({}, QDate(2024, 6, 7), &error);
        if (!batch) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // The notice date is 2024-05-31, the same as the settlement date of every seeded line.
        const auto book = noticereport::book(*batch, QDate(2024, 5, 31));
        const QString file = dir.filePath(QStringLiteral("notices.pdf"));
        if (!PrintOutput::savePdf(*book, file)) {
            state.SkipWithError("pdf");
            return;
        }
        // Both figures come from the last iteration. pdfKiB is truncated to whole KiB, so
        // 1,500,000 bytes reports 1464.
        rooms = batch->notices.size();
        bytes = QFileInfo(file).size();
    }
    state.counters["rooms"] = double(rooms);
    state.counters["pdfKiB"] = double(bytes / 1024);
    state.SetLabel(s_office->server.engineName());
}
BENCHMARK(BM_NoticesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so drawing and PDF writing need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchsupport::runOver(argc, argv, s_office);
}
