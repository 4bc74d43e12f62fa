/*
 * Tests the money-related reads behind the room charges window: RoomCharges, PendingLines,
 * ChargeLine and Receipts. The reads covered are the last meter reading, the mean of recent
 * consumption, the totals of settled and pending lines, deleting a whole settled document, the
 * amount in Chinese capitals, and a receipt reprint. ChargesFixture seeds two let rooms and writes
 * settled meter lines and settled documents directly on the server. Results that may be missing
 * are shown as text ("empty", "no lines" or the error), so that absent values can be compared with
 * QCOMPARE. The global operator set by the delete test is reset after every test.
 */
#include "app/operatorcontext.h"
#include "billing/billingfixture.h"
#include "billing/chargeline.h"
#include "billing/faultinjection.h"
#include "billing/receipt.h"
#include "billing/roomcharges.h"
#include "common/testclock.h"
#include "common/testregistry.h"

#include <QtTest>

using billing::RoomCharges;

namespace {

// The room the reads target. B-202 is seeded alongside it to prove that its rows never leak into
// A-101's results.
const QString Room = QStringLiteral("A-101");

struct ChargesFixture : BillingFixture
{
    explicit ChargesFixture(Engine engine) : BillingFixture(engine)
    {
        // Both rooms are added in the let state. Every test starts with no settled or pending
        // lines.
        require(addLetRoom(Room) && addLetRoom(QStringLiteral("B-202")), QStringLiteral("rooms"));
    }
    // A settled meter line of the room: the period, this reading, the consumption and the price.
    bool settleMeter(const QString &kind, int year, int month, int reading, int used, const QString &price,
                     const QString &room = Room)
    {
        // An electricity reading goes into the dbds columns and a water reading into the sbds
        // columns, with zeros in the other pair. The previous reading is the given reading minus
        // the consumption. For example, electricity 1350 with 150 used stores scdbsl 1200 and
        // bcdbsl 1350.
        const bool electricity = kind == billing::Electricity;
        // Every meter line shares one zdlsh and one sfrq. Their settling order is therefore only
        // the order of the inserts, which lastReading relies on.
        return exec(server,
                    QStringLiteral("insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,scdbsl,bcdbsl,scsbsl,bcsbsl,sl,dj,ssje,"
                                   "nf,yf,fkiid,sfrq) values('SF24010100100001',:fjbh,:kind,:kind,:s1,:b1,:s2,:b2,"
                                   ":sl,:dj,0,:nf,:yf,7,'2024-01-01')"),
                    {{QStringLiteral("fjbh"), room},
                     {QStringLiteral("kind"), kind},
                     {QStringLiteral("s1"), electricity ? reading - used : 0},
                     {QStringLiteral("b1"), electricity ? reading : 0},
                     {QStringLiteral("s2"), electricity ? 0 : reading - used},
                     {QStringLiteral("b2"), electricity ? 0 : reading},
                     {QStringLiteral("sl"), used},
                     {QStringLiteral("dj"), price},
                     {QStringLiteral("nf"), year},
                     {QStringLiteral("yf"), month}});
    }
    // A settled document of the room: summary and two lines.
    bool settleDocument(const QString &zdlsh, const QString &room = Room)
    {
        // Writes one zf_fjsfhzb summary (due 1700, discount 200, received 1500) and two lines for
        // it, rent 1200 and 押金 500. The audit text and the reprint are checked against these
        // values.
        const QVariantMap keys{{QStringLiteral("z"), zdlsh}, {QStringLiteral("r"), room}};
        return exec(server,
                    QStringLiteral("insert into zf_fjsfhzb(zdlsh,sgdh,fjbh,fjmc,ysfje,zkje,ssje,czy,jzrq,fkxm,fkiid) "
                                   "values(:z,'NO.8',:r,'东区',1700,200,1500,'clerk','2024-05-06','张三',7)"),
                    keys) &&
               exec(server,
                    QStringLiteral("insert into zf_fjsfmxb(zdlsh,fjbh,fymc,sl,dj,ssje,fkiid,sfrq) values(:z,:r,"
                                   "'房租租金',1,1200,1200,7,'2024-05-06')"),
                    keys) &&
               exec(server,
                    QStringLiteral("insert into zf_fjsfmxb(zdlsh,fjbh,fymc,sl,dj,ssje,fkiid,sfrq) values(:z,:r,"
                                   "'押金',1,500,500,7,'2024-05-06')"),
                    keys);
    }
    // Counts a table's rows for one room and one zdlsh. It shows that a delete by number spares
    // the same number in another room.
    int rowsOf(const QString &table, const QString &room, const QString &zdlsh) const
    {
        return count(server, QStringLiteral("select count(*) from %1 where fjbh= :r and zdlsh= :z").arg(table),
                     {{QStringLiteral("r"), room}, {QStringLiteral("z"), zdlsh}});
    }
};

// An absent value becomes "empty", so it is never confused with a zero reading or price.
QString show(const std::optional<Decimal> &value)
{
    return value ? value->toString() : QStringLiteral("empty");
}

} // namespace

// The reads of the charges window that carry money: the last meter reading, the unusual consumption, the settled
// document's delete; and the receipt's capitals and reprint.
class TestRoomCharges : public QObject
{
    Q_OBJECT

private slots:
    // deletesAWholeDocument changes the global current operator, so it is reset after every test
    // to keep the following tests independent.
    void cleanup() { resetOperator(); }

    // The last reading comes from the most recently settled line of the kind up to the year, else from the room.
    void lastReading_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("price");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // With nothing settled, the reading is the room's own value from rent-out (100 for
            // electricity, 20 for water) and there is no price.
            QTest::addRow("%s: nothing settled, the rent-out reading", e)
                << engine << billing::Electricity << 2014 << false << "100"
                << "empty";
            QTest::addRow("%s: water from the room", e) << engine << billing::Water << 2014 << false << "20"
                                                        << "empty";
            QTest::addRow("%s: the most recently settled up to 2014", e)
                << engine << billing::Electricity << 2014 << true << "1350"
                << "0.65";
            // For 2013, December was settled before the late November line. The later-settled
            // November line wins, with reading 1200 and price 0.6, even though its month is
            // earlier.
            QTest::addRow("%s: 2013 leaves out 2014, the late November line counts", e)
                << engine << billing::Electricity << 2013 << true << "1200"
                << "0.6";
            // Every settled line is in 2013 or later, so limiting to 2012 finds none. Once lines
            // exist, the room's own reading is not used either.
            QTest::addRow("%s: none up to 2012", e) << engine << billing::Electricity << 2012 << true << "empty"
                                                    << "empty";
            QTest::addRow("%s: water apart from electricity", e) << engine << billing::Water << 2014 << true << "48"
                                                                 << "3.5";
        }
    }
    void lastReading()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, kind);
        QFETCH(int, year);
        QFETCH(bool, settled);
        QFETCH(QString, reading);
        QFETCH(QString, price);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        if (settled) {
            // Settled in this order: December 2013, a late line for November 2013, January 2014. The most recently
            // settled line up to the year counts, whatever its month.
            QVERIFY(f.settleMeter(billing::Electricity, 2013, 12, 1100, 100, QStringLiteral("0.55")));
            QVERIFY(f.settleMeter(billing::Electricity, 2013, 11, 1200, 100, QStringLiteral("0.6")));
            QVERIFY(f.settleMeter(billing::Electricity, 2014, 1, 1350, 150, QStringLiteral("0.65")));
            QVERIFY(f.settleMeter(billing::Water, 2014, 1, 48, 8, QStringLiteral("3.5")));
            // B-202's later electricity line, reading 9999, must never appear as A-101's reading.
            QVERIFY(
                f.settleMeter(billing::Electricity, 2014, 2, 9999, 1, QStringLiteral("9"), QStringLiteral("B-202")));
        }
        QString error;
        // The call returns a value even when nothing is found. Only a failed read is absent, and
        // that fails the test with its error.
        const auto last = RoomCharges(f.server, Room).lastReading(kind, year, &error);
        QVERIFY2(last, qPrintable(error));
        QCOMPARE(show(last->reading), reading);
        QCOMPARE(show(last->price), price);
    }

    // More than three times the mean of the last six settled periods asks first; the mean itself is exact.
    void unusualConsumptionAsks_data()
    {
        QTest::addColumn<QString>("consumption");
        QTest::addColumn<bool>("asks");
        // The last six periods used 100 each (an older one of 1000 does not count): the limit is 300.
        QTest::newRow("at the limit") << "300" << false;
        QTest::newRow("just above") << "300.01" << true;
        QTest::newRow("ordinary") << "120" << false;
    }
    void unusualConsumptionAsks()
    {
        QFETCH(QString, consumption);
        QFETCH(bool, asks);
        ChargesFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        // The June 2023 line of 1000 is the seventh most recent. Only July to December count, so
        // the mean is 600/6 = 100 and not 1600/7.
        QVERIFY(f.settleMeter(billing::Electricity, 2023, 6, 1000, 1000, QStringLiteral("0.6")));
        for (int month = 7; month <= 12; ++month)
            QVERIFY(f.settleMeter(billing::Electricity, 2023, month, 1000 + 100 * (month - 6), 100, "0.6"));
        const RoomCharges charges(f.server, Room);
        const auto recent = charges.recentConsumption(billing::Electricity);
        QVERIFY(recent);
        QCOMPARE(recent->periods, 6);
        QCOMPARE(recent->mean, Decimal(100));
        billing::PendingLine line;
        line.sl = *Decimal::parse(consumption);
        // The question is asked only when consumption exceeds three times the recent mean. Its
        // text quotes the consumption, the number of periods and the mean.
        const auto question = billing::ChargeLine::consumptionQuestion(line, recent);
        QCOMPARE(question.has_value(), asks);
        if (asks)
            QCOMPARE(*question,
                     QStringLiteral("本次实际用量300.01超过了本房间最近6期平均用量100的三倍，您确定要保存吗？"));
        // The room has no settled water lines, so there is no recent water consumption at all,
        // rather than a mean of 0.
        QVERIFY(!charges.recentConsumption(billing::Water));
    }

    // The administrator deletes a whole document of the room in one transaction with an audit row; the same number
    // of another room stays; a failure half way deletes nothing.
    void deletesAWholeDocument_data() { testdb::addEngineRows(); }
    void deletesAWholeDocument()
    {
        LANTING_FETCH_ENGINE(engine);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        const QString zdlsh = QStringLiteral("SF24050600100001");
        // B-202 holds a document with the same number, to show that the delete is limited to
        // A-101.
        QVERIFY(f.settleDocument(zdlsh) && f.settleDocument(zdlsh, QStringLiteral("B-202")));
        // The trailing space is deliberate. The audit row must keep the operator code exactly,
        // with the space.
        currentOperator().OperatorCode = QStringLiteral("admin ");
        const RoomCharges charges(f.server, Room);

        // The first delete on the summary table fails. Both detail lines must survive and no audit
        // row may be written, which shows that the whole delete is undone together.
        QVERIFY(faults::at(f.server, QStringLiteral("zf_fjsfhzb"), QStringLiteral("delete"), 1));
        QString error;
        QVERIFY(!charges.deleteDocument(zdlsh, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(f.rowsOf(QStringLiteral("zf_fjsfmxb"), Room, zdlsh), 2);
        QCOMPARE(f.count(f.server, QStringLiteral("select count(*) from zf_czrzb")), 0);
        QVERIFY(faults::clear(f.server, QStringLiteral("zf_fjsfhzb")));

        // The same RoomCharges object succeeds once the fault is cleared, so the failed attempt
        // left nothing that blocks a retry.
        QVERIFY2(charges.deleteDocument(zdlsh, &error), qPrintable(error));
        QCOMPARE(f.rowsOf(QStringLiteral("zf_fjsfmxb"), Room, zdlsh), 0);
        QCOMPARE(f.rowsOf(QStringLiteral("zf_fjsfhzb"), Room, zdlsh), 0);
        QCOMPARE(f.rowsOf(QStringLiteral("zf_fjsfmxb"), QStringLiteral("B-202"), zdlsh), 2);
        QCOMPARE(f.rowsOf(QStringLiteral("zf_fjsfhzb"), QStringLiteral("B-202"), zdlsh), 1);
        // Exactly one audit row is expected, from the successful delete only.
        Query audit(f.server, QStringLiteral("select * from zf_czrzb"));
        QVERIFY(audit.exec() && audit.next());
        QCOMPARE(audit.text(QStringLiteral("czdz")), QStringLiteral("删除整张收费单据"));
        QCOMPARE(audit.text(QStringLiteral("czy")), QStringLiteral("admin "));
        QCOMPARE(audit.text(QStringLiteral("fjbh")), Room);
        QCOMPARE(audit.text(QStringLiteral("zdlsh")), zdlsh);
        // The detail text is rebuilt from the deleted summary: its number, tenant, the three
        // amounts, settle date, settling operator, and a count of 2 lines.
        QCOMPARE(audit.text(QStringLiteral("xq")),
                 QStringLiteral("手工单号：NO.8；房客：张三；应收金额：1700；折扣金额：200；实收金额：1500；"
                                "结算日期：2024-05-06；操作员：clerk；明细2条"));
        QVERIFY(!audit.next());
    }

    // The totals of the settled and the pending lines of the room: a total over no lines is told apart from 0, and
    // one the program cannot keep is no figure but a reason.
    void totalsOfLines_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // No lines must read "no lines", which is distinct from the row below where lines
            // exist and sum to 0.
            QTest::addRow("%s: no lines", e) << engine << QStringList() << "no lines";
            QTest::addRow("%s: lines of 0", e) << engine << QStringList{"0"} << "0";
            // 1200 + 0.1 + 0.2 must give exactly 1200.3, as decimal arithmetic does.
            QTest::addRow("%s: exactly", e) << engine << QStringList{"1200", "0.1", "0.2"} << "1200.3";
            // The sum of 10000000000000 is beyond what can be kept. Both totals must return the
            // range message instead of a figure.
            QTest::addRow("%s: beyond the range", e)
                << engine << QStringList{"5000000000000", "5000000000000"} << "总金额超出了可以显示的数值范围！";
        }
    }
    void totalsOfLines()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // Pending lines are added through PendingLines, so they land where total() reads them.
        const billing::PendingLines pending(f.local, f.server);
        // Another room's lines never count.
        QVERIFY(pending.add(BillingFixture::line(QStringLiteral("B-202"), QStringLiteral("押金"), 99)));
        QVERIFY(f.settleDocument(QStringLiteral("SF24050600100001"), QStringLiteral("B-202")));
        for (const QString &amount : amounts) {
            billing::PendingLine line = BillingFixture::line(Room, QStringLiteral("房租租金"), 0);
            // Each amount becomes both a pending line and a settled line, so the two totals must
            // agree.
            line.ssje = *Decimal::parse(amount);
            QVERIFY(pending.add(line));
            QVERIFY(f.exec(f.server,
                           QStringLiteral("insert into zf_fjsfmxb(zdlsh,fjbh,fymc,sl,dj,ssje,fkiid,sfrq) "
                                          "values('SF24050600100001',:r,'房租租金',1,0,:a,7,'2024-05-06')"),
                           {{QStringLiteral("r"), Room}, {QStringLiteral("a"), amount}}));
        }
        // Turns a total into one comparable string: the error when the read failed, "no lines"
        // when there were no lines, or else the exact amount.
        const auto shown = [](const std::optional<billing::LinesTotal> &read, const QString &error) {
            if (!read)
                return error;
            return read->anyLines ? read->amount.toString() : QStringLiteral("no lines");
        };
        QString error;
        // 7 matches the fkiid on every line the fixture writes. nullopt puts no day range on the
        // total.
        QCOMPARE(shown(RoomCharges(f.server, Room).settledTotal(7, std::nullopt, &error), error), total);
        QCOMPARE(shown(pending.total(Room, &error), error), total);
    }

    // A read that fails gives the database's reason, never a figure.
    void aTotalWhoseReadFailsGivesTheReason()
    {
        ChargesFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        // Dropping the tables makes both reads fail. The error must then name the missing table
        // instead of returning a total.
        QVERIFY(f.exec(f.server, QStringLiteral("drop table zf_fjsfmxb")));
        QVERIFY(f.exec(f.local, QStringLiteral("drop table zf_fjsfmxlsb")));
        QString error;
        // A day range is given here, unlike above, so the failing path is checked with a range
        // set.
        QVERIFY(!RoomCharges(f.server, Room)
                     .settledTotal(7, billing::SettledDays{QDate(2024, 1, 1), QDate(2024, 12, 31)}, &error));
        QVERIFY(error.contains(QStringLiteral("zf_fjsfmxb")));
        error.clear();
        QVERIFY(!billing::PendingLines(f.local, f.server).total(Room, &error));
        QVERIFY(error.contains(QStringLiteral("zf_fjsfmxlsb")));
    }

    void amountInCapitals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("capitals");
        // Zero still ends in 元整.
        QTest::newRow("zero") << "0"
                              << "零元整";
        QTest::newRow("whole") << "1200"
                               << "壹仟贰佰元整";
        QTest::newRow("jiao") << "1150.5"
                              << "壹仟壹佰伍拾元伍角";
        // Zero jiao is followed by the fen, with one 零 between them.
        QTest::newRow("fen after a zero jiao") << "10.05"
                                               << "壹拾元零伍分";
        QTest::newRow("inner zeros") << "1005"
                                     << "壹仟零伍元整";
        // Zeros between the ten-thousand group and 佰 collapse into a single 零.
        QTest::newRow("zeros across ten thousand") << "100100"
                                                   << "壹拾万零壹佰元整";
        QTest::newRow("ten thousand exactly") << "10000"
                                              << "壹万元整";
        QTest::newRow("a full group after ten thousand") << "10001000"
                                                         << "壹仟万壹仟元整";
        QTest::newRow("hundred million") << "100000001"
                                         << "壹亿零壹元整";
        QTest::newRow("cents only") << "0.07"
                                    << "柒分";
        // Digits below the fen are spelled out in 厘 and never rounded, so 0.995 keeps all three
        // places.
        QTest::newRow("below the fen, not rounded") << "0.995"
                                                    << "玖角玖分伍厘";
        QTest::newRow("a price times a quantity") << "127.925"
                                                  << "壹佰贰拾柒元玖角贰分伍厘";
        // Units continue down to the sixth decimal place, 忽. Each run of zeros, before 毫 and
        // before 忽, becomes one 零.
        QTest::newRow("zeros down to the millionth") << "1.000105"
                                                     << "壹元零壹毫零伍忽";
        // A negative amount is written with 负 in front, and this holds below the fen too.
        QTest::newRow("a refund") << "-500"
                                  << "负伍佰元整";
        QTest::newRow("a refund below the fen") << "-0.004"
                                                << "负肆厘";
    }
    void amountInCapitals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, capitals);
        // The amount is parsed exactly from text, so no binary rounding touches digits like 0.995
        // or 1.000105.
        QCOMPARE(billing::amountInCapitals(*Decimal::parse(amount)), capitals);
    }

    // A reprint shows what was stored: the summary's amounts, number, operator and tenant, the document's lines.
    void reprintReadsTheStoredDocument_data() { testdb::addEngineRows(); }
    void reprintReadsTheStoredDocument()
    {
        LANTING_FETCH_ENGINE(engine);
        ChargesFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.settleDocument(QStringLiteral("SF24050600100001")));
        // Sets the company title, the phone and the left margin, which the reprint must read from
        // zf_dyszb.
        QVERIFY(
            f.exec(f.server, QStringLiteral("update zf_dyszb set gsmc='澜庭公寓', gsdh='电话：0571-1234', zleft=30")));
        // The clock is pinned, so printTime is the reprint's time and not the document's settle
        // date. The hour 9 has no leading zero.
        TestClock clock(QDateTime(QDate(2024, 6, 1), QTime(9, 5, 7)));
        QString error;
        const auto receipt = billing::Receipts(f.server).reprint(Room, QStringLiteral("SF24050600100001"), &error);
        QVERIFY2(receipt, qPrintable(error));
        QVERIFY(receipt->reprint);
        QCOMPARE(receipt->companyTitle, QStringLiteral("澜庭公寓"));
        QCOMPARE(receipt->phone, QStringLiteral("电话：0571-1234"));
        QCOMPARE(receipt->leftMargin, 30);
        // The amounts come from the stored summary, not from adding up the lines. Received 1500 is
        // also given in capitals.
        QCOMPARE((QStringList{receipt->due, receipt->discount, receipt->received, receipt->receivedInCapitals}),
                 (QStringList{"1700", "200", "1500", "壹仟伍佰元整"}));
        QCOMPARE(receipt->sgdh, QStringLiteral("NO.8"));
        QCOMPARE(receipt->operatorCode, QStringLiteral("clerk"));
        QCOMPARE(receipt->fkxm, QStringLiteral("张三"));
        QCOMPARE(receipt->printTime(), QStringLiteral("2024-06-01 9:05:07"));
        QCOMPARE(receipt->lines.size(), 2);
        QCOMPARE(receipt->lines.at(1).fymc, QStringLiteral("押金"));
        QCOMPARE(receipt->lines.at(1).ssje, Decimal(500));
        // B-202 has no document with this number in this test, so the reprint fails with a reason
        // instead of producing an empty receipt.
        QVERIFY(
            !billing::Receipts(f.server).reprint(QStringLiteral("B-202"), QStringLiteral("SF24050600100001"), &error));
        QVERIFY(!error.isEmpty());
    }
};

LANTING_TEST(TestRoomCharges)
#include "tst_roomcharges.moc"
