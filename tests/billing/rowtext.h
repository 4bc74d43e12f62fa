#pragma once

#include "data/query.h"
#include "data/textformat.h"

#include <QStringList>

// "column=value;..." of each row the statement gives, one line a row: dates (columns ending in "rq") as
// "yyyy-mm-dd", numbers in their shortest form, null as "null". A failing statement gives its error.
inline QString rowTexts(const QSqlDatabase &db, const QString &sql, std::initializer_list<const char *> columns)
{
    Query query(db, sql);
    if (!query.exec())
        return query.errorText();
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (const char *name : columns) {
            const QString column = QLatin1String(name);
            const QVariant value = query.value(column);
            values << column + u'=' +
                          (value.isNull()                         ? QStringLiteral("null")
                           : column.endsWith(QLatin1String("rq")) ? textformat::date(value)
                                                                  : textformat::amount(value));
        }
        rows << values.join(u';');
    }
    return rows.join(u'\n');
}
