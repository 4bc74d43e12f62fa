/*
 * Builds the statement that lists the audit log table's entries for a period, optionally narrowed
 * to one operator and one action, and reads the distinct operators and actions that the log holds.
 * entries is static and needs no connection, since it only builds SQL and parameters. operators
 * and actions share distinct, which runs on the connection given at construction.
 */
#include "admin/audittrailquery.h"

#include "data/textformat.h"

AuditTrailQuery::AuditTrailQuery(QSqlDatabase db) : m_db(std::move(db)) {}

// The upper bound is exclusive and set one day past filter.to, so the whole last day is included:
// for 2024-05-01 to 2024-05-31 the bounds are czsj >= 2024-05-01 and czsj < 2024-06-01.
Statement AuditTrailQuery::entries(const AuditFilter &filter)
{
    // Times are compared as "yyyy-mm-dd hh:mm:ss" text on SQLite and as timestamps on PostgreSQL; the day after
    // the last one bounds the period on both.
    Statement statement{QStringLiteral("select * from zf_czrzb where czsj >= :from and czsj < :until"),
                        {{QStringLiteral("from"), textformat::date(filter.from)},
                         {QStringLiteral("until"), textformat::date(filter.to.addDays(1))}}};
    if (!filter.operatorCode.isEmpty()) {
        statement.sql += QStringLiteral(" and czy = :czy");
        statement.params.insert(QStringLiteral("czy"), filter.operatorCode);
    }
    if (!filter.action.isEmpty()) {
        statement.sql += QStringLiteral(" and czdz = :czdz");
        statement.params.insert(QStringLiteral("czdz"), filter.action);
    }
    // iid breaks ties between entries logged at the same second, so their order is the same on
    // every run.
    statement.sql += QStringLiteral(" order by czsj, iid");
    return statement;
}

std::optional<QStringList> AuditTrailQuery::operators(QString *error) const
{
    return distinct(QStringLiteral("czy"), error);
}

std::optional<QStringList> AuditTrailQuery::actions(QString *error) const
{
    return distinct(QStringLiteral("czdz"), error);
}

std::optional<QStringList> AuditTrailQuery::distinct(const QString &column, QString *error) const
{
    // The column name is pasted into the SQL text; the only callers pass the fixed names czy and
    // czdz.
    Query query(m_db, QStringLiteral("select distinct %1 from zf_czrzb order by %1").arg(column));
    if (!query.exec(error))
        return std::nullopt;
    QStringList values;
    while (query.next()) {
        const QString value = query.text(column);
        // Empty values are dropped, so the choice boxes never offer a blank entry.
        if (!value.isEmpty())
            values << value;
    }
    return values;
}
