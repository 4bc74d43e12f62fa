/*
 * Collects where-clause fragments together with their bound values. Each adder appends at most one
 * fragment, and where() joins them with "and", so statement() returns the clause and its single
 * parameter map together. All values share that one map, so a placeholder name reused by a later
 * fragment overwrites the earlier value.
 */
#include "data/conditions.h"

Conditions &Conditions::add(const QString &fragment, const QVariantMap &values)
{
    m_fragments << fragment;
    m_params.insert(values);
    return *this;
}

Conditions &Conditions::from(const QString &column, const QString &name, const QDate &date)
{
    if (date.isValid())
        add(QStringLiteral("%1 >= :%2").arg(column, name), {{name, date}});
    return *this;
}

Conditions &Conditions::until(const QString &column, const QString &name, const QDate &date)
{
    if (date.isValid())
        add(QStringLiteral("%1 <= :%2").arg(column, name), {{name, date}});
    return *this;
}

Conditions &Conditions::beginsWith(const QString &column, const QString &text)
{
    if (!text.isEmpty())
        add(::beginsWith(column), {{column, prefixPattern(text)}});
    return *this;
}

Conditions &Conditions::beginsWithAny(const QStringList &columns, const QString &text)
{
    if (text.isEmpty() || columns.isEmpty())
        return *this;
    QStringList matches;
    QVariantMap values;
    for (const QString &column : columns) {
        matches << ::beginsWith(column);
        values.insert(column, prefixPattern(text));
    }
    // With two columns the fragment is "(A or B)"; the brackets keep the alternatives together
    // among the "and"-joined fragments.
    return add(QLatin1Char('(') + matches.join(QStringLiteral(" or ")) + QLatin1Char(')'), values);
}

QString Conditions::where() const
{
    // The leading space lets head end directly on a table name.
    return m_fragments.isEmpty() ? QString() : QStringLiteral(" where ") + m_fragments.join(QStringLiteral(" and "));
}

Statement Conditions::statement(const QString &head, const QString &tail) const
{
    return {head + where() + tail, m_params};
}
