#pragma once

#include "data/database.h"
#include "data/query.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Faults at one statement of an action: a trigger that fails the nth row event of a kind on a table (and every
// later one, until cleared), or on PostgreSQL ends the session at that point as a server going away would.
namespace faults {

enum class Kind { Fail, DropConnection };

inline bool run(const QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &sql : statements) {
        QString error;
        if (!execute(db, sql, {}, &error)) {
            qWarning() << "fault injection:" << sql << error;
            return false;
        }
    }
    return true;
}

inline QString triggerName(const QString &table, const QString &event)
{
    return QStringLiteral("lanting_fault_%1_%2").arg(table, event);
}

// event: "insert", "update" or "delete"; nth counts from 1, from now on.
inline bool at(const QSqlDatabase &db, const QString &table, const QString &event, int nth, Kind kind = Kind::Fail)
{
    const QString name = triggerName(table, event);
    if (engineOf(db) == Engine::Postgres) {
        const QString action = kind == Kind::Fail ? QStringLiteral("raise exception 'fault injected'")
                                                  : QStringLiteral("perform pg_terminate_backend(pg_backend_pid())");
        return run(db, {QStringLiteral("drop sequence if exists %1_seq").arg(name),
                        QStringLiteral("create sequence %1_seq").arg(name),
                        QStringLiteral("create or replace function %1() returns trigger language plpgsql as $$ begin "
                                       "if nextval('%1_seq') >= %2 then %3; end if; return null; end $$")
                            .arg(name)
                            .arg(nth)
                            .arg(action),
                        QStringLiteral("create trigger %1 after %2 on %3 for each row execute function %1()")
                            .arg(name, event, table)});
    }
    if (kind != Kind::Fail)
        return false;
    // The counter rolls back with the failed statement, so every event from the nth on fails.
    return run(db, {QStringLiteral("create table if not exists lanting_fault_count (name text, n integer)"),
                    QStringLiteral("delete from lanting_fault_count where name = '%1'").arg(name),
                    QStringLiteral("insert into lanting_fault_count values ('%1', 0)").arg(name),
                    QStringLiteral("create trigger %1 after %2 on %3 begin "
                                   "update lanting_fault_count set n = n + 1 where name = '%1'; "
                                   "select raise(abort, 'fault injected') where "
                                   "(select n from lanting_fault_count where name = '%1') >= %4; end")
                        .arg(name, event, table)
                        .arg(nth)});
}

// Removes the faults of the table and the commit refusals of testdb::refuseCommits.
inline bool clear(const QSqlDatabase &db, const QString &table)
{
    QStringList statements;
    const bool pg = engineOf(db) == Engine::Postgres;
    for (const char *event : {"insert", "update", "delete"}) {
        const QString name = triggerName(table, QLatin1String(event));
        statements << (pg ? QStringLiteral("drop trigger if exists %1 on %2").arg(name, table)
                          : QStringLiteral("drop trigger if exists %1").arg(name));
        if (!pg)
            statements
                << QStringLiteral("drop trigger if exists lanting_refuse_%1_%2").arg(table, QLatin1String(event));
    }
    if (pg)
        statements << QStringLiteral("drop trigger if exists lanting_refuse_commit on %1").arg(table);
    return run(db, statements);
}

} // namespace faults
