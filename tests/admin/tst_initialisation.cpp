/*
 * Checks SystemInitialisation. initialise runs on an Office made of a server database seeded in
 * every table and a local SQLite database holding one zf_fjsfmxlsb line and one zf_fkxxb row. The
 * test judges it by comparing businessdata::tableRows snapshots taken before and after. readYear
 * and defaultYear are called with fixed dates, so their results do not depend on the day the tests
 * run. clearMeterLines runs on a scratch server filled with hand-made lines. cleanup closes both
 * connections and resets the operator.
 */
#include "admin/businessdata.h"
#include "admin/systeminitialisation.h"
#include "app/operatorcontext.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"

#include <QtTest>

namespace {
// Two names keep the server and the local database open side by side, and cleanup closes both.
const QString ServerConnection = QStringLiteral("init_server");
const QString LocalConnection = QStringLiteral("init_local");

int count(const QSqlDatabase &db, const QString &sql)
{
    return scalar(db, sql).toInt();
}

// A server with rows in every table and a workstation's local database with its pending lines.
struct Office
{
    // local is SQLite whatever the server's engine; the && chain stops at the first failed step,
    // and the warning shows why ready is false.
    explicit Office(Engine engine) : server(engine), local(Engine::Sqlite)
    {
        serverDb = server.open(ServerConnection);
        localDb = local.open(LocalConnection);
        QString error;
        ready = businessdata::seedEveryTable(serverDb, &error) &&
                execute(localDb, "insert into zf_fjsfmxlsb(fjbh,sflx) values('A101','电费')", {}, &error) &&
                execute(localDb, "insert into zf_fkxxb(fkxm) values('留在本机')", {}, &error);
        if (!ready)
            qWarning() << error;
    }
    testdb::ScratchDatabase server;
    testdb::ScratchDatabase local;
    QSqlDatabase serverDb;
    QSqlDatabase localDb;
    bool ready = false;
};
} // namespace

// Initialisation empties the business tables in one piece or not at all; clearing old meter lines takes a
// sound year only.
class TestSystemInitialisation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        closeConnection(ServerConnection);
        closeConnection(LocalConnection);
        resetOperator();
    }

    void initialisationEmptiesTheBusinessTablesOnly_data() { testdb::addEngineRows(); }
    void initialisationEmptiesTheBusinessTablesOnly()
    {
        LANTING_FETCH_ENGINE(engine);
        Office office(engine);
        QVERIFY(office.ready);
        // Set first because the audit row written by initialise records this operator in czy.
        currentOperator().OperatorCode = QStringLiteral("admin");
        const QMap<QString, QStringList> before = businessdata::tableRows(office.serverDb);
        QString error;
        QVERIFY2(SystemInitialisation::initialise(office.serverDb, office.localDb, &error), qPrintable(error));

        const QMap<QString, QStringList> after = businessdata::tableRows(office.serverDb);
        const QStringList cleared = SystemInitialisation::clearedTables();
        QCOMPARE(cleared, QStringList({"zf_fjb", "zf_fjczbakb", "zf_htfj", "zf_fjsfhzb", "zf_fjsfmxb", "zf_fjsfmxlsb",
                                       "zf_fkxxb", "zf_sdb", "zf_spjhb", "zf_ydb"}));
        // Each table of the snapshot is either in the cleared list and now empty, or unchanged;
        // zf_czrzb is skipped here because it gains the audit row checked below.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (cleared.contains(it.key()))
                QVERIFY2(after.value(it.key()).isEmpty(), qPrintable(it.key()));
            else if (it.key() != QLatin1String("zf_czrzb"))
                QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        // On the workstation only the pending zf_fjsfmxlsb lines go; its zf_fkxxb row stays
        // although the server's zf_fkxxb is cleared.
        QCOMPARE(count(office.localDb, "select count(*) from zf_fjsfmxlsb"), 0);
        QCOMPARE(count(office.localDb, "select count(*) from zf_fkxxb"), 1);

        QCOMPARE(after.value("zf_czrzb").size(), before.value("zf_czrzb").size() + 1);
        Query audit(office.serverDb, "select * from zf_czrzb where czdz='系统初始化'");
        QVERIFY(audit.exec() && audit.next());
        QCOMPARE(audit.text("czy"), QStringLiteral("admin"));
        // The details give a count per table, and the seed leaves 3 rows in zf_fjb.
        QVERIFY2(audit.text("xq").contains("zf_fjb 3 条"), qPrintable(audit.text("xq")));
    }

    // A table that cannot be emptied, or a commit the server refuses, leaves every row where it was: on the
    // server and on the workstation.
    void failedInitialisationDeletesNothing_data()
    {
        // Columns are declared here instead of through addEngineRows because of the extra
        // missingTable flag: 2 engines times 2 cases give 4 rows.
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("missingTable");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: missing table", e) << engine << true;
            QTest::addRow("%s: commit refused", e) << engine << false;
        }
    }
    void failedInitialisationDeletesNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(bool, missingTable);
        Office office(engine);
        QVERIFY(office.ready);
        // Renaming zf_spjhb makes its emptying fail after the tables before it in the list were
        // already emptied; refusing commits on zf_ydb, the last in the list, fails only at the
        // very end.
        if (missingTable)
            QVERIFY(execute(office.serverDb, "alter table zf_spjhb rename to zf_spjhb_gone"));
        else
            QVERIFY(testdb::refuseCommits(office.serverDb, "zf_ydb"));
        const QMap<QString, QStringList> before = businessdata::tableRows(office.serverDb);
        QString error;
        QVERIFY(!SystemInitialisation::initialise(office.serverDb, office.localDb, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(businessdata::tableRows(office.serverDb), before);
        // The pending local line is still there, so a failure on the server also leaves the
        // workstation untouched.
        QCOMPARE(count(office.localDb, "select count(*) from zf_fjsfmxlsb"), 1);
    }

    void yearMustBeFourDigitsNotAfterThisYear_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year"); // 0: refused
        QTest::addColumn<QString>("message");
        const QString wrong = QStringLiteral("请输入四位数字的年份，且不能晚于今年！");
        QTest::newRow("empty") << "" << 0 << "年份不能为空！";
        QTest::newRow("two digits") << "15" << 0 << wrong;
        QTest::newRow("five digits") << "20155" << 0 << wrong;
        QTest::newRow("letters") << "abcd" << 0 << wrong;
        // Surrounding blanks are trimmed before the four digits are checked.
        QTest::newRow("blanks around") << " 2015 " << 2015 << "";
        // With today fixed at 2026-06-30, 2027 lies after this year and is refused, while 2026 is
        // accepted.
        QTest::newRow("next year") << "2027" << 0 << wrong;
        QTest::newRow("this year") << "2026" << 2026 << "";
        QTest::newRow("from the list") << "2015" << 2015 << "";
    }
    void yearMustBeFourDigitsNotAfterThisYear()
    {
        QFETCH(QString, text);
        QFETCH(int, year);
        QFETCH(QString, message);
        QString shown;
        const std::optional<int> read = SystemInitialisation::readYear(text, QDate(2026, 6, 30), &shown);
        QCOMPARE(read.value_or(0), year);
        if (message.isEmpty())
            QVERIFY2(shown.isEmpty(), qPrintable(shown));
        else
            QVERIFY2(shown.endsWith(message), qPrintable(shown));
        // A refused non-empty entry is repeated inside the message.
        if (!message.isEmpty() && year == 0 && !text.isEmpty())
            QVERIFY2(shown.contains(text), qPrintable(shown));
    }

    void defaultYearIsThatOfAYearAgo()
    {
        // A year ago is counted as 365 days back. From 2024-03-01 that lands on 2023-03-02, but
        // from 2024-12-31, in a leap year, it lands on 2024-01-01, so the year stays 2024.
        QCOMPARE(SystemInitialisation::defaultYear(QDate(2024, 3, 1)), QStringLiteral("2023"));
        QCOMPARE(SystemInitialisation::defaultYear(QDate(2024, 12, 31)), QStringLiteral("2024")); // a leap year
        QVERIFY(!SystemInitialisation::yearChoices().contains("2011"));
        // The choices hold twelve years, and 2011 is not among them.
        QCOMPARE(SystemInitialisation::yearChoices().size(), 12);
    }

    // Settled electricity and water lines of the years before go; the year itself and every other kind stay. A
    // refused commit deletes nothing.
    void clearingKeepsTheYearAndOtherKinds_data() { testdb::addEngineRows(); }
    void clearingKeepsTheYearAndOtherKinds()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(ServerConnection);
        for (const char *kind : {"电费", "水费", "房租租金"}) {
            for (int year : {2013, 2014, 2015}) {
                // Three kinds over 2013 to 2015 give 9 lines.
                QVERIFY(execute(db, "insert into zf_fjsfmxb(fjbh,sflx,nf) values('A101',:k,:n)",
                                {{"k", QString::fromUtf8(kind)}, {"n", year}}));
            }
        }
        const QString remaining = "select count(*) from zf_fjsfmxb";
        // Commits are refused first, so the first clear must fail and all 9 lines stay.
        QVERIFY(testdb::refuseCommits(db, "zf_fjsfmxb"));
        QString error;
        QVERIFY(!SystemInitialisation::clearMeterLines(db, 2015, &error));
        QCOMPARE(count(db, remaining), 9);
        // The guard is removed by engine, using the trigger names refuseCommits left: one trigger
        // on Postgres, one per event on SQLite.
        if (engine == Engine::Postgres) {
            QVERIFY(execute(db, "drop trigger lanting_refuse_commit on zf_fjsfmxb"));
        } else {
            for (const char *event : {"insert", "update", "delete"})
                QVERIFY(execute(db, QStringLiteral("drop trigger lanting_refuse_zf_fjsfmxb_%1").arg(event)));
        }

        QVERIFY2(SystemInitialisation::clearMeterLines(db, 2015, &error), qPrintable(error));
        // With 2015, the electricity and water lines of 2013 and 2014 go: 9 − 4 = 5, that is, the
        // 3 rent lines plus the 2 lines of 2015.
        QCOMPARE(count(db, remaining), 5);
        QCOMPARE(count(db, "select count(*) from zf_fjsfmxb where sflx='房租租金'"), 3);
        QCOMPARE(count(db, "select count(*) from zf_fjsfmxb where sflx in ('电费','水费') and nf=2015"), 2);
        const QString details = scalar(db, "select xq from zf_czrzb where czdz='清除水电费数据'").toString();
        // Two electricity lines were cleared (2013 and 2014), and the details name the year given.
        QVERIFY2(details.contains("2015") && details.contains("电费 2 条"), qPrintable(details));
    }
};

LANTING_TEST(TestSystemInitialisation)
#include "tst_initialisation.moc"
