/*
 * Tests OperatorRegister on scratch databases. check and passwordRefusal are driven row by row
 * from data tables, check on SQLite only. add, update, remove and changePassword run on every
 * engine and are judged by reading userk, yhqxb and zf_czrzb directly. Each Server starts from the
 * scratch database's admin (001, password 1, as the change test shows) and adds zhang with two
 * grants. The register uses the same connection the test reads from, and cleanup closes that
 * connection name and resets the current operator after each test.
 */
#include "admin/operatorregister.h"
#include "app/operatorcontext.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"

#include <QtTest>

namespace {
QString connection()
{
    return QStringLiteral("operators_test");
}

// params default to none, so plain counts and bound counts share one helper.
int count(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {})
{
    return scalar(db, sql, params).toInt();
}

// Returns one named column in query order; a failed query returns its error text as the only
// element, so the failing comparison shows it.
QStringList column(const QSqlDatabase &db, const QString &sql, const QString &name)
{
    Query query(db, sql);
    QStringList values;
    if (!query.exec())
        return {query.errorText()};
    while (query.next())
        values << query.text(name);
    return values;
}

// A server with admin (001) and zhang (002, password 5), who holds two grants.
struct Server
{
    // The three inserts run in order and stop at the first failure, so ready tells whether zhang
    // and both grants are present.
    explicit Server(Engine engine) : scratch(engine), db(scratch.open(connection())), operators(db)
    {
        ready = execute(db, "insert into userk(dm,loginuser,pd,userid) values('zhang','张三','5','002')") &&
                execute(db, "insert into yhqxb(loginuser,funcename,funccname) values('zhang','m_cxgl','查询管理')") &&
                execute(db, "insert into yhqxb(loginuser,funcename,funccname) values('zhang','s_sdcx','水电收费查询')");
    }
    testdb::ScratchDatabase scratch;
    QSqlDatabase db;
    OperatorRegister operators;
    bool ready = false;
};
} // namespace

// The operators of userk: the checks of a save in their order, the passwords, and what a change writes.
class TestOperatorRegister : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        closeConnection(connection());
        resetOperator();
    }

    void checksComeInOrder_data()
    {
        QTest::addColumn<QStringList>("texts"); // code, name, ID
        QTest::addColumn<QString>("original");  // the operator being changed, empty for a new one
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // The rows trace the order of checks: the code is present, then the name, then the ID is
        // present and exactly 3 long, then the ID is unique, then the code is unique. Only the
        // first check that fails is reported.
        QTest::newRow("all empty") << QStringList{"", "", ""} << ""
                                   << "dm"
                                   << "请输入用户代号!";
        // A code of blanks counts as empty, so codes are trimmed before checking.
        QTest::newRow("code of blanks") << QStringList{"  ", "李", "003"} << ""
                                        << "dm"
                                        << "请输入用户代号!";
        QTest::newRow("name") << QStringList{"li", "", ""} << ""
                              << "loginuser"
                              << "请输入用户姓名!";
        QTest::newRow("ID") << QStringList{"li", "李", ""} << ""
                            << "userid"
                            << "请输入用户ID号!";
        QTest::newRow("ID too short") << QStringList{"li", "李", "12"} << ""
                                      << "userid"
                                      << "输入用户ID号长度应为3位!";
        QTest::newRow("ID too long") << QStringList{"li", "李", "1234"} << ""
                                     << "userid"
                                     << "输入用户ID号长度应为3位!";
        QTest::newRow("ID of another, new") << QStringList{"li", "李", "002"} << ""
                                            << "userid"
                                            << "用户ID不能重复！";
        // Changing zhang to admin's ID 001 is refused, because uniqueness is checked against the
        // other operators.
        QTest::newRow("ID of another, changed") << QStringList{"zhang", "张三", "001"} << "zhang"
                                                << "userid"
                                                << "用户ID不能重复！";
        // Both the ID 001 and the code zhang are taken here; only the ID refusal comes back, which
        // fixes the order of the two checks.
        QTest::newRow("ID checked before code") << QStringList{"zhang", "张", "001"} << ""
                                                << "userid"
                                                << "用户ID不能重复！";
        QTest::newRow("code taken") << QStringList{"zhang", "张", "003"} << ""
                                    << "dm"
                                    << "用户重复，请重新输入!";
        // Code uniqueness ignores case and surrounding blanks, so ADMIN and " admin " both collide
        // with admin.
        QTest::newRow("ADMIN") << QStringList{"ADMIN", "管理", "003"} << ""
                               << "dm"
                               << "用户重复，请重新输入!";
        QTest::newRow("admin with blanks") << QStringList{" admin ", "管理", "003"} << ""
                                           << "dm"
                                           << "用户重复，请重新输入!";
        QTest::newRow("changed into Admin") << QStringList{"Admin", "张三", "002"} << "zhang"
                                            << "dm"
                                            << "用户重复，请重新输入!";
        QTest::newRow("sound new") << QStringList{"li", "李四", "003"} << ""
                                   << ""
                                   << "";
        // An operator that keeps its own ID and code passes, so the operator being changed is left
        // out of both uniqueness checks.
        QTest::newRow("own ID and code kept") << QStringList{"zhang", "张三丰", "002"} << "zhang"
                                              << ""
                                              << "";
    }
    void checksComeInOrder()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, original);
        QFETCH(QString, field);
        QFETCH(QString, message);
        Server s(Engine::Sqlite);
        QVERIFY(s.ready);
        const std::optional<Refusal> refusal = s.operators.check({texts.at(0), texts.at(1), texts.at(2)}, original);
        // A default Refusal has an empty field and message, so value_or turns "no refusal" into
        // what the sound rows expect.
        QCOMPARE(refusal.value_or(Refusal{}), (Refusal{field, message}));
    }

    void passwordsAreOneToSevenDigits_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "密码不能为空！";
        // One to seven characters pass only if each is an ASCII digit: a point, a minus sign, a
        // letter or full-width digits are refused, so 1.5 and -1 fail even though they read as
        // numbers.
        QTest::newRow("one digit") << "0"
                                   << "";
        QTest::newRow("seven digits") << "1234567"
                                      << "";
        QTest::newRow("eight digits") << "12345678"
                                      << "密码必须为数字,且最长不超过7位！";
        QTest::newRow("point") << "1.5"
                               << "密码必须为数字,且最长不超过7位！";
        QTest::newRow("minus") << "-1"
                               << "密码必须为数字,且最长不超过7位！";
        QTest::newRow("letter") << "12a"
                                << "密码必须为数字,且最长不超过7位！";
        QTest::newRow("full-width digit") << "１２"
                                          << "密码必须为数字,且最长不超过7位！";
    }
    void passwordsAreOneToSevenDigits()
    {
        QFETCH(QString, password);
        QFETCH(QString, message);
        QCOMPARE(OperatorRegister::passwordRefusal(password).value_or(QString()), message);
    }

    // A new operator is stored with its code trimmed; changing the code takes the grants along; a password that
    // breaks the rule writes nothing; the audit trail names the changes but never a password.
    void addAndChangeCarryTheGrants_data() { testdb::addEngineRows(); }
    void addAndChangeCarryTheGrants()
    {
        LANTING_FETCH_ENGINE(engine);
        Server s(engine);
        QVERIFY(s.ready);
        const QSqlDatabase &db = s.db;
        OperatorRegister &operators = s.operators;
        currentOperator().OperatorCode = QStringLiteral("admin");
        QString error;
        QVERIFY(!operators.add({"li", "李四", "003"}, "", &error));
        QCOMPARE(error, QStringLiteral("密码不能为空！"));
        QVERIFY(!operators.add({"li", "李四", "003"}, "1.5", &error));
        // Neither refused add wrote a row, so userk still holds only admin and zhang.
        QCOMPARE(count(db, "select count(*) from userk"), 2);

        // The code is stored trimmed as li, and the password is stored as the text given.
        QVERIFY2(operators.add({" li ", "李四", "003"}, "4321", &error), qPrintable(error));
        QCOMPARE(column(db, "select dm from userk order by iid", "dm"), QStringList({"admin", "zhang", "li"}));
        QCOMPARE(column(db, "select pd from userk where dm='li'", "pd"), QStringList{"4321"});

        // An update with an empty password is refused, so a change must carry a valid password.
        QVERIFY(!operators.update("zhang", {"wang", "王五", "002"}, "", &error));
        QVERIFY2(operators.update("zhang", {"wang", "王五", "004"}, "77", &error), qPrintable(error));
        // The change is made in place: wang keeps zhang's position in iid order, with the new
        // name, ID 004 and password 77.
        QCOMPARE(
            column(db, "select dm || '/' || loginuser || '/' || userid || '/' || pd as r from userk order by iid", "r"),
            QStringList({"admin/系统管理员/001/1", "wang/王五/004/77", "li/李四/003/4321"}));
        // The grants move to the new code in their order, and none stay under the old one.
        QCOMPARE(column(db, "select funcename from yhqxb where loginuser='wang' order by iid", "funcename"),
                 QStringList({"m_cxgl", "s_sdcx"}));
        QCOMPARE(count(db, "select count(*) from yhqxb where loginuser='zhang'"), 0);

        // Only the two successful calls are logged; the refused add and update write nothing.
        QCOMPARE(column(db, "select czdz from zf_czrzb order by iid", "czdz"),
                 QStringList({"新增操作员", "修改操作员"}));
        const QStringList details = column(db, "select xq from zf_czrzb order by iid", "xq");
        QVERIFY2(details.at(1).contains("zhang") && details.at(1).contains("wang"), qPrintable(details.at(1)));
        // Neither password appears anywhere in the details.
        QVERIFY(!details.join("").contains("4321") && !details.join("").contains("77"));
        QCOMPARE(column(db, "select czy from zf_czrzb", "czy"), QStringList({"admin", "admin"}));
    }

    // The grants move with the code or not at all.
    void failedChangeKeepsCodeAndGrants_data() { testdb::addEngineRows(); }
    void failedChangeKeepsCodeAndGrants()
    {
        LANTING_FETCH_ENGINE(engine);
        Server s(engine);
        QVERIFY(s.ready);
        const QSqlDatabase &db = s.db;
        // With commits on yhqxb refused, moving the grants fails, and the checks below show that
        // the code change and the audit row fail with it.
        QVERIFY(testdb::refuseCommits(db, "yhqxb"));
        QString error;
        QVERIFY(!s.operators.update("zhang", {"wang", "王五", "002"}, "9", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(column(db, "select dm from userk order by iid", "dm"), QStringList({"admin", "zhang"}));
        QCOMPARE(count(db, "select count(*) from yhqxb where loginuser='zhang'"), 2);
        QCOMPARE(count(db, "select count(*) from zf_czrzb"), 0);
    }

    void adminAndTheLastOperatorStay_data() { testdb::addEngineRows(); }
    void adminAndTheLastOperatorStay()
    {
        LANTING_FETCH_ENGINE(engine);
        Server s(engine);
        QVERIFY(s.ready);
        const QSqlDatabase &db = s.db;
        OperatorRegister &operators = s.operators;
        QString error;
        // admin is recognised whatever its case or blanks, for changes and deletions alike, and
        // each refusal has its own message.
        for (const char *code : {"admin", "ADMIN", " Admin"}) {
            QVERIFY(!operators.update(code, {"boss", "老板", "009"}, "1", &error));
            QCOMPARE(error, QStringLiteral("超级用户不能修改！"));
            QVERIFY(!operators.remove(code, &error));
            QCOMPARE(error, QStringLiteral("超级用户，不能删除!"));
        }
        QVERIFY2(operators.remove("zhang", &error), qPrintable(error));
        QCOMPARE(column(db, "select dm from userk", "dm"), QStringList{"admin"});
        QCOMPARE(count(db, "select count(*) from yhqxb where loginuser='zhang'"), 2); // the grants stay
        // The deletion is logged with the removed code in its details.
        QCOMPARE(count(db, "select count(*) from zf_czrzb where czdz='删除操作员' and xq like '%zhang%'"), 1);

        // An office whose only operator is not admin keeps it.
        QVERIFY(execute(db, "insert into userk(dm,loginuser,pd,userid) values('li','李四','3','003')"));
        // admin is deleted directly, leaving li as the only operator, so the last-operator rule is
        // tested apart from the admin rule.
        QVERIFY(execute(db, "delete from userk where dm='admin'"));
        QVERIFY(!operators.remove("li", &error));
        QCOMPARE(error, QStringLiteral("系统至少要有一条用户登录记录!"));
        QCOMPARE(count(db, "select count(*) from userk"), 1);
    }

    void passwordChangeNeedsTheOldPassword_data() { testdb::addEngineRows(); }
    void passwordChangeNeedsTheOldPassword()
    {
        LANTING_FETCH_ENGINE(engine);
        Server s(engine);
        QVERIFY(s.ready);
        const QSqlDatabase &db = s.db;
        OperatorRegister &operators = s.operators;
        QString error;
        // A wrong old password is reported through the returned value alone.
        QCOMPARE(operators.changePassword("zhang", "6", "1234", &error),
                 OperatorRegister::PasswordChange::WrongOldPassword);
        // With the right old password, an invalid new one returns Failed with the password
        // message; pd stays 5, and neither call writes an audit row.
        QCOMPARE(operators.changePassword("zhang", "5", "12.5", &error), OperatorRegister::PasswordChange::Failed);
        QCOMPARE(error, QStringLiteral("密码必须为数字,且最长不超过7位！"));
        QCOMPARE(scalar(db, "select pd from userk where dm='zhang'").toString(), QStringLiteral("5"));
        QCOMPARE(count(db, "select count(*) from zf_czrzb"), 0);

        // Seven digits, the longest allowed, are accepted and stored, and the audit row names the
        // action but not the new password.
        QCOMPARE(operators.changePassword("zhang", "5", "1234567", &error), OperatorRegister::PasswordChange::Changed);
        QCOMPARE(scalar(db, "select pd from userk where dm='zhang'").toString(), QStringLiteral("1234567"));
        QCOMPARE(column(db, "select czdz from zf_czrzb", "czdz"), QStringList{"修改密码"});
        QVERIFY(!scalar(db, "select xq from zf_czrzb").toString().contains("1234567"));
    }
};

LANTING_TEST(TestOperatorRegister)
#include "tst_operators.moc"
