/*
 * Checks the database schema on both engines: each test with an _data twin runs once per engine
 * row from testdb::addEngineRows, on a ScratchDatabase opened under one connection name that
 * cleanup closes after every run. A database opened normally is already complete, while one opened
 * with false starts empty for the test to shape. Upgrade tests either load the version 1 fixture
 * or take a current database, strip pieces and rewrite the lanting_schema row to an older version.
 * They then call schema::ensure and check the stored version, completeness, kept rows, seeded menu
 * entries (scd) and grants (yhqxb). The remaining tests check uniqueness rules, statement forms
 * shared by both engines and Transaction rollback.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/audittrail.h"
#include "data/documentnumber.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/textformat.h"

#include <QFile>
#include <QSqlRecord>
#include <QtTest>

// The schema on both engines: every table and column, idempotent creation, seeds, upgrades, and the
// statement forms the windows rely on.
class TestSchema : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("schema_test"); }
    // Returns the first value of the result as an int; besides counts, it also reads single
    // numeric values such as zleft and iid.
    static int count(const QSqlDatabase &db, const QString &sql) { return scalar(db, sql).toInt(); }

    static QStringList indexNames(const QSqlDatabase &db)
    {
        // Each engine keeps its own index catalogue: pg_indexes limited to the public schema on
        // PostgreSQL, sqlite_master rows of type index on SQLite; callers only test whether a name
        // is contained.
        Query query(db, engineOf(db) == Engine::Postgres
                            ? QStringLiteral("select indexname from pg_indexes where schemaname='public'")
                            : QStringLiteral("select name from sqlite_master where type='index'"));
        QStringList names;
        // A failed query leaves the list empty, so later containment checks fail instead of
        // aborting.
        if (query.exec()) {
            while (query.next())
                names << query.raw().value(0).toString();
        }
        return names;
    }

    // A server database as the first release made it, with rows of business data (tests/app/fixtures).
    static bool loadVersion1(const QSqlDatabase &db, QString *error)
    {
        const QString name = engineOf(db) == Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
        // The fixture file is chosen per engine, postgres or sqlite, below the source tree.
        QFile file(QStringLiteral(LANTING_SOURCE_DIR "/tests/app/fixtures/version1.%1.sql").arg(name));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return false;
        }
        QString statement;
        // Whole-line "--" comments and blank lines are skipped; other lines accumulate until one
        // ends in ';', then the gathered statement runs and the buffer starts again; the first
        // failure stops loading with the error.
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("--")) || line.trimmed().isEmpty())
                continue;
            statement += line + QLatin1Char('\n');
            if (line.trimmed().endsWith(QLatin1Char(';'))) {
                if (!execute(db, statement, {}, error))
                    return false;
                statement.clear();
            }
        }
        return true;
    }

    // Counts rows of every schema table that exists in the database, matching names
    // case-insensitively because engines report them differently; lanting_schema is left out
    // because its row changes with every upgrade.
    static QMap<QString, int> rowCounts(const QSqlDatabase &db)
    {
        QMap<QString, int> counts;
        for (const schema::Table &table : schema::tables()) {
            if (db.tables().contains(table.name, Qt::CaseInsensitive) && table.name != QLatin1String("lanting_schema"))
                counts[table.name] = count(db, QStringLiteral("select count(*) from ") + table.name);
        }
        return counts;
    }

private slots:
    // Runs after every test function and data row, so the next ScratchDatabase can open the same
    // connection name afresh.
    void cleanup() { closeConnection(connection()); }

    void createsEveryTableAndColumn_data() { testdb::addEngineRows(); }
    void createsEveryTableAndColumn()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        QVERIFY(scratch.isValid());
        const QSqlDatabase db = scratch.open(connection());
        QVERIFY(schema::isComplete(db));
        for (const schema::Table &table : schema::tables()) {
            // Each column is looked up in the table's record; a failure names table.column.
            const QSqlRecord record = db.record(table.name);
            for (const schema::Column &column : table.columns)
                QVERIFY2(record.indexOf(column.name) >= 0, qPrintable(table.name + "." + column.name));
        }
        QCOMPARE(schema::storedVersion(db), schema::CurrentVersion);
        const QStringList indexes = indexNames(db);
        for (const schema::Index &index : schema::indexes())
            QVERIFY2(indexes.contains(index.name), qPrintable(index.name));
    }

    void creationIsIdempotentAndSeedsOnce_data() { testdb::addEngineRows(); }
    void creationIsIdempotentAndSeedsOnce()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        // A second ensure on an already complete database must succeed and must not seed anything
        // twice: one admin row, one zf_sdfdjb row, 6 fcd and 21 scd entries, 27 admin grants.
        QVERIFY2(schema::ensure(db, &error), qPrintable(error));
        QVERIFY2(schema::ensure(db, &error), qPrintable(error));

        QCOMPARE(count(db, "select count(*) from userk"), 1);
        Query admin(db, QStringLiteral("select * from userk where dm='admin'"));
        QVERIFY(admin.exec() && admin.next());
        QCOMPARE(admin.text("PD"), QString::fromLatin1(schema::InitialAdminPassword));
        // The seeded admin's userid is three characters long, the same form as the ids in the
        // upgrade tests.
        QCOMPARE(admin.text("userid").size(), 3);
        QCOMPARE(count(db, "select count(*) from zf_sdfdjb"), 1);
        // Not a count: this reads zleft of the single print-settings row, seeded as 2.
        QCOMPARE(count(db, "select zleft from zf_dyszb"), 2);
        QCOMPARE(count(db, "select count(*) from fcd"), 6);
        QCOMPARE(count(db, "select count(*) from scd"), 21);
        QCOMPARE(count(db, "select count(*) from scd where funcename='s_sjbf'"), 1);
        QCOMPARE(count(db, "select count(*) from yhqxb where loginuser='admin'"), 27);
    }

    void revokedGrantsStayRevokedOnReconnect_data() { testdb::addEngineRows(); }
    void revokedGrantsStayRevokedOnReconnect()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        // A revoked grant must stay revoked: ensure restores structure, not deleted seed rows.
        QVERIFY(execute(db, "delete from yhqxb where funcename='s_xtcsh'"));
        QVERIFY(schema::ensure(db, nullptr));
        QCOMPARE(count(db, "select count(*) from yhqxb where funcename='s_xtcsh'"), 0);
    }

    void upgradeAddsMissingColumnsAndKeepsRows_data() { testdb::addEngineRows(); }
    void upgradeAddsMissingColumnsAndKeepsRows()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection(), false);
        // An older two-column shape of zf_sfxmb with one row; ensure must add sflx and keep the
        // row.
        QVERIFY(execute(db, "create table zf_sfxmb (sfmc text, dj numeric)"));
        QVERIFY(execute(db, "insert into zf_sfxmb(sfmc,dj) values('电费',1.5)"));
        QString error;
        QVERIFY2(schema::ensure(db, &error), qPrintable(error));
        QVERIFY(db.record("zf_sfxmb").indexOf("sflx") >= 0);
        QCOMPARE(scalar(db, "select sfmc from zf_sfxmb").toString(), QStringLiteral("电费"));
        QVERIFY(schema::isComplete(db));
    }

    void version1DatabaseUpgradesInPlace_data() { testdb::addEngineRows(); }
    void version1DatabaseUpgradesInPlace()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection(), false);
        QString error;
        QVERIFY2(loadVersion1(db, &error), qPrintable(error));
        // The fixture itself records version 1 and lacks parts of the current schema.
        QCOMPARE(schema::storedVersion(db), 1);
        QVERIFY(!schema::isComplete(db));
        const QMap<QString, int> before = rowCounts(db);
        QCOMPARE(before.value("zf_fjsfhzb"), 2);

        QVERIFY2(schema::ensure(db, &error), qPrintable(error));
        QCOMPARE(schema::storedVersion(db), schema::CurrentVersion);
        QVERIFY(schema::isComplete(db));
        QMap<QString, int> after = rowCounts(db);
        // take removes each new table from the map, so the final comparison with before covers
        // only tables that already existed.
        QCOMPARE(after.take("zf_czrzb"), 0);
        // The workstation identity table of version 6 comes empty; a workstation fills it in its local database.
        QCOMPARE(after.take("zf_gzzb"), 0);
        // The contract template table comes empty: the default template stands in until one is saved. So does the
        // table of a lease's signed pages.
        QCOMPARE(after.take("zf_htmb"), 0);
        QCOMPARE(after.take("zf_htfj"), 0);
        // The new audit trail, meter-reading sheet, day-end and contract template entries join the catalogue and are
        // granted to admin (backup and restore was granted already).
        for (const char *table : {"scd", "yhqxb"}) {
            // The upgrade adds four entries to each of scd and yhqxb; subtracting them lets the
            // final map comparison demand every other count unchanged, e.g. scd at N before must
            // read N+4 after.
            QCOMPARE(after.value(table), before.value(table) + 4);
            after[table] -= 4;
        }
        QCOMPARE(count(db, "select count(*) from yhqxb where loginuser='admin' and funcename='s_htmbsz'"), 1);
        QCOMPARE(count(db, "select count(*) from yhqxb where loginuser='admin' and funcename='s_czrz'"), 1);
        QCOMPARE(count(db, "select count(*) from yhqxb where loginuser='admin' and funcename='s_cb'"), 1);
        QCOMPARE(count(db, "select count(*) from scd where funcename='s_cb' and ownerename='m_fjsfgl'"), 1);
        QCOMPARE(count(db, "select count(*) from yhqxb where loginuser='admin' and funcename='s_sjbf'"), 1);
        QCOMPARE(count(db, "select count(*) from yhqxb where loginuser='admin' and funcename='s_rjbb'"), 1);
        QCOMPARE(count(db, "select count(*) from scd where funcename='s_czrz' and ownerename='m_xtwh'"), 1);
        QCOMPARE(count(db, "select count(*) from scd where funcename='s_rjbb' and ownerename='m_cxgl'"), 1);
        QCOMPARE(after, before);
        const QStringList indexes = indexNames(db);
        for (const schema::Index &index : schema::indexes())
            QVERIFY2(indexes.contains(index.name), qPrintable(index.name));
        // The version 1 index on zf_fjsfhzb.zdlsh, still present when an upgrade is refused, is
        // gone after a successful one.
        QVERIFY(!indexes.contains("ix_zf_fjsfhzb_zdlsh"));

        // The amounts read back exactly, new rows continue the old keys.
        QCOMPARE(textformat::amount(scalar(db, "select yzjg from zf_fjb where fjbh='A102'")),
                 QStringLiteral("1200.25"));
        // textformat::amount gives the shortest exact form: a sum reads 7200.3 and a three-decimal
        // value 6.975, with no trailing zeros or float noise.
        QCOMPARE(textformat::amount(scalar(db, "select sum(ssje) from zf_fjsfhzb")), QStringLiteral("7200.3"));
        QCOMPARE(textformat::amount(scalar(db, "select ysfje from zf_fjsfmxlsb")), QStringLiteral("6.975"));
        QCOMPARE(textformat::amount(scalar(db, "select je from zf_cwb")), QStringLiteral("-150.75"));
        QVERIFY(execute(db, "insert into zf_fjb(fjbh) values('A103')"));
        // Reads the iid value, not a count: the new room takes key 3, continuing after the
        // fixture's keys.
        QCOMPARE(count(db, "select iid from zf_fjb where fjbh='A103'"), 3);

        // The new rules hold for the old rows.
        QVERIFY(!execute(db, "insert into zf_ydb(fjbh) values('A101')"));
        // SF24030100100002 is already taken, so its insert is refused and drawDocumentNumber must
        // hand out the next one, ending in 03.
        QVERIFY(!execute(db, "insert into zf_fjsfhzb(zdlsh,fjbh) values('SF24030100100002','A102')"));
        // The number draw and audit write share one immediate transaction, committed before the
        // audit row is counted.
        Transaction transaction(db, Transaction::Mode::Immediate);
        QCOMPARE(drawDocumentNumber(db, "A102", QDate(2024, 3, 1), "001", &error),
                 std::optional<QString>("SF24030100100003"));
        QVERIFY2(writeAudit(db,
                            {QDateTime(QDate(2024, 3, 2), QTime(9, 30)), "admin", "前台", "删除房间", "A103", {}, {}},
                            &error),
                 qPrintable(error));
        QVERIFY(transaction.commit());
        QCOMPARE(count(db, "select count(*) from zf_czrzb where fjbh='A103'"), 1);
    }

    // userk.yfjejx kept four decimals on PostgreSQL up to version 4: the upgrade keeps its values and gives it six
    // like every other amount. Both from the first release and from the version before this one.
    void yfjejxKeepsEveryDecimalAfterUpgrade_data()
    {
        // Four rows: each engine upgrading from version 1 and from version 4.
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<int>("from");
        for (const auto &[name, engine] :
             {std::pair("sqlite", Engine::Sqlite), std::pair("postgres", Engine::Postgres)}) {
            QTest::addRow("%s from version 1", name) << engine << 1;
            QTest::addRow("%s from version 4", name) << engine << 4;
        }
    }
    void yfjejxKeepsEveryDecimalAfterUpgrade()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(int, from);
        testdb::ScratchDatabase scratch(engine);
        QSqlDatabase db;
        QString error;
        // From 1 the fixture is loaded; from 4 a current database has only the PostgreSQL column
        // narrowed to four decimals and its version row rewritten to 4.
        if (from == 1) {
            db = scratch.open(connection(), false);
            QVERIFY2(loadVersion1(db, &error), qPrintable(error));
        } else {
            db = scratch.open(connection());
            if (engine == Engine::Postgres)
                QVERIFY(execute(db, "alter table userk alter column yfjejx type numeric(19,4)"));
            QVERIFY(execute(db, "delete from lanting_schema"));
            QVERIFY(execute(db, "insert into lanting_schema(version) values(4)"));
        }
        QCOMPARE(schema::storedVersion(db), from);
        // A four-decimal value stored before the upgrade must read back unchanged, and a
        // six-decimal one must fit afterwards.
        QVERIFY(execute(db, "update userk set yfjejx=:v where dm='admin'", {{"v", "123456789.1234"}}));

        QVERIFY2(schema::ensure(db, &error), qPrintable(error));
        QCOMPARE(schema::storedVersion(db), schema::CurrentVersion);
        QCOMPARE(textformat::amount(scalar(db, "select yfjejx from userk where dm='admin'")),
                 QStringLiteral("123456789.1234"));
        QVERIFY(execute(db, "update userk set yfjejx=:v where dm='admin'", {{"v", "123456789.123456"}}));
        QCOMPARE(textformat::amount(scalar(db, "select yfjejx from userk where dm='admin'")),
                 QStringLiteral("123456789.123456"));
    }

    // A database of the version before gains the index on the check-out mark of the pending lines, its lines
    // kept, and the mark is found through it.
    void checkOutMarkIndexedOnUpgrade_data() { testdb::addEngineRows(); }
    void checkOutMarkIndexedOnUpgrade()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        // Rolls a current database back to version 6 by dropping the index; isComplete must then
        // report the gap.
        QVERIFY(execute(db, "drop index ix_zf_fjsfmxlsb_tzbz_fjbh"));
        QVERIFY(execute(db, "delete from lanting_schema"));
        QVERIFY(execute(db, "insert into lanting_schema(version) values(6)"));
        // Three lines with tzbz '1', '0' and null; all three must survive index creation.
        QVERIFY(execute(db, "insert into zf_fjsfmxlsb(fjbh,fymc,ssje,tzbz) values('A101','房租租金',10,'1'),"
                            "('A102','水费',2,'0'),('A103','电费',3,null)"));
        QVERIFY(!schema::isComplete(db));

        QString error;
        QVERIFY2(schema::ensure(db, &error), qPrintable(error));
        QCOMPARE(schema::storedVersion(db), schema::CurrentVersion);
        QVERIFY(indexNames(db).contains("ix_zf_fjsfmxlsb_tzbz_fjbh"));
        QCOMPARE(count(db, "select count(*) from zf_fjsfmxlsb"), 3);
        // SQLite only: the fourth column of EXPLAIN QUERY PLAN is the step's detail text, which
        // must name the index when filtering on tzbz.
        if (engine == Engine::Sqlite) {
            Query plan(db, QStringLiteral("explain query plan select fjbh from zf_fjsfmxlsb where tzbz='1' "
                                          "group by fjbh"));
            QVERIFY(plan.exec());
            QStringList steps;
            while (plan.next())
                steps << plan.raw().value(3).toString();
            QVERIFY2(steps.join(' ').contains("ix_zf_fjsfmxlsb_tzbz_fjbh"), qPrintable(steps.join(" | ")));
        }
    }

    // A database of version 7 gains the notice picture beside its print settings, kept as they were, and the
    // day-end entry, granted to admin alone.
    void noticePictureAndDayEndOnUpgrade_data() { testdb::addEngineRows(); }
    void noticePictureAndDayEndOnUpgrade()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        // Rolls back to version 7: no ckdtp column and no s_rjbb entry or grant; a second
        // operator, clerk, checks that the entry is granted to admin alone.
        QVERIFY(execute(db, "alter table zf_dyszb drop column ckdtp"));
        QVERIFY(execute(db, "delete from yhqxb where funcename='s_rjbb'"));
        QVERIFY(execute(db, "delete from scd where funcename='s_rjbb'"));
        QVERIFY(execute(db, "update zf_dyszb set gsmc='澜庭物业', zleft=7"));
        QVERIFY(execute(db, "insert into userk(dm,loginuser,pd,userid) values('clerk','收款员','2','002')"));
        QVERIFY(execute(db, "delete from lanting_schema"));
        QVERIFY(execute(db, "insert into lanting_schema(version) values(7)"));

        QString error;
        QVERIFY2(schema::ensure(db, &error), qPrintable(error));
        QCOMPARE(schema::storedVersion(db), schema::CurrentVersion);
        QVERIFY(db.record("zf_dyszb").indexOf("ckdtp") >= 0);
        QCOMPARE(scalar(db, "select gsmc from zf_dyszb").toString(), QStringLiteral("澜庭物业"));
        // The print settings row keeps zleft 7 and gains ckdtp as null.
        QCOMPARE(count(db, "select count(*) from zf_dyszb where zleft=7 and ckdtp is null"), 1);
        QCOMPARE(count(db, "select count(*) from scd where funcename='s_rjbb' and ownerename='m_cxgl'"), 1);
        QCOMPARE(count(db, "select count(*) from yhqxb where funcename='s_rjbb'"), 1);
        QCOMPARE(count(db, "select count(*) from yhqxb where loginuser='admin' and funcename='s_rjbb'"), 1);
    }

    // Rows that the new unique indexes would refuse stop the upgrade with their names, and nothing changes.
    void upgradeRefusesDuplicateKeys_data() { testdb::addEngineRows(); }
    void upgradeRefusesDuplicateKeys()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection(), false);
        QString error;
        QVERIFY2(loadVersion1(db, &error), qPrintable(error));
        // A second A101 in zf_ydb makes the upgrade's unique index impossible.
        QVERIFY(execute(db, "insert into zf_ydb(fjbh,fjmc,tell) values('A101','一号房','137')"));
        // The upgrade must fail naming table and value and change nothing: still version 1, no
        // zf_czrzb, the old index kept, both rows present.
        QVERIFY(!schema::ensure(db, &error));
        QVERIFY2(error.contains("zf_ydb") && error.contains("A101"), qPrintable(error));
        QCOMPARE(schema::storedVersion(db), 1);
        QVERIFY(!db.tables().contains("zf_czrzb"));
        QVERIFY(indexNames(db).contains("ix_zf_fjsfhzb_zdlsh"));
        QCOMPARE(count(db, "select count(*) from zf_ydb"), 2);
    }

    // Operators that share a user id keep their rows; the one entered first keeps the id, the others get free ones,
    // each change in the audit trail; from then on the index refuses a shared id.
    void sharedUserIdsAreSeparatedOnUpgrade_data() { testdb::addEngineRows(); }
    void sharedUserIdsAreSeparatedOnUpgrade()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection(), false);
        QString error;
        QVERIFY2(loadVersion1(db, &error), qPrintable(error));
        // zhang shares 001 with admin; li and wang share 002. By iid order admin and li keep their
        // ids, and zhang and wang get the next free ones, 003 and 004, each with one audit row
        // naming the operator and the new id.
        QVERIFY(execute(db, "insert into userk(dm,loginuser,pd,userid) values('zhang','张','5','001')"));
        QVERIFY(execute(db, "insert into userk(dm,loginuser,pd,userid) values('li','李','6','002')"));
        QVERIFY(execute(db, "insert into userk(dm,loginuser,pd,userid) values('wang','王','7','002')"));
        QVERIFY2(schema::ensure(db, &error), qPrintable(error));
        Query ids(db, QStringLiteral("select dm, userid from userk order by iid"));
        QVERIFY(ids.exec());
        QStringList rows;
        while (ids.next())
            rows << ids.text("dm") + "=" + ids.text("userid");
        QCOMPARE(rows, QStringList({"admin=001", "zhang=003", "li=002", "wang=004"}));
        QCOMPARE(count(db, "select count(*) from zf_czrzb where xq like '%zhang%' and xq like '%003%'"), 1);
        QCOMPARE(count(db, "select count(*) from zf_czrzb"), 2);
        // After separation, 002 cannot be reused.
        QVERIFY(!execute(db, "insert into userk(dm,pd,userid) values('zhao','8','002')"));
    }

    void roomNumberAndOperatorCodeAreUnique_data() { testdb::addEngineRows(); }
    void roomNumberAndOperatorCodeAreUnique()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QVERIFY(execute(db, "insert into zf_fjb(fjbh,fjmc) values('A101','一号')"));
        QString error;
        QVERIFY(!execute(db, "insert into zf_fjb(fjbh,fjmc) values('A101','重复')", {}, &error));
        QVERIFY(!error.isEmpty());
        // admin already exists, so a second row with that dm is refused.
        QVERIFY(!execute(db, "insert into userk(dm,pd,userid) values('admin','2','002')"));
        QCOMPARE(count(db, "select count(*) from zf_fjb"), 1);
    }

    void statementsWorkAlikeOnBothEngines_data() { testdb::addEngineRows(); }
    void statementsWorkAlikeOnBothEngines()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        const QString insert =
            QStringLiteral("insert into zf_fjb(fjbh,fjmc,rzjg,dqrq) values(:fjbh,:fjmc,:rzjg,:dqrq)");
        QVERIFY(execute(db, insert, {{"fjbh", "A1"}, {"fjmc", "甲"}, {"rzjg", "0.1"}, {"dqrq", QDate(2024, 3, 5)}}));
        QVERIFY(execute(db, insert, {{"fjbh", "A2"}, {"fjmc", "乙"}, {"rzjg", "0.2"}, {"dqrq", QDate(2024, 12, 31)}}));
        // A null date is bound as a QVariant of QDate type with no value; it must read back as
        // null.
        QVERIFY(execute(
            db, insert,
            {{"fjbh", "A3"}, {"fjmc", "丙"}, {"rzjg", "12.5"}, {"dqrq", QVariant(QMetaType(QMetaType::QDate))}}));

        // Column names in any case, computed columns by their alias.
        Query upper(db, QStringLiteral("select Fjmc, count(*) as expr1001 from zf_fjb where FJBH=:b group by fjmc"));
        upper.bind("b", "A2");
        QVERIFY(upper.exec() && upper.next());
        QCOMPARE(upper.text("fjmc"), QStringLiteral("乙"));
        QCOMPARE(upper.number("EXPR1001"), 1);

        // Dates compare as dates, nulls stay null, and read back the same way on both engines.
        QCOMPARE(count(db, "select count(*) from zf_fjb where dqrq <= '2024-06-30'"), 1);
        // A bound QDate for March 5 matches A1 and A2, giving 2.
        QCOMPARE(scalar(db, "select count(*) from zf_fjb where dqrq >= :d", {{"d", QDate(2024, 3, 5)}}).toInt(), 2);
        Query dates(db, QStringLiteral("select dqrq, ksrq from zf_fjb where fjbh='A1'"));
        QVERIFY(dates.exec() && dates.next());
        QCOMPARE(textformat::toDate(dates.value("dqrq")), QDate(2024, 3, 5));
        QVERIFY(dates.isNull("ksrq"));
        QVERIFY(scalar(db, "select dqrq from zf_fjb where fjbh='A3'").isNull());

        // Sums of amounts show in their shortest form.
        QCOMPARE(textformat::amount(scalar(db, "select sum(rzjg) as expr1000 from zf_fjb where fjbh<>'A3'")),
                 QStringLiteral("0.3"));
        QCOMPARE(textformat::amount(scalar(db, "select max(rzjg) from zf_fjb")), QStringLiteral("12.5"));
        QCOMPARE(count(db, "select count(*) from zf_fjb where fjmc like :p"), 0);
        QCOMPARE(scalar(db, "select count(*) from zf_fjb where fjbh like :p", {{"p", "A%"}}).toInt(), 3);
    }

    void transactionRollsBackUnlessCommitted_data() { testdb::addEngineRows(); }
    void transactionRollsBackUnlessCommitted()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        {
            // The transaction is dropped without commit; leaving the scope must roll back the
            // insert, leaving zero rows.
            Transaction transaction(db);
            QVERIFY(transaction.isActive());
            QVERIFY(execute(db, "insert into zf_cwb(bz,je) values('收入',5)"));
        }
        QCOMPARE(count(db, "select count(*) from zf_cwb"), 0);
        {
            Transaction transaction(db);
            QVERIFY(execute(db, "insert into zf_cwb(bz,je) values('收入',5)"));
            QVERIFY(transaction.commit());
        }
        QCOMPARE(count(db, "select count(*) from zf_cwb"), 1);
    }
};

LANTING_TEST(TestSchema)
#include "tst_schema.moc"
