/*
 * readSums runs a totals statement and reads the named columns of its first row as Decimals, in
 * the order given. With no row, each sum is zero. A value outside Decimal's range fails the whole
 * read. QueryMessages wraps a failure reason for display.
 */
#include "reports/querytotals.h"

namespace reports {

std::optional<QList<Decimal>> readSums(const QSqlDatabase &db, const Statement &statement, const QStringList &columns,
                                       QString *error)
{
    Query query(db, statement.sql);
    query.bind(statement.params);
    if (!query.exec(error))
        return std::nullopt;
    const bool found = query.next();
    QList<Decimal> sums;
    for (const QString &column : columns) {
        bool ok = true;
        // Each column is converted with ok, so one unreadable sum abandons every sum read before
        // it.
        sums << (found ? Decimal::fromVariant(query.value(column), &ok) : Decimal());
        if (!ok) {
            if (error)
                *error = QueryMessages::tr("合计超出了可以显示的数值范围！");
            return std::nullopt;
        }
    }
    return sums;
}

QString QueryMessages::failed(const QString &reason)
{
    return tr("查询失败，请检查与服务器的连接后再试。\n%1").arg(reason);
}

} // namespace reports
