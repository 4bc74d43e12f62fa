#pragma once

#include "data/query.h"
#include "data/textformat.h"

#include <QStringList>

// Rows written and read back by the query tests.
namespace reportrows {

// Inserts one row: "column=value" pairs; a value "null" is a null, a value of the form yyyy-mm-dd is a date.
inline bool insert(const QSqlDatabase &db, const QString &table, const QStringList &assignments, QString *error)
{
    QStringList columns, names;
    QVariantMap values;
    for (const QString &assignment : assignments) {
        const QString column = assignment.section(u'=', 0, 0);
        const QString text = assignment.section(u'=', 1);
        columns << column;
        names << u':' + column;
        const std::optional<QDate> date = text.size() == 10 ? textformat::parseDate(text) : std::nullopt;
        values.insert(column, text == QLatin1String("null") ? QVariant() : date ? QVariant(*date) : QVariant(text));
    }
    return execute(db, QStringLiteral("insert into %1(%2) values(%3)").arg(table, columns.join(u','), names.join(u',')),
                   values, error);
}

// The given columns of every row the statement finds, "a|b|c", as the operator sees them.
inline QStringList rows(const QSqlDatabase &db, const Statement &statement, const QStringList &columns)
{
    Query query(db, statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        query.bind(it.key(), it.value());
    if (!query.exec())
        return {QStringLiteral("error: ") + query.errorText()};
    QStringList found;
    while (query.next()) {
        QStringList cells;
        for (const QString &column : columns) {
            const QVariant value = query.value(column);
            cells << (value.metaType().id() == QMetaType::QDate ? textformat::date(value) : textformat::amount(value));
        }
        found << cells.join(u'|');
    }
    return found;
}

} // namespace reportrows
