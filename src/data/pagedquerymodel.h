#pragma once

#include "data/keysetorder.h"
#include "data/query.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlQueryModel>
#include <QSqlRecord>

// A result list that may run to millions of rows: the row count comes from SQL, and the rows are read a page at
// a time when the grid first shows them. Only the most recently used pages stay in memory, so neither the window
// nor the client library of the database ever holds the whole result. The statement must have a total order
// (end its "order by" with a unique column), or pages could overlap.
// A page is read from the nearest row whose order values are known: the first or last row of the list, or the
// edge of a page read before, so that a jump to the end or a scroll back from there never skips a million rows.
class PagedQueryModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    static constexpr int DefaultPageSize = 256;
    static constexpr int DefaultPagesKept = 32;

    explicit PagedQueryModel(QObject *parent = nullptr);

    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    void setPagesKept(int pages) { m_pagesKept = qMax(1, pages); }

    // Runs the statement for its columns and shows rowCount rows (counted by the caller with the same
    // conditions); counts them itself when rowCount is negative. False with the reason when a statement fails;
    // the model is empty then.
    bool open(const QSqlDatabase &db, const Statement &statement, qint64 rowCount, QString *error);
    void clear() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &item, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

    // The pages in memory now, and how many were read since open(); for tests and benchmarks.
    int pagesInMemory() const { return int(m_pages.size()); }
    int pagesRead() const { return m_pagesRead; }
    // Whether pages start from rows already read (the statement's order is understood), not by skipping rows.
    bool readsByKeys() const { return m_order.isValid(); }

private:
    // Where a page is read from: the first or last row of the list, or a row already read.
    struct Start
    {
        bool backwards = false;
        qint64 skipped = 0;
        const QSqlRecord *from = nullptr;
    };

    const QList<QSqlRecord> *page(int number) const;
    QList<QSqlRecord> readPage(int number) const;
    Start nearestStart(int first, int end) const;
    // The nearer end of the list; only forwards from the top when the order is not understood.
    Start nearestEnd(int first, int end) const;
    // Where PostgreSQL reads the page from fastest.
    Start startOnServer(int first, int end) const;
    // The order's columns of the row next to the page on the side it is read from.
    bool readKeysBefore(const Start &start, QSqlRecord *row) const;
    bool readRows(const QString &sql, const QVariantMap &params, QList<QSqlRecord> *rows) const;

    QSqlDatabase m_db;
    Statement m_statement;
    int m_rows = 0;
    int m_pageSize = DefaultPageSize;
    int m_pagesKept = DefaultPagesKept;
    mutable QHash<int, QList<QSqlRecord>> m_pages;
    mutable QList<int> m_recent; // page numbers, most recently used last
    KeysetOrder m_order;
    // The first and last rows of every page read, kept after the page is let go.
    mutable QMap<int, std::pair<QSqlRecord, QSqlRecord>> m_edges;
    mutable int m_pagesRead = 0;
};
