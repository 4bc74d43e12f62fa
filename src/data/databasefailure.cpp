/*
 * Turns a driver error into a DatabaseFailure category and the Chinese sentence the operator sees.
 * describeFailure logs the driver's own text, then calls classifyFailure, which dispatches on the
 * engine. SQLite errors are sorted by their primary result code. PostgreSQL errors are matched
 * first on an exact SQLSTATE, then on its two-character class, and fall back to libpq's wording
 * when a refused connection carries no state. failureSentence maps the category to a sentence, and
 * withOutcome appends what the failed action left behind.
 */
#include "data/databasefailure.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcDatabase, "lanting.database")

namespace {

// The SQLite primary result codes the operator can do something about.
enum SqliteCode {
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteNoMem = 7,
    SqliteReadOnly = 8,
    SqliteIoErr = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteConstraint = 19,
    SqliteAuth = 23,
    SqliteNotADb = 26,
};

DatabaseFailure sqliteFailure(const QSqlError &error)
{
    bool ok = false;
    // Masking keeps the low byte, which is the primary code. For example, extended code 2067 &
    // 0xff gives 19, which is SqliteConstraint, so every extended variant lands in its primary
    // case.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff; // an extended code carries the primary one
    // A code that is not a number gives DatabaseMissing on a connection error and Unknown
    // otherwise.
    if (!ok)
        return error.type() == QSqlError::ConnectionError ? DatabaseFailure::DatabaseMissing : DatabaseFailure::Unknown;
    switch (code) {
    case SqliteBusy:
    case SqliteLocked:
        return DatabaseFailure::LockTimeout;
    case SqliteNoMem:
        return DatabaseFailure::OutOfMemory;
    case SqlitePerm:
    case SqliteReadOnly:
    case SqliteAuth:
        return DatabaseFailure::PermissionDenied;
    case SqliteIoErr:
        return DatabaseFailure::FileError;
    case SqliteCorrupt:
    case SqliteNotADb:
        return DatabaseFailure::Damaged;
    case SqliteFull:
        return DatabaseFailure::DiskFull;
    case SqliteCantOpen:
        return DatabaseFailure::DatabaseMissing;
    case 1: // the generic code: only its text tells a missing table from a statement that went wrong
        return error.databaseText().startsWith(QLatin1String("no such table"), Qt::CaseInsensitive)
                   ? DatabaseFailure::MissingTable
                   : DatabaseFailure::Unknown;
    case SqliteConstraint:
        // The primary code covers every rule; the driver's text tells a unique one from the others.
        return error.databaseText().contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive)
                   ? DatabaseFailure::Duplicate
                   : DatabaseFailure::RuleBroken;
    default:
        return DatabaseFailure::Unknown;
    }
}

// A connection that could not be made carries no SQLSTATE through the driver, only libpq's text.
DatabaseFailure refusedConnection(const QSqlError &error)
{
    const QString text = error.text();
    const auto says = [&text](const char *words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    // The order of checks matters: the first phrase found decides the category.
    if (says("database") && says("does not exist"))
        return DatabaseFailure::DatabaseMissing;
    if (says("authentication failed") || says("no pg_hba.conf entry") || says("permission denied"))
        return DatabaseFailure::PermissionDenied;
    if (says("too many clients") || says("starting up") || says("shutting down") || says("in recovery"))
        return DatabaseFailure::ServerBusy;
    if (says("out of memory"))
        return DatabaseFailure::OutOfMemory;
    // Any refusal text not recognised above, such as an unreachable host, counts as a lost
    // connection.
    return DatabaseFailure::ConnectionLost;
}

DatabaseFailure postgresFailure(const QSqlError &error)
{
    // The state is trimmed and upper-cased so that it compares equal to the table entries whatever
    // spacing or case the driver reports.
    const QString state = error.nativeErrorCode().trimmed().toUpper();
    if (state.isEmpty()) {
        // An empty state is read from libpq's text only for a connection error; any other error
        // without a state is Unknown.
        return error.type() == QSqlError::ConnectionError ? refusedConnection(error) : DatabaseFailure::Unknown;
    }
    struct Exact
    {
        const char *state;
        DatabaseFailure failure;
    };
    static const Exact exact[] = {
        {"55P03", DatabaseFailure::LockTimeout},     {"57014", DatabaseFailure::StatementTimeout},
        {"57P01", DatabaseFailure::ConnectionLost},  {"57P02", DatabaseFailure::ConnectionLost},
        {"57P03", DatabaseFailure::ServerBusy},      {"57P04", DatabaseFailure::DatabaseMissing},
        {"53300", DatabaseFailure::ServerBusy},      {"40001", DatabaseFailure::ServerBusy},
        {"40P01", DatabaseFailure::ServerBusy},      {"53100", DatabaseFailure::DiskFull},
        {"53200", DatabaseFailure::OutOfMemory},     {"42501", DatabaseFailure::PermissionDenied},
        {"3D000", DatabaseFailure::DatabaseMissing}, {"42P01", DatabaseFailure::MissingTable},
        {"23505", DatabaseFailure::Duplicate},       {"23503", DatabaseFailure::MissingReference},
        {"25006", DatabaseFailure::ReadOnly},        {"XX001", DatabaseFailure::Damaged},
        {"XX002", DatabaseFailure::Damaged},
    };
    // The exact table is searched before the classes, so specific states override their class. For
    // example, 23505 gives Duplicate rather than class 23's RuleBroken, and 53100 gives DiskFull
    // rather than class 53's ServerBusy.
    for (const Exact &entry : exact) {
        if (state == QLatin1String(entry.state))
            return entry.failure;
    }
    struct Class
    {
        const char *prefix;
        DatabaseFailure failure;
    };
    static const Class classes[] = {
        {"08", DatabaseFailure::ConnectionLost},
        {"23", DatabaseFailure::RuleBroken},
        {"28", DatabaseFailure::PermissionDenied},
        {"53", DatabaseFailure::ServerBusy},
    };
    for (const Class &entry : classes) {
        if (state.startsWith(QLatin1String(entry.prefix)))
            return entry.failure;
    }
    // A state matching no entry and no class, such as 42601, stays Unknown, and failureSentence
    // then shows its code.
    return DatabaseFailure::Unknown;
}

// The table the driver names: `no such table: zf_fjb` (SQLite), `relation "zf_fjb" does not exist` (PostgreSQL).
QString missingTableName(const QSqlError &error)
{
    // The capture stops at the first character outside letters, digits, underscore and dot, so
    // `relation "zf_fjb"` yields zf_fjb without the quote. When nothing matches, the capture is
    // empty.
    static const QRegularExpression named(QStringLiteral("(?:no such table: *|relation \"|table \")([A-Za-z0-9_.]+)"));
    return named.match(error.databaseText()).captured(1);
}

} // namespace

DatabaseFailure classifyFailure(const QSqlError &error, Engine engine, bool connectionBroken)
{
    // A connection found dead takes precedence over any code, even when the error itself is
    // invalid.
    if (connectionBroken)
        return DatabaseFailure::ConnectionLost;
    if (!error.isValid())
        return DatabaseFailure::None;
    return engine == Engine::Postgres ? postgresFailure(error) : sqliteFailure(error);
}

QString failureSentence(DatabaseFailure failure, const QString &code)
{
    switch (failure) {
    case DatabaseFailure::None:
        return QString();
    case DatabaseFailure::ConnectionLost:
        return QStringLiteral("与服务器的连接中断了");
    case DatabaseFailure::LockTimeout:
        // Lock timeouts reuse the held-elsewhere wording with a generic noun, since the driver
        // does not say which row was held.
        return heldElsewhereMessage(QStringLiteral("要修改的数据"));
    case DatabaseFailure::ServerBusy:
        return QStringLiteral("数据库服务器正忙，请稍后再试");
    case DatabaseFailure::StatementTimeout:
        return QStringLiteral("数据库处理的时间太长，已经停止，请稍后再试");
    case DatabaseFailure::Duplicate:
        return QStringLiteral("数据库中已有相同的记录，数据库拒绝了这次修改");
    case DatabaseFailure::MissingReference:
        return QStringLiteral("相关的记录不存在或仍在使用，数据库拒绝了这次修改");
    case DatabaseFailure::RuleBroken:
        return QStringLiteral("数据不符合数据库的规则，数据库拒绝了这次修改");
    case DatabaseFailure::ReadOnly:
        return QStringLiteral("数据库服务器目前只能查询，不能保存");
    case DatabaseFailure::DiskFull:
        return QStringLiteral("数据库所在的磁盘已满");
    case DatabaseFailure::OutOfMemory:
        return QStringLiteral("数据库的内存不足");
    case DatabaseFailure::PermissionDenied:
        return QStringLiteral("没有访问数据库的权限");
    case DatabaseFailure::DatabaseMissing:
        return QStringLiteral("找不到数据库");
    case DatabaseFailure::MissingTable:
        return QStringLiteral("数据库缺少数据表");
    case DatabaseFailure::Damaged:
        return QStringLiteral("数据库已损坏");
    case DatabaseFailure::FileError:
        return QStringLiteral("读写数据库文件时出错");
    case DatabaseFailure::RestoreRunning:
        return QStringLiteral("服务器正在进行数据恢复，请等恢复完成后再试");
    case DatabaseFailure::Unknown:
        break;
    }
    // Unknown falls through to here. An empty code gives the bare sentence; otherwise the trimmed
    // native code is shown in brackets.
    return code.isEmpty() ? QStringLiteral("数据库出错") : QStringLiteral("数据库出错（代码 %1）").arg(code);
}

QString describeFailure(const QSqlError &error, Engine engine, bool connectionBroken)
{
    qCWarning(lcDatabase).noquote() << "code" << error.nativeErrorCode() << "type" << int(error.type())
                                    << (connectionBroken ? "connection broken:" : "") << error.text();
    // An invalid error classifies as None, but this function is only meaningful for a failure.
    DatabaseFailure failure = classifyFailure(error, engine, connectionBroken);
    if (failure == DatabaseFailure::None)
        failure = DatabaseFailure::Unknown;
    const QString sentence = failureSentence(failure, error.nativeErrorCode().trimmed());
    // The table name is appended directly to the sentence, for example 数据库缺少数据表zf_fjb. If the
    // driver text names no table, the sentence stands alone.
    return failure == DatabaseFailure::MissingTable ? sentence + missingTableName(error) : sentence;
}

QString withOutcome(const QString &sentence, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Read:
        return sentence;
    case Outcome::NothingSaved:
        return sentence + QStringLiteral("，本次操作没有保存");
    case Outcome::MaybeSaved:
        return sentence + QStringLiteral("，结果不确定：本次操作可能已经保存，请查看后再决定是否重做");
    }
    // This line is reached only for a value outside the three enumerators; such a value gets the
    // sentence unchanged.
    return sentence;
}

QString connectionLostMessage()
{
    // Every action stopped in its transaction by a broken connection uses this one sentence. It
    // always says nothing was saved, because the transaction is rolled back with the connection.
    return QStringLiteral("与服务器的连接中断了，本次操作没有保存，请再做一次");
}

QString heldElsewhereMessage(const QString &what)
{
    // The argument is placed at the front of the sentence, so the caller passes the noun phrase
    // naming the held data.
    return QStringLiteral("%1正在被其他工作站处理，请稍后再试").arg(what);
}
