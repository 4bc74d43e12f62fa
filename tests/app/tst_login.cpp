/*
 * Tests the login service on both database engines. It covers the order of the input checks, a
 * server that cannot be reached, a full login against a scratch server database, failure counting,
 * code trimming, the one-time property fee item, refusal of a database at a newer schema version,
 * and the initial-password hint. Results come from the outcome attempt() returns and from the
 * process-wide operator context. The cleanup slot resets that context after each test, together
 * with the two environment variables that tests may set. The Fixture opens a local database in a
 * throwaway home and logs in against its own scratch server.
 */
#include "app/databaseconnections.h"
#include "app/login.h"
#include "app/operatorcontext.h"
#include "app/programsettings.h"
#include "common/fixturesetup.h"
#include "common/testdb.h"
#include "common/testhome.h"
#include "common/testregistry.h"
#include "data/query.h"
#include "data/schema.h"

#include <QtTest>

// One login attempt at a time, against a server database on either engine.
class TestLogin : public QObject
{
    Q_OBJECT

    struct Fixture : FixtureSetup
    {
        // The && chain stops at the first failed open, so the main connection is opened on the
        // local database only once the local open has succeeded.
        explicit Fixture(Engine engine) : server(engine), settings(home.path() + "/lanting")
        {
            QString error;
            require(data.openLocal(home.localDatabase(), &error), error) &&
                require(data.openMainOnLocal(home.localDatabase(), &error), error);
            // The server database starts empty: the login creates its tables.
            serverField = server.serverField();
            // Starting from a reset operator context keeps failure counts and flags from earlier
            // tests out of this one.
            resetOperator();
        }
        LoginOutcome attempt(const QString &code, const QString &password)
        {
            // Each attempt uses a new service. Failures still add up across attempts because they
            // are counted in the global operator context, not in the service.
            LoginService service(data, &settings);
            return service.attempt({serverField, code, password});
        }
        // Counts on the main connection, which a successful login moves onto the server.
        int count(const QString &sql) { return scalar(data.adoacccon(), sql).toInt(); }

        TestHome home;
        testdb::ScratchDatabase server;
        ProgramSettings settings;
        DatabaseConnections data;
        QString serverField;
    };

private slots:
    // Clears the port and database overrides and resets the operator, so each test starts from the
    // same state.
    void cleanup()
    {
        qunsetenv("LANTING_PG_PORT");
        qunsetenv("LANTING_PG_DATABASE");
        resetOperator();
    }

    void adminIsTheCodeTrimmedAndInCapitals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("admin");
        // Outer blanks and tabs are trimmed and case is ignored, so ' Admin\t' counts as admin.
        // Inner blanks or extra characters do not match.
        QTest::newRow("as seeded") << "admin" << true;
        QTest::newRow("capitals") << "ADMIN" << true;
        QTest::newRow("mixed case and blanks") << " Admin\t" << true;
        QTest::newRow("another operator") << "admin2" << false;
        QTest::newRow("blank inside") << "ad min" << false;
        QTest::newRow("empty") << "" << false;
    }
    void adminIsTheCodeTrimmedAndInCapitals()
    {
        QFETCH(QString, code);
        QFETCH(bool, admin);
        OperatorContext context;
        context.OperatorCode = code;
        QCOMPARE(context.isAdmin(), admin);
    }

    void checksComeInOrder_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        // With every field empty the server check wins, which shows it runs first.
        QTest::newRow("server empty first") << ""
                                            << ""
                                            << "" << int(LoginOutcome::ServerEmpty) << "服务器名称或IP不能为空！";
        // A missing code and a missing password share one outcome and one message.
        QTest::newRow("code empty") << "x"
                                    << ""
                                    << "1" << int(LoginOutcome::CredentialsEmpty) << "请输和用户名和密码";
        QTest::newRow("password empty") << "x"
                                        << "admin"
                                        << "" << int(LoginOutcome::CredentialsEmpty) << "请输和用户名和密码";
    }
    void checksComeInOrder()
    {
        QFETCH(QString, server);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        TestHome home;
        DatabaseConnections data;
        // These input checks run with no settings object and change neither the failure count nor
        // the button flag.
        LoginService service(data, nullptr);
        QCOMPARE(int(service.attempt({server, code, password})), outcome);
        QCOMPARE(LoginService::message(LoginOutcome(outcome)), message);
        QCOMPARE(currentOperator().FailedLogins, 0);
        QVERIFY(!currentOperator().LoginByButton);
    }

    void unreachableServerFails()
    {
        TestHome home;
        DatabaseConnections data;
        qputenv("LANTING_PG_PORT", "1"); // nothing listens on port 1
        LoginService service(data, nullptr);
        // Nothing answering on port 1 makes the connection fail, and that maps to
        // ConnectionFailed.
        QCOMPARE(service.attempt({QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("1")}),
                 LoginOutcome::ConnectionFailed);
        QCOMPARE(LoginService::message(LoginOutcome::ConnectionFailed), QStringLiteral("SQL数据库连接不对！"));
    }

    void successfulLoginFillsTheOperatorContext_data() { testdb::addEngineRows(); }
    void successfulLoginFillsTheOperatorContext()
    {
        LANTING_FETCH_ENGINE(engine);
        Fixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QCOMPARE(currentOperator().OperatorCode, QStringLiteral("admin")); // before login
        QCOMPARE(f.attempt(QStringLiteral("admin"), QStringLiteral("1")), LoginOutcome::Success);
        const OperatorContext &context = currentOperator();
        QVERIFY(context.LoginOk);
        QVERIFY(context.LoginByButton);
        // The seeded admin has user id 001 and password 1, and both are copied into the context.
        QCOMPARE(context.OperatorUserId, QStringLiteral("001"));
        QCOMPARE(context.OperatorPassword, QStringLiteral("1"));
        QCOMPARE(context.FailedLogins, 0);
        // A successful login stores the server field in the settings and moves the main connection
        // onto the server's engine.
        QCOMPARE(f.settings.str_server, f.serverField);
        QCOMPARE(engineOf(f.data.adoacccon()), engine);
        // The grants include both a window code and a menu code.
        QStringList grants = LoginService::grantedFunctions(f.data.adoacccon(), QStringLiteral("admin"));
        QVERIFY(grants.contains(QStringLiteral("s_fjxxgl")));
        QVERIFY(grants.contains(QStringLiteral("m_jcsjgl")));
    }

    void failedAttemptsAreCounted_data() { testdb::addEngineRows(); }
    void failedAttemptsAreCounted()
    {
        LANTING_FETCH_ENGINE(engine);
        Fixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QCOMPARE(f.attempt(QStringLiteral("admin"), QStringLiteral("2")), LoginOutcome::WrongPassword);
        QCOMPARE(f.attempt(QStringLiteral("nobody"), QStringLiteral("1")), LoginOutcome::UnknownOperator);
        // A wrong password and an unknown code each add one failure, giving 2 after two attempts.
        QCOMPARE(currentOperator().FailedLogins, 2);
        QVERIFY(!currentOperator().LoginOk);
        // Letters are no password; not counted, but the server was reached.
        QCOMPARE(f.attempt(QStringLiteral("admin"), QStringLiteral("abc")), LoginOutcome::PasswordNotNumber);
        QCOMPARE(currentOperator().FailedLogins, 2);
        // The fee item already exists after the letters-only attempt, so server setup runs before
        // the password is checked.
        QCOMPARE(f.count("select count(*) from zf_sfxmb where sfmc='物业管理费'"), 1);
        QCOMPARE(f.attempt(QStringLiteral("admin"), QStringLiteral("1")), LoginOutcome::Success);
        QCOMPARE(LoginService::message(LoginOutcome::WrongPassword), QStringLiteral("口令错误!,请核对后重新输入！"));
        QCOMPARE(LoginService::message(LoginOutcome::UnknownOperator), QStringLiteral("用户或密码输入不对！"));
    }

    void codeIsLookedUpAsTypedAndKeptTrimmed_data() { testdb::addEngineRows(); }
    void codeIsLookedUpAsTypedAndKeptTrimmed()
    {
        LANTING_FETCH_ENGINE(engine);
        Fixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // ' admin ' is looked up with its blanks and not found, yet the login code kept in the
        // context is trimmed.
        QCOMPARE(f.attempt(QStringLiteral(" admin "), QStringLiteral("1")), LoginOutcome::UnknownOperator);
        QCOMPARE(currentOperator().LoginCode, QStringLiteral("admin"));
    }

    void propertyFeeItemIsAddedOnce_data() { testdb::addEngineRows(); }
    void propertyFeeItemIsAddedOnce()
    {
        LANTING_FETCH_ENGINE(engine);
        Fixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QCOMPARE(f.attempt(QStringLiteral("admin"), QStringLiteral("1")), LoginOutcome::Success);
        QCOMPARE(f.attempt(QStringLiteral("admin"), QStringLiteral("1")), LoginOutcome::Success);
        // A second successful login must not insert the fee item again: the count stays 1 and the
        // price is 8.
        QCOMPARE(f.count("select count(*) from zf_sfxmb"), 1);
        Query item(f.data.adoacccon(), QStringLiteral("select * from zf_sfxmb"));
        QVERIFY(item.exec() && item.next());
        QCOMPARE(item.text("sflx"), QStringLiteral("物业管理费"));
        QCOMPARE(item.value("dj").toDouble(), 8.0);
    }

    // A database that a newer program has upgraded is refused before anything is written, naming both versions;
    // the schema upgrade refuses it too.
    void aNewerDatabaseIsRefused_data() { testdb::addEngineRows(); }
    void aNewerDatabaseIsRefused()
    {
        LANTING_FETCH_ENGINE(engine);
        Fixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QCOMPARE(f.attempt(QStringLiteral("admin"), QStringLiteral("1")), LoginOutcome::Success);
        // The version is set one above the current one, and the fee item is deleted. A refused
        // login that still ran setup would bring the item back, and the count at the end would
        // catch it.
        const int newer = schema::CurrentVersion + 1;
        QVERIFY(execute(f.data.adoacccon(), QStringLiteral("update lanting_schema set version = :v"),
                        {{QStringLiteral("v"), newer}}));
        QVERIFY(execute(f.data.adoacccon(), QStringLiteral("delete from zf_sfxmb")));
        resetOperator();

        LoginService service(f.data, &f.settings);
        QCOMPARE(service.attempt({f.serverField, QStringLiteral("admin"), QStringLiteral("1")}),
                 LoginOutcome::DatabaseTooNew);
        const QString refusal = service.lastError();
        // The refusal text must contain both the stored version and the version this program
        // supports.
        QVERIFY2(refusal.contains(QString::number(newer)) && refusal.contains(QString::number(schema::CurrentVersion)),
                 qPrintable(refusal));
        QVERIFY(!currentOperator().LoginOk);
        QCOMPARE(f.count("select count(*) from zf_sfxmb"), 0);

        QString error;
        // schema::ensure fails with the same text as the login and leaves the stored version as it
        // was.
        QVERIFY(!schema::ensure(f.data.adoacccon(), &error));
        QCOMPARE(error, refusal);
        QCOMPARE(schema::storedVersion(f.data.adoacccon()), newer);
    }

    void hintFollowsTheLocalAdminPassword()
    {
        TestHome home;
        DatabaseConnections data;
        QString error;
        QVERIFY(data.openMainOnLocal(home.localDatabase(), &error));
        // A fresh local database keeps the initial admin password, and changing pd to 99 turns the
        // hint off.
        QVERIFY(LoginService::adminHasInitialPassword(data.adoacccon()));
        QVERIFY(execute(data.adoacccon(), "update userk set pd='99' where dm='admin'"));
        QVERIFY(!LoginService::adminHasInitialPassword(data.adoacccon()));
    }
};

LANTING_TEST(TestLogin)
#include "tst_login.moc"
