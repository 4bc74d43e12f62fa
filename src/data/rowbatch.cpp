/*
 * Inserts rows in batches, one multi-row statement per batch, so each statement stays within the
 * parameter limit.
 */
#include "data/rowbatch.h"

#include "data/query.h"

namespace {
constexpr qsizetype MostParameters = 999;
} // namespace

bool insertRows(const QSqlDatabase &db, const schema::RowColumns &target, const QList<QVariantList> &rows,
                QString *error)
{
    const qsizetype columns = target.columns.size();
    // Rows per statement: with 23 columns, 999 / 23 = 43. Zero columns counts as one, and each
    // batch holds at least one row.
    const qsizetype batch = std::max<qsizetype>(1, MostParameters / std::max<qsizetype>(1, columns));
    for (qsizetype first = 0; first < rows.size(); first += batch) {
        const qsizetype count = std::min(batch, rows.size() - first);
        Query insert(db, target.insertRowsStatement(count));
        for (qsizetype row = 0; row < count; ++row) {
            const QVariantList &values = rows.at(first + row);
            Q_ASSERT(values.size() == columns);
            // Each parameter name ends in the row's index within the batch, matching the
            // placeholders that insertRowsStatement writes.
            const QString suffix = QString::number(row);
            for (qsizetype column = 0; column < columns; ++column)
                insert.bind(target.columns.at(column) + suffix, values.value(column));
        }
        if (!insert.exec(error))
            return false;
    }
    return true;
}
