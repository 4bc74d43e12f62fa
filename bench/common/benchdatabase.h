#pragma once

// A server database for a benchmark: a database of its own on the PostgreSQL server named by LANTING_TEST_PG_PORT
// (as ./test starts one; dropped afterwards), else a SQLite file in a temporary folder. Header only.
#include "data/database.h"
#include "data/query.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace benchsupport {

class BenchDatabase
{
public:
    explicit BenchDatabase(const QString &connectionName) : m_name(connectionName)
    {
        bool portGiven = false;
        const int port = qEnvironmentVariableIntValue("LANTING_TEST_PG_PORT", &portGiven);
        if (portGiven && port > 0) {
            m_target.engine = Engine::Postgres;
            m_target.host = QStringLiteral("127.0.0.1");
            m_target.port = port;
            m_target.database = QStringLiteral("lt_bench_%1").arg(QCoreApplication::applicationPid());
            if (!admin(QStringLiteral("create database %1 owner sa").arg(m_target.database)))
                return;
        } else {
            m_target = ConnectionTarget::sqliteFile(m_dir.filePath(QStringLiteral("server.db")), false);
        }
        QString error;
        m_ready = openConnection(m_name, m_target, &error) && schema::ensure(db(), &error);
        if (!m_ready)
            qWarning() << "bench database:" << error;
        else if (m_target.engine == Engine::Postgres)
            m_serverLog = findServerLog();
    }
    ~BenchDatabase()
    {
        closeConnection(m_name);
        if (m_target.engine == Engine::Postgres)
            admin(QStringLiteral("drop database if exists %1 with (force)").arg(m_target.database));
    }
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    bool isReady() const { return m_ready; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    Engine engine() const { return m_target.engine; }
    const char *engineName() const { return m_target.engine == Engine::Postgres ? "PostgreSQL" : "SQLite"; }

    // count settled lines over rooms R0001 to R<rooms>, four to a document, dated over the last 400 days, every
    // eighth an electricity line. Room R0001 gets `firstRoomLines` of them on top. On PostgreSQL the tables are then
    // vacuumed and analysed, as a restore leaves them and autovacuum would later.
    bool fillSettledLines(int count, int rooms, int firstRoomLines, QString *error) const
    {
        const bool pg = engine() == Engine::Postgres;
        const QString numbers = pg ? QStringLiteral("generate_series(0, cast(:last as integer)) as n")
                                   : QStringLiteral("(with recursive s(n) as (select 0 union all select n + 1 from s "
                                                    "where n < :last) select n from s)");
        const QString room = pg ? QStringLiteral("'R' || lpad(cast(%1 as text), 4, '0')")
                                : QStringLiteral("'R' || substr('0000' || (%1), -4, 4)");
        const QString day = pg ? QStringLiteral("current_date - cast(n % 400 as integer)")
                               : QStringLiteral("date('now', '-' || (n % 400) || ' days')");
        const QString lines =
            QStringLiteral(
                "insert into zf_fjsfmxb(zdlsh,sgdh,fjbh,fjmc,fjlx,sflx,fymc,scdbsl,bcdbsl,scsbsl,bcsbsl,sl,dj,"
                "ysfje,zkje,ssje,czy,jzrq,sfrq,nf,yf,fkiid,fkxm) "
                "select 'SF' || (100000000 + n / 4), '', %1, '东区', '单间', "
                "case when n % 8 = 0 then '电费' else '房租租金' end, "
                "case when n % 8 = 0 then '电费' else '房租租金' end, 0, n % 1000, 0, 0, 1, 120.5, 120.5, 0, "
                "120.5, 'admin', %2, %2, 2024, n % 12 + 1, 7, '张三' from %3")
                .arg(QStringLiteral("%1"), day, numbers);
        const QString documents =
            QStringLiteral(
                "insert into zf_fjsfhzb(zdlsh,sgdh,fjbh,fjmc,fjlx,ysfje,zkje,ssje,czy,jzrq,nf,yf,fkxm,fkiid) "
                "select 'SF' || (100000000 + n), '', %1, '东区', '单间', 482, 0, 482, 'admin', %2, 2024, "
                "n % 12 + 1, '张三', 7 from %3")
                .arg(room.arg(QStringLiteral("n % %1 + 1").arg(rooms)), day, numbers);
        Transaction transaction(db());
        return execute(db(), lines.arg(room.arg(QStringLiteral("n / 4 % %1 + 1").arg(rooms))), {{"last", count - 1}},
                       error) &&
               execute(db(), documents, {{"last", count / 4 - 1}}, error) &&
               (firstRoomLines == 0 ||
                execute(db(), lines.arg(QStringLiteral("'R0001'")), {{"last", firstRoomLines - 1}}, error)) &&
               transaction.commit(error) && (!pg || execute(db(), QStringLiteral("vacuum analyze"), {}, error));
    }

    // The server's own time, in milliseconds, for the statements of this connection so far: the durations the
    // server logs for them (log_min_duration_statement = 0 on this session), read back from its log file. -1 where
    // it cannot be read (SQLite, or a server whose log the session cannot read). A figure is the difference of two
    // readings around the work; the readings themselves are left out.
    double serverMs() const
    {
        if (m_serverLog.isEmpty())
            return -1;
        const QVariant size = scalar(db(), QStringLiteral("select (pg_stat_file(:f)).size"), {{"f", m_serverLog}});
        if (!size.isValid())
            return -1;
        const qint64 end = size.toLongLong();
        if (end > m_logOffset) {
            const QString text = scalar(db(), QStringLiteral("select pg_read_file(:f, :o, :n)"),
                                        {{"f", m_serverLog}, {"o", m_logOffset}, {"n", end - m_logOffset}})
                                     .toString();
            m_logOffset = end;
            static const QRegularExpression duration(QStringLiteral("duration: ([0-9.]+) ms"));
            const QString ours = QStringLiteral("[%1]").arg(m_backend);
            for (const QString &line : text.split(QLatin1Char('\n'))) {
                if (!line.contains(ours) || line.contains(QLatin1String("pg_read_file")) ||
                    line.contains(QLatin1String("pg_stat_file")))
                    continue;
                const QRegularExpressionMatch match = duration.match(line);
                if (match.hasMatch())
                    m_loggedMs += match.captured(1).toDouble();
            }
        }
        return m_loggedMs;
    }

private:
    // The server's log file (the logging collector's, else server.log in its data folder as scripts/pg.sh starts
    // it), with every statement of this session logged from now on; empty when there is none to read.
    QString findServerLog()
    {
        const QString file =
            scalar(db(), QStringLiteral("select coalesce(pg_current_logfile(), 'server.log')")).toString();
        const QVariant size = scalar(db(), QStringLiteral("select (pg_stat_file(:f, true)).size"), {{"f", file}});
        if (!size.isValid() || size.isNull() || !execute(db(), QStringLiteral("set log_min_duration_statement = 0")))
            return {};
        m_backend = scalar(db(), QStringLiteral("select pg_backend_pid()")).toInt();
        m_logOffset = size.toLongLong();
        return file;
    }

    bool admin(const QString &sql) const
    {
        ConnectionTarget postgres = m_target;
        postgres.database = QStringLiteral("postgres");
        const QString name = m_name + QStringLiteral("_admin");
        QString error;
        const bool ok =
            openConnection(name, postgres, &error) && execute(QSqlDatabase::database(name, false), sql, {}, &error);
        closeConnection(name);
        if (!ok)
            qWarning() << sql << error;
        return ok;
    }

    QString m_name;
    QTemporaryDir m_dir;
    ConnectionTarget m_target;
    bool m_ready = false;
    QString m_serverLog;
    int m_backend = 0;
    mutable qint64 m_logOffset = 0;
    mutable double m_loggedMs = 0;
};

// Puts the server's own time per iteration beside a benchmark's figure, and its ratio to the figure.
class ServerTimer
{
public:
    explicit ServerTimer(const BenchDatabase &server) : m_server(server) {}
    // Around the timed part of one iteration (outside the timed part: each reading is a statement of its own).
    void start() { m_started = m_server.serverMs(); }
    void stop()
    {
        const double now = m_server.serverMs();
        if (m_started >= 0 && now >= 0)
            m_totalMs += now - m_started;
        else
            m_readable = false;
    }
    void report(benchmark::State &state) const
    {
        if (!m_readable || state.iterations() == 0)
            return;
        state.counters["server_ms"] = m_totalMs / double(state.iterations());
    }

private:
    const BenchDatabase &m_server;
    double m_started = -1;
    double m_totalMs = 0;
    bool m_readable = true;
};

// The workstation's own SQLite file of pending lines, set up as the program sets it up.
class WorkstationFile
{
public:
    explicit WorkstationFile(const QString &connectionName) : m_name(connectionName)
    {
        QString error;
        m_ready =
            openConnection(m_name, ConnectionTarget::sqliteFile(m_dir.filePath(QStringLiteral("local.db")), false),
                           &error) &&
            schema::ensure(db(), &error) && useWriteAheadLog(db(), &error);
        if (!m_ready)
            qWarning() << "workstation file:" << error;
    }
    ~WorkstationFile() { closeConnection(m_name); }
    WorkstationFile(const WorkstationFile &) = delete;
    WorkstationFile &operator=(const WorkstationFile &) = delete;

    bool isReady() const { return m_ready; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    QTemporaryDir m_dir;
    bool m_ready = false;
};

} // namespace benchsupport
