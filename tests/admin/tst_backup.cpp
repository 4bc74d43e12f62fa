/*
 * Tests DatabaseBackup end to end on scratch databases of either engine. A SeededServer fills
 * every table through businessdata, and a backup is written into the test object's temporary
 * directory. After initialisation, damage, cancellation or a change of engine, the rows read back
 * by businessdata::tableRows are compared with those taken before. The damaged-file cases either
 * rewrite the backup's bytes or edit it as an SQLite file through editFile. Each test opens its
 * databases under the three fixed connection names, and cleanup closes them, resets the operator
 * and unsets LANTING_PG_PORT, so the next test starts clear.
 */
#include "admin/businessdata.h"
#include "admin/databasebackup.h"
#include "admin/systeminitialisation.h"
#include "app/operatorcontext.h"
#include "common/testclock.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"
#include "data/schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Fixed connection names that cleanup closes after every test, whether or not the test opened
// them.
const QString SourceConnection = QStringLiteral("backup_source");
const QString TargetConnection = QStringLiteral("backup_target");
const QString LocalConnection = QStringLiteral("backup_local");

// A null or unreadable result counts as 0 through toInt.
int count(const QSqlDatabase &db, const QString &sql)
{
    return scalar(db, sql).toInt();
}

// A server with rows in every column of every table.
struct SeededServer
{
    // ready is false when seeding fails; the error goes to the log and each test checks ready
    // before going on.
    explicit SeededServer(Engine engine, const QString &connection = SourceConnection)
        : scratch(engine), db(scratch.open(connection))
    {
        QString error;
        ready = businessdata::seedEveryTable(db, &error);
        if (!ready)
            qWarning() << error;
    }
    // Declared before db because members are initialised in declaration order and db is opened
    // from scratch.
    testdb::ScratchDatabase scratch;
    QSqlDatabase db;
    bool ready = false;
};

// A file the test damages or replaces; the edits run on a connection of their own.
bool editFile(const QString &path, const QStringList &statements)
{
    // A connection of its own, so the test's source, target and local connections stay untouched
    // while the backup file is edited.
    const QString name = QStringLiteral("backup_edit");
    QString error;
    // Statements after the first failure are skipped, but the connection is still closed, so the
    // file is free again for inspect and restore.
    bool ok = openConnection(name, ConnectionTarget::sqliteFile(path, true), &error);
    for (const QString &sql : statements) {
        if (ok)
            ok = execute(QSqlDatabase::database(name, false), sql, {}, &error);
    }
    if (!ok)
        qWarning() << error;
    closeConnection(name);
    return ok;
}

// Truncate drops any old tail; the result is true only when the whole buffer was written, and an
// empty buffer leaves an empty file.
bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The audit trail grows by the initialisation and the restore; every other table is as it was.
QMap<QString, QStringList> withoutAuditTrail(QMap<QString, QStringList> rows)
{
    // Initialisation and restore each add an audit row, so this table is compared separately.
    rows.remove(QStringLiteral("zf_czrzb"));
    return rows;
}
} // namespace

// Backups of either engine restore to either engine with every row as it was; a file that is not a sound backup
// changes nothing; an older backup is brought up to date on the way.
class TestDatabaseBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Files live in the temporary directory, which is removed together with the test object.
    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Every test runs as operator admin; cleanup resets the operator afterwards.
    void init() { currentOperator().OperatorCode = QStringLiteral("admin"); }
    void cleanup()
    {
        closeConnection(SourceConnection);
        closeConnection(TargetConnection);
        closeConnection(LocalConnection);
        resetOperator();
        // Unset here so that no test leaves the port set for the next one.
        qunsetenv("LANTING_PG_PORT");
    }

    // Back up, initialise, restore: every table holds the same rows as before, keys included, and new rows take
    // keys after them.
    void backupInitialiseRestoreGivesTheSameRows_data() { testdb::addEngineRows(); }
    void backupInitialiseRestoreGivesTheSameRows()
    {
        LANTING_FETCH_ENGINE(engine);
        // Fixes the clock, so the header's creation time equals clock.now() and the restore's
        // audit row can be checked for 2024-05-06.
        TestClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        SeededServer server(engine);
        QVERIFY(server.ready);
        testdb::ScratchDatabase local(Engine::Sqlite);
        const QSqlDatabase localDb = local.open(LocalConnection);
        const QMap<QString, QStringList> before = businessdata::tableRows(server.db);
        // seedEveryTable inserts four rows and deletes the second, so three rows confirm the
        // seeding took effect.
        QVERIFY(before.value("zf_fjsfmxb").size() == 3);

        QString error;
        QList<qint64> done;
        qint64 total = 0;
        // Returning false stops a run, so an empty stage text would cancel it; every report
        // therefore has to name its stage.
        const BackupProgress progress = [&](const QString &stage, qint64 rows, qint64 all) {
            done << rows;
            total = all;
            return !stage.isEmpty();
        };
        // The data tag in the name keeps the two engines' files apart.
        const QString path = file(QStringLiteral("office-%1.ltbak").arg(QTest::currentDataTag()));
        QVERIFY2(DatabaseBackup::write(server.db, "db.office", path, progress, &error), qPrintable(error));
        // Progress may never go back, must end exactly at the total it announced, and no .part
        // file may survive a finished write.
        QVERIFY(std::is_sorted(done.cbegin(), done.cend()));
        QCOMPARE(done.constLast(), total);
        QVERIFY(total > 100);
        QVERIFY(!QFile::exists(path + ".part"));

        const std::optional<BackupHeader> header = DatabaseBackup::inspect(path, &error);
        QVERIFY2(header, qPrintable(error));
        QCOMPARE(header->created, clock.now());
        QCOMPARE(header->server, QStringLiteral("db.office"));
        QCOMPARE(header->schemaVersion, schema::CurrentVersion);
        QCOMPARE(header->programVersion, DatabaseBackup::programVersion());

        // Initialisation empties the business tables, so the restore below has to bring every row
        // back.
        QVERIFY2(SystemInitialisation::initialise(server.db, localDb, &error), qPrintable(error));
        QVERIFY(businessdata::tableRows(server.db).value("zf_fjb").isEmpty());
        QVERIFY2(DatabaseBackup::restore(server.db, path, progress, &error), qPrintable(error));

        const QMap<QString, QStringList> after = businessdata::tableRows(server.db);
        QCOMPARE(withoutAuditTrail(after), withoutAuditTrail(before));
        const QStringList audit = after.value("zf_czrzb");
        // The first rows of the restored trail are exactly those from before the backup.
        QCOMPARE(audit.mid(0, before.value("zf_czrzb").size()), before.value("zf_czrzb"));
        QCOMPARE(count(server.db, "select count(*) from zf_czrzb where czdz='系统初始化'"), 1);
        QCOMPARE(count(server.db, "select count(*) from zf_czrzb where czdz='数据恢复'"), 1);
        QVERIFY(scalar(server.db, "select xq from zf_czrzb where czdz='数据恢复'").toString().contains("2024-05-06"));
        // On PostgreSQL the restored rows are vacuumed and counted at once, as lists read them by their index alone.
        if (engine == Engine::Postgres)
            QVERIFY(count(server.db, "select relallvisible from pg_class where relname='zf_fjsfmxb'") > 0);

        // A new row must take a key above the highest restored one, so restored keys and new keys
        // never collide.
        const int lastKey = count(server.db, "select max(iid) from zf_fjb");
        QVERIFY(execute(server.db, "insert into zf_fjb(fjbh) values('新房')", {}, &error));
        QVERIFY(count(server.db, "select iid from zf_fjb where fjbh='新房'") > lastKey);
    }

    // A backup taken from one engine restores to the other.
    void backupRestoresToTheOtherEngine_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<Engine>("target");
        // Each direction is its own data row, so one failing direction does not hide the other.
        QTest::newRow("postgres to sqlite") << Engine::Postgres << Engine::Sqlite;
        QTest::newRow("sqlite to postgres") << Engine::Sqlite << Engine::Postgres;
    }
    void backupRestoresToTheOtherEngine()
    {
        QFETCH(Engine, engine);
        QFETCH(Engine, target);
        if (!testdb::postgresAvailable())
            QSKIP("PostgreSQL test server not running (LANTING_TEST_PG_PORT unset)");
        SeededServer source(engine);
        QVERIFY(source.ready);
        testdb::ScratchDatabase other(target);
        const QSqlDatabase targetDb = other.open(TargetConnection);
        // This row exists only in the target; the comparison below requires restore to replace the
        // target's rows rather than merge them.
        QVERIFY(execute(targetDb, "insert into zf_fjb(fjbh) values('只在目标库')"));
        QString error;
        const QString path = file(QStringLiteral("%1.ltbak").arg(QTest::currentDataTag()));
        QVERIFY2(DatabaseBackup::write(source.db, "source", path, {}, &error), qPrintable(error));
        QVERIFY2(DatabaseBackup::restore(targetDb, path, {}, &error), qPrintable(error));
        QCOMPARE(withoutAuditTrail(businessdata::tableRows(targetDb)),
                 withoutAuditTrail(businessdata::tableRows(source.db)));
        // A fresh server gets the audit trail of the file.
        QCOMPARE(count(targetDb, "select count(*) from zf_czrzb"),
                 count(source.db, "select count(*) from zf_czrzb") + 1);
    }

    // Scans of a few megabytes, more than one restore statement takes, come back byte for byte on either engine.
    void scannedPagesRestoreByteForByte_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<Engine>("target");
        QTest::newRow("sqlite to sqlite") << Engine::Sqlite << Engine::Sqlite;
        QTest::newRow("postgres to sqlite") << Engine::Postgres << Engine::Sqlite;
        QTest::newRow("sqlite to postgres") << Engine::Sqlite << Engine::Postgres;
    }
    // Seven pages of 3 MB, 21 MB in all, are restored and compared by digest, not by reading the
    // rows back as text.
    void scannedPagesRestoreByteForByte()
    {
        QFETCH(Engine, engine);
        QFETCH(Engine, target);
        // Skips only when one side needs PostgreSQL; the SQLite-to-SQLite row always runs.
        if ((engine == Engine::Postgres || target == Engine::Postgres) && !testdb::postgresAvailable())
            QSKIP("PostgreSQL test server not running (LANTING_TEST_PG_PORT unset)");
        testdb::ScratchDatabase source(engine);
        const QSqlDatabase sourceDb = source.open(SourceConnection);
        QString error;
        // One text per page in iid order: file name and SHA-256 of the content; a failed query
        // adds its error text, so the comparison fails visibly.
        auto digests = [](const QSqlDatabase &db) {
            QStringList list;
            Query pages(db, "select iid, wjm, nr from zf_htfj order by iid");
            if (!pages.exec())
                list << pages.errorText();
            while (pages.next())
                list << pages.text("wjm") + QLatin1Char(':') +
                            QCryptographicHash::hash(pages.value("nr").toByteArray(), QCryptographicHash::Sha256)
                                .toHex();
            return list;
        };
        // Seven pages of 3 MB: the restore has to split them over statements by their bytes.
        for (int page = 1; page <= 7; ++page) {
            QByteArray bytes(3 * 1024 * 1024, Qt::Uninitialized);
            for (qsizetype i = 0; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919 + page * 104729) >> 3);
            QVERIFY2(execute(sourceDb,
                             "insert into zf_htfj(bakiid,fjbh,xh,wjm,wjlx,wjdx,nr) "
                             "values(1,'A1',:xh,:wjm,'图片',:size,:nr)",
                             {{"xh", page},
                              {"wjm", QStringLiteral("第%1页.jpg").arg(page)},
                              {"size", bytes.size()},
                              {"nr", bytes}},
                             &error),
                     qPrintable(error));
        }
        const QStringList expected = digests(sourceDb);
        // Seven digests confirm that every insert reached the source before the backup is written.
        QCOMPARE(expected.size(), 7);
        const QString path = file(QStringLiteral("pages-%1.ltbak").arg(QTest::currentDataTag()));
        QVERIFY2(DatabaseBackup::write(sourceDb, "source", path, {}, &error), qPrintable(error));
        testdb::ScratchDatabase other(target);
        const QSqlDatabase targetDb = other.open(TargetConnection);
        QVERIFY2(DatabaseBackup::restore(targetDb, path, {}, &error), qPrintable(error));
        QCOMPARE(digests(targetDb), expected);
    }

    // Whatever is wrong with the file, the operator hears why and the server keeps every row.
    void unsoundFilesAreRefusedAndChangeNothing_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        const QString notBackup = QStringLiteral("所选文件不是本系统的数据备份文件，不能恢复！");
        const QString broken = QStringLiteral("备份文件已损坏，不能恢复！");
        // Each damage is tried against both engines: eleven rows per engine, twenty-two in all.
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: text file", e) << engine << "text" << notBackup;
            QTest::addRow("%s: empty file", e) << engine << "empty" << notBackup;
            QTest::addRow("%s: another database", e) << engine << "database" << notBackup;
            QTest::addRow("%s: missing file", e) << engine << "missing"
                                                 << "备份文件不存在";
            QTest::addRow("%s: cut short", e) << engine << "truncated" << broken;
            QTest::addRow("%s: pages overwritten", e) << engine << "overwritten" << broken;
            QTest::addRow("%s: a value changed", e) << engine << "edited" << broken;
            QTest::addRow("%s: a scanned page changed", e) << engine << "page" << broken;
            QTest::addRow("%s: a row removed", e) << engine << "removed" << broken;
            QTest::addRow("%s: a table dropped", e) << engine << "dropped" << broken;
            QTest::addRow("%s: newer program", e) << engine << "newer"
                                                  << "备份文件来自较新版本的程序";
        }
    }
    void unsoundFilesAreRefusedAndChangeNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        SeededServer server(engine);
        QVERIFY(server.ready);
        const QString path = file(QStringLiteral("%1.ltbak").arg(QTest::currentDataTag()));
        QString error;
        QVERIFY2(DatabaseBackup::write(server.db, "server", path, {}, &error), qPrintable(error));
        // A row added after the backup: any restore that touched the data would lose it, and the
        // final comparison would fail.
        QVERIFY(execute(server.db, "insert into zf_fjb(fjbh) values('备份之后')"));
        const QMap<QString, QStringList> before = businessdata::tableRows(server.db);

        if (damage == "text") {
            QVERIFY(writeText(path, "这不是数据库\n"));
        } else if (damage == "empty") {
            QVERIFY(writeText(path, {}));
        } else if (damage == "database") {
            // The backup is swapped for an empty scratch SQLite database, closed before the copy
            // so no connection holds the file.
            QVERIFY(QFile::remove(path));
            testdb::ScratchDatabase other(Engine::Sqlite);
            QVERIFY(other.open("backup_other").isOpen());
            closeConnection("backup_other");
            QVERIFY(QFile::copy(other.target().file, path));
        } else if (damage == "missing") {
            QVERIFY(QFile::remove(path));
        } else if (damage == "truncated") {
            QFile backup(path);
            QVERIFY(backup.open(QIODevice::ReadWrite));
            // Cut to two thirds of its size.
            QVERIFY(backup.resize(backup.size() * 2 / 3));
        } else if (damage == "overwritten") {
            QFile backup(path);
            QVERIFY(backup.open(QIODevice::ReadWrite));
            QVERIFY(backup.seek(backup.size() / 3));
            // The middle third is overwritten with one fixed byte value.
            QVERIFY(backup.write(QByteArray(int(backup.size() / 3), '\xA5')) > 0);
        } else if (damage == "edited") {
            // This edit and those below all leave a readable SQLite file, so the refusal has to
            // come from checking its contents, not from the file failing to open.
            QVERIFY(editFile(path, {"update zf_fjsfhzb set ssje='1000000' where iid=1"}));
        } else if (damage == "page") {
            // Only the first two bytes of the first page change.
            QVERIFY(editFile(path, {"update zf_htfj set nr=x'00ff' || substr(nr, 3) where iid=1"}));
        } else if (damage == "removed") {
            QVERIFY(editFile(path, {"delete from userk where dm='admin'"}));
        } else if (damage == "dropped") {
            QVERIFY(editFile(path, {"drop table zf_ydb"}));
        } else if (damage == "newer") {
            // The header and the schema table both claim version 99.
            QVERIFY(
                editFile(path, {"update lanting_backup set schemaversion=99", "update lanting_schema set version=99"}));
        }

        // The driver's own words ("database disk image is malformed") go to the log, never to the operator (the
        // path the other messages name may well be English).
        const QRegularExpression english(message.startsWith(QStringLiteral("备份文件已损坏"))
                                             ? QStringLiteral("[A-Za-z]{2,} [A-Za-z]{2,}")
                                             : QStringLiteral("^$"));
        // Two such warnings must be logged across the inspect and restore below; QTest fails the
        // test if an ignored message never arrives.
        if (damage == "truncated" || damage == "overwritten") {
            for (int i = 0; i < 2; ++i)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^backup file unreadable: ")));
        }
        error.clear();
        QVERIFY(!DatabaseBackup::inspect(path, &error));
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QVERIFY2(!error.contains(english), qPrintable(error));
        error.clear();
        QVERIFY(!DatabaseBackup::restore(server.db, path, {}, &error));
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QVERIFY2(!error.contains(english), qPrintable(error));
        // The server's rows, including the one added after the backup, are exactly as before the
        // failed restore.
        QCOMPARE(businessdata::tableRows(server.db), before);
    }

    // A backup of an older schema version is upgraded (in a copy) before it replaces the data: here the user
    // ids it shares are separated and admin gets the audit trail entry. The file itself stays as it was.
    void olderBackupIsUpgradedOnRestore_data() { testdb::addEngineRows(); }
    void olderBackupIsUpgradedOnRestore()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase old(Engine::Sqlite);
        const QSqlDatabase oldDb = old.open(SourceConnection);
        // Dropping the unique index first lets zhang share userid 001; the upgrade must then move
        // zhang to 002.
        QVERIFY(execute(oldDb, "drop index ux_userk_userid"));
        QVERIFY(execute(oldDb, "update lanting_schema set version=2"));
        QVERIFY(execute(oldDb, "delete from yhqxb where funcename='s_czrz'"));
        QVERIFY(execute(oldDb, "insert into userk(dm,loginuser,pd,userid) values('zhang','张三','5','001')"));
        QString error;
        const QString path = file(QStringLiteral("old-%1.ltbak").arg(QTest::currentDataTag()));
        QVERIFY2(DatabaseBackup::write(oldDb, "old", path, {}, &error), qPrintable(error));
        // The bytes are read right after writing and compared at the end, proving the upgrade
        // works on a copy and leaves the file as written.
        const QByteArray written = [&path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // value_or gives a default header when inspect fails, so the comparison fails instead of
        // reading an empty optional.
        QCOMPARE(DatabaseBackup::inspect(path, &error).value_or(BackupHeader{}).schemaVersion, 2);

        testdb::ScratchDatabase current(engine);
        const QSqlDatabase db = current.open(TargetConnection);
        QVERIFY2(DatabaseBackup::restore(db, path, {}, &error), qPrintable(error));
        QCOMPARE(schema::storedVersion(db), schema::CurrentVersion);
        QCOMPARE(scalar(db, "select userid from userk where dm='zhang'").toString(), QStringLiteral("002"));
        // The grant deleted from the old file is back for admin, and one audit row names zhang.
        QCOMPARE(count(db, "select count(*) from yhqxb where loginuser='admin' and funcename='s_czrz'"), 1);
        QCOMPARE(count(db, "select count(*) from zf_czrzb where xq like '%zhang%'"), 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), written);
    }

    // A backup of version 5, before server copies named their workstation, restores: the column and the table it
    // lacks are added on the way.
    void backupWithoutWorkstationIdentityRestores_data() { testdb::addEngineRows(); }
    void backupWithoutWorkstationIdentityRestores()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase old(Engine::Sqlite);
        const QSqlDatabase oldDb = old.open(SourceConnection);
        QVERIFY(execute(oldDb, "update lanting_schema set version=5"));
        QString error;
        const QString path = file(QStringLiteral("v5-%1.ltbak").arg(QTest::currentDataTag()));
        QVERIFY2(DatabaseBackup::write(oldDb, "old", path, {}, &error), qPrintable(error));
        // Removing the column, the table and its entry in lanting_backup_tables makes the file
        // look like one written by version 5.
        QVERIFY(editFile(path, {"alter table zf_fjsfmxlsb drop column gzzid", "drop table zf_gzzb",
                                "delete from lanting_backup_tables where name='zf_gzzb'"}));

        testdb::ScratchDatabase current(engine);
        const QSqlDatabase db = current.open(TargetConnection);
        QVERIFY2(DatabaseBackup::restore(db, path, {}, &error), qPrintable(error));
        QCOMPARE(schema::storedVersion(db), schema::CurrentVersion);
        // The insert succeeds only if the restore added gzzid back.
        QVERIFY(execute(db, "insert into zf_fjsfmxlsb(fjbh,bdiid,gzzid) values('A-101',1,'x')"));
    }

    // Stopped half way, a backup leaves no file and a restore changes nothing.
    void stoppingLeavesNothingHalfDone_data() { testdb::addEngineRows(); }
    void stoppingLeavesNothingHalfDone()
    {
        LANTING_FETCH_ENGINE(engine);
        SeededServer server(engine);
        QVERIFY(server.ready);
        QString error;
        const QString path = file(QStringLiteral("stopped-%1.ltbak").arg(QTest::currentDataTag()));
        // Returns false once half the rows are done, which cancels the write.
        const BackupProgress stopHalfWay = [](const QString &, qint64 done, qint64 total) { return done < total / 2; };
        QVERIFY(!DatabaseBackup::write(server.db, "server", path, stopHalfWay, &error));
        QCOMPARE(error, QStringLiteral("操作已取消"));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(path + ".part"));

        // A second, uncancelled backup; deleting zf_fkxxb afterwards means any partial restore
        // would bring tenant rows back and change the comparison.
        QVERIFY(DatabaseBackup::write(server.db, "server", path, {}, &error));
        QVERIFY(execute(server.db, "delete from zf_fkxxb"));
        const QMap<QString, QStringList> before = businessdata::tableRows(server.db);
        // Stopped while the rows are replaced, after the file was checked.
        QStringList stages;
        // Lets the checking stages pass, then stops halfway through the restoring stages.
        const BackupProgress stopReplacing = [&stages](const QString &stage, qint64 done, qint64 total) {
            stages << stage;
            return !stage.startsWith(QStringLiteral("正在恢复")) || done < total / 2;
        };
        QVERIFY(!DatabaseBackup::restore(server.db, path, stopReplacing, &error));
        QCOMPARE(error, QStringLiteral("操作已取消"));
        // Checking comes first, so the stop also shows the file was accepted before any rows were
        // replaced.
        QCOMPARE(stages.constFirst(), QStringLiteral("正在检查备份文件 …"));
        QVERIFY(stages.constLast().startsWith(QStringLiteral("正在恢复第")));
        QCOMPARE(businessdata::tableRows(server.db), before);
    }

    // Writing the backup onto the server's own SQLite file is refused, the error names that path,
    // and the rows are unchanged.
    void backupNeverOverwritesAnOpenDatabase()
    {
        SeededServer server(Engine::Sqlite);
        QVERIFY(server.ready);
        const QString own = server.scratch.target().file;
        const QMap<QString, QStringList> before = businessdata::tableRows(server.db);
        QString error;
        QVERIFY(!DatabaseBackup::write(server.db, "server", own, {}, &error));
        QVERIFY2(error.contains(own), qPrintable(error));
        QCOMPARE(businessdata::tableRows(server.db), before);
    }
};

LANTING_TEST(TestDatabaseBackup)
#include "tst_backup.moc"
