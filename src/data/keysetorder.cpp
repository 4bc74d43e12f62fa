/*
 * Reads the outermost order by of a statement into terms. It leaves m_terms empty, and the object
 * invalid, when any term is not a plain result column. From those terms it writes the statements
 * for paging: sorted skips rows with offset, after continues from a known row's values, and keysAt
 * reads only the order's columns at an offset. rowOf turns what keysAt read into a record that
 * after accepts. orderBy always states nulls first or last, so both engines sort alike and going
 * backwards reverses the order exactly.
 */
#include "data/keysetorder.h"

#include <QRegularExpression>

namespace {

// Where the statement's own (outermost) "order by" begins, or -1: one inside brackets or quotes belongs to a
// subquery or a text.
qsizetype outermostOrderBy(const QString &sql)
{
    // \G anchors the match at the position passed to match(), so only an "order by" starting
    // exactly at i counts.
    static const QRegularExpression orderBy(QStringLiteral("\\Gorder\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    qsizetype found = -1;
    int depth = 0;
    QChar quote;
    // A later top-level match overwrites an earlier one, so the last one wins. A doubled quote
    // inside a text closes and reopens the quote, which leaves the state right.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (i == 0 || !sql.at(i - 1).isLetterOrNumber()) && (c == u'o' || c == u'O') &&
                   orderBy.match(sql, i).hasMatch()) {
            found = i;
        }
    }
    return found;
}

// A name that is missing from the result or appears twice cannot be addressed by name in the
// wrapping subquery, so such a term is refused.
bool onlyOnce(const QSqlRecord &record, const QString &name)
{
    int seen = 0;
    for (int i = 0; i < record.count(); ++i)
        seen += record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return seen == 1;
}

} // namespace

KeysetOrder::KeysetOrder(const QString &sql, const QSqlRecord &record, Engine engine)
{
    // The whole comma piece must match. A function call, an expression or a trailing limit makes
    // the order invalid. For example, "a.fjbh desc" gives expression "a.fjbh", column "fjbh" and
    // descending.
    static const QRegularExpression term(
        QStringLiteral("^\\s*((?:[a-z_][a-z0-9_]*\\.)?([a-z_][a-z0-9_]*))(?:\\s+(asc|desc))?"
                       "(?:\\s+nulls\\s+(first|last))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const qsizetype at = outermostOrderBy(sql);
    if (at < 0)
        return;
    // Drops the words "order" and "by": "order by a, b desc" leaves "a, b desc".
    const QString tail = sql.mid(at).section(QRegularExpression(QStringLiteral("\\s+")), 2);
    QList<Term> terms;
    for (const QString &written : tail.split(u',')) {
        const QRegularExpressionMatch match = term.match(written);
        // Returning here leaves m_base and m_terms empty, because they are only assigned once
        // every term has been read.
        if (!match.hasMatch() || !onlyOnce(record, match.captured(2)))
            return;
        Term t;
        t.expression = match.captured(1);
        t.column = match.captured(2);
        t.field = record.indexOf(t.column);
        t.descending = match.captured(3).compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0;
        // PostgreSQL sorts nulls as the largest values, SQLite as the smallest.
        const bool nullsLargest = engine == Engine::Postgres;
        // Without nulls first or last the engine default applies: PostgreSQL "x desc" gives
        // nullsFirst true, SQLite "x" gives nullsFirst true, and PostgreSQL "x" gives false.
        t.nullsFirst = match.captured(4).isEmpty()
                           ? t.descending == nullsLargest
                           : match.captured(4).compare(QStringLiteral("first"), Qt::CaseInsensitive) == 0;
        terms.append(t);
    }
    // Everything before the order, so sorted() and the subqueries can append their own.
    m_base = sql.left(at);
    m_terms = terms;
}

// backwards flips both the direction and the nulls end. byColumn writes result names, because
// after() and keysAt() wrap m_base as "keyset", where qualifiers like "a." no longer resolve.
QString KeysetOrder::orderBy(bool backwards, bool byColumn) const
{
    QStringList written;
    for (const Term &t : m_terms) {
        written.append(QStringLiteral("%1 %2 nulls %3")
                           .arg(byColumn ? t.column : t.expression,
                                t.descending != backwards ? QStringLiteral("desc") : QStringLiteral("asc"),
                                t.nullsFirst != backwards ? QStringLiteral("first") : QStringLiteral("last")));
    }
    return QStringLiteral(" order by ") + written.join(QStringLiteral(", "));
}

// The written expressions are used here because m_base is not wrapped.
QString KeysetOrder::sorted(bool backwards, qint64 limit, qint64 offset) const
{
    return m_base + orderBy(backwards, false) + QStringLiteral(" limit %1 offset %2").arg(limit).arg(offset);
}

// Builds a lexicographic condition: the first term is later, or the first is equal and the second
// is later, and so on. For ascending, nulls-last a=5, b=9 it gives "(a > :keyset_0 or a is null)
// or (a = :keyset_0 and (b > :keyset_1 or b is null))".
QString KeysetOrder::after(const QSqlRecord &row, bool backwards, qint64 limit, qint64 offset,
                           QVariantMap *params) const
{
    QStringList either; // the row is after the given one on the first term that differs
    QStringList sameSoFar;
    QString bound;
    for (int i = 0; i < m_terms.size(); ++i) {
        const Term &t = m_terms.at(i);
        // An empty statement here makes the caller fall back to skipping rows with offset.
        if (t.field < 0 || t.field >= row.count())
            return {};
        const QVariant value = row.value(t.field);
        const QString key = QStringLiteral("keyset_%1").arg(i);
        const bool descending = t.descending != backwards;
        const bool nullsFirst = t.nullsFirst != backwards;
        QString later;
        // With nulls last, nothing follows a null on this term, so it adds no branch and only its
        // "is null" equality carries on.
        if (value.isNull()) {
            if (nullsFirst)
                later = QStringLiteral("%1 is not null").arg(t.column);
        } else {
            // One parameter per term, shared by the bound, the comparison and the equality.
            params->insert(key, value);
            later =
                QStringLiteral("%1 %2 :%3").arg(t.column, descending ? QStringLiteral("<") : QStringLiteral(">"), key);
            if (!nullsFirst)
                later = QStringLiteral("(%1 or %2 is null)").arg(later, t.column);
        }
        // The first column alone narrows the rows to read, so that the database starts from its index there.
        if (i == 0 && !value.isNull() && nullsFirst)
            bound = QStringLiteral("%1 %2 :%3 and ")
                        .arg(t.column, descending ? QStringLiteral("<=") : QStringLiteral(">="), key);
        if (!later.isEmpty())
            either.append(QStringList(sameSoFar + QStringList{later}).join(QStringLiteral(" and ")));
        sameSoFar.append(value.isNull() ? QStringLiteral("%1 is null").arg(t.column)
                                        : QStringLiteral("%1 = :%2").arg(t.column, key));
    }
    // No branch means nothing can follow the row, for example a single nulls-last term whose value
    // is null, so no rows are returned.
    const QString condition = either.isEmpty() ? QStringLiteral("1 = 0") : either.join(QStringLiteral(") or ("));
    return QStringLiteral("select * from (%1) keyset where %2((%3))%4 limit %5 offset %6")
        .arg(m_base, bound, condition, orderBy(backwards, true))
        .arg(limit)
        .arg(offset);
}

// The columns are selected in term order, which rowOf relies on to pair keys.value(i) with term i.
QString KeysetOrder::keysAt(bool backwards, qint64 offset) const
{
    QStringList columns;
    for (const Term &t : m_terms)
        columns.append(t.column);
    return QStringLiteral("select %1 from (%2) keyset%3 limit 1 offset %4")
        .arg(columns.join(QStringLiteral(", ")), m_base, orderBy(backwards, true))
        .arg(offset);
}

// All other fields stay null; only the term fields matter to after().
QSqlRecord KeysetOrder::rowOf(const QSqlRecord &record, const QSqlRecord &keys) const
{
    QSqlRecord row = record;
    row.clearValues();
    for (int i = 0; i < m_terms.size() && i < keys.count(); ++i)
        row.setValue(m_terms.at(i).field, keys.value(i));
    return row;
}
