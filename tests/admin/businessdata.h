#pragma once

#include "data/query.h"
#include "data/schema.h"
#include "data/textformat.h"

#include <QMap>
#include <QSqlRecord>
#include <QStringList>

// Rows in every column of every table of a server database, and the rows read back as text, for the tests of
// initialisation, backup and restore.
namespace businessdata {

// A value of the column's type for the row: texts that fit the column (empty in row 3), integers, amounts with
// four decimals and negative ones, dates and times, nulls in row 3.
inline QVariant valueFor(const schema::Table &table, const schema::Column &column, int row)
{
    const bool empty = row == 3;
    switch (column.type) {
    case schema::ColumnType::Autonumber:
        return {};
    case schema::ColumnType::Text:
        if (empty)
            return QStringLiteral("");
        if (column.length > 0 && column.length <= 10)
            return QString::number(500 + row);
        // The row first, so that a short column keeps the texts apart.
        return QStringLiteral("甲%1'%2").arg(row).arg(table.name).left(column.length > 0 ? column.length : 100);
    case schema::ColumnType::Integer:
        return row * 7 - 10;
    case schema::ColumnType::Decimal:
        return empty ? QVariant(QMetaType(QMetaType::QString))
                     : QVariant((row % 2 ? QStringLiteral("-") : QString()) + QStringLiteral("1234567.123") +
                                QString::number(row));
    case schema::ColumnType::Date:
        return empty ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("2024-02-2%1").arg(row));
    case schema::ColumnType::DateTime:
        return QStringLiteral("2024-03-0%1 09:30:1%1").arg(row);
    case schema::ColumnType::Binary:
        // Bytes no text encoding keeps: a zero, a lone 0xff, a byte above 0x7f.
        return empty ? QVariant(QMetaType(QMetaType::QByteArray))
                     : QVariant(QByteArray("\x00\xff\x80", 3) + QByteArray::number(row) + QByteArray(300, char(row)));
    }
    return {};
}

// Four rows a table, the second of them deleted again, so that the keys have a gap.
inline bool seedEveryTable(const QSqlDatabase &db, QString *error)
{
    for (const schema::Table &table : schema::tables()) {
        if (table.name == QLatin1String("lanting_schema"))
            continue;
        QStringList names, marks;
        for (const schema::Column &column : table.columns) {
            if (column.type != schema::ColumnType::Autonumber) {
                names << column.name;
                marks << QLatin1Char(':') + column.name;
            }
        }
        for (int row = 1; row <= 4; ++row) {
            QVariantMap values;
            for (const schema::Column &column : table.columns) {
                if (column.type != schema::ColumnType::Autonumber)
                    values.insert(column.name, valueFor(table, column, row));
            }
            const QString sql = QStringLiteral("insert into %1(%2) values(%3)")
                                    .arg(table.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            if (!execute(db, sql, values, error)) {
                *error = table.name + QStringLiteral(": ") + *error;
                return false;
            }
        }
        const QVariant second = scalar(db, QStringLiteral("select max(iid) from %1").arg(table.name)).toInt() - 2;
        if (!execute(db, QStringLiteral("delete from %1 where iid=:iid").arg(table.name), {{"iid", second}}, error))
            return false;
    }
    return true;
}

inline QString shown(const QVariant &value, schema::ColumnType type)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("∅");
    switch (type) {
    case schema::ColumnType::Decimal:
        return textformat::amount(value);
    case schema::ColumnType::Date:
        return textformat::date(value);
    case schema::ColumnType::DateTime:
        return value.metaType().id() == QMetaType::QDateTime
                   ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                   : value.toString();
    case schema::ColumnType::Binary:
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        return value.toString();
    }
}

// Every row of every table but the version row, in order of entry, one text a row.
inline QMap<QString, QStringList> tableRows(const QSqlDatabase &db)
{
    QMap<QString, QStringList> rows;
    for (const schema::Table &table : schema::tables()) {
        if (table.name == QLatin1String("lanting_schema"))
            continue;
        Query query(db, QStringLiteral("select * from %1 order by iid").arg(table.name));
        if (!query.exec()) {
            rows[table.name] << query.errorText();
            continue;
        }
        QStringList &list = rows[table.name];
        while (query.next()) {
            QStringList values;
            for (const schema::Column &column : table.columns)
                values << shown(query.value(column.name), column.type);
            list << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

} // namespace businessdata
