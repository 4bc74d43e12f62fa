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
    Query query(m_db, limited(m_statement.sql, m_pageSize, qint64(number) * m_pageSize));
    query.bind(m_statement.params);
    QList<QSqlRecord> rows;
    // A page that cannot be read (a lost connection) shows empty; the window's next query reports why.
    if (!query.exec())
        return rows;
    rows.reserve(m_pageSize);
    while (query.next())
        rows.append(query.raw().record());
    return rows;
}
