#pragma once

#include "data/database.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

// The trailing "order by" of a list's statement, read so that a page can start right after (or end right
// before) a row already read: "where the order's columns come after these values", which a database answers
// from its index, instead of skipping a million rows with "offset". Only orders of plain columns that the
// statement also returns are understood; anything else leaves the order invalid and the caller skips rows.
class KeysetOrder
{
public:
    struct Term
    {
        QString expression; // as written in the statement, maybe qualified ("a.fjbh")
        QString column;     // its name in the result
        int field = -1;     // its place in the result's record
        bool descending = false;
        bool nullsFirst = false;
    };

    KeysetOrder() = default;
    // Reads the order of sql, whose result has the fields of record, as the engine sorts it (the engines put
    // nulls at different ends unless the statement says where).
    KeysetOrder(const QString &sql, const QSqlRecord &record, Engine engine);

    bool isValid() const { return !m_terms.isEmpty(); }
    const QList<Term> &terms() const { return m_terms; }

    // The statement without its order, sorted forwards or backwards; rows of it past offset, at most limit.
    QString sorted(bool backwards, qint64 limit, qint64 offset) const;
    // The rows that come after (backwards: before) the row with the given values, sorted that way, past offset;
    // params gets the values under names of its own. Empty when a value is missing.
    QString after(const QSqlRecord &row, bool backwards, qint64 limit, qint64 offset, QVariantMap *params) const;

    // Only the order's columns of the row past offset (sorted forwards or backwards): reads far less than the whole
    // rows, so that a page deep in the middle starts from there.
    QString keysAt(bool backwards, qint64 offset) const;
    // A row of record's fields with the order's columns of keys (as read by keysAt()) in their places.
    QSqlRecord rowOf(const QSqlRecord &record, const QSqlRecord &keys) const;

private:
    QString orderBy(bool backwards, bool byColumn) const;

    QString m_base;
    QList<Term> m_terms;
};
