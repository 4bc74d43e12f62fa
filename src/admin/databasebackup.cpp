#include "admin/databasebackup.h"

#include "app/operatorcontext.h"
#include "data/audittrail.h"
#include "data/database.h"
#include "data/databasefailure.h"
#include "data/decimal.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/restorelock.h"
#include "data/schema.h"
#include "data/textformat.h"
#include "platform/clock.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

using schema::ColumnType;

namespace {

// The operator reads what went wrong in Chinese; the driver's own words go to the log.
QString reasonOf(const QSqlQuery &query)
{
    const bool server = query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    return describeFailure(query.lastError(), server ? Engine::Postgres : Engine::Sqlite);
}
const QString HeaderTable = QStringLiteral("lanting_backup");
const QString ContentsTable = QStringLiteral("lanting_backup_tables");
const QString VersionTable = QStringLiteral("lanting_schema");
const QString AuditTable = QStringLiteral("zf_czrzb");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr int Batch = 500;
// Values bound to one statement of a restore: many rows a statement, well within what either engine takes.
constexpr qsizetype ValuesPerStatement = 4000;
// Bytes bound to one statement of a restore: rows that carry scanned pages go a few at a time, so that a table
// of large files never sits in memory whole.
constexpr qsizetype BytesPerStatement = 4 * 1024 * 1024;

QString tr(const char *text)
{
    return QCoreApplication::translate("DatabaseBackup", text);
}

// Every table of the server but the version row, which the file keeps in a table of its own.
QList<schema::Table> carriedTables()
{
    QList<schema::Table> tables;
    for (const schema::Table &table : schema::tables()) {
        if (table.name != VersionTable)
            tables.append(table);
    }
    return tables;
}

QStringList columnNames(const schema::Table &table)
{
    QStringList names;
    for (const schema::Column &column : table.columns)
        names << column.name;
    return names;
}

QString placeholders(qsizetype count)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), count);
    return marks.join(QLatin1Char(','));
}

// The file keeps amounts as exact text.
QString createInFile(const schema::Table &table)
{
    QStringList columns;
    for (const schema::Column &column : table.columns) {
        QString type = QStringLiteral("text");
        if (column.type == ColumnType::Autonumber)
            type = QStringLiteral("integer primary key");
        else if (column.type == ColumnType::Integer)
            type = QStringLiteral("integer");
        else if (column.type == ColumnType::Binary)
            type = QStringLiteral("blob");
        columns << column.name + QLatin1Char(' ') + type;
    }
    return QStringLiteral("create table %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")));
}

// A column value of either engine in the form the file keeps. A value that does not read as its type is kept as
// its text, so that nothing is lost on the way.
QVariant canonical(const QVariant &value, ColumnType type)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const QString asText = notNull(value.toString());
    switch (type) {
    case ColumnType::Autonumber:
    case ColumnType::Integer: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        return ok ? QVariant(number) : QVariant(asText);
    }
    case ColumnType::Decimal: {
        bool ok = false;
        const Decimal amount = Decimal::fromVariant(value, &ok);
        return ok ? amount.toExactString() : asText;
    }
    case ColumnType::Date: {
        const QDate date = textformat::toDate(value);
        return date.isValid() ? textformat::date(date) : asText;
    }
    case ColumnType::DateTime: {
        QDateTime time = value.toDateTime();
        if (!time.isValid())
            time = QDateTime::fromString(asText, TimeFormat);
        return time.isValid() ? time.toString(TimeFormat) : asText;
    }
    case ColumnType::Binary:
        return value.toByteArray();
    case ColumnType::Text:
        break;
    }
    return asText;
}

// A value as the file keeps it, bound for a server of either engine: PostgreSQL takes dates, times and amounts
// from their text as the file keeps them. A null keeps the type of its column.
QVariant forServer(const QVariant &value, ColumnType type)
{
    if (type == ColumnType::Binary)
        return value.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(value.toByteArray());
    const bool integer = type == ColumnType::Autonumber || type == ColumnType::Integer;
    if (value.isNull())
        return QVariant(QMetaType(integer ? QMetaType::LongLong : QMetaType::QString));
    return integer ? value : QVariant(notNull(value.toString()));
}

void addToChecksum(QCryptographicHash &hash, const QVariant &value)
{
    if (value.isNull()) {
        hash.addData(QByteArrayView("\x01\x1e"));
    } else if (value.metaType().id() == QMetaType::QByteArray) {
        // A file's bytes as they are: no text stands for them.
        hash.addData(value.toByteArray());
        hash.addData(QByteArrayView("\x1f"));
    } else {
        hash.addData((value.toString() + QChar(0x1f)).toUtf8());
    }
}

// A connection of its own on a file, closed when it goes.
class FileConnection
{
public:
    explicit FileConnection(const QString &purpose)
        : m_name(QStringLiteral("lanting_backup_%1_%2").arg(purpose).arg(++s_count))
    {
    }
    ~FileConnection() { closeConnection(m_name); }
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    bool open(const QString &path, bool create, QString *error)
    {
        return openConnection(m_name, ConnectionTarget::sqliteFile(path, !create), error);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    static inline std::atomic<int> s_count = 0;
    QString m_name;
};

// Counts the rows done against all rows and tells the caller.
class Progress
{
public:
    Progress(const BackupProgress &report, qint64 total) : m_report(report), m_total(total) {}
    bool stage(const QString &text)
    {
        m_stage = text;
        return tell();
    }
    // One row done; the caller hears of every batch.
    bool row()
    {
        ++m_done;
        return m_done % Batch != 0 || tell();
    }
    bool tell() const { return !m_report || m_report(m_stage, m_done, m_total); }

private:
    BackupProgress m_report;
    qint64 m_total;
    qint64 m_done = 0;
    QString m_stage;
};

bool stopped(QString *error)
{
    return fail(error, tr("操作已取消"));
}

bool isFileOf(const QSqlDatabase &db, const QString &target)
{
    return db.driverName() == QLatin1String("QSQLITE") && QFileInfo(db.databaseName()).absoluteFilePath() == target;
}

std::optional<qint64> rowCount(const QSqlDatabase &db, const QList<schema::Table> &tables, QString *error)
{
    qint64 total = 0;
    for (const schema::Table &table : tables) {
        const QVariant rows = scalar(db, QStringLiteral("select count(*) from ") + table.name, {}, error);
        if (!rows.isValid())
            return std::nullopt;
        total += rows.toLongLong();
    }
    return total;
}

// Reads the table's rows (the given columns, in order of entry) one by one.
bool forEachRow(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                const std::function<bool(const QSqlQuery &row)> &act, QString *error)
{
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("select %1 from %2 order by iid").arg(columns.join(QLatin1Char(',')), table)))
        return fail(error, reasonOf(rows));
    while (rows.next()) {
        if (!act(rows))
            return false;
    }
    if (rows.lastError().isValid())
        return fail(error, reasonOf(rows));
    return true;
}

// ---- writing

bool copyTableToFile(const QSqlDatabase &server, const QSqlDatabase &file, const schema::Table &table,
                     Progress &progress, QString *error)
{
    const QStringList columns = columnNames(table);
    if (!execute(file, createInFile(table), {}, error))
        return false;
    QSqlQuery insert(file);
    if (!insert.prepare(QStringLiteral("insert into %1(%2) values(%3)")
                            .arg(table.name, columns.join(QLatin1Char(',')), placeholders(columns.size()))))
        return fail(error, reasonOf(insert));
    QCryptographicHash checksum(QCryptographicHash::Sha256);
    qint64 rows = 0;
    const bool copied = forEachRow(
        server, table.name, columns,
        [&](const QSqlQuery &row) {
            for (int i = 0; i < table.columns.size(); ++i) {
                const QVariant value = canonical(row.value(i), table.columns.at(i).type);
                addToChecksum(checksum, value);
                insert.bindValue(i, value);
            }
            if (!insert.exec())
                return fail(error, reasonOf(insert));
            ++rows;
            return progress.row() || stopped(error);
        },
        error);
    return copied &&
           execute(file, QStringLiteral("insert into %1(name,rowcount,checksum) values(:n,:r,:c)").arg(ContentsTable),
                   {{QStringLiteral("n"), table.name},
                    {QStringLiteral("r"), rows},
                    {QStringLiteral("c"), QString::fromLatin1(checksum.result().toHex())}},
                   error);
}

bool writeHeader(const QSqlDatabase &file, int version, const QString &serverName, QString *error)
{
    return execute(file, QStringLiteral("create table %1 (version integer)").arg(VersionTable), {}, error) &&
           execute(file, QStringLiteral("insert into %1(version) values(:v)").arg(VersionTable),
                   {{QStringLiteral("v"), version}}, error) &&
           execute(file,
                   QStringLiteral("create table %1 (programversion text, schemaversion integer, created text, "
                                  "server text)")
                       .arg(HeaderTable),
                   {}, error) &&
           execute(file,
                   QStringLiteral("insert into %1(programversion,schemaversion,created,server) values(:p,:s,:c,:h)")
                       .arg(HeaderTable),
                   {{QStringLiteral("p"), DatabaseBackup::programVersion()},
                    {QStringLiteral("s"), version},
                    {QStringLiteral("c"), Clock::current().now().toString(TimeFormat)},
                    {QStringLiteral("h"), serverName}},
                   error) &&
           execute(file,
                   QStringLiteral("create table %1 (name text, rowcount integer, checksum text)").arg(ContentsTable),
                   {}, error);
}

bool writeFile(const QSqlDatabase &server, const QString &serverName, const QString &temp, const BackupProgress &report,
               QString *error)
{
    // One snapshot of every table, however long the copy takes.
    Transaction snapshot(server);
    if (engineOf(server) == Engine::Postgres &&
        !execute(server, QStringLiteral("set transaction isolation level repeatable read"), {}, error))
        return false;
    const QList<schema::Table> tables = carriedTables();
    const std::optional<qint64> total = rowCount(server, tables, error);
    if (!total)
        return false;
    FileConnection connection(QStringLiteral("out"));
    if (!connection.open(temp, true, error))
        return false;
    const QSqlDatabase file = connection.db();
    Transaction writing(file);
    if (!writeHeader(file, schema::storedVersion(server), serverName, error))
        return false;
    Progress progress(report, *total);
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const schema::Table &table = tables.at(i);
        if (!progress.stage(tr("正在备份第 %1 张数据表，共 %2 张 …").arg(i + 1).arg(tables.size())))
            return stopped(error);
        if (!copyTableToFile(server, file, table, progress, error))
            return false;
    }
    return writing.commit(error) && (progress.tell() || stopped(error));
}

// ---- reading

QString notABackup()
{
    return tr("所选文件不是本系统的数据备份文件，不能恢复！");
}

bool damaged(QString *error, const QString &why)
{
    return fail(error, tr("备份文件已损坏，不能恢复！（%1）").arg(why));
}

// What the database driver said about a file it could not read is English: the operator hears why in Chinese, the
// driver's words go to the log.
bool unreadable(QString *error, const QString &driverText)
{
    qWarning().noquote() << "backup file unreadable:" << driverText;
    return damaged(error, tr("文件内容无法读取"));
}

bool checkIntegrity(const QSqlDatabase &file, QString *error)
{
    QSqlQuery check(file);
    if (!check.exec(QStringLiteral("pragma integrity_check")) || !check.next())
        return unreadable(error, reasonOf(check));
    const QString result = check.value(0).toString();
    return result == QLatin1String("ok") || unreadable(error, result);
}

std::optional<BackupHeader> readHeader(const QSqlDatabase &file, QString *error)
{
    QSqlQuery header(file);
    if (!header.exec(QStringLiteral("select programversion, schemaversion, created, server from ") + HeaderTable)) {
        unreadable(error, reasonOf(header));
        return std::nullopt;
    }
    if (!header.next()) {
        damaged(error, tr("没有文件头"));
        return std::nullopt;
    }
    BackupHeader read{header.value(0).toString(), header.value(1).toInt(),
                      QDateTime::fromString(header.value(2).toString(), TimeFormat), header.value(3).toString()};
    if (header.next() || !read.created.isValid() || read.schemaVersion < 1) {
        damaged(error, tr("文件头不对"));
        return std::nullopt;
    }
    if (read.schemaVersion > schema::CurrentVersion) {
        fail(error,
             tr("备份文件来自较新版本的程序（数据库版本 %1），本程序只能恢复数据库版本 %2 及以前的备份，请先升级程序！")
                 .arg(read.schemaVersion)
                 .arg(schema::CurrentVersion));
        return std::nullopt;
    }
    if (schema::storedVersion(file) != read.schemaVersion) {
        damaged(error, tr("数据库版本不符"));
        return std::nullopt;
    }
    return read;
}

struct ListedTable
{
    QString name;
    qint64 rows;
    QString checksum;
};

std::optional<QList<ListedTable>> listedTables(const QSqlDatabase &file, QString *error)
{
    QSqlQuery contents(file);
    if (!contents.exec(QStringLiteral("select name, rowcount, checksum from ") + ContentsTable)) {
        unreadable(error, reasonOf(contents));
        return std::nullopt;
    }
    QList<ListedTable> tables;
    while (contents.next())
        tables.append({contents.value(0).toString(), contents.value(1).toLongLong(), contents.value(2).toString()});
    if (contents.lastError().isValid()) {
        unreadable(error, reasonOf(contents));
        return std::nullopt;
    }
    return tables;
}

bool checkTable(const QSqlDatabase &file, const ListedTable &table, Progress &progress, QString *error)
{
    if (!file.tables().contains(table.name) || !schema::findTable(table.name))
        return damaged(error, tr("缺少数据表 %1").arg(table.name));
    const QSqlRecord record = file.record(table.name);
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    QCryptographicHash checksum(QCryptographicHash::Sha256);
    qint64 rows = 0;
    bool stop = false;
    QString failure;
    const bool read = forEachRow(
        file, table.name, columns,
        [&](const QSqlQuery &row) {
            for (int i = 0; i < columns.size(); ++i)
                addToChecksum(checksum, row.value(i));
            ++rows;
            stop = !progress.row();
            return !stop;
        },
        &failure);
    if (stop)
        return stopped(error);
    if (!read)
        return unreadable(error, failure);
    if (rows != table.rows || QString::fromLatin1(checksum.result().toHex()) != table.checksum)
        return damaged(error, tr("数据表 %1 的内容与备份时不符").arg(table.name));
    return true;
}

// Every table the file lists holds the rows it held when it was written.
bool checkContents(const QSqlDatabase &file, const BackupProgress &report, QString *error)
{
    const std::optional<QList<ListedTable>> tables = listedTables(file, error);
    if (!tables)
        return false;
    qint64 total = 0;
    bool hasOperators = false;
    for (const ListedTable &table : *tables) {
        total += table.rows;
        hasOperators = hasOperators || table.name == QLatin1String("userk");
    }
    if (!hasOperators)
        return damaged(error, tr("缺少数据表 userk"));
    Progress progress(report, total);
    if (!progress.stage(tr("正在检查备份文件 …")))
        return stopped(error);
    for (const ListedTable &table : *tables) {
        if (!checkTable(file, table, progress, error))
            return false;
    }
    return true;
}

std::optional<BackupHeader> checkFile(const QSqlDatabase &file, const BackupProgress &report, QString *error)
{
    const QStringList tables = file.tables();
    if (!tables.contains(HeaderTable) || !tables.contains(ContentsTable) || !tables.contains(VersionTable)) {
        fail(error, notABackup());
        return std::nullopt;
    }
    if (!checkIntegrity(file, error))
        return std::nullopt;
    std::optional<BackupHeader> header = readHeader(file, error);
    if (header && !checkContents(file, report, error))
        return std::nullopt;
    return header;
}

bool isDatabaseFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

// A copy of the file in a folder of its own, checked, so that the file itself is never changed.
class CheckedCopy
{
public:
    std::optional<BackupHeader> open(const QString &path, const BackupProgress &report, QString *error)
    {
        if (!QFileInfo(path).isFile()) {
            fail(error, tr("备份文件不存在：%1").arg(path));
            return std::nullopt;
        }
        const QString copy = m_dir.filePath(QStringLiteral("backup.db"));
        if (!m_dir.isValid() || !QFile::copy(path, copy)) {
            fail(error, tr("无法读取备份文件：%1").arg(path));
            return std::nullopt;
        }
        QString openError;
        if (!m_connection.open(copy, false, &openError)) {
            // A database file that does not open is damaged; any other file is no backup.
            if (isDatabaseFile(copy))
                unreadable(error, openError);
            else
                fail(error, notABackup());
            return std::nullopt;
        }
        return checkFile(m_connection.db(), report, error);
    }
    QSqlDatabase db() const { return m_connection.db(); }

private:
    QTemporaryDir m_dir;
    FileConnection m_connection{QStringLiteral("in")};
};

// ---- restoring

// Rows of the file inserted into a table of the server many at a time: a restore is a few round trips a table,
// not one a row.
class RowBatch
{
public:
    RowBatch(const QSqlDatabase &server, const QString &table, const QList<schema::Column> &columns)
        : m_server(server), m_table(table), m_columns(columns),
          m_rowsPerStatement(qMax(qsizetype(1), ValuesPerStatement / qMax(qsizetype(1), columns.size())))
    {
    }

    // The row's values, in the order of the columns; sent when the batch is full, by its rows or its bytes.
    bool add(const QSqlQuery &row, QString *error)
    {
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            m_values << forServer(row.value(int(i)), m_columns.at(i).type);
            m_bytes += bytesOf(m_values.constLast());
        }
        if (++m_rows >= m_rowsPerStatement)
            return send(m_full, error);
        if (m_bytes < BytesPerStatement)
            return true;
        QSqlQuery fewer(m_server);
        return send(fewer, error);
    }
    // Sends the rows of the last batch, which is not full.
    bool finish(QString *error)
    {
        QSqlQuery last(m_server);
        return m_rows == 0 || send(last, error);
    }

private:
    static qsizetype bytesOf(const QVariant &value)
    {
        switch (value.metaType().id()) {
        case QMetaType::QByteArray:
            return value.toByteArray().size();
        case QMetaType::QString:
            return value.toString().size() * qsizetype(sizeof(QChar));
        default:
            return qsizetype(sizeof(qlonglong));
        }
    }

    bool send(QSqlQuery &insert, QString *error)
    {
        if (insert.lastQuery().isEmpty()) {
            QStringList columns, rows;
            for (const schema::Column &column : std::as_const(m_columns))
                columns << column.name;
            const QString row = QLatin1Char('(') + placeholders(m_columns.size()) + QLatin1Char(')');
            for (qsizetype i = 0; i < m_rows; ++i)
                rows << row;
            if (!insert.prepare(QStringLiteral("insert into %1(%2) values%3")
                                    .arg(m_table, columns.join(QLatin1Char(',')), rows.join(QLatin1Char(',')))))
                return failed(insert, error);
        }
        for (qsizetype i = 0; i < m_values.size(); ++i)
            insert.bindValue(int(i), m_values.at(i));
        if (!insert.exec())
            return failed(insert, error);
        m_values.clear();
        m_rows = 0;
        m_bytes = 0;
        return true;
    }
    bool failed(const QSqlQuery &insert, QString *error) const
    {
        return fail(error, DatabaseBackup::tr("恢复数据表 %1 时出错：%2").arg(m_table, reasonOf(insert)));
    }

    QSqlDatabase m_server;
    QString m_table;
    QList<schema::Column> m_columns;
    qsizetype m_rowsPerStatement;
    QSqlQuery m_full{m_server};
    QVariantList m_values;
    qsizetype m_rows = 0;
    qsizetype m_bytes = 0;
};

bool replaceTable(const QSqlDatabase &server, const QSqlDatabase &file, const schema::Table &table, Progress &progress,
                  QString *error)
{
    if (!execute(server, QStringLiteral("delete from ") + table.name, {}, error))
        return false;
    RowBatch batch(server, table.name, table.columns);
    return forEachRow(
               file, table.name, columnNames(table),
               [&](const QSqlQuery &row) { return batch.add(row, error) && (progress.row() || stopped(error)); },
               error) &&
           batch.finish(error);
}

// The audit trail only grows: entries of the file that the server lacks are added with keys of the server.
bool mergeAuditTrail(const QSqlDatabase &server, const QSqlDatabase &file, Progress &progress, QString *error)
{
    const schema::Table *table = schema::findTable(AuditTable);
    QList<schema::Column> columns = table->columns;
    columns.removeIf([](const schema::Column &column) { return column.type == ColumnType::Autonumber; });
    QStringList names;
    for (const schema::Column &column : columns)
        names << column.name;
    auto key = [&columns](const QSqlQuery &row, bool stored) {
        QStringList parts;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = stored ? row.value(i) : canonical(row.value(i), columns.at(i).type);
            parts << (value.isNull() ? QStringLiteral("\x01") : value.toString());
        }
        return parts.join(QChar(0x1f));
    };
    QSet<QString> known;
    if (!forEachRow(
            server, AuditTable, names,
            [&](const QSqlQuery &row) {
                known.insert(key(row, false));
                return true;
            },
            error))
        return false;
    RowBatch batch(server, AuditTable, columns);
    return forEachRow(
               file, AuditTable, names,
               [&](const QSqlQuery &row) {
                   return (known.contains(key(row, true)) || batch.add(row, error)) &&
                          (progress.row() || stopped(error));
               },
               error) &&
           batch.finish(error);
}

// New rows on PostgreSQL continue after the restored keys. A sequence never moves back, so that a restore that
// fails after this point leaves it no lower than the keys in use.
bool continueKeys(const QSqlDatabase &server, const QList<schema::Table> &tables, QString *error)
{
    if (engineOf(server) != Engine::Postgres)
        return true; // SQLite continues after the highest key by itself
    for (const schema::Table &table : tables) {
        const QVariant sequence = scalar(server, QStringLiteral("select pg_get_serial_sequence(:t, 'iid')"),
                                         {{QStringLiteral("t"), table.name}}, error);
        if (!sequence.isValid())
            return false;
        if (sequence.isNull())
            continue;
        const QString sql = QStringLiteral("select setval('%1', greatest(coalesce((select max(iid) from %2), 1), "
                                           "(select last_value from %1)))")
                                .arg(sequence.toString(), table.name);
        if (!scalar(server, sql, {}, error).isValid())
            return false;
    }
    return true;
}

QString restoreDetails(const QString &path, const BackupHeader &header)
{
    return tr("备份文件：%1；备份时间：%2；来源服务器：%3；程序版本：%4；数据库版本：%5")
        .arg(path, header.created.toString(TimeFormat), header.server, header.programVersion)
        .arg(header.schemaVersion);
}

bool replaceServerData(const QSqlDatabase &server, const QSqlDatabase &file, const QString &path,
                       const BackupHeader &header, Progress &progress, QString *error)
{
    const QList<schema::Table> tables = carriedTables();
    // Other workstations learn that a restore runs; it stays announced until the transaction has ended.
    RestoreLock lock;
    if (!lock.take(server, error))
        return false;
    Transaction transaction(server, Transaction::Mode::Immediate);
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const schema::Table &table = tables.at(i);
        if (!progress.stage(tr("正在恢复第 %1 张数据表，共 %2 张 …").arg(i + 1).arg(tables.size())))
            return stopped(error);
        const bool done = table.name == AuditTable ? mergeAuditTrail(server, file, progress, error)
                                                   : replaceTable(server, file, table, progress, error);
        if (!done)
            return false;
    }
    return continueKeys(server, tables, error) &&
           writeAudit(server, auditEntry(tr("数据恢复"), QString(), restoreDetails(path, header)), error) &&
           (progress.tell() || stopped(error)) && transaction.commit(error);
}

// Every row a restore wrote is new to PostgreSQL: not yet known to be visible to all, and the planner has no
// figures for it. Until autovacuum comes by, a long list then reads the table row by row instead of its index alone.
// The restore does that work at once. The data is committed by then: a failure here only leaves it to autovacuum.
void tidyAfterRestore(const QSqlDatabase &server, Progress &progress)
{
    if (engineOf(server) != Engine::Postgres)
        return;
    progress.stage(tr("正在整理数据表 …"));
    for (const schema::Table &table : carriedTables()) {
        QString reason;
        if (!execute(server, QStringLiteral("vacuum (analyze) %1").arg(table.name), {}, &reason))
            qWarning().noquote() << "vacuum after restore:" << table.name << reason;
    }
}
} // namespace

QString DatabaseBackup::programVersion()
{
    return QStringLiteral(LANTING_PROGRAM_VERSION);
}

QString DatabaseBackup::fileFilter()
{
    return tr("数据备份文件(*.ltbak)");
}

QString DatabaseBackup::fileSuffix()
{
    return QStringLiteral(".ltbak");
}

bool DatabaseBackup::write(const QSqlDatabase &server, const QString &serverName, const QString &path,
                           const BackupProgress &progress, QString *error)
{
    if (isFileOf(server, QFileInfo(path).absoluteFilePath()) || isDatabaseInUse(path))
        return fail(error, tr("不能把备份写到正在使用的数据库文件：%1").arg(path));
    // A server of an older version is backed up as it is; a restore brings it up to date.
    if (schema::storedVersion(server) < 1)
        return fail(error, tr("服务器数据库中没有本系统的数据表，无法备份！"));
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    QString failure;
    if (!writeFile(server, serverName, temp, progress, &failure)) {
        QFile::remove(temp);
        return fail(error, failure);
    }
    if ((QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(temp, path)) {
        QFile::remove(temp);
        return fail(error, tr("无法写入备份文件：%1").arg(path));
    }
    return true;
}

bool DatabaseBackup::isDatabaseInUse(const QString &path)
{
    // Only the main thread may look at the program's connections. A backup on a thread of its own is checked
    // here before it starts, and against the file of its own server connection as it writes.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    const QString target = QFileInfo(path).absoluteFilePath();
    for (const QString &name : QSqlDatabase::connectionNames()) {
        // The backup's own connections (a file being written or checked, the server of a run) may belong to a
        // thread of a run; the server they read is open on the main connection as well.
        if (!name.startsWith(QStringLiteral("lanting_backup_")) &&
            isFileOf(QSqlDatabase::database(name, false), target))
            return true;
    }
    return false;
}

std::optional<BackupHeader> DatabaseBackup::inspect(const QString &path, QString *error, const BackupProgress &progress)
{
    CheckedCopy copy;
    return copy.open(path, progress, error);
}

bool DatabaseBackup::restore(const QSqlDatabase &server, const QString &path, const BackupProgress &progress,
                             QString *error)
{
    CheckedCopy copy;
    const std::optional<BackupHeader> header = copy.open(path, progress, error);
    if (!header)
        return false;
    QString failure;
    if (header->schemaVersion < schema::CurrentVersion && !schema::ensure(copy.db(), &failure))
        return fail(error, tr("备份文件无法升级到当前的数据库版本：%1").arg(failure));
    const std::optional<qint64> total = rowCount(copy.db(), carriedTables(), error);
    if (!total)
        return false;
    Progress replacing(progress, *total);
    if (!replaceServerData(server, copy.db(), path, *header, replacing, error))
        return false;
    tidyAfterRestore(server, replacing);
    return true;
}
