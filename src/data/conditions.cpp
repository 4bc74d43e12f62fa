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

QString Conditions::where() const
{
    return m_fragments.isEmpty() ? QString() : QStringLiteral(" where ") + m_fragments.join(QStringLiteral(" and "));
}

Statement Conditions::statement(const QString &head, const QString &tail) const
{
    return {head + where() + tail, m_params};
}
