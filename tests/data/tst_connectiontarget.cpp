/*
 * Checks how ConnectionTarget::fromServerField turns the login's server text into an engine and a
 * host list. serverField feeds accepted fields, with LANTING_PG_PORT set per row, and compares
 * describe(), which lists every host with its port followed by the database. mistypedHostsRefused
 * expects both servers() and openConnection() to fail with the same message naming the bad entry.
 * deadHostPassedOver opens a real connection through a list whose first host refuses.
 * ScopedEnvironment sets each variable so that every row starts from the same state.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"

#include <QtTest>

// The login's server field: a host, a primary and its standby, or a file; and a mistyped host list refused with a
// message before anything is tried.
class TestConnectionTarget : public QObject
{
    Q_OBJECT

    // Sets or clears an environment variable for one test row and puts it back afterwards.
    class ScopedEnvironment
    {
    public:
        // m_old is read before the variable changes, and m_had tells a variable set to empty from
        // one not set at all, so the destructor can restore the earlier state exactly. An empty
        // value unsets the variable.
        ScopedEnvironment(const char *name, const QString &value) : m_name(name), m_old(qgetenv(name))
        {
            m_had = qEnvironmentVariableIsSet(name);
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value.toUtf8());
        }
        ~ScopedEnvironment()
        {
            if (m_had)
                qputenv(m_name, m_old);
            else
                qunsetenv(m_name);
        }

    private:
        const char *m_name;
        QByteArray m_old;
        bool m_had = false;
    };

private slots:
    void serverField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("portEnvironment");
        QTest::addColumn<QString>("described");
        QTest::newRow("one host") << "192.168.1.5"
                                  << ""
                                  << "192.168.1.5:8829/ltczgl";
        QTest::newRow("primary and standby") << "srv1,srv2"
                                             << ""
                                             << "srv1:8829,srv2:8829/ltczgl";
        QTest::newRow("full-width comma and spaces") << " srv1 ， srv2 "
                                                     << ""
                                                     << "srv1:8829,srv2:8829/ltczgl";
        QTest::newRow("a port of its own") << "srv1,srv2:5433"
                                           << ""
                                           << "srv1:8829,srv2:5433/ltczgl";
        QTest::newRow("trailing comma") << "srv1,"
                                        << ""
                                        << "srv1:8829/ltczgl";
        // A bare IPv6 address is put in brackets in the description so its colons are not read as
        // a port. The bracketed one keeps its typed port.
        QTest::newRow("IPv6") << "[::1]:5433,fe80::1"
                              << ""
                              << "[::1]:5433,[fe80::1]:8829/ltczgl";
        QTest::newRow("one port for every host") << "a,b"
                                                 << "5001"
                                                 << "a:5001,b:5001/ltczgl";
        QTest::newRow("a port for each host") << "127.0.0.1,127.0.0.1"
                                              << "5001,5002"
                                              << "127.0.0.1:5001,127.0.0.1:5002/ltczgl";
        // A typed port is kept, yet it still uses up one port from the environment: a keeps 6000
        // and b gets the second port, 5002.
        QTest::newRow("typed port kept, next port for the next host") << "a:6000,b"
                                                                      << "5001,5002"
                                                                      << "a:6000,b:5002/ltczgl";
        // With more hosts than ports, the last port is repeated: a gets 5001, b gets 5002, and c
        // gets 5002 again.
        QTest::newRow("more hosts than ports") << "a,b,c"
                                               << "5001,5002"
                                               << "a:5001,b:5002,c:5002/ltczgl";
    }
    void serverField()
    {
        QFETCH(QString, field);
        QFETCH(QString, portEnvironment);
        QFETCH(QString, described);
        const ScopedEnvironment port("LANTING_PG_PORT", portEnvironment);
        // LANTING_PG_DATABASE is cleared so that every row describes the same default database.
        const ScopedEnvironment database("LANTING_PG_DATABASE", QString());
        const ConnectionTarget target = ConnectionTarget::fromServerField(field);
        QCOMPARE(target.engine, Engine::Postgres);
        QString error;
        // servers() checks the host list and returns false with an error text, which QVERIFY2
        // prints.
        QVERIFY2(target.servers(&error), qPrintable(error));
        QCOMPARE(target.describe(), described);
    }

    void fileStaysFile()
    {
        // The blanks around the path are trimmed, and the text is taken as a SQLite file rather
        // than a list of hosts.
        const ConnectionTarget target = ConnectionTarget::fromServerField(QStringLiteral(" /home/office/ltczgl.db "));
        QCOMPARE(target.engine, Engine::Sqlite);
        QCOMPARE(target.file, QStringLiteral("/home/office/ltczgl.db"));
    }

    void mistypedHostsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("named");
        // named is the part the message must quote: only the faulty entry, such as srv2: out of
        // "srv1,srv2:", not the whole field.
        QTest::newRow("port missing") << "srv1,srv2:"
                                      << "srv2:";
        QTest::newRow("port not a number") << "srv1:五四三二"
                                           << "srv1:五四三二";
        QTest::newRow("port out of range") << "srv1:65536"
                                           << "srv1:65536";
        QTest::newRow("unclosed bracket") << "[::1:5432"
                                          << "[::1:5432";
        QTest::newRow("space in a host") << "srv 1,srv2"
                                         << "srv 1";
        QTest::newRow("an option smuggled in") << "srv1;sslmode=disable"
                                               << "srv1;sslmode=disable";
        QTest::newRow("a quote") << "srv1',srv2"
                                 << "srv1'";
    }
    void mistypedHostsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, named);
        // The port variable is cleared so that a row can only fail because of its field.
        const ScopedEnvironment port("LANTING_PG_PORT", QString());
        const ConnectionTarget target = ConnectionTarget::fromServerField(field);
        QString error;
        QVERIFY(!target.servers(&error));
        QCOMPARE(error, QStringLiteral("服务器名称或IP有误：%1").arg(named));
        // Refused before the driver is asked, with the same message.
        QVERIFY(!openConnection(QStringLiteral("mistyped"), target, &error));
        QCOMPARE(error, QStringLiteral("服务器名称或IP有误：%1").arg(named));
        closeConnection(QStringLiteral("mistyped"));
    }

    // The driver is handed the whole list: a host that does not answer is passed over for the next one.
    void deadHostPassedOver()
    {
        if (!testdb::postgresAvailable())
            QSKIP("PostgreSQL test server not running (LANTING_TEST_PG_PORT unset)");
        ConnectionTarget target;
        target.engine = Engine::Postgres;
        // Port 1 on the loopback refuses at once.
        target.host = QStringLiteral("127.0.0.1:1,127.0.0.1");
        // The second host has no typed port, so it takes the test server's port, while the first
        // keeps port 1.
        target.port = qEnvironmentVariableIntValue("LANTING_TEST_PG_PORT");
        target.database = QStringLiteral("postgres");
        QString error;
        QVERIFY2(openConnection(QStringLiteral("passedover"), target, &error), qPrintable(error));
        const int answered = scalar(QSqlDatabase::database(QStringLiteral("passedover"), false),
                                    QStringLiteral("select inet_server_port()"))
                                 .toInt();
        closeConnection(QStringLiteral("passedover"));
        // The server reports the port it answered on. Matching target.port shows that the second
        // host served the connection.
        QCOMPARE(answered, target.port);
    }
};

LANTING_TEST(TestConnectionTarget)
#include "tst_connectiontarget.moc"
