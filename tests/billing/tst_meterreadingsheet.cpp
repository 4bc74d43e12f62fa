/*
 * Checks the meter-reading sheet. `MeterReadingSheet::rooms` lists let rooms with their last
 * reading and recent average, which must match `RoomCharges` room by room. `readRows` turns typed
 * readings into water and electricity `PendingLine`s or one `SheetProblem`, and
 * `consumptionQuestion` asks once about unusual use. `save` writes every line locally and to the
 * server, or leaves both untouched. `SheetFixture` seeds settled meter lines on the server, and
 * the save test injects one fault per data row to prove that nothing survives a partial failure.
 * The tests run on SQLite and PostgreSQL.
 */
#include "billing/billingfixture.h"
#include "billing/faultinjection.h"
#include "billing/meterreadingsheet.h"
#include "common/testregistry.h"

#include <QtTest>

using billing::MeterReadingSheet;
using billing::PendingLine;
using billing::SheetReadings;
using billing::SheetRoom;

namespace {

// The pending-line table: faults are injected into it and the save test counts its rows on both
// sides.
const QString Table = QStringLiteral("zf_fjsfmxlsb");
// Water price first, then electricity: the expected lines price water at 3.5 and electricity at
// 0.6.
const billing::SheetPrices Prices{QStringLiteral("3.5"), QStringLiteral("0.6")};
// July 2014. `rooms` passes this year as the limit for the last reading, and every line read is
// stamped with this year and month.
const billing::SheetPeriod Period{2014, 7};

// One value per save-test row: no fault, a failure partway through server inserts, local inserts
// or local key updates, a refused server commit, or a room no longer let when the save runs.
enum class Fault { None, ServerInsertMidway, LocalInsertMidway, LocalKeyUpdateMidway, ServerCommit, LettingEnded };

// The sheet's database: rooms with settled meter lines as months of charges leave them.
struct SheetFixture : BillingFixture
{
    explicit SheetFixture(Engine engine) : BillingFixture(engine) {}

    // Inserts a settled line with the meter reading in `bcdbsl` for electricity or `bcsbsl` for
    // water and zero in the other column. Every row shares `zdlsh` 'SF1', month 1 and `fkiid` 7,
    // so rows differ only by room, kind, year, reading, `sl` and `dj`.
    bool settled(const QString &fjbh, const QString &kind, int nf, double reading, double sl, double dj = 0.5)
    {
        const bool electricity = kind == billing::Electricity;
        return exec(server,
                    QStringLiteral("insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,bcdbsl,bcsbsl,sl,dj,ssje,nf,yf,fkiid) "
                                   "values('SF1',:fjbh,:kind,:kind,:d,:s,:sl,:dj,1,:nf,1,7)"),
                    {{QStringLiteral("fjbh"), fjbh},
                     {QStringLiteral("kind"), kind},
                     {QStringLiteral("d"), electricity ? reading : 0},
                     {QStringLiteral("s"), electricity ? 0 : reading},
                     {QStringLiteral("sl"), sl},
                     {QStringLiteral("dj"), dj},
                     {QStringLiteral("nf"), nf}});
    }

    // On failure, records the error through `fail` and returns nullopt, so callers can report it
    // with `failure()`.
    std::optional<QList<SheetRoom>> rooms(const billing::SheetFilter &filter = {}, int year = Period.year)
    {
        QString error;
        const auto rooms = MeterReadingSheet(local, server).rooms(filter, year, &error);
        if (!rooms)
            fail(error);
        return rooms;
    }
};

QStringList numbers(const QList<SheetRoom> &rooms)
{
    QStringList list;
    for (const SheetRoom &room : rooms)
        list << room.fjbh;
    return list;
}

QString shown(const billing::LastReading &last)
{
    // Prints reading/price, with a dash for each part that is missing, so an absent reading and an
    // absent price can be compared as text.
    return (last.reading ? last.reading->toString() : QStringLiteral("-")) + QLatin1Char('/') +
           (last.price ? last.price->toString() : QStringLiteral("-"));
}

QString shown(const std::optional<billing::RoomCharges::Average> &average)
{
    // Prints sum×periods, or a dash when there is no average.
    return average ? QStringLiteral("%1x%2").arg(average->sum.toString()).arg(average->periods) : QStringLiteral("-");
}

} // namespace

// Lets `QFETCH` read the fault from its data column.
Q_DECLARE_METATYPE(Fault)

// The meter-reading sheet starts every let room where the charges window would, turns filled rows into water and
// electricity lines by the charges window's rules, and saves the whole sheet or nothing.
class TestMeterReadingSheet : public QObject
{
    Q_OBJECT

private slots:
    void startsEachRoomWhereTheChargesWindowWould_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::newRow("sqlite") << Engine::Sqlite;
        QTest::newRow("postgres") << Engine::Postgres;
    }
    void startsEachRoomWhereTheChargesWindowWould()
    {
        LANTING_FETCH_ENGINE(engine);
        SheetFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // Each of these rooms is let; A101 has no settled lines at all.
        for (const char *room : {"A101", "A102", "A103", "B201"})
            QVERIFY(f.addLetRoom(QLatin1String(room)));
        // A102: settled in 2013 and 2014; A103: only after the sheet's year; B201: eight periods of water.
        QVERIFY(f.settled("A102", billing::Electricity, 2013, 1200, 100, 0.6));
        QVERIFY(f.settled("A102", billing::Electricity, 2014, 1350, 150, 0.7));
        QVERIFY(f.settled("A102", billing::Electricity, 2015, 1500, 150, 0.8));
        QVERIFY(f.settled("A103", billing::Water, 2016, 80, 10));
        for (int month = 1; month <= 8; ++month)
            QVERIFY(f.settled("B201", billing::Water, 2014, 20 + 10 * month, month));
        // A free room that is not let, so it must not appear on the sheet.
        QVERIFY(f.exec(f.server, QStringLiteral("insert into zf_fjb(fjbh,fjzt,fjyt) values('A104','空闲','住宅')")));

        const auto rooms = f.rooms();
        QVERIFY2(rooms, f.failure());
        QCOMPARE(numbers(*rooms), QStringList({"A101", "A102", "A103", "B201"}));
        // Every room's starting values on the sheet must equal what the charges window computes
        // for the same room and kind.
        for (const SheetRoom &room : *rooms) {
            const billing::RoomCharges charges(f.server, room.fjbh);
            for (const QString &kind : {billing::Water, billing::Electricity}) {
                const QByteArray where = (room.fjbh + QLatin1Char(' ') + kind).toUtf8();
                QCOMPARE(shown(room.meter(kind).last), shown(*charges.lastReading(kind, Period.year)));
                QString error;
                QVERIFY2(shown(room.meter(kind).recent) == shown(charges.recentConsumption(kind, &error)),
                         where.constData());
            }
        }
        // A102's 2015 row lies after the sheet's year 2014 and is ignored, leaving the 2014
        // reading 1350 at 0.7.
        QCOMPARE(shown(rooms->at(1).electricity.last), QStringLiteral("1350/0.7"));
        // A103's only reading is from 2016, so for 2014 it has neither reading nor price.
        QCOMPARE(shown(rooms->at(2).water.last), QStringLiteral("-/-"));
        // B201 used 1 to 8 over eight periods; the average takes the last six, 3 to 8, which sum
        // to 33.
        QCOMPARE(shown(rooms->at(3).water.recent), QStringLiteral("33x6"));

        // The filters: the room use and the beginning of the number.
        QVERIFY(f.exec(f.server, QStringLiteral("update zf_fjb set fjyt='商铺' where fjbh in ('A102','B201')")));
        QCOMPARE(numbers(*f.rooms({QStringLiteral("商铺"), QString()})), QStringList({"A102", "B201"}));
        // The lowercase prefix "a10" still matches A101 to A103, so the number filter ignores
        // case.
        QCOMPARE(numbers(*f.rooms({QString(), QStringLiteral("a10")})), QStringList({"A101", "A102", "A103"}));
        QCOMPARE(numbers(*f.rooms({QStringLiteral("商铺"), QStringLiteral("B")})), QStringList({"B201"}));
        // Only 商铺 is expected, even though A104 carries another use.
        QCOMPARE(*MeterReadingSheet(f.local, f.server).roomUses(), QStringList({"商铺"}));
    }

    void readsFilledRowsByTheChargesWindowRules_data()
    {
        QTest::addColumn<QString>("water");
        QTest::addColumn<QString>("electricity");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QStringList>("lines");
        // An empty problem marks a row as accepted.
        const QString ok;
        QTest::newRow("both readings") << "35"
                                       << "1350" << ok
                                       << QStringList{"水费|20|35|15|3.5|52.5", "电费|1200|1350|150|0.6|90"};
        // A reading of only whitespace counts as empty, and a row with both readings empty yields
        // no lines rather than an error.
        QTest::newRow("an empty row gives nothing") << ""
                                                    << " " << ok << QStringList();
        // Readings equal to the last ones are accepted and still produce lines, with zero use and
        // a zero amount.
        QTest::newRow("readings equal to the last")
            << "20"
            << "1200" << ok << QStringList{"水费|20|20|0|3.5|0", "电费|1200|1200|0|0.6|0"};
        QTest::newRow("below the last") << "35"
                                        << "1199"
                                        << "房间A101的电表：本月度数不能小于上月度数，请核对表数！" << QStringList();
        QTest::newRow("one reading only") << ""
                                          << "1350"
                                          << "房间A101的水表：本月度数不能为空！" << QStringList();
        QString notANumber;
        // The expected message is built by `parseFigure` itself, so this row follows its wording
        // and only checks the room and meter prefix.
        textformat::parseFigure(QStringLiteral("本月度数"), QStringLiteral("3O"), &notANumber);
        QTest::newRow("not a number") << "3O"
                                      << "1350" << QStringLiteral("房间A101的水表：") + notANumber << QStringList();
    }
    void readsFilledRowsByTheChargesWindowRules()
    {
        QFETCH(QString, water);
        QFETCH(QString, electricity);
        QFETCH(QString, problem);
        QFETCH(QStringList, lines);
        // The last readings are water 20 and electricity 1200. Water 35 gives 15 × 3.5 = 52.5, and
        // electricity 1350 gives 150 × 0.6 = 90.
        SheetRoom room;
        room.fjbh = QStringLiteral("A101");
        room.fkiid = 7;
        room.water.last.reading = Decimal(20);
        room.electricity.last.reading = Decimal(1200);
        // A row after the room stays untouched by its problem.
        SheetRoom next = room;
        next.fjbh = QStringLiteral("A102");

        // The second room's readings are left empty, so a problem found in row 0 must be reported
        // as row 0, with nothing from the row after it.
        const auto read = MeterReadingSheet::readRows({room, next}, {{water, electricity}, {}}, Prices, Period);
        if (!problem.isEmpty()) {
            const auto *refused = std::get_if<billing::SheetProblem>(&read);
            QVERIFY(refused);
            QCOMPARE(refused->message, problem);
            QCOMPARE(refused->row, 0);
            return;
        }
        QStringList got;
        for (const PendingLine &line : std::get<QList<PendingLine>>(read)) {
            const bool e = line.sflx == billing::Electricity;
            QCOMPARE(line.fymc, line.sflx);
            QCOMPARE(line.fjbh, room.fjbh);
            QCOMPARE(std::pair(*line.nf, *line.yf), std::pair(2014, 7));
            // The sheet applies no discount, so the amount paid equals the amount due.
            QCOMPARE(line.ssje, line.ysfje);
            got << QStringList{line.sflx,
                               (e ? line.scdbsl : line.scsbsl).toString(),
                               (e ? line.bcdbsl : line.bcsbsl).toString(),
                               line.sl.toString(),
                               line.dj.toString(),
                               line.ysfje.toString()}
                       .join(QLatin1Char('|'));
        }
        QCOMPARE(got, lines);
    }

    void asksOnceAboutUnusualConsumption()
    {
        SheetRoom usual;
        usual.fjbh = QStringLiteral("A101");
        usual.electricity.last.reading = Decimal(1000);
        // Both rooms average 100 over two periods for electricity and have no water average, so
        // only electricity can be questioned.
        usual.electricity.recent = billing::RoomCharges::averageOf({Decimal(100), Decimal(100)});
        usual.water.last.reading = Decimal(20);
        SheetRoom heavy = usual;
        heavy.fjbh = QStringLiteral("A102");
        // A101 uses 1300 − 1000 = 300 and is not questioned; A102 uses 1301 − 1000 = 301 and is.
        const auto read = MeterReadingSheet::readRows({usual, heavy}, {{"25", "1300"}, {"25", "1301"}}, Prices, Period);
        const QList<PendingLine> lines = std::get<QList<PendingLine>>(read);

        const std::optional<QString> question = MeterReadingSheet::consumptionQuestion({usual, heavy}, lines);
        QVERIFY(question);
        QVERIFY2(question->contains(QStringLiteral("房间A102 电费：本次用量301，最近2期平均100")),
                 qPrintable(*question));
        QVERIFY(!question->contains(QStringLiteral("A101")));
        // The first two lines are only A101's, so without A102's lines no question is asked.
        QVERIFY(!MeterReadingSheet::consumptionQuestion({usual, heavy}, lines.mid(0, 2)));
    }

    void savesTheWholeSheetOrNothing_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<Fault>("fault");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: saved", e) << engine << Fault::None;
            QTest::addRow("%s: a server insert midway fails", e) << engine << Fault::ServerInsertMidway;
            QTest::addRow("%s: a local insert midway fails", e) << engine << Fault::LocalInsertMidway;
            QTest::addRow("%s: a local key midway fails", e) << engine << Fault::LocalKeyUpdateMidway;
            QTest::addRow("%s: the server commit is refused", e) << engine << Fault::ServerCommit;
            QTest::addRow("%s: a letting ended meanwhile", e) << engine << Fault::LettingEnded;
        }
    }
    void savesTheWholeSheetOrNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(Fault, fault);
        SheetFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // More lines than one statement takes on PostgreSQL, so that the fault falls after a statement that went.
        constexpr int Rooms = 70;
        QList<SheetReadings> readings;
        for (int i = 0; i < Rooms; ++i) {
            // Rooms are R000 to R069; room i reads 30 + i for water and 200 + i for electricity.
            QVERIFY(f.addLetRoom(QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'))));
            readings << SheetReadings{QString::number(30 + i), QString::number(200 + i)};
        }
        const auto rooms = f.rooms();
        QVERIFY2(rooms, f.failure());
        const auto read = MeterReadingSheet::readRows(*rooms, readings, Prices, Period);
        const QList<PendingLine> lines = std::get<QList<PendingLine>>(read);
        QCOMPARE(lines.size(), 2 * Rooms);

        // Each fault is set up before `save`; a setup that fails stops the row before it can pass
        // for the wrong reason.
        bool injected = true;
        switch (fault) {
        case Fault::None:
            break;
        case Fault::ServerInsertMidway:
            // Fails at the 120th of the 140 server inserts. The local faults strike at the 70th,
            // halfway through the local writes.
            injected = faults::at(f.server, Table, QStringLiteral("insert"), 120);
            break;
        case Fault::LocalInsertMidway:
            injected = faults::at(f.local, Table, QStringLiteral("insert"), 70);
            break;
        case Fault::LocalKeyUpdateMidway:
            injected = faults::at(f.local, Table, QStringLiteral("update"), 70);
            break;
        case Fault::ServerCommit:
            injected = testdb::refuseCommits(f.server, Table);
            break;
        case Fault::LettingEnded:
            // R050 is made free after the sheet was read, so the save must notice that the letting
            // ended and refuse it.
            injected = f.exec(f.server, QStringLiteral("update zf_fjb set fjzt='空闲' where fjbh='R050'"));
            break;
        }
        QVERIFY(injected);

        QString error;
        const auto saved =
            MeterReadingSheet(f.local, f.server)
                .save(lines, {QStringLiteral("admin"), QStringLiteral("001"), QDate(2014, 7, 9)}, &error);
        const int local = f.count(f.local, QStringLiteral("select count(*) from zf_fjsfmxlsb"));
        const int server = f.count(f.server, QStringLiteral("select count(*) from zf_fjsfmxlsb"));
        if (fault != Fault::None) {
            QVERIFY(!saved);
            QVERIFY(!error.isEmpty());
            if (fault == Fault::LettingEnded)
                QCOMPARE(error, billing::RoomCharges::lettingGoneMessage(QStringLiteral("R050")));
            // Whichever fault struck, neither database keeps any line of the sheet.
            QCOMPARE(std::pair(local, server), std::pair(0, 0));
            return;
        }
        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(*saved, 2 * Rooms);
        QCOMPARE(std::pair(local, server), std::pair(2 * Rooms, 2 * Rooms));
        // Each room's pair under the room's next number, every server copy pointing at its own local copy.
        QCOMPARE(f.localCopies(QStringLiteral("R007")), f.serverCopies(QStringLiteral("R007")));
        QCOMPARE(f.localCopies(QStringLiteral("R007")).size(), 2);
        // R007's second line is its electricity line, carrying the document number and the amount
        // 64.2.
        QVERIFY(f.localCopies(QStringLiteral("R007")).at(1).contains(QStringLiteral("|SF14070900100001|电费|64.2")));
        // 140 distinct `bdiid` values show that each server copy points at a different local copy.
        QCOMPARE(f.count(f.server, QStringLiteral("select count(distinct bdiid) from zf_fjsfmxlsb")), 2 * Rooms);
    }
};

LANTING_TEST(TestMeterReadingSheet)
#include "tst_meterreadingsheet.moc"
