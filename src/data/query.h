#pragma once

#include "data/databasefailure.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QVariantMap>

class QSqlQueryModel;

// One statement with named parameters (":name") on a connection. Column names are read without regard
// to case. Errors are returned, never thrown; errorText() tells what went wrong, in Chinese (the driver's text
// goes to the lanting.database log). A statement without parameters runs unprepared, since PostgreSQL cannot
// prepare DDL.
// Outside a transaction a broken server connection is reopened before the statement runs, and a query that
// failed because the connection broke under it runs once more on the reopened one. Inside a transaction a
// broken connection fails the whole transaction; the next action reopens it.
// A statement with parameters is prepared once per connection: the prepared statement is lent to the query while
// it is in use and given back when the query ends or turns to another text, so that two live queries of one text
// never share results.
class Query
{
public:
    explicit Query(const QSqlDatabase &db);
    Query(const QSqlDatabase &db, const QString &sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Query &prepare(const QString &sql);
    Query &bind(const QString &name, const QVariant &value);
    // Every value of the map under its name.
    Query &bind(const QVariantMap &params);
    bool exec();
    // Runs the statement; false with the reason handed to the caller, when it asked for one.
    bool exec(QString *error);
    bool next();
    bool first();

    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    int number(const QString &column) const;
    bool isNull(const QString &column) const;

    QString errorText() const;
    // What kind of failure the last exec() met (None after a success).
    DatabaseFailure failure() const { return m_failure; }
    QSqlQuery &raw() { return m_query; }
    // Hands the executed statement to a grid model.
    QSqlQuery take()
    {
        m_lent = false;
        return std::move(m_query);
    }

private:
    bool run();
    bool borrowPrepared();
    void giveBack();
    void renew(const QSqlDatabase &db);
    QString failureMessage(const QSqlDatabase &db, bool inTransaction, bool broken);
    int columnIndex(const QString &column) const;

    QSqlQuery m_query;
    QString m_connection;
    QString m_sql;
    QList<QPair<QString, QVariant>> m_bindings;
    QString m_error;
    DatabaseFailure m_failure = DatabaseFailure::None;
    bool m_lent = false; // m_query is a prepared statement of the connection's store
    // The result's columns, looked up once per run: the driver builds a whole record on every record() call.
    mutable QSqlRecord m_columns;
    mutable QHash<QString, int> m_columnIndexes;
};

// Drops the statements prepared on the connection; they die with the session that is about to close.
void forgetPreparedStatements(const QString &connectionName);

// Texts are stored as typed; an empty one as an empty text, never as null, so that it reads back and compares
// like any other.
QString notNull(const QString &text);

// The text as a pattern for the beginning of a column, for `like … escape '\'`: the operator's own "%", "_"
// and backslash stand for themselves.
QString prefixPattern(const QString &text);
// "upper(column) like upper(:column) escape '\'". SQLite's like ignores the case of ASCII letters and
// PostgreSQL's does not: both sides in capitals make the two engines agree. Bind prefixPattern(text).
QString beginsWith(const QString &column);

// The first column of the first row, or an invalid QVariant when there is none.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {}, QString *error = nullptr);
// Runs one statement; false with the error text on failure.
bool execute(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {}, QString *error = nullptr);

// A statement with its parameters, kept by a list window so that it can run again ("a search in force stays
// in force").
struct Statement
{
    QString sql;
    QVariantMap params;

    bool isEmpty() const { return sql.isEmpty(); }
};

// Runs the statement into a grid model and reads every row, so that the last row can be made current.
bool openStatement(QSqlQueryModel *model, const QSqlDatabase &db, const Statement &statement, QString *error);

// The statements of one action run in one transaction, on the server or the local connection alike. Rolls back
// unless committed.
// A scope that cannot begin refuses to run anything: until it ends, every statement on its connection fails with
// the reason. A scope opened while another is active on the same connection joins it; only the outermost one
// commits, and an inner scope that ends without committing makes the whole transaction fail (its statements are
// refused from then on, and the outermost commit rolls back and says so).
class Transaction
{
public:
    // Immediate takes the write lock at the start on SQLite (BEGIN IMMEDIATE), so that two workstations sharing
    // a database file queue up instead of failing half way; on PostgreSQL it is an ordinary transaction, whose
    // statements lock the rows they need.
    enum class Mode { Deferred, Immediate };

    explicit Transaction(QSqlDatabase db, Mode mode = Mode::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Began (or joined a sound transaction) and not yet committed.
    bool isActive() const { return m_active; }
    // Why the scope could not begin or commit.
    QString errorText() const { return m_error; }
    // The outermost scope commits; an inner one only reports whether the transaction is still sound.
    bool commit(QString *error = nullptr);

    static bool isActiveOn(const QSqlDatabase &db);
    static bool isImmediateOn(const QSqlDatabase &db);
    // Why statements on the connection are refused at present, or nothing.
    static QString refusalOn(const QString &connectionName);

private:
    bool begin(Mode mode);
    bool fail(QString *error) const;

    QSqlDatabase m_db;
    bool m_outermost = false;
    bool m_active = false;
    QString m_error;
};
