/*
 * Adds one row to zf_czrzb, but only when a Transaction is active on the connection; otherwise it
 * reports an error naming the action and writes nothing. The row therefore commits or rolls back
 * with the change it records. Text fields go through notNull, and the time is stored as text to
 * the second.
 */
#include "data/audittrail.h"

#include "data/query.h"

bool writeAudit(const QSqlDatabase &db, const AuditEntry &entry, QString *error)
{
    if (!Transaction::isActiveOn(db)) {
        if (error)
            *error = QStringLiteral("操作记录“%1”只能在进行中的事务里写入").arg(entry.action);
        return false;
    }
    return execute(db,
                   QStringLiteral("insert into zf_czrzb(czsj,czy,gzz,czdz,fjbh,zdlsh,xq) "
                                  "values(:czsj,:czy,:gzz,:czdz,:fjbh,:zdlsh,:xq)"),
                   {{QStringLiteral("czsj"), entry.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                    {QStringLiteral("czy"), notNull(entry.operatorCode)},
                    {QStringLiteral("gzz"), notNull(entry.workstation)},
                    {QStringLiteral("czdz"), notNull(entry.action)},
                    {QStringLiteral("fjbh"), notNull(entry.fjbh)},
                    {QStringLiteral("zdlsh"), notNull(entry.zdlsh)},
                    {QStringLiteral("xq"), notNull(entry.details)}},
                   error);
}
