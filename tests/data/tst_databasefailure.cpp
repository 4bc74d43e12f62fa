/*
 * Checks classifyFailure and describeFailure against hand-built QSqlError values for both engines,
 * and pins the fixed sentences the operator sees. Each data row gives a native code, the server's
 * English text, an error type and a flag for a connection the driver reports as dead. The test
 * expects a DatabaseFailure category and a message that starts with that category's sentence. The
 * message may hold no Latin letter apart from an Unknown failure's code or a missing table's name.
 */
#include "common/testregistry.h"
#include "data/databasefailure.h"

#include <QRegularExpression>
#include <QtTest>

// Needed so that DatabaseFailure can be a column type in QTest data and be fetched with QFETCH.
Q_DECLARE_METATYPE(DatabaseFailure)

// The operator reads what went wrong in Chinese: the driver's codes sorted into a few plain sentences, its own
// English never shown.
class TestDatabaseFailure : public QObject
{
    Q_OBJECT

private slots:
    void sortsDriverErrorsIntoPlainSentences_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("driverText");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<DatabaseFailure>("expected");

        const int statement = QSqlError::StatementError;
        const int connection = QSqlError::ConnectionError;
        // PostgreSQL rows default to a statement error on a live connection. Connect-time rows
        // pass the connection type, and one row passes broken with no code.
        const auto pg = [&](const char *name, const char *code, const char *text, DatabaseFailure expected,
                            int type = QSqlError::StatementError, bool broken = false) {
            QTest::newRow(name) << Engine::Postgres << QString::fromLatin1(code) << type << QString::fromLatin1(text)
                                << broken << expected;
        };
        // SQLite rows are always statement errors on a live connection, so only the code and the
        // text vary.
        const auto lite = [&](const char *name, const char *code, const char *text, DatabaseFailure expected) {
            QTest::newRow(name) << Engine::Sqlite << QString::fromLatin1(code) << statement << QString::fromLatin1(text)
                                << false << expected;
        };
        pg("pg: lock timeout", "55P03", "ERROR: canceling statement due to lock timeout", DatabaseFailure::LockTimeout);
        pg("pg: statement timeout", "57014", "ERROR: canceling statement due to statement timeout",
           DatabaseFailure::StatementTimeout);
        pg("pg: administrator ended the session", "57P01", "FATAL: terminating connection due to administrator command",
           DatabaseFailure::ConnectionLost);
        pg("pg: connection failure class", "08006", "connection failure", DatabaseFailure::ConnectionLost);
        // With no code and a statement error type, only the broken flag can mark this as a lost
        // connection.
        pg("pg: no code but the connection is dead", "",
           "server closed the connection unexpectedly\nThis probably means the server terminated abnormally",
           DatabaseFailure::ConnectionLost, statement, true);
        // These three connect-time rows carry no code, so an unreachable server, a missing
        // database and a failed password must be told apart by their text alone.
        pg("pg: server refused to connect", "", "connection to server at \"10.0.0.9\", port 8829 failed: timeout",
           DatabaseFailure::ConnectionLost, connection);
        pg("pg: missing database at connect", "", "FATAL: database \"ltczgl\" does not exist",
           DatabaseFailure::DatabaseMissing, connection);
        pg("pg: wrong password at connect", "", "FATAL: password authentication failed for user \"sa\"",
           DatabaseFailure::PermissionDenied, connection);
        // Too many clients, deadlock and serialization failure all sort into ServerBusy.
        pg("pg: too many clients", "53300", "FATAL: sorry, too many clients already", DatabaseFailure::ServerBusy);
        pg("pg: deadlock", "40P01", "ERROR: deadlock detected", DatabaseFailure::ServerBusy);
        pg("pg: serialization", "40001", "ERROR: could not serialize access", DatabaseFailure::ServerBusy);
        pg("pg: unique", "23505", "ERROR: duplicate key value violates unique constraint \"ux_zf_fjb_fjbh\"",
           DatabaseFailure::Duplicate);
        pg("pg: foreign key", "23503", "ERROR: insert or update violates foreign key constraint",
           DatabaseFailure::MissingReference);
        pg("pg: check", "23514", "ERROR: new row violates check constraint", DatabaseFailure::RuleBroken);
        pg("pg: not null", "23502", "ERROR: null value in column \"fjbh\"", DatabaseFailure::RuleBroken);
        pg("pg: disk full", "53100", "ERROR: could not extend file: No space left on device",
           DatabaseFailure::DiskFull);
        pg("pg: out of memory", "53200", "ERROR: out of memory", DatabaseFailure::OutOfMemory);
        pg("pg: permission", "42501", "ERROR: permission denied for table zf_fjb", DatabaseFailure::PermissionDenied);
        pg("pg: database missing", "3D000", "FATAL: database \"x\" does not exist", DatabaseFailure::DatabaseMissing);
        pg("pg: read-only standby", "25006", "ERROR: cannot execute INSERT in a read-only transaction",
           DatabaseFailure::ReadOnly);
        pg("pg: missing table", "42P01", "ERROR: relation \"zf_nothing\" does not exist",
           DatabaseFailure::MissingTable);
        pg("pg: anything else", "42703", "ERROR: column \"nothing\" does not exist", DatabaseFailure::Unknown);
        lite("sqlite: busy", "5", "database is locked", DatabaseFailure::LockTimeout);
        lite("sqlite: locked table", "6", "database table is locked", DatabaseFailure::LockTimeout);
        lite("sqlite: unique", "19", "UNIQUE constraint failed: zf_fjb.fjbh", DatabaseFailure::Duplicate);
        // The extended code must sort the same as plain code 19 for a unique failure.
        lite("sqlite: extended unique", "2067", "UNIQUE constraint failed: zf_fjb.fjbh", DatabaseFailure::Duplicate);
        // Code 19 is shared by unique and not-null failures, so these SQLite rows can only be told
        // apart by their message text.
        lite("sqlite: not null", "19", "NOT NULL constraint failed: zf_fjb.fjbh", DatabaseFailure::RuleBroken);
        lite("sqlite: disk full", "13", "database or disk is full", DatabaseFailure::DiskFull);
        lite("sqlite: read-only file", "8", "attempt to write a readonly database", DatabaseFailure::PermissionDenied);
        lite("sqlite: damaged", "11", "database disk image is malformed", DatabaseFailure::Damaged);
        lite("sqlite: not a database", "26", "file is not a database", DatabaseFailure::Damaged);
        lite("sqlite: cannot open", "14", "unable to open database file", DatabaseFailure::DatabaseMissing);
        // Code 1 covers both a missing table and a syntax error, and again only the text separates
        // them.
        lite("sqlite: missing table", "1", "no such table: zf_nothing", DatabaseFailure::MissingTable);
        lite("sqlite: anything else", "1", "near \"selct\": syntax error", DatabaseFailure::Unknown);
    }

    void sortsDriverErrorsIntoPlainSentences()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, code);
        QFETCH(int, type);
        QFETCH(QString, driverText);
        QFETCH(bool, broken);
        QFETCH(DatabaseFailure, expected);
        // The fixed string goes in as the driver text and the row's text as the database text,
        // which is where a server message sits in a QSqlError.
        const QSqlError error(QStringLiteral("QPSQL: Unable to create query"), driverText, QSqlError::ErrorType(type),
                              code);
        QCOMPARE(classifyFailure(error, engine, broken), expected);

        const QString message = describeFailure(error, engine, broken);
        QVERIFY(!message.trimmed().isEmpty());
        // failureSentence is given the code so that an Unknown failure's expected sentence already
        // includes it.
        QVERIFY2(message.startsWith(failureSentence(expected, code)), qPrintable(message));
        // No letter of the driver's English; an unknown failure names its code, a missing table its name, and
        // nothing else.
        QString withoutCode = message;
        if (expected == DatabaseFailure::Unknown) {
            QVERIFY2(message.contains(code), qPrintable(message));
            withoutCode.remove(code);
        }
        if (expected == DatabaseFailure::MissingTable) {
            // A missing table's message is the sentence followed directly by the table name taken
            // from the server text.
            QCOMPARE(message, failureSentence(expected) + QStringLiteral("zf_nothing"));
            withoutCode.remove(QStringLiteral("zf_nothing"));
        }
        // Any ASCII letter still left, such as from "FATAL" or "syntax", fails the row. Digits and
        // Chinese are allowed.
        QVERIFY2(!withoutCode.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(message));
    }

    void sentencesTheOperatorActsOn()
    {
        QCOMPARE(failureSentence(DatabaseFailure::ConnectionLost), QStringLiteral("与服务器的连接中断了"));
        QCOMPARE(heldElsewhereMessage(QStringLiteral("房间A101")),
                 QStringLiteral("房间A101正在被其他工作站处理，请稍后再试"));
        QCOMPARE(failureSentence(DatabaseFailure::Unknown, QStringLiteral("42P01")),
                 QStringLiteral("数据库出错（代码 42P01）"));
        QCOMPARE(failureSentence(DatabaseFailure::Unknown), QStringLiteral("数据库出错"));
        QCOMPARE(withOutcome(failureSentence(DatabaseFailure::DiskFull), Outcome::NothingSaved),
                 QStringLiteral("数据库所在的磁盘已满，本次操作没有保存"));
        // Only a fragment of the MaybeSaved wording is pinned, unlike the NothingSaved sentence
        // above, which is compared whole.
        QVERIFY(withOutcome(failureSentence(DatabaseFailure::ConnectionLost), Outcome::MaybeSaved)
                    .contains(QStringLiteral("结果不确定")));
    }
};

LANTING_TEST(TestDatabaseFailure)
#include "tst_databasefailure.moc"
