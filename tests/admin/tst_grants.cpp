/*
 * Exercises GrantRegister against a scratch database for each engine: each test builds a Server,
 * drives the register's grant and revoke calls, then reads yhqxb and zf_czrzb directly to check
 * the rows and audit entries the calls left. The admin operator comes from the scratch database
 * itself, since the listing test expects it beside the clerk that Server adds. cleanup closes the
 * shared connection name and resets the current operator after every test, so the next Server can
 * open the same name again.
 */
#include "admin/grantregister.h"
#include "app/operatorcontext.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"

#include <QtTest>

namespace {
QString connection()
{
    // Every Server opens this one name, which is why cleanup closes it after each test.
    return QStringLiteral("grants_test");
}

int count(const QSqlDatabase &db, const QString &sql)
{
    return scalar(db, sql).toInt();
}

QStringList grantsOf(const QSqlDatabase &db, const QString &code)
{
    // Grants come back in iid order, so an unsorted comparison also checks the order they were
    // written in.
    Query query(db, QStringLiteral("select funcename from yhqxb where loginuser=:u order by iid"));
    query.bind("u", code);
    QStringList names;
    if (!query.exec())
        return {query.errorText()};
    while (query.next())
        names << query.text("funcename");
    return names;
}

// A server with the operators admin (every grant) and clerk (none).
struct Server
{
    // Members initialise in declaration order (scratch, db, grants), which lets db open from
    // scratch and grants be built on db; ready is true only if the clerk row was inserted.
    explicit Server(Engine engine) : scratch(engine), db(scratch.open(connection())), grants(db)
    {
        ready = execute(db, "insert into userk(dm,loginuser,pd,userid) values('clerk','收银员','5','002')");
    }
    testdb::ScratchDatabase scratch;
    QSqlDatabase db;
    GrantRegister grants;
    bool ready = false;
};
} // namespace

// The grants of yhqxb: what each way of granting gives, the operator it may go to, what stays with the
// administrator, and what is recorded.
class TestGrantRegister : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        closeConnection(connection());
        resetOperator();
    }

    void catalogueAndOperatorsAreListed()
    {
        Server s(Engine::Sqlite);
        QVERIFY(s.ready);
        QCOMPARE(s.grants.operatorCodes().value_or(QStringList()), QStringList({"admin", "clerk"}));
        // Looking up "cl" finds the clerk's name, so the lookup accepts the start of a code; an
        // unknown code gives an empty string.
        QCOMPARE(s.grants.operatorName("cl"), QStringLiteral("收银员"));
        QCOMPARE(s.grants.operatorName("nobody"), QString());
        const QList<GrantableFunction> menus = s.grants.mainFunctions().value_or(QList<GrantableFunction>());
        QCOMPARE(menus.size(), 6);
        QCOMPARE(menus.constLast(), (GrantableFunction{"m_xtwh", "系统维护"}));
        QCOMPARE(s.grants.subFunctions("m_xtwh").value_or(QList<GrantableFunction>()),
                 (QList<GrantableFunction>{{"s_czygl", "操作记帐员管理"},
                                           {"s_sqgl", "操作授权管理"},
                                           {"s_sjbf", "数据备份恢复"},
                                           {"s_czrz", "操作日志查询"},
                                           {"s_htmbsz", "合同模板设置"}}));
    }

    // A menu brings its entries, an entry its menu; granting again adds no second row.
    void grantingTwiceGivesEachFunctionOnce_data() { testdb::addEngineRows(); }
    void grantingTwiceGivesEachFunctionOnce()
    {
        LANTING_FETCH_ENGINE(engine);
        Server s(engine);
        QVERIFY(s.ready);
        currentOperator().OperatorCode = QStringLiteral("admin");
        QString error;
        // The second pass must add no rows, yet each call is still audited.
        for (int time = 0; time < 2; ++time) {
            QVERIFY2(s.grants.grantMain("clerk", "m_jcsjgl", &error), qPrintable(error));
            QVERIFY2(s.grants.grantSub("clerk", "m_cxgl", "s_sdcx", &error), qPrintable(error));
        }
        QStringList held = grantsOf(s.db, "clerk");
        held.sort();
        // grantMain on m_jcsjgl brings the menu and its five entries, and grantSub on s_sdcx
        // brings the entry and its menu m_cxgl: 6 + 2 = 8 names, each once.
        QCOMPARE(held, QStringList({"m_cxgl", "m_jcsjgl", "s_dyxxsz", "s_fjxxgl", "s_fkxxdj", "s_qtcssz", "s_sdcx",
                                    "s_sfmcsz"}));
        QCOMPARE(scalar(s.db, "select funccname from yhqxb where funcename='s_sdcx' and loginuser='clerk'").toString(),
                 QStringLiteral("水电收费查询"));
        // Two calls per pass over two passes make 4 audit rows, even though the second pass added
        // nothing.
        QCOMPARE(count(s.db, "select count(*) from zf_czrzb where czdz='授权' and czy='admin'"), 4);
        // scalar reads the first row, so this is the oldest audit entry; its details carry the
        // display name of an entry the menu grant brought along.
        QVERIFY(scalar(s.db, "select xq from zf_czrzb order by iid").toString().contains("房间信息管理"));
    }

    // Every menu and entry, in place of what the operator held, without passing through another operator.
    void grantAllGivesTheWholeCatalogue_data() { testdb::addEngineRows(); }
    void grantAllGivesTheWholeCatalogue()
    {
        LANTING_FETCH_ENGINE(engine);
        Server s(engine);
        QVERIFY(s.ready);
        QVERIFY(execute(s.db, "insert into userk(dm,loginuser,pd,userid) values('K','K','1','003')"));
        // clerk holds a row "old" that is outside the catalogue and K holds a grant of its own;
        // grantAll must drop "old" and leave K untouched.
        QVERIFY(execute(s.db, "insert into yhqxb(loginuser,funcename,funccname) values('K','s_fjyd','房间预租管理')"));
        QVERIFY(execute(s.db, "insert into yhqxb(loginuser,funcename,funccname) values('clerk','old','旧的')"));
        QString error;
        QVERIFY2(s.grants.grantAll("clerk", &error), qPrintable(error));
        const int catalogue = count(s.db, "select count(*) from fcd") + count(s.db, "select count(*) from scd");
        // Pinning the catalogue at 27 keeps the next comparison from passing on two empty tables.
        QCOMPARE(catalogue, 27);
        QCOMPARE(grantsOf(s.db, "clerk").size(), catalogue);
        QVERIFY(!grantsOf(s.db, "clerk").contains("old"));
        QCOMPARE(grantsOf(s.db, "K"), QStringList{"s_fjyd"});
        QCOMPARE(count(s.db, "select count(*) from zf_czrzb where czdz='全部授权'"), 1);
    }

    // Nothing is granted to an operator that does not exist, and a failure leaves the grants as they were.
    void grantsGoOnlyToOperatorsAndFailWhole_data() { testdb::addEngineRows(); }
    void grantsGoOnlyToOperatorsAndFailWhole()
    {
        LANTING_FETCH_ENGINE(engine);
        Server s(engine);
        QVERIFY(s.ready);
        QString error;
        QVERIFY(!s.grants.grantMain("nobody", "m_cxgl", &error));
        QCOMPARE(error, QStringLiteral("用户代号“nobody”不存在，不能授权！"));
        QVERIFY(!s.grants.grantSub("nobody", "m_cxgl", "s_sdcx", &error));
        QVERIFY(!s.grants.grantAll("nobody", &error));
        QVERIFY(!s.grants.grantAll("", &error));
        QCOMPARE(error, QStringLiteral("请先选择要授权的用户代号！"));
        QCOMPARE(count(s.db, "select count(*) from yhqxb where loginuser in ('nobody', '')"), 0);
        QVERIFY(!s.grants.grantMain("clerk", "m_none", &error));
        QCOMPARE(error, QStringLiteral("没有选择权限等级，操作无效!"));

        QVERIFY(s.grants.grantSub("clerk", "m_cxgl", "s_sdcx", &error));
        // From here on, a commit touching yhqxb is refused, so grantAll and revokeAll each fail
        // whole and clerk keeps exactly the two rows granted just before.
        QVERIFY(testdb::refuseCommits(s.db, "yhqxb"));
        // Cleared so the next check proves that grantAll wrote an error itself.
        error.clear();
        QVERIFY(!s.grants.grantAll("clerk", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!s.grants.revokeAll("clerk", &error));
        QCOMPARE(grantsOf(s.db, "clerk"), QStringList({"m_cxgl", "s_sdcx"}));
    }

    // The administrator keeps what it needs to grant: its administration entries cannot be revoked at all, and
    // revoking all is refused; its other grants may go one by one. Another operator loses what is revoked.
    void administratorKeepsItsAdministration_data() { testdb::addEngineRows(); }
    void administratorKeepsItsAdministration()
    {
        LANTING_FETCH_ENGINE(engine);
        Server s(engine);
        QVERIFY(s.ready);
        QString error;
        // The administrator code is matched regardless of case and surrounding blanks, so all
        // three spellings are refused.
        for (const char *code : {"admin", "ADMIN", "Admin "}) {
            for (const char *function : {"m_xtwh", "s_czygl", "s_sqgl"}) {
                QVERIFY(!s.grants.revoke(code, function, &error));
                QCOMPARE(error, QStringLiteral("超级用户不能修改!"));
            }
            QVERIFY(!s.grants.revokeAll(code, &error));
            QCOMPARE(error, QStringLiteral("超级用户不能修改!"));
        }
        // admin holds the whole catalogue of 27, and an ordinary entry may still be revoked,
        // leaving 26.
        QCOMPARE(grantsOf(s.db, "admin").size(), 27);
        QVERIFY2(s.grants.revoke("admin", "s_fjxxgl", &error), qPrintable(error));
        QCOMPARE(grantsOf(s.db, "admin").size(), 26);

        QVERIFY(s.grants.grantAll("clerk", &error));
        QVERIFY(s.grants.revoke("clerk", "s_sqgl", &error));
        QVERIFY(!grantsOf(s.db, "clerk").contains("s_sqgl"));
        QVERIFY2(s.grants.revokeAll("clerk", &error), qPrintable(error));
        QCOMPARE(grantsOf(s.db, "clerk"), QStringList());
        // Only two revokes succeed (admin's s_fjxxgl and clerk's s_sqgl), so the refused revokes
        // above write no audit row.
        QCOMPARE(count(s.db, "select count(*) from zf_czrzb where czdz='撤消权限'"), 2);
        QCOMPARE(count(s.db, "select count(*) from zf_czrzb where czdz='全部撤消权限'"), 1);
    }
};

LANTING_TEST(TestGrantRegister)
#include "tst_grants.moc"
