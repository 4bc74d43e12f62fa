#pragma once

#include "data/query.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

// The where clause of a query window, built from constant fragments and bound values only, never from typed
// text. A list and its totals are made from the same conditions, so the totals always cover the rows listed.
class Conditions
{
public:
    // Adds a fragment with its own ":name" placeholders, joined to the others by "and".
    Conditions &add(const QString &fragment, const QVariantMap &values = {});
    // Adds "column >= :name" (and "<=" for until) when the date is valid. Dates are bound as dates, so both
    // bounds are inclusive on either engine.
    Conditions &from(const QString &column, const QString &name, const QDate &date);
    Conditions &until(const QString &column, const QString &name, const QDate &date);
    // Adds the case-blind prefix match of data/query.h (the typed "%" and "_" are plain characters) when the
    // text is not empty.
    Conditions &beginsWith(const QString &column, const QString &text);
    // The same match on any of the columns (a room number or a room name), when the text is not empty.
    Conditions &beginsWithAny(const QStringList &columns, const QString &text);

    // " where a and b", or nothing without conditions.
    QString where() const;
    const QVariantMap &params() const { return m_params; }
    // head + where() + tail, with the bound values.
    Statement statement(const QString &head, const QString &tail = {}) const;

private:
    QStringList m_fragments;
    QVariantMap m_params;
};
