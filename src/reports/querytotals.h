#pragma once

#include "data/conditions.h"
#include "data/decimal.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace reports {

// The sums a query window shows under its list, read from one statement with the list's own conditions, in
// the order of the columns named. A sum over no rows is 0. Nothing, with the reason, when the statement fails.
std::optional<QList<Decimal>> readSums(const QSqlDatabase &db, const Statement &statement, const QStringList &columns,
                                       QString *error = nullptr);

struct QueryMessages
{
    Q_DECLARE_TR_FUNCTIONS(QueryMessages)
public:
    // A query that could not run (the server went away): the list and its totals are emptied.
    static QString failed(const QString &reason);
};

} // namespace reports
