/*
 * Scratch databases for tests on either engine. PostgreSQL support depends on
 * LANTING_TEST_PG_PORT: without a positive port, postgresAvailable is false and a PostgreSQL
 * ScratchDatabase stays invalid. PostgreSQL scratch databases are created and dropped from an
 * admin connection to the server's postgres database, while SQLite ones are a file in the object's
 * temporary folder.
 */
#include "common/testdb.h"

#include "data/query.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QTest>

namespace testdb {
namespace {
int testPort()
{
    bool ok = false;
    // An unset or non-numeric variable leaves ok false and the port at 0, which reads as no
    // server.
    const int port = qEnvironmentVariableIntValue("LANTING_TEST_PG_PORT", &ok);
    return ok ? port : 0;
}

ConnectionTarget postgresTarget(const QString &database)
{
    ConnectionTarget target;
    target.engine = Engine::Postgres;
    target.host = QStringLiteral("127.0.0.1");
    target.port = testPort();
    target.database = database;
    return target;
}

bool adminStatement(const QString &sql)
{
    const QString name = QStringLiteral("lanting_test_admin");
    QString error;
    // Creating and dropping go through the postgres database, since a database cannot be dropped
    // from a connection to itself.
    bool ok = openConnection(name, postgresTarget(QStringLiteral("postgres")), &error);
    if (ok)
        ok = execute(QSqlDatabase::database(name, false), sql, {}, &error);
    if (!ok)
        qWarning() << "test server:" << sql << error;
    closeConnection(name);
    return ok;
}
} // namespace

bool postgresAvailable()
{
    return testPort() > 0;
}

bool refuseCommits(const QSqlDatabase &db, const QString &table)
{
    QStringList statements;
    // A deferred constraint trigger raises only at commit, so the change itself succeeds and the
    // failure shows up when the transaction ends.
    if (engineOf(db) == Engine::Postgres) {
        statements << QStringLiteral(
                          "create or replace function lanting_refuse_commit() returns trigger language plpgsql "
                          "as $$ begin raise exception 'commit refused by the test'; end $$")
                   << QStringLiteral("create constraint trigger lanting_refuse_commit after insert or update or delete "
                                     "on %1 deferrable initially deferred for each row "
                                     "execute function lanting_refuse_commit()")
                          .arg(table);
    } else {
        // A row that breaks a deferred foreign key is only found out at the commit.
        statements << QStringLiteral("pragma foreign_keys = on")
                   << QStringLiteral("create table if not exists lanting_nowhere (id integer primary key)")
                   << QStringLiteral("create table if not exists lanting_refusal (ref integer references "
                                     "lanting_nowhere(id) deferrable initially deferred)");
        // Each insert, update and delete on the table adds a row whose reference has no target,
        // and the deferred key rejects it at commit; the trigger names are fixed per table and
        // event, so arming the same table twice fails at CREATE TRIGGER.
        for (const char *event : {"insert", "update", "delete"})
            statements << QStringLiteral("create trigger lanting_refuse_%1_%2 after %2 on %1 "
                                         "begin insert into lanting_refusal values (1); end")
                              .arg(table, QLatin1String(event));
    }
    // Stops at the first failing statement and leaves the earlier ones in place.
    for (const QString &sql : std::as_const(statements)) {
        QString error;
        if (!execute(db, sql, {}, &error)) {
            qWarning() << sql << error;
            return false;
        }
    }
    return true;
}

void addEngineRows()
{
    QTest::addColumn<Engine>("engine");
    QTest::newRow("sqlite") << Engine::Sqlite;
    QTest::newRow("postgres") << Engine::Postgres;
}

ScratchDatabase::ScratchDatabase(Engine engine) : m_engine(engine)
{
    if (engine == Engine::Sqlite) {
        m_target = ConnectionTarget::sqliteFile(m_dir.filePath(QStringLiteral("server.db")), false);
        m_valid = m_dir.isValid();
        return;
    }
    static int counter = 0;
    // The process id plus a per-process counter, as in lt_4242_1 then lt_4242_2, keeps names apart
    // across concurrent test processes and successive fixtures.
    const QString name = QStringLiteral("lt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    m_target = postgresTarget(name);
    // If the create fails, the object stays invalid and its destructor drops nothing.
    m_valid = postgresAvailable() && adminStatement(QStringLiteral("create database %1 owner sa").arg(name));
}

ScratchDatabase::~ScratchDatabase()
{
    if (m_engine == Engine::Postgres && m_valid) {
        // Connections of the test itself may still be open; drop the database out from under them.
        adminStatement(QStringLiteral("drop database if exists %1 with (force)").arg(m_target.database));
    }
}

QString ScratchDatabase::serverField() const
{
    if (m_engine == Engine::Sqlite)
        return m_target.file;
    // These variables stay set for the whole process after the call.
    qputenv("LANTING_PG_PORT", QByteArray::number(m_target.port));
    qputenv("LANTING_PG_DATABASE", m_target.database.toUtf8());
    return m_target.host;
}

QSqlDatabase ScratchDatabase::open(const QString &connectionName, bool withSchema) const
{
    QString error;
    if (!openConnection(connectionName, m_target, &error))
        qWarning() << "cannot open" << m_target.describe() << error;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (withSchema && db.isOpen() && !schema::ensure(db, &error))
        qWarning() << "schema" << error;
    return db;
}

} // namespace testdb
