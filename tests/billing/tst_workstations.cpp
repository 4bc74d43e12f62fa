/*
 * Starts eight billing_workstation processes at once against one scratch PostgreSQL database, each
 * with its own local SQLite file, then checks the server and local tables with counting queries.
 * Each process prints on standard output how many lines it saved, and the sum must equal
 * expectedLines, which repeats the workstation's own count per settlement. The queries then check
 * the number of documents and lines, unique and gapless numbers per room, amounts, orphan lines,
 * one sgdh per document, and an empty zf_fjsfmxlsb on the server and in each local file.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

namespace {
constexpr int Workstations = 8;
constexpr int Settlements = 50;
constexpr int Rooms = 5;

// The lines a workstation saves: one to three per settlement, as billing_workstation counts them.
int expectedLines()
{
    // Each settlement saves 1 + (w + s) % 3 lines. Over 50 settlements a workstation has 16 full
    // cycles of 1, 2 and 3 (96 lines) plus two more, giving 99, 101 or 100 lines, and 800 in all
    // for eight workstations.
    int lines = 0;
    for (int w = 0; w < Workstations; ++w) {
        for (int s = 0; s < Settlements; ++s)
            lines += 1 + (w + s) % 3;
    }
    return lines;
}
} // namespace

// Eight workstations, each a process with a local file of its own, settle over five rooms of one server under one
// operator id at the same time: every document has a number of its own, its lines add up to its amount due and
// come from one workstation, and no pending line is left on either side.
class TestWorkstations : public QObject
{
    Q_OBJECT

    static int count(const QSqlDatabase &db, const QString &sql) { return scalar(db, sql).toInt(); }

private slots:
    void eightWorkstationsSettleOneServer()
    {
        if (!testdb::postgresAvailable())
            QSKIP("PostgreSQL test server not running (LANTING_TEST_PG_PORT unset)");
        // The scratch database gets a schema of its own, and the rooms R1 to R5 are inserted into
        // it before any workstation starts.
        testdb::ScratchDatabase scratch(Engine::Postgres);
        QVERIFY(scratch.isValid());
        const QSqlDatabase db = scratch.open(QStringLiteral("workstations"));
        for (int room = 1; room <= Rooms; ++room)
            QVERIFY(execute(db,
                            QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjzt,fkiid,fkxm) values(:r,:r,'已租',0,'')"),
                            {{QStringLiteral("r"), QStringLiteral("R%1").arg(room)}}));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int w = 0; w < Workstations; ++w) {
            auto process = std::make_unique<QProcess>();
            // Arguments: host, port, database, a local file of its own, the workstation index and
            // the settlement count.
            process->start(QStringLiteral(BILLING_WORKSTATION),
                           {scratch.target().host, QString::number(scratch.target().port), scratch.target().database,
                            dir.filePath(QStringLiteral("workstation%1.db").arg(w)), QString::number(w),
                            QString::number(Settlements)});
            processes.push_back(std::move(process));
        }
        int settledLines = 0;
        QStringList failures;
        for (const auto &process : processes) {
            // Each process gets up to 300 s; a killed one is waited for again so its exit status
            // and output can be read.
            if (!process->waitForFinished(300000)) {
                process->kill();
                process->waitForFinished();
            }
            if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
                failures << QString::fromUtf8(process->readAllStandardError());
            // The trimmed output is parsed as one number; text that is not a number counts as 0,
            // so the sum below cannot match.
            settledLines += QString::fromUtf8(process->readAllStandardOutput()).trimmed().toInt();
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(settledLines, expectedLines());

        // One document per settlement: 8 × 50 = 400.
        QCOMPARE(count(db, QStringLiteral("select count(*) from zf_fjsfhzb")), Workstations * Settlements);
        QCOMPARE(count(db, QStringLiteral("select count(*) from zf_fjsfmxb")), expectedLines());
        QCOMPARE(count(db, QStringLiteral("select count(*) from (select fjbh, zdlsh from zf_fjsfhzb group by fjbh, "
                                          "zdlsh having count(*) > 1) d")),
                 0);
        // Each room's numbers run from 00001 without a gap.
        QCOMPARE(count(db, QStringLiteral("select count(*) from (select fjbh from zf_fjsfhzb group by fjbh having "
                                          "count(*) <> max(cast(substr(zdlsh, 12, 5) as integer))) d")),
                 0);
        // Each document's amount due equals the sum of its lines' ssje, and its ssje equals amount
        // due minus discount.
        QCOMPARE(count(db, QStringLiteral("select count(*) from zf_fjsfhzb h where h.ysfje <> (select sum(d.ssje) "
                                          "from zf_fjsfmxb d where d.fjbh = h.fjbh and d.zdlsh = h.zdlsh) or "
                                          "h.ssje <> h.ysfje - h.zkje")),
                 0);
        // Every line must belong to an existing document.
        QCOMPARE(count(db, QStringLiteral("select count(*) from zf_fjsfmxb d where not exists (select 1 from "
                                          "zf_fjsfhzb h where h.fjbh = d.fjbh and h.zdlsh = d.zdlsh)")),
                 0);
        // A document holds the lines of one settlement of one workstation.
        QCOMPARE(count(db, QStringLiteral("select count(*) from (select fjbh, zdlsh from zf_fjsfmxb group by fjbh, "
                                          "zdlsh having count(distinct sgdh) > 1) d")),
                 0);
        // No pending lines left on the server; each local file is opened below and checked the
        // same way.
        QCOMPARE(count(db, QStringLiteral("select count(*) from zf_fjsfmxlsb")), 0);
        for (int w = 0; w < Workstations; ++w) {
            const QString name = QStringLiteral("workstation_local%1").arg(w);
            QString error;
            QVERIFY2(openConnection(
                         name,
                         ConnectionTarget::sqliteFile(dir.filePath(QStringLiteral("workstation%1.db").arg(w)), true),
                         &error),
                     qPrintable(error));
            QCOMPARE(count(QSqlDatabase::database(name, false), QStringLiteral("select count(*) from zf_fjsfmxlsb")),
                     0);
            closeConnection(name);
        }
        closeConnection(QStringLiteral("workstations"));
    }
};

LANTING_TEST(TestWorkstations)
#include "tst_workstations.moc"
