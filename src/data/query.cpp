#include "data/query.h"

#include "data/database.h"
#include "data/restorelock.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <utility>

Query::Query(const QSqlDatabase &db) : m_query(db), m_connection(db.connectionName()) {}

Query::Query(const QSqlDatabase &db, const QString &sql) : m_query(db), m_connection(db.connectionName())
{
    prepare(sql);
}

Query::~Query()
{
    giveBack();
}

Query &Query::prepare(const QString &sql)
{
    if (sql != m_sql)
        giveBack();
    m_error.clear();
    m_sql = sql;
    m_bindings.clear();
    return *this;
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    m_bindings.append({name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, value});
    return *this;
}

Query &Query::bind(const QVariantMap &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        bind(it.key(), it.value());
    return *this;
}

namespace {
bool transactionOpenOn(const QString &connectionName);
void failTransactionOn(const QString &connectionName, const QString &reason);

// A statement that changes nothing can run again when the connection broke under it; one that writes may
// have been carried out before the reply was lost.
bool isRepeatable(const QString &sql)
{
    const QString text = sql.trimmed();
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isLetter())
        ++end;
    const QString start = text.left(end).toLower();
    return start == QLatin1String("select") || start == QLatin1String("show") || start == QLatin1String("set");
}
} // namespace

namespace {

// The prepared statements of each connection not in use at present, by text and reading mode. A connection is used
// by one thread at a time; the lock guards the table, never a database call, and statements are destroyed outside
// it (destroying one may talk to the server).
struct PreparedStore
{
    QPointer<QSqlDriver> driver; // a connection removed and added again under the same name has another driver
    QHash<QString, QList<QSqlQuery>> idle;
    qsizetype count = 0;
};

// Enough for every fixed statement of the program; texts built from search conditions can be many, and a store
// that grows past this starts again.
constexpr qsizetype MostPreparedTexts = 256;
constexpr qsizetype MostCopiesOfText = 4;

QMutex s_preparedLock;
QHash<QString, PreparedStore> s_prepared;

QString preparedKey(const QSqlQuery &query, const QString &sql)
{
    return QStringLiteral("%1%2:").arg(query.isForwardOnly() ? 1 : 0).arg(int(query.numericalPrecisionPolicy())) + sql;
}

// A store kept for another driver or a connection that is closed holds statements of a session that is gone.
bool storeIsCurrent(const PreparedStore &store, const QSqlDatabase &db)
{
    return store.driver && store.driver == db.driver() && db.isOpen();
}

std::optional<QSqlQuery> takePrepared(const QSqlDatabase &db, const QString &key)
{
    QHash<QString, QList<QSqlQuery>> stale;
    std::optional<QSqlQuery> found;
    {
        const QMutexLocker locker(&s_preparedLock);
        const auto store = s_prepared.find(db.connectionName());
        if (store == s_prepared.end())
            return std::nullopt;
        if (!storeIsCurrent(*store, db)) {
            stale = std::move(store->idle);
            s_prepared.erase(store);
        } else if (const auto copies = store->idle.find(key); copies != store->idle.end() && !copies->isEmpty()) {
            found = copies->takeLast();
            --store->count;
        }
    }
    return found;
}

void givePrepared(const QSqlDatabase &db, const QString &key, QSqlQuery &&query)
{
    // Ends the reading: on SQLite an unfinished statement holds the file's read lock.
    query.finish();
    QHash<QString, QList<QSqlQuery>> dropped;
    QSqlQuery unwanted;
    const QMutexLocker locker(&s_preparedLock);
    PreparedStore &store = s_prepared[db.connectionName()];
    if (!storeIsCurrent(store, db)) {
        dropped = std::move(store.idle);
        store = PreparedStore{db.driver(), {}, 0};
        if (!db.isOpen()) {
            unwanted = std::move(query);
            return;
        }
    }
    if (store.idle.size() >= MostPreparedTexts && !store.idle.contains(key)) {
        dropped = std::move(store.idle);
        store.idle.clear();
        store.count = 0;
    }
    QList<QSqlQuery> &copies = store.idle[key];
    if (copies.size() >= MostCopiesOfText) {
        unwanted = std::move(query);
        return;
    }
    copies.append(std::move(query));
    ++store.count;
}

// Values left from an earlier run would stand in for parameters this one does not bind.
void clearBoundValues(QSqlQuery &query)
{
    const qsizetype count = query.boundValues().size();
    for (qsizetype i = 0; i < count; ++i)
        query.bindValue(int(i), QVariant());
}

} // namespace

void forgetPreparedStatements(const QString &connectionName)
{
    QHash<QString, QList<QSqlQuery>> dropped;
    const QMutexLocker locker(&s_preparedLock);
    const auto store = s_prepared.find(connectionName);
    if (store == s_prepared.end())
        return;
    dropped = std::move(store->idle);
    s_prepared.erase(store);
    // The statements are destroyed after the lock is released (destruction runs in reverse order of declaration).
}

// Takes the connection's prepared statement for the text, or prepares one.
bool Query::borrowPrepared()
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QString key = preparedKey(m_query, m_sql);
    // Only a server round trip is worth keeping; SQLite prepares in memory.
    if (std::optional<QSqlQuery> prepared = engineOf(db) == Engine::Postgres ? takePrepared(db, key) : std::nullopt) {
        m_query = std::move(*prepared);
        clearBoundValues(m_query);
        m_lent = true;
        return true;
    }
    QSqlQuery fresh(db);
    fresh.setForwardOnly(m_query.isForwardOnly());
    fresh.setNumericalPrecisionPolicy(m_query.numericalPrecisionPolicy());
    m_query = std::move(fresh);
    m_lent = m_query.prepare(m_sql);
    return m_lent;
}

// The statement goes back to the connection's store, unless its last run failed (it may belong to a session that
// is gone, or be the cause).
void Query::giveBack()
{
    if (!m_lent)
        return;
    m_lent = false;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery blank(db);
    blank.setForwardOnly(m_query.isForwardOnly());
    blank.setNumericalPrecisionPolicy(m_query.numericalPrecisionPolicy());
    const QString key = preparedKey(m_query, m_sql);
    if (m_query.lastError().isValid() || engineOf(db) != Engine::Postgres) {
        m_query = std::move(blank);
        return;
    }
    QSqlQuery lent = std::exchange(m_query, std::move(blank));
    givePrepared(db, key, std::move(lent));
}

bool Query::run()
{
    m_columns.clear();
    m_columnIndexes.clear();
    if (m_bindings.isEmpty()) {
        giveBack();
        return m_query.exec(m_sql);
    }
    const bool reused = m_lent;
    if (!m_lent && !borrowPrepared())
        return false;
    if (reused)
        clearBoundValues(m_query);
    for (const auto &binding : std::as_const(m_bindings))
        m_query.bindValue(binding.first, binding.second);
    if (m_query.exec())
        return true;
    // A statement that failed is not lent again; the next run prepares afresh.
    m_lent = false;
    return false;
}

// A statement of the reopened connection, read as the old one was.
void Query::renew(const QSqlDatabase &db)
{
    m_lent = false;
    const bool forwardOnly = m_query.isForwardOnly();
    const QSql::NumericalPrecisionPolicy policy = m_query.numericalPrecisionPolicy();
    m_query = QSqlQuery(db);
    m_query.setForwardOnly(forwardOnly);
    m_query.setNumericalPrecisionPolicy(policy);
}

bool Query::exec()
{
    m_failure = DatabaseFailure::None;
    m_error = Transaction::refusalOn(m_connection);
    if (!m_error.isEmpty()) {
        m_failure = DatabaseFailure::Unknown;
        return false;
    }
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const bool inTransaction = transactionOpenOn(m_connection);
    if (!inTransaction && connectionBroken(db)) {
        if (!reopenConnection(db, &m_error)) {
            m_failure = DatabaseFailure::ConnectionLost;
            return false;
        }
        renew(db);
    }
    if (run())
        return true;
    bool broken = connectionBroken(db);
    m_failure = classifyFailure(m_query.lastError(), engineOf(db), broken);
    if (m_failure == DatabaseFailure::ConnectionLost && !inTransaction && isRepeatable(m_sql)) {
        QString reason;
        if (!reopenConnection(db, &reason)) {
            m_error = reason;
            return false;
        }
        renew(db);
        if (run()) {
            m_failure = DatabaseFailure::None;
            return true;
        }
        broken = connectionBroken(db);
        m_failure = classifyFailure(m_query.lastError(), engineOf(db), broken);
    }
    m_error = failureMessage(db, inTransaction, broken);
    return false;
}

QString Query::failureMessage(const QSqlDatabase &db, bool inTransaction, bool broken)
{
    QString sentence = describeFailure(m_query.lastError(), engineOf(db), broken);
    // A wait that ran out because a restore holds the tables: the operator waits for the restore, not for a room.
    if ((m_failure == DatabaseFailure::LockTimeout || m_failure == DatabaseFailure::StatementTimeout) &&
        restoreRunning(db)) {
        m_failure = DatabaseFailure::RestoreRunning;
        sentence = failureSentence(m_failure);
    }
    if (inTransaction && m_failure == DatabaseFailure::ConnectionLost) {
        // Nothing more of the action can reach the server; its scope ends with everything undone.
        failTransactionOn(m_connection, connectionLostMessage());
        return connectionLostMessage();
    }
    if (inTransaction)
        return withOutcome(sentence, Outcome::NothingSaved);
    if (isRepeatable(m_sql))
        return withOutcome(sentence, Outcome::Read);
    return withOutcome(sentence,
                       m_failure == DatabaseFailure::ConnectionLost ? Outcome::MaybeSaved : Outcome::NothingSaved);
}

bool Query::exec(QString *error)
{
    if (exec())
        return true;
    if (error)
        *error = m_error;
    return false;
}

bool Query::next()
{
    return m_query.next();
}

bool Query::first()
{
    return m_query.first();
}

int Query::columnIndex(const QString &column) const
{
    const auto known = m_columnIndexes.constFind(column);
    if (known != m_columnIndexes.cend())
        return *known;
    if (m_columns.isEmpty())
        m_columns = m_query.record();
    // QSqlRecord::indexOf matches field names without regard to case.
    const int index = m_columns.indexOf(column);
    m_columnIndexes.insert(column, index);
    return index;
}

QVariant Query::value(const QString &column) const
{
    const int index = columnIndex(column);
    return index < 0 ? QVariant() : m_query.value(index);
}

QString Query::text(const QString &column) const
{
    return value(column).toString();
}

int Query::number(const QString &column) const
{
    return value(column).toInt();
}

bool Query::isNull(const QString &column) const
{
    const QVariant v = value(column);
    return !v.isValid() || v.isNull();
}

QString Query::errorText() const
{
    return m_error;
}

QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params, QString *error)
{
    Query query(db, sql);
    query.bind(params);
    if (!query.exec(error))
        return {};
    if (!query.next())
        return {};
    return query.raw().value(0);
}

bool execute(const QSqlDatabase &db, const QString &sql, const QVariantMap &params, QString *error)
{
    Query query(db, sql);
    query.bind(params);
    return query.exec(error);
}

namespace {

// The transaction open on each connection, shared by its nested scopes. A connection is used by one thread at a
// time; the lock guards the table, never a database call.
struct OpenTransaction
{
    int scopes = 0;
    bool immediate = false;
    QString failure; // set when the transaction could not begin or an inner scope failed
};

QMutex s_openLock;
QHash<QString, OpenTransaction> s_open;

template <typename Function> auto withOpen(const QString &connectionName, Function function)
{
    const QMutexLocker locker(&s_openLock);
    const auto it = s_open.find(connectionName);
    return function(it == s_open.end() ? nullptr : &it.value());
}

bool transactionOpenOn(const QString &connectionName)
{
    return withOpen(connectionName, [](OpenTransaction *open) { return open != nullptr; });
}

void failTransactionOn(const QString &connectionName, const QString &reason)
{
    withOpen(connectionName, [&reason](OpenTransaction *open) {
        if (open && open->failure.isEmpty())
            open->failure = reason;
    });
}

QString beginFailure(const QString &reason)
{
    return QStringLiteral("无法开始数据库事务：%1").arg(withOutcome(reason, Outcome::NothingSaved));
}

} // namespace

Transaction::Transaction(QSqlDatabase db, Mode mode) : m_db(std::move(db))
{
    const QString name = m_db.connectionName();
    const bool joined = withOpen(name, [&](OpenTransaction *open) {
        if (!open)
            return false;
        ++open->scopes;
        if (open->failure.isEmpty() && mode == Mode::Immediate && !open->immediate && engineOf(m_db) == Engine::Sqlite)
            open->failure = QStringLiteral("内层操作需要立即开始的事务，外层事务却不是");
        m_error = open->failure;
        return true;
    });
    if (joined) {
        m_active = m_error.isEmpty();
        return;
    }
    m_outermost = true;
    m_active = begin(mode);
    const QMutexLocker locker(&s_openLock);
    s_open.insert(name, {1, mode == Mode::Immediate, m_error});
}

// Starts the transaction on the server; the error when it could not.
static QSqlError startTransaction(QSqlDatabase &db, Transaction::Mode mode)
{
    if (mode == Transaction::Mode::Immediate && engineOf(db) == Engine::Sqlite) {
        QSqlQuery begin(db);
        return begin.exec(QStringLiteral("BEGIN IMMEDIATE")) ? QSqlError() : begin.lastError();
    }
    return db.transaction() ? QSqlError() : db.lastError();
}

bool Transaction::begin(Mode mode)
{
    // Beginning is outside any transaction: a broken connection is reopened first, and a begin that finds the
    // connection broken (which nothing had noticed yet) is repeated once on a reopened one.
    QString reason;
    if (!ensureConnected(m_db, &reason)) {
        m_error = beginFailure(reason);
        return false;
    }
    QSqlError error = startTransaction(m_db, mode);
    if (!error.isValid())
        return true;
    bool broken = connectionBroken(m_db);
    if (classifyFailure(error, engineOf(m_db), broken) == DatabaseFailure::ConnectionLost) {
        if (!reopenConnection(m_db, &reason)) {
            m_error = beginFailure(reason);
            return false;
        }
        error = startTransaction(m_db, mode);
        if (!error.isValid())
            return true;
        broken = connectionBroken(m_db);
    }
    m_error = beginFailure(describeFailure(error, engineOf(m_db), broken));
    return false;
}

Transaction::~Transaction()
{
    const QString name = m_db.connectionName();
    if (!m_outermost) {
        withOpen(name, [this](OpenTransaction *open) {
            if (!open)
                return;
            --open->scopes;
            if (m_active && open->failure.isEmpty())
                open->failure = QStringLiteral("操作中的一步没有完成，全部修改已撤销");
        });
        return;
    }
    if (m_active)
        m_db.rollback();
    const QMutexLocker locker(&s_openLock);
    s_open.remove(name);
}

bool Transaction::fail(QString *error) const
{
    if (error)
        *error = m_error;
    return false;
}

bool Transaction::commit(QString *error)
{
    if (!m_active) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("事务已经结束");
        return fail(error);
    }
    const QString name = m_db.connectionName();
    const auto [scopes, failure] = withOpen(name, [](OpenTransaction *open) {
        return open ? std::pair(open->scopes, open->failure) : std::pair(0, QString());
    });
    m_error = failure;
    if (!m_outermost) {
        if (!m_error.isEmpty())
            return fail(error);
        m_active = false;
        return true;
    }
    if (m_error.isEmpty() && scopes > 1)
        m_error = QStringLiteral("内层事务尚未结束，不能提交");
    if (!m_error.isEmpty())
        return fail(error);
    m_active = false;
    if (!m_db.commit()) {
        const Engine engine = engineOf(m_db);
        const QSqlError failure = m_db.lastError();
        const bool broken = connectionBroken(m_db);
        // A commit whose reply never came may have been carried out by the server; any other failed commit
        // ended with everything undone.
        const bool uncertain =
            engine == Engine::Postgres && classifyFailure(failure, engine, broken) == DatabaseFailure::ConnectionLost;
        m_error = QStringLiteral("无法提交数据库事务：%1")
                      .arg(withOutcome(describeFailure(failure, engine, broken),
                                       uncertain ? Outcome::MaybeSaved : Outcome::NothingSaved));
        // SQLite keeps a transaction whose commit failed open (PostgreSQL has ended it); end it.
        if (engine == Engine::Sqlite)
            m_db.rollback();
        return fail(error);
    }
    return true;
}

bool Transaction::isActiveOn(const QSqlDatabase &db)
{
    return withOpen(db.connectionName(), [](OpenTransaction *open) { return open && open->failure.isEmpty(); });
}

bool Transaction::isImmediateOn(const QSqlDatabase &db)
{
    return withOpen(db.connectionName(),
                    [](OpenTransaction *open) { return open && open->failure.isEmpty() && open->immediate; });
}

QString Transaction::refusalOn(const QString &connectionName)
{
    return withOpen(connectionName, [](OpenTransaction *open) { return open ? open->failure : QString(); });
}

bool openStatement(QSqlQueryModel *model, const QSqlDatabase &db, const Statement &statement, QString *error)
{
    Query query(db, statement.sql);
    query.bind(statement.params);
    if (!query.exec(error)) {
        model->clear();
        return false;
    }
    model->setQuery(query.take());
    while (model->canFetchMore())
        model->fetchMore();
    if (model->lastError().isValid()) {
        if (error)
            *error = describeFailure(model->lastError(), engineOf(db), connectionBroken(db));
        return false;
    }
    return true;
}

QString prefixPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QLatin1Char('%');
}

QString beginsWith(const QString &column)
{
    return QStringLiteral("upper(%1) like upper(:%1) escape '\\'").arg(column);
}
