#include "data/pagedquerymodel.h"

#include <algorithm>
#include <limits>

namespace {

QString limited(const QString &sql, qint64 limit, qint64 offset)
{
    return sql + QStringLiteral(" limit %1 offset %2").arg(limit).arg(offset);
}

} // namespace

PagedQueryModel::PagedQueryModel(QObject *parent) : QSqlQueryModel(parent) {}

bool PagedQueryModel::open(const QSqlDatabase &db, const Statement &statement, qint64 rowCount, QString *error)
{
    clear();
    // No rows, only the columns, so that the grid can match its fields by name.
    Query columns(db, limited(statement.sql, 0, 0));
    columns.bind(statement.params);
    if (!columns.exec(error))
        return false;
    if (rowCount < 0) {
        const QString counting = QStringLiteral("select count(*) from (%1) counted").arg(statement.sql);
        QString countError;
        const QVariant counted = scalar(db, counting, statement.params, &countError);
        if (!countError.isEmpty()) {
            if (error)
                *error = countError;
            return false;
        }
        rowCount = counted.toLongLong();
    }
    m_db = db;
    m_statement = statement;
    m_order = KeysetOrder(statement.sql, columns.raw().record(), engineOf(db));
    m_rows = int(std::clamp<qint64>(rowCount, 0, std::numeric_limits<int>::max()));
    // Resets the views, which then ask for the rows they show.
    setQuery(columns.take());
    return true;
}

void PagedQueryModel::clear()
{
    m_statement = {};
    m_rows = 0;
    m_pages.clear();
    m_recent.clear();
    m_edges.clear();
    m_order = {};
    m_pagesRead = 0;
    QSqlQueryModel::clear();
}

int PagedQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

bool PagedQueryModel::canFetchMore(const QModelIndex &) const
{
    return false;
}

void PagedQueryModel::fetchMore(const QModelIndex &) {}

QVariant PagedQueryModel::data(const QModelIndex &item, int role) const
{
    if (!item.isValid() || item.row() >= m_rows || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const QList<QSqlRecord> *rows = page(item.row() / m_pageSize);
    const int row = item.row() % m_pageSize;
    if (!rows || row >= rows->size())
        return QVariant();
    return rows->at(row).value(item.column());
}

const QList<QSqlRecord> *PagedQueryModel::page(int number) const
{
    auto found = m_pages.find(number);
    if (found == m_pages.end()) {
        while (m_pages.size() >= m_pagesKept && !m_recent.isEmpty())
            m_pages.remove(m_recent.takeFirst());
        found = m_pages.insert(number, readPage(number));
    } else {
        m_recent.removeOne(number);
    }
    m_recent.append(number);
    return &found.value();
}

QList<QSqlRecord> PagedQueryModel::readPage(int number) const
{
    ++m_pagesRead;
    const int first = number * m_pageSize;
    const int end = qMin(first + m_pageSize, m_rows);
    QList<QSqlRecord> rows;
    rows.reserve(end - first);
    const bool postgres = engineOf(m_db) == Engine::Postgres;
    const Start start = postgres ? startOnServer(first, end) : nearestStart(first, end);
    QVariantMap params = m_statement.params;
    QString sql;
    QSqlRecord before;
    // Far from any known row, PostgreSQL skips the rows along its index of the order's columns alone far faster
    // than whole rows; SQLite skips whole rows faster than it reads the two statements.
    const bool skipKeysFirst = !start.from && start.skipped > m_pageSize && postgres;
    if (skipKeysFirst && readKeysBefore(start, &before))
        sql = m_order.after(before, start.backwards, end - first, 0, &params);
    else if (start.from)
        sql = m_order.after(*start.from, start.backwards, end - first, start.skipped, &params);
    else if (start.backwards)
        sql = m_order.sorted(true, end - first, start.skipped);
    // Skipping rows from the top always works, if slowly: it is the way back when the other one fails.
    if (sql.isEmpty() || !readRows(sql, params, &rows)) {
        rows.clear();
        if (!readRows(limited(m_statement.sql, end - first, first), m_statement.params, &rows))
            return {};
    } else if (start.backwards) {
        std::reverse(rows.begin(), rows.end());
    }
    if (rows.size() == end - first && !rows.isEmpty())
        m_edges.insert(number, {rows.constFirst(), rows.constLast()});
    return rows;
}

PagedQueryModel::Start PagedQueryModel::nearestEnd(int first, int end) const
{
    const qint64 fromBottom = m_rows - end;
    if (m_order.isValid() && fromBottom < first)
        return {true, fromBottom, nullptr};
    return {false, first, nullptr};
}

// Skipping along the index of the order's columns alone from an end is about four times as fast as skipping whole
// rows from a row read before (measured over a million lines): a page in the middle is read from an end, unless
// a row read before is much nearer.
PagedQueryModel::Start PagedQueryModel::startOnServer(int first, int end) const
{
    constexpr qint64 KeysFasterBy = 4;
    const Start nearest = nearestStart(first, end);
    const Start fromEnd = nearestEnd(first, end);
    if (nearest.from && nearest.skipped > m_pageSize && fromEnd.skipped < nearest.skipped * KeysFasterBy)
        return fromEnd;
    return nearest;
}

PagedQueryModel::Start PagedQueryModel::nearestStart(int first, int end) const
{
    Start best = nearestEnd(first, end);
    if (!m_order.isValid())
        return best;
    const auto consider = [&best](bool backwards, qint64 skipped, const QSqlRecord *from) {
        if (skipped < best.skipped)
            best = {backwards, skipped, from};
    };
    const int number = first / m_pageSize;
    auto next = m_edges.upperBound(number);
    if (next != m_edges.cend())
        consider(true, qint64(next.key()) * m_pageSize - end, &next.value().first);
    if (next != m_edges.cbegin()) {
        const auto previous = std::prev(next);
        if (previous.key() < number)
            consider(false, first - (qint64(previous.key()) + 1) * m_pageSize, &previous.value().second);
    }
    return best;
}

bool PagedQueryModel::readKeysBefore(const Start &start, QSqlRecord *row) const
{
    Query query(m_db, m_order.keysAt(start.backwards, start.skipped - 1));
    query.bind(m_statement.params);
    if (!query.exec() || !query.next())
        return false;
    *row = m_order.rowOf(record(), query.raw().record());
    return true;
}

bool PagedQueryModel::readRows(const QString &sql, const QVariantMap &params, QList<QSqlRecord> *rows) const
{
    Query query(m_db, sql);
    query.bind(params);
    // A page that cannot be read (a lost connection) shows empty; the window's next query reports why.
    if (!query.exec())
        return false;
    while (query.next())
        rows->append(query.raw().record());
    return true;
}
