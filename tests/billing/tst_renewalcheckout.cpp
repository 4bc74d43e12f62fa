/*
 * Tests RenewalSave and CheckOutSave against a LeaseFixture on SQLite and PostgreSQL. A successful
 * save is checked through the fixture's room, history, tenant and pending-line strings, on the
 * server and on the local copy. Refused and failing saves take a snapshot with f.everything()
 * first and compare it afterwards to show nothing was written. Faults are then cleared and the
 * same save is retried. A second class checks the values that billing::LeaseFacts proposes from
 * the settled rows on the server.
 */
#include "billing/checkout.h"
#include "billing/faultinjection.h"
#include "billing/leasefacts.h"
#include "billing/leasefixture.h"
#include "billing/renewal.h"
#include "billing/roomcharges.h"
#include "billing/settlement.h"
#include "common/testregistry.h"

#include <QtTest>

using billing::CheckOut;
using billing::CheckOutSave;
using billing::Renewal;
using billing::RenewalSave;

namespace {

const QString Room = LeaseFixture::Room;

// The renewal of June, or leaving with rent 800 and a deposit of 500 handed back.
bool save(const LeaseFixture &f, const QString &action, QString *error)
{
    // Any action other than "renewal" means the check-out with rent 800 and a refund of 500.
    return action == QLatin1String("renewal")
               ? RenewalSave(f.server, f.local).save(juneRenewal(f), LeaseFixture::Code, LeaseFixture::UserId, error)
               : CheckOutSave(f.server, f.local)
                     .save(leaving(f, 800, 500), LeaseFixture::Code, LeaseFixture::UserId, error);
}

// The rows of a data-driven test once per engine; the columns are added first, "engine" among them.
void addEngineRowsWith(const std::function<void(const char *engine, Engine)> &rows)
{
    // Calls rows once per engine, with the label each row name begins with.
    for (const Engine engine : {Engine::Sqlite, Engine::Postgres})
        rows(engine == Engine::Sqlite ? "sqlite" : "postgres", engine);
}

// What another workstation may have done since the window opened.
void addChangesMeanwhile()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("change");
    // Twelve rows: two engines, each action, and three kinds of change.
    addEngineRowsWith([](const char *e, Engine engine) {
        for (const char *action : {"renewal", "check-out"}) {
            QTest::addRow("%s %s: renewed", e, action) << engine << action << "update zf_fjb set dqrq='2024-06-30'";
            QTest::addRow("%s %s: freed", e, action) << engine << action << "update zf_fjb set fjzt='空闲'";
            // Adds a pending line for the room with tzbz '1', the mark a check-out leaves on its
            // lines.
            QTest::addRow("%s %s: checked out", e, action)
                << engine << action
                << "insert into zf_fjsfmxlsb(zdlsh,fjbh,sflx,fymc,ssje,tzbz,bdiid) "
                   "values('SF24050600300001','A-101','押金','押金',-500,'1',1)";
        }
    });
}

} // namespace

// A renewal replaces the room's lease by the new period, adds a history row and a pending rent line on both
// databases; a check-out keeps the room let with its final dates, frees the tenant and leaves its lines marked for
// check-out. Refused, changed meanwhile or failing, neither writes anything.
class TestRenewalCheckOut : public QObject
{
    Q_OBJECT

private slots:
    void renewalWritesTheNewPeriod_data() { testdb::addEngineRows(); }
    void renewalWritesTheNewPeriod()
    {
        LANTING_FETCH_ENGINE(engine);
        LeaseFixture f(engine);
        QVERIFY2(f.ready(), f.failure());

        QString error;
        // The fixture's room starts with a lease running to 31 May; the June renewal replaces it.
        QVERIFY2(RenewalSave(f.server, f.local).save(juneRenewal(f), LeaseFixture::Code, LeaseFixture::UserId, &error),
                 qPrintable(error));

        // The room now holds the June period and the new meter readings of 150 and 30.
        QCOMPARE(f.room(), QStringLiteral("fjzt=已租;fkxm=张三;fkiid=%1;ksrq=2024-06-01;dqrq=2024-06-30;"
                                          "yjrq=2024-06-25;dbds=150;sbds=30;yfsl=1;zqts=30;rs=3")
                               .arg(f.tenant));
        QCOMPARE(f.history(), QStringLiteral("fjbh=A-101;ksrq=2024-06-01;dqrq=2024-06-30;dbds=150;sbds=30;fkxm=张三;"
                                             "fkiid=%1;rs=3")
                                  .arg(f.tenant));
        QCOMPARE(f.tenants(), QStringLiteral("fkxm=张三;sfrz=是\nfkxm=李四;sfrz=否"));
        // The rent line charges ysfje 1200 less zkje 100, so ssje is 1100. tzbz stays null because
        // this is not a check-out line.
        const QString line = QStringLiteral("zdlsh=SF24050600200001;sgdh=NO.7;fjbh=A-101;sflx=房租租金;fymc=房租租金;"
                                            "dj=1200;sl=1;ysfje=1200;zkje=100;ssje=1100;czy=clerk;jzrq=2024-05-06;"
                                            "fkxm=张三;fkiid=%1;tzbz=null")
                                 .arg(f.tenant);
        // The server and the local copy hold the same line.
        QCOMPARE(LeaseFixture::pending(f.server), line);
        QCOMPARE(LeaseFixture::pending(f.local), line);
        QCOMPARE(f.serverCopies(Room), f.localCopies(Room));
    }

    void checkOutWritesItsLines_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<int>("rent");
        QTest::addColumn<int>("refund");
        QTest::addColumn<QString>("lines"); // fymc dj sl ysfje ssje of each line
        addEngineRowsWith([](const char *e, Engine engine) {
            // A refund is written with sl -1, so ysfje and ssje are 500 × -1 = -500.
            QTest::addRow("%s: rent and deposit", e)
                << engine << 800 << 500 << "房租租金 800 1 800 800|押金 500 -1 -500 -500";
            // A zero rent or a zero refund writes no line for it.
            QTest::addRow("%s: rent only", e) << engine << 800 << 0 << "房租租金 800 1 800 800";
            QTest::addRow("%s: deposit only", e) << engine << 0 << 500 << "押金 500 -1 -500 -500";
            // Settling this line is what frees the room.
            QTest::addRow("%s: nothing owed", e) << engine << 0 << 0 << "房租租金 0 1 0 0";
        });
    }
    void checkOutWritesItsLines()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(int, rent);
        QFETCH(int, refund);
        QFETCH(QString, lines);
        LeaseFixture f(engine);
        QVERIFY2(f.ready(), f.failure());

        QString error;
        QVERIFY2(CheckOutSave(f.server, f.local)
                     .save(leaving(f, rent, refund), LeaseFixture::Code, LeaseFixture::UserId, &error),
                 qPrintable(error));

        // The room stays let but now ends on 2024-05-20, and yjrq is cleared.
        QCOMPARE(f.room(), QStringLiteral("fjzt=已租;fkxm=张三;fkiid=%1;ksrq=2024-05-01;dqrq=2024-05-20;"
                                          "yjrq=null;dbds=100;sbds=20;yfsl=1;zqts=30;rs=2")
                               .arg(f.tenant));
        // A check-out writes no history row, and only the leaving tenant's sfrz changes.
        QCOMPARE(f.history(), QString());
        QCOMPARE(f.tenants(), QStringLiteral("fkxm=张三;sfrz=否\nfkxm=李四;sfrz=否"));
        // On both databases, every line carries the check-out mark, the same zdlsh and the
        // tenant's key. Ordering by iid puts the rent line before the refund.
        for (const QSqlDatabase &db : {f.server, f.local}) {
            Query query(db, QStringLiteral("select * from zf_fjsfmxlsb order by iid"));
            QVERIFY(query.exec());
            QStringList written;
            while (query.next()) {
                QCOMPARE(query.text(QStringLiteral("tzbz")), QStringLiteral("1"));
                QCOMPARE(query.text(QStringLiteral("zdlsh")), QStringLiteral("SF24050600200001"));
                QCOMPARE(query.number(QStringLiteral("fkiid")), f.tenant);
                QStringList values{query.text(QStringLiteral("fymc"))};
                for (const char *column : {"dj", "sl", "ysfje", "ssje"})
                    values << textformat::amount(query.value(QLatin1String(column)));
                written << values.join(u' ');
            }
            QCOMPARE(written.join(u'|'), lines);
        }
        QCOMPARE(f.serverCopies(Room), f.localCopies(Room));
    }

    // The zero line of a check-out with nothing owed settles like any other and frees the room.
    void settlingANothingOwedCheckOutFreesTheRoom()
    {
        // Runs on SQLite only.
        LeaseFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        QString error;
        QVERIFY2(
            CheckOutSave(f.server, f.local).save(leaving(f, 0, 0), LeaseFixture::Code, LeaseFixture::UserId, &error),
            qPrintable(error));
        const billing::Settlement settlement(f.local, f.server);
        // The prepared settlement counts the single zero line as a check-out line.
        const auto prepared = settlement.prepare(Room, &error);
        QVERIFY2(prepared, qPrintable(error));
        QCOMPARE(prepared->checkOutLines, 1);
        // Settling with every amount zero still succeeds and reports the room freed.
        const auto settled = settlement.settle(prepared->lines, {Decimal(), Decimal(), Decimal()},
                                               {LeaseFixture::Code, LeaseFixture::UserId}, &error);
        QVERIFY2(settled, qPrintable(error));
        QVERIFY(settled->roomFreed);
        QCOMPARE(scalar(f.server, QStringLiteral("select fjzt from zf_fjb where fjbh='A-101'")).toString(),
                 QStringLiteral("空闲"));
    }

    void refusesAChangedRoom_data() { addChangesMeanwhile(); }
    void refusesAChangedRoom()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, action);
        QFETCH(QString, change);
        LeaseFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // The change is applied before the snapshot, so the comparison covers only what the save
        // itself writes.
        QVERIFY2(f.exec(f.server, change), f.failure());
        const QString before = f.everything();

        QString error;
        QVERIFY(!save(f, action, &error));
        // Each save reports the room-changed message of its own class.
        QCOMPARE(error, action == QLatin1String("renewal") ? RenewalSave::roomChangedMessage(Room)
                                                           : CheckOutSave::roomChangedMessage(Room));
        QCOMPARE(f.everything(), before);
    }

    void refusesBadDatesWritingNothing_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("field");
        addEngineRowsWith([](const char *e, Engine engine) {
            // 2024-04-30 is before the lease's start of 2024-05-01; the second row leaves the end
            // date unset.
            QTest::addRow("%s: end before start", e) << engine << QDate(2024, 4, 30) << "dqrq";
            QTest::addRow("%s: no end", e) << engine << QDate() << "dqrq";
        });
    }
    void refusesBadDatesWritingNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QDate, end);
        QFETCH(QString, field);
        LeaseFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        const QString before = f.everything();
        CheckOut checkOut = leaving(f, 800, 500);
        checkOut.dqrq = end;
        Renewal renewal = juneRenewal(f);
        renewal.lease.dqrq = end;

        // check points at the field at fault without touching either database, and both classes
        // name dqrq.
        QCOMPARE(CheckOutSave::check(checkOut)->field, field);
        QCOMPARE(RenewalSave::check(renewal)->field, field);
        QString error;
        QVERIFY(!CheckOutSave(f.server, f.local).save(checkOut, LeaseFixture::Code, LeaseFixture::UserId, &error));
        // save refuses with the very message that check gives.
        QCOMPARE(error, CheckOutSave::check(checkOut)->message);
        QVERIFY(!RenewalSave(f.server, f.local).save(renewal, LeaseFixture::Code, LeaseFixture::UserId, &error));
        QCOMPARE(f.everything(), before);
    }

    void aServerFaultWritesNothing_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("table");
        // An empty event means that commits are refused instead of a statement failing.
        QTest::addColumn<QString>("event"); // empty: the commit is refused
        addEngineRowsWith([](const char *e, Engine engine) {
            for (const char *action : {"renewal", "check-out"}) {
                QTest::addRow("%s %s: server copy", e, action) << engine << action << "zf_fjsfmxlsb"
                                                               << "insert";
                QTest::addRow("%s %s: room", e, action) << engine << action << "zf_fjb"
                                                        << "update";
                QTest::addRow("%s %s: tenant flag", e, action) << engine << action << "zf_fkxxb"
                                                               << "update";
                QTest::addRow("%s %s: commit", e, action) << engine << action << "zf_fjb"
                                                          << "";
            }
            // Only a renewal writes history, so this row exists for the renewal alone.
            QTest::addRow("%s renewal: history", e) << engine << "renewal"
                                                    << "zf_fjczbakb"
                                                    << "insert";
        });
    }
    void aServerFaultWritesNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, action);
        QFETCH(QString, table);
        QFETCH(QString, event);
        LeaseFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        const QString before = f.everything();
        QVERIFY(event.isEmpty() ? testdb::refuseCommits(f.server, table) : faults::at(f.server, table, event, 1));

        QString error;
        QVERIFY(!save(f, action, &error));
        QVERIFY(!error.isEmpty());
        // The fault is cleared before comparing, and the retry must then succeed as if nothing had
        // happened.
        QVERIFY(faults::clear(f.server, table));
        QCOMPARE(f.everything(), before);

        QVERIFY2(save(f, action, &error), qPrintable(error));
        QCOMPARE(f.serverCopies(Room), f.localCopies(Room));
    }
};

// What the lease windows propose from the room's settled lines.
class TestLeaseFacts : public QObject
{
    Q_OBJECT

private slots:
    // Empty tables first: readings and deposits come out as zero, and the last settled meter is
    // missing without any error.
    void proposesFromSettledLines()
    {
        LeaseFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        const billing::LeaseFacts facts(f.server, Room);
        QString error;
        QCOMPARE(facts.startingReading(billing::Electricity, 2024, &error), std::optional<Decimal>(Decimal()));
        QVERIFY(!facts.lastSettledMeter(billing::Electricity, &error) && error.isEmpty());
        QCOMPARE(facts.settledDeposits(f.tenant, &error), std::optional<Decimal>(Decimal()));

        // Deposits of 300 and 200 by this tenant for this room; one by another tenant, one for another room.
        const QString settled = QStringLiteral("insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,ssje,fkiid,nf,yf,bcdbsl,"
                                               "bcsbsl) values('SF1',:fjbh,:kind,:kind,:ssje,:fkiid,:nf,:yf,:e,:w)");
        // Inserts one settled row for the given room, kind, amount, tenant, year, month and meter
        // readings.
        const auto add = [&](const QString &fjbh, const QString &kind, int ssje, int fkiid, int nf, int yf, int e,
                             int w) {
            return f.exec(f.server, settled,
                          {{"fjbh", fjbh},
                           {"kind", kind},
                           {"ssje", ssje},
                           {"fkiid", fkiid},
                           {"nf", nf},
                           {"yf", yf},
                           {"e", e},
                           {"w", w}});
        };
        QVERIFY(add(Room, billing::Deposit, 300, f.tenant, 2024, 1, 0, 0));
        QVERIFY(add(Room, billing::Deposit, 200, f.tenant, 2024, 2, 0, 0));
        QVERIFY(add(Room, billing::Deposit, 1000, f.otherTenant, 2024, 2, 0, 0));
        QVERIFY(add(LeaseFixture::FreeRoom, billing::Deposit, 700, f.tenant, 2024, 2, 0, 0));
        QVERIFY(add(Room, billing::Electricity, 90, f.tenant, 2024, 3, 1350, 0));
        QVERIFY(add(Room, billing::Electricity, 60, f.tenant, 2023, 12, 1200, 0));
        QVERIFY(add(Room, billing::Water, 15, f.tenant, 2024, 4, 0, 26));

        // Only this tenant's deposits for this room count: 300 + 200 = 500. The 1000 of the other
        // tenant and the 700 for another room are left out.
        QCOMPARE(facts.settledDeposits(f.tenant, &error), std::optional<Decimal>(Decimal(500)));
        // The most recently settled line of a year up to the one asked for.
        QCOMPARE(facts.startingReading(billing::Electricity, 2024, &error), std::optional<Decimal>(Decimal(1200)));
        QCOMPARE(facts.startingReading(billing::Water, 2024, &error), std::optional<Decimal>(Decimal(26)));
        // The only water row is from 2024, so none qualifies for 2023. The result is empty, and
        // the error text stays empty.
        QVERIFY(!facts.startingReading(billing::Water, 2023, &error) && error.isEmpty());
        // The last settled electricity meter is also the row inserted last, giving reading 1200
        // for year 2023, month 12.
        const std::optional<billing::SettledMeter> last = facts.lastSettledMeter(billing::Electricity, &error);
        QVERIFY(last);
        QCOMPARE(last->reading, Decimal(1200));
        QCOMPARE(last->nf, 2023);
        QCOMPARE(last->yf, 12);
    }
};

// Registers both test classes with the project's test registry.
LANTING_TEST(TestRenewalCheckOut)
LANTING_TEST(TestLeaseFacts)
#include "tst_renewalcheckout.moc"
