/*
 * Checks how a lease contract is produced: `fillContract` replacing bracketed fields in template
 * HTML, `leaseTermText` wording a term, the shipped default template, the `ContractValues` that
 * `LeaseContracts` reads from the server for a saved lease, and the single server-side template
 * kept by `ContractTemplate`. `ContractFixture` writes a room, a tenant and the office name, then
 * lets the room through `RentOutSave` exactly as the application does, so the contract tests read
 * rows that production code wrote. `TestContractFilling` needs no database. `TestLeaseContracts`
 * runs each case on every engine row from `testdb::addEngineRows`, except the missing-lease case,
 * which uses SQLite only.
 */
#include "billing/billingfixture.h"
#include "billing/contracttemplate.h"
#include "billing/leasecontract.h"
#include "billing/rentout.h"
#include "common/testclock.h"
#include "common/testregistry.h"

#include <QRegularExpression>
#include <QtTest>

using billing::ContractValues;

namespace {

// Key shared by the room insert, the lease, the deposit rows and every lookup; it also appears in
// the expected values and in the expected error text of `aLeaseThatIsGoneIsSaidSo`.
const QString Room = QStringLiteral("A-101");

// A room of 35.5 m² let by month to 张三 through the rent-out's own save, with the office's name set and deposits
// of the tenant, a refund and a deposit of someone else on the server.
struct ContractFixture : BillingFixture
{
    // The three setup statements are chained with `&&`, so a failed statement skips the ones after
    // it, and the group is reported under one label.
    explicit ContractFixture(Engine engine) : BillingFixture(engine)
    {
        require(exec(server,
                     QStringLiteral("insert into zf_fjb(fjbh,fjmc,fjlx,fjmj,bjts,rzjg,yzjg,dbds,sbds,czlx,fjzt,"
                                    "fjydzt,yfsl,zqts,rs,fkiid) values(:fjbh,'东区101室','单间',35.5,7,60,"
                                    "1200,0,0,'是','空闲','空闲',0,0,0,0)"),
                     {{QStringLiteral("fjbh"), Room}}) &&
                    exec(server, QStringLiteral("insert into zf_fkxxb(fkxm,zjhm,dhhm,sjhm,sfrz) "
                                                "values('张三','110101199001011234','010-8888','','否')")) &&
                    exec(server, QStringLiteral("update zf_dyszb set gsmc='澜庭公寓'")),
                QStringLiteral("room, tenant and office"));
        // The select returns the new tenant's `iid`, not a count; `count` is only used here to
        // read that single integer back, so later rows can point at this tenant.
        tenant = count(server, QStringLiteral("select iid from zf_fkxxb where fkxm='张三'"));
    }

    // The expected contract values derive from these fields: 3600 due less a 100 discount gives
    // the 3500 paid that becomes 租金, and `leaseEnd` from 2024-05-06 over three months gives
    // 2024-08-05. On failure, `fail` records the save's error and the result is false.
    bool letForThreeMonths()
    {
        billing::RentOut lease;
        lease.fjbh = Room;
        lease.fjmc = QStringLiteral("东区101室");
        lease.fjlx = QStringLiteral("单间");
        lease.fkxm = QStringLiteral("张三");
        lease.fkiid = tenant;
        lease.rs = 2;
        lease.ksrq = QDate(2024, 5, 6);
        lease.count = 3;
        lease.dqrq = billing::leaseEnd(lease.ksrq, lease.count, billing::LeaseUnit::ByMonth);
        lease.ysfje = Decimal(3600);
        lease.zkje = Decimal(100);
        lease.ssje = Decimal(3500);
        QString error;
        return billing::RentOutSave(server, local)
                   .save(lease, QStringLiteral("clerk"), QStringLiteral("002"), &error) ||
               fail(error);
    }

    // Every deposit row uses the same `zdlsh` and binds the amount to `dj`, `ysfje` and `ssje`. A
    // negative amount stands as a refund, and `jzrq` decides whether the row falls inside the
    // lease.
    bool addDeposit(int fkiid, int amount, const QString &jzrq)
    {
        return exec(server,
                    QStringLiteral("insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,dj,sl,ysfje,zkje,ssje,jzrq,fkiid) "
                                   "values('SF24050600200001',:fjbh,'押金','押金',:je,1,:je,0,:je,:jzrq,:fkiid)"),
                    {{QStringLiteral("fjbh"), Room},
                     {QStringLiteral("je"), amount},
                     {QStringLiteral("jzrq"), jzrq},
                     {QStringLiteral("fkiid"), fkiid}});
    }

    // Reads through the server connection only; the local database plays no part in building a
    // contract.
    std::optional<ContractValues> latest(QString *error) const
    {
        return billing::LeaseContracts(server).forLatestLease(Room, tenant, error);
    }

    int tenant = 0;
    // Fixed at the lease's start day, so the template save time in `keepsOneTemplateOnTheServer`
    // is known exactly.
    TestClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 30))};
};

} // namespace

// Filling a template: every known field replaced by its value, made safe for HTML, nothing of a placeholder left.
class TestContractFilling : public QObject
{
    Q_OBJECT

private slots:
    // Each row is template HTML and the text expected after filling it with the values set up in
    // `fillsTheFields`.
    void fillsTheFields_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("filled");
        QTest::newRow("a field in a run of bold") << "<p>乙方：<b>【房客姓名】</b></p>"
                                                  << "<p>乙方：<b>A&lt;B&amp;C&gt;</b></p>";
        QTest::newRow("every occurrence") << "【房间编号】/【房间编号】"
                                          << "A-101/A-101";
        QTest::newRow("a field without a value prints nothing") << "电话：【联系电话】。"
                                                                << "电话：。";
        // A bracketed word that is not a known field is left as written, while known fields next
        // to it are still filled.
        QTest::newRow("the office's own bracketed words stay") << "【特别约定】【房间编号】"
                                                               << "【特别约定】A-101";
        // The value of 付款方式 looks like a placeholder but is inserted as it stands: filling is a
        // single pass and inserted text is not scanned again.
        QTest::newRow("a value is not filled again") << "【付款方式】"
                                                     << "【房间编号】";
        // An opening bracket with no closer before the next opening bracket stays literal, and the
        // complete placeholder after it is still filled.
        QTest::newRow("an unclosed bracket") << "【房间编号 【房间编号】"
                                             << "【房间编号 A-101";
    }
    void fillsTheFields()
    {
        QFETCH(QString, html);
        QFETCH(QString, filled);
        // One value needs HTML escaping, one is plain, and one is itself placeholder-shaped; 联系电话
        // is deliberately absent, so it fills as empty text.
        const ContractValues values{{QStringLiteral("房客姓名"), QStringLiteral("A<B&C>")},
                                    {QStringLiteral("房间编号"), QStringLiteral("A-101")},
                                    {QStringLiteral("付款方式"), QStringLiteral("【房间编号】")}};
        QCOMPARE(billing::fillContract(html, values), filled);
    }

    // From January 31, a month runs to February 28 in 2014 or February 29 in 2024, and the term
    // ends the day before. A span that is one day short of a whole month is given in days, counted
    // inclusively, so the same day gives 1天.
    void statesTheTerm_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("term");
        QTest::newRow("a month from the 31st") << QDate(2014, 1, 31) << QDate(2014, 2, 27) << "1个月";
        QTest::newRow("a leap February") << QDate(2024, 1, 31) << QDate(2024, 2, 28) << "1个月";
        QTest::newRow("a year") << QDate(2014, 3, 1) << QDate(2015, 2, 28) << "12个月";
        QTest::newRow("a calendar month") << QDate(2014, 3, 1) << QDate(2014, 3, 31) << "1个月";
        QTest::newRow("thirty days") << QDate(2014, 3, 1) << QDate(2014, 3, 30) << "30天";
        QTest::newRow("one day") << QDate(2014, 3, 1) << QDate(2014, 3, 1) << "1天";
        // An end before the start, or an invalid end date, produces empty text rather than a
        // negative or zero term.
        QTest::newRow("an end before the start") << QDate(2014, 3, 2) << QDate(2014, 3, 1) << "";
        QTest::newRow("no end") << QDate(2014, 3, 2) << QDate() << "";
    }
    void statesTheTerm()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, term);
        QCOMPARE(billing::leaseTermText(start, end), term);
    }

    // A misspelt field in the shipped template would print as typed in every contract.
    void theDefaultTemplateNamesKnownFieldsOnly()
    {
        const QString html = billing::ContractTemplate::defaultHtml();
        QVERIFY(html.contains(QStringLiteral("房屋租赁合同")));
        // Captures the text between one pair of brackets. Excluding both bracket characters keeps
        // a stray opening bracket from swallowing the next placeholder.
        static const QRegularExpression placeholder(QStringLiteral("【([^【】]*)】"));
        QSet<QString> named;
        for (auto it = placeholder.globalMatch(html); it.hasNext();)
            named << it.next().captured(1);
        for (const QString &field : named)
            QVERIFY2(billing::contractFields().contains(field), qPrintable(field));
        // Fields the printed contract must show. A template that drops any of them fails here,
        // even if every field it does name is known.
        for (const char *required : {"出租方", "房客姓名", "证件号码", "联系电话", "房间编号", "房间名称", "房间面积",
                                     "租期起止", "租期", "租金", "租金大写", "押金", "付款方式", "签约日期"})
            QVERIFY2(named.contains(QString::fromUtf8(required)), required);
        // With no values at all, every named field must still be replaced, by empty text, so no
        // bracket may survive anywhere in the default.
        QVERIFY(!billing::fillContract(html, {}).contains(QStringLiteral("【")));
    }
};

// The fields of a lease read from the server: the rent-out's history row, its rent line, the tenant, the room and
// the office.
class TestLeaseContracts : public QObject
{
    Q_OBJECT

private slots:
    void fillsTheLeaseJustWritten_data() { testdb::addEngineRows(); }
    // The deposit rows work out as follows. Only the tenant's own deposit dated within the lease
    // counts, giving 500. The −300 refund, the 800 under `tenant + 1` and the 200 dated
    // 2024-09-01, after the 2024-08-05 end, are all excluded.
    void fillsTheLeaseJustWritten()
    {
        LANTING_FETCH_ENGINE(engine);
        ContractFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.letForThreeMonths(), f.failure());
        QVERIFY2(f.addDeposit(f.tenant, 500, QStringLiteral("2024-05-06")) &&
                     f.addDeposit(f.tenant, -300, QStringLiteral("2024-05-07")) &&
                     f.addDeposit(f.tenant + 1, 800, QStringLiteral("2024-05-06")) &&
                     f.addDeposit(f.tenant, 200, QStringLiteral("2024-09-01")),
                 f.failure());

        QString error;
        const std::optional<ContractValues> values = f.latest(&error);
        QVERIFY2(values, qPrintable(error));
        // 租金单价 comes from the room's `yzjg` of 1200 with a per-month unit, and 租期 is the
        // three-month term written by `letForThreeMonths`.
        const ContractValues expected{
            {"出租方", "澜庭公寓"},
            {"房客姓名", "张三"},
            {"证件号码", "110101199001011234"},
            {"联系电话", "010-8888"}, // no mobile number
            {"房间编号", "A-101"},
            {"房间名称", "东区101室"},
            {"房间面积", "35.5"},
            {"住户人数", "2"},
            {"租期起止", "2024-05-06至2024-08-05"},
            {"起租日期", "2024-05-06"},
            {"到期日期", "2024-08-05"},
            {"租期", "3个月"},
            {"租金", "3500"},
            {"租金大写", "叁仟伍佰元整"},
            {"租金单价", "1200元/月"},
            {"押金", "500"}, // not the refund, not another tenant's, not one paid after the lease
            {"押金大写", "伍佰元整"},
            {"付款方式", "按月计租，本租期租金于签约时一次付清"},
            {"签约日期", "2024-05-06"},
        };
        QCOMPARE(*values, expected);
    }

    // The rent line found once settled as while pending; a row written before rows named their document has no
    // rent, and is signed on its start.
    void findsTheRentWhereverItIs_data() { testdb::addEngineRows(); }
    void findsTheRentWhereverItIs()
    {
        LANTING_FETCH_ENGINE(engine);
        ContractFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.letForThreeMonths(), f.failure());
        // Moves the rent line from the pending table into the settled table with `jzrq`
        // 2024-05-04, as if the document had been settled two days earlier, then empties the
        // pending table.
        QVERIFY(f.exec(f.server, QStringLiteral("insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,dj,sl,ysfje,zkje,ssje,"
                                                "jzrq,fkiid) select zdlsh,fjbh,sflx,fymc,dj,sl,ysfje,zkje,ssje,"
                                                "'2024-05-04',fkiid from zf_fjsfmxlsb")));
        QVERIFY(f.exec(f.server, QStringLiteral("delete from zf_fjsfmxlsb")));
        QString error;
        std::optional<ContractValues> values = f.latest(&error);
        QVERIFY2(values, qPrintable(error));
        QCOMPARE(values->value("租金"), QStringLiteral("3500"));
        // Once the rent line is settled, the signing date follows that line's `jzrq` rather than
        // the lease start.
        QCOMPARE(values->value("签约日期"), QStringLiteral("2024-05-04"));

        // Cutting the history row's link to its document leaves no rent line to find.
        QVERIFY(f.exec(f.server, QStringLiteral("update zf_fjczbakb set zdlsh=null")));
        values = f.latest(&error);
        QVERIFY2(values, qPrintable(error));
        // Without a rent line, 租金 and 付款方式 are left out entirely rather than filled as empty text.
        QVERIFY(!values->contains("租金") && !values->contains("付款方式"));
        // The signing date falls back to the lease start, 2024-05-06.
        QCOMPARE(values->value("签约日期"), QStringLiteral("2024-05-06"));
    }

    void aLeaseThatIsGoneIsSaidSo()
    {
        // No lease is saved, so both lookups fail and must explain why through `error`.
        ContractFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        QString error;
        QVERIFY(!f.latest(&error));
        QCOMPARE(error, QStringLiteral("房间A-101没有这位房客的出租记录。"));
        // A history row id that the fresh database does not hold.
        QVERIFY(!billing::LeaseContracts(f.server).forHistoryRow(99, &error));
        QCOMPARE(error, QStringLiteral("这条出租记录已不存在。"));
    }

    // One template for every workstation: the default until one is saved, then the last one saved.
    void keepsOneTemplateOnTheServer_data() { testdb::addEngineRows(); }
    void keepsOneTemplateOnTheServer()
    {
        LANTING_FETCH_ENGINE(engine);
        ContractFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        const billing::ContractTemplate store(f.server);
        QString error;
        // Before anything is saved, `load` returns the shipped default.
        QCOMPARE(store.load(&error).value_or(QString()), billing::ContractTemplate::defaultHtml());

        // 13 characters repeated 20000 times makes 260,000 characters, checking that the stored
        // column holds a long template intact.
        const QString large = QStringLiteral("<p>【房客姓名】</p>").repeated(20000);
        QVERIFY2(store.save(QStringLiteral("<p>第一版</p>"), QStringLiteral("admin"), &error), qPrintable(error));
        QVERIFY2(store.save(large, QStringLiteral("clerk"), &error), qPrintable(error));
        QCOMPARE(store.load(&error).value_or(QString()), large);
        // The second save replaces the first rather than adding a row, and records the second
        // saver.
        QCOMPARE(f.count(f.server, QStringLiteral("select count(*) from zf_htmb")), 1);
        QCOMPARE(scalar(f.server, QStringLiteral("select czy from zf_htmb")).toString(), QStringLiteral("clerk"));
        QString changed = scalar(f.server, QStringLiteral("select xgsj from zf_htmb")).toString();
        // Replacing `T` with a space and keeping 19 characters lets either textual form of the
        // timestamp match the fixed clock.
        QCOMPARE(changed.replace(u'T', u' ').left(19), QStringLiteral("2024-05-06 10:30:00"));
    }
};

LANTING_TEST(TestContractFilling)
LANTING_TEST(TestLeaseContracts)

#include "tst_leasecontract.moc"
