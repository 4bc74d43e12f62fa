/*
 * Exercises billing::Settlement on both engines, turning a room's three pending lines, held on the
 * local SQLite side and on the server, into one numbered document. SettlementFixture seeds one let
 * room, adds a month of lines through PendingLines and pins the clock to 6 May 2024 at 10:30, so
 * document numbers and dates in the expected rows are fixed. Each test calls prepare first, which
 * renumbers the copies and sums the amount due, then settle with amounts and an operator. Fault
 * tests arm a failure on one statement or commit, check that nothing changed, clear the fault and
 * settle again. Helpers read rows back as pipe-joined text so that whole tables compare in one
 * QCOMPARE.
 */
#include "billing/billingfixture.h"
#include "billing/faultinjection.h"
#include "billing/settlement.h"
#include "common/testclock.h"
#include "common/testregistry.h"

#include <QSqlDriver>
#include <QtTest>
#include <sqlite3.h>

using billing::PendingLine;
using billing::PendingLines;
using billing::Settlement;

namespace {

const QString Room = QStringLiteral("A-101");
// Operator passed to every settle; its first field appears as czy in the written rows.
const billing::SettlingOperator Clerk{QStringLiteral("clerk"), QStringLiteral("002")};

struct SettlementFixture : BillingFixture
{
    explicit SettlementFixture(Engine engine) : BillingFixture(engine)
    {
        // Every test settles this room, so a fixture that cannot add it is not ready.
        require(addLetRoom(Room), QStringLiteral("room"));
    }

    // A rent line entered on 3 May, an electricity line of April on 5 May, a water line of May today; each day's
    // number differs, as the lines were saved before the day's settlements.
    bool addMonth(bool checkOut = false)
    {
        // The rent line's number is what prepare returns as zdlsh, since it is the first of the
        // three.
        PendingLine rent = line(Room, QStringLiteral("房租租金"), 1200, QStringLiteral("SF24050300100001"));
        rent.jzrq = QDate(2024, 5, 3);
        // With nf and yf cleared, the rent detail row carries null in both columns, unlike the
        // other two lines.
        rent.nf.reset();
        rent.yf.reset();
        rent.sgdh = QStringLiteral("NO.1");
        if (checkOut)
            rent.tzbz = billing::CheckOutMark;
        PendingLine electricity = line(Room, QStringLiteral("电费"), 90, QStringLiteral("SF24050500100001"));
        electricity.jzrq = QDate(2024, 5, 5);
        electricity.yf = 4;
        electricity.sgdh = QStringLiteral("NO.2");
        // 150 units at 0.6 give the line's amount of 90, and 1350 minus 1200 gives the same 150
        // units.
        electricity.sl = Decimal(150);
        electricity.dj = *Decimal::parse(QStringLiteral("0.6"));
        electricity.scdbsl = Decimal(1200);
        electricity.bcdbsl = Decimal(1350);
        // Keeps the defaults of line(), so in the detail rows its jzrq is 2024-05-06 and its nf
        // and yf are 2024 and 5.
        PendingLine water = line(Room, QStringLiteral("水费"), 30, QStringLiteral("SF24050600100001"));
        water.sgdh = QStringLiteral("NO.3");
        QString error;
        // All three lines go in through one add call; on failure the error is passed to fail,
        // whose result is returned.
        return PendingLines(local, server).add({rent, electricity, water}, {}, &error) || fail(error);
    }

    // Settles the room the way a caller would: prepare, then settle with the prepared lines,
    // taking the received amount as due minus discount, e.g. 1320 − 50 = 1270. Returns nullopt as
    // soon as prepare fails, with error already set.
    std::optional<Settlement::Settled> settle(int discount, QString *error)
    {
        const Settlement settlement(local, server);
        const auto prepared = settlement.prepare(Room, error);
        if (!prepared)
            return std::nullopt;
        return settlement.settle(
            prepared->lines, {prepared->due, Decimal(discount), *(prepared->due - Decimal(discount))}, Clerk, error);
    }

    int documents() const { return count(server, QStringLiteral("select count(*) from zf_fjsfhzb")); }
    int settledLines() const { return count(server, QStringLiteral("select count(*) from zf_fjsfmxb")); }
    QString roomState() const
    {
        // On a failed query or a missing row the error text is returned in place of the state, so
        // a comparison against the expected state fails and shows why.
        Query room(server, QStringLiteral("select * from zf_fjb where fjbh= :fjbh"));
        room.bind(QStringLiteral("fjbh"), Room);
        if (!room.exec() || !room.next())
            return room.errorText();
        QStringList values;
        // Each value goes through textformat::amount and is prefixed with its column name, then
        // all are joined by semicolons, as in the expected string of aCheckOutFreesTheRoom.
        for (const char *column : {"fjzt", "fkxm", "fkiid", "dbds", "sbds", "bzsm", "yfsl", "zqts", "rs"})
            values << textformat::amount(room.value(QLatin1String(column))).prepend(QLatin1String(column) + u'=');
        return values.join(u';');
    }

    // Fixes the current time at 2024-05-06 10:30; the settlement date and the document numbers
    // expected below depend on it.
    TestClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 30))};
};

// Turns the next commit on the SQLite connection into a rollback, as a disk that is briefly full would; later
// commits go through.
bool failNextCommit(const QSqlDatabase &db)
{
    // The driver handle comes as a QVariant; only the SQLite driver's handle has the type name
    // "sqlite3*", so for any other driver the function returns false and the calling QVERIFY
    // fails.
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    // A nonzero return from the commit hook makes SQLite roll the transaction back instead of
    // committing. The connection is passed as the hook's context so the hook can unregister itself
    // before returning, which limits the failure to one commit.
    sqlite3_commit_hook(
        connection,
        [](void *self) {
            sqlite3_commit_hook(static_cast<sqlite3 *>(self), nullptr, nullptr);
            return 1;
        },
        connection);
    return true;
}

QStringList rows(const QSqlDatabase &db, const QString &sql, const QStringList &columns)
{
    // On failure the error text becomes the only row, so a QCOMPARE against the expected rows
    // prints it.
    Query query(db, sql);
    if (!query.exec())
        return {query.errorText()};
    QStringList result;
    while (query.next()) {
        QStringList values;
        for (const QString &column : columns) {
            const QVariant value = query.value(column);
            // Only jzrq and sfrq are printed as dates; every other column, text included, goes
            // through textformat::amount.
            const bool date = column == u"jzrq" || column == u"sfrq";
            // Null is spelled out so that a cleared nf or yf is told apart from zero or empty
            // text.
            values << (value.isNull() ? QStringLiteral("null")
                       : date         ? textformat::date(value)
                                      : textformat::amount(value));
        }
        result << values.join(u'|');
    }
    return result;
}

} // namespace

// Settlement: the room's pending lines become one numbered document in one server transaction, then leave both
// databases; a fault at any statement leaves no half document and no line with one copy.
class TestSettlement : public QObject
{
    Q_OBJECT

private slots:
    void settlesTheRoomIntoOneDocument_data() { testdb::addEngineRows(); }
    void settlesTheRoomIntoOneDocument()
    {
        LANTING_FETCH_ENGINE(engine);
        SettlementFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.addMonth(), f.failure());
        const QString before = f.roomState();

        const Settlement settlement(f.local, f.server);
        QString error;
        const auto prepared = settlement.prepare(Room, &error);
        QVERIFY2(prepared, qPrintable(error));
        // The document number taken by prepare is the rent line's, the first one entered.
        QCOMPARE(prepared->zdlsh, QStringLiteral("SF24050300100001"));
        // 1200 + 90 + 30 = 1320.
        QCOMPARE(prepared->due, Decimal(1320));
        QCOMPARE(prepared->checkOutLines, 0);
        QCOMPARE(prepared->lines.size(), 3);
        // Both copies carry the first line's number from now on, so the arrears list matches them.
        for (const QString &row : f.serverCopies(Room))
            QCOMPARE(row.section(u'|', 2, 2), prepared->zdlsh);
        // After prepare, the server copies and the local copies must be identical, renumbering
        // included.
        QCOMPARE(f.serverCopies(Room), f.localCopies(Room));

        const auto settled =
            settlement.settle(prepared->lines, {Decimal(1320), Decimal(50), Decimal(1270)}, Clerk, &error);
        QVERIFY2(settled, qPrintable(error));
        // The document gets a number of its own, not the one the lines carried.
        QCOMPARE(settled->zdlsh, QStringLiteral("SF24050600200001"));
        QVERIFY(!settled->roomFreed);
        QVERIFY(settled->warning.isEmpty());

        // One summary row carrying the amounts passed to settle and the room's fkxm and fkiid.
        QCOMPARE(
            rows(f.server, QStringLiteral("select * from zf_fjsfhzb"),
                 {"zdlsh", "sgdh", "fjbh", "fjmc", "fjlx", "ysfje", "zkje", "ssje", "czy", "jzrq", "nf", "yf", "fkxm",
                  "fkiid"}),
            QStringList{"SF24050600200001|NO.3|A-101|东区A-101室|单间|1320|50|1270|clerk|2024-05-06|2024|5|张三|7"});
        // Each settled line keeps its own sgdh, jzrq, nf and yf, while all three take the
        // document's zdlsh and the settlement date as sfrq.
        QCOMPARE(rows(f.server, QStringLiteral("select * from zf_fjsfmxb order by iid"),
                      {"zdlsh", "sgdh", "fymc", "sflx", "scdbsl", "bcdbsl", "scsbsl", "bcsbsl", "sl",    "dj",
                       "ysfje", "zkje", "ssje", "czy",  "jzrq",   "sfrq",   "nf",     "yf",     "fkiid", "fkxm"}),
                 (QStringList{"SF24050600200001|NO.1|房租租金|房租租金|0|0|0|0|1|1200|1200|0|1200|clerk|2024-05-03|"
                              "2024-05-06|null|null|7|张三",
                              "SF24050600200001|NO.2|电费|电费|1200|1350|0|0|150|0.6|90|0|90|clerk|2024-05-05|"
                              "2024-05-06|2024|4|7|张三",
                              "SF24050600200001|NO.3|水费|水费|0|0|0|0|1|30|30|0|30|clerk|2024-05-06|2024-05-06|"
                              "2024|5|7|张三"}));
        // After the server commit no copy remains on either side.
        QCOMPARE(f.localCopies(Room), QStringList());
        QCOMPARE(f.serverCopies(Room), QStringList());
        // Lines of a rent-out leave the room let.
        QCOMPARE(f.roomState(), before);

        // The next document of the day for the room takes the next number.
        QVERIFY2(f.addMonth(), f.failure());
        // The lines are added again with the same numbers as before, yet the settlement still gets
        // a fresh document number.
        const auto next = f.settle(0, &error);
        QVERIFY2(next, qPrintable(error));
        QCOMPARE(next->zdlsh, QStringLiteral("SF24050600200002"));
    }

    // Only a discount above the amount due asks, refunds included; none, a surcharge or the whole amount do not.
    void aDiscountAboveTheAmountDueAsks_data()
    {
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("discount");
        QTest::addColumn<QString>("question");
        // 1230 − 1300 = −70, and the discount is larger than the due amount, so settle asks.
        QTest::newRow("above") << 1230 << 1300 << "折扣金额1300大于应收金额1230，实收金额为-70，您确定要这样结算吗？";
        QTest::newRow("the whole amount") << 1230 << 1230 << "";
        QTest::newRow("a surcharge") << 1230 << -20 << "";
        // A negative due amount with no discount does not ask.
        QTest::newRow("a refund") << -500 << 0 << "";
        // 100 is above −500, so even on a refund the discount asks, leaving −500 − 100 = −600.
        QTest::newRow("a discount on a refund")
            << -500 << 100 << "折扣金额100大于应收金额-500，实收金额为-600，您确定要这样结算吗？";
    }
    void aDiscountAboveTheAmountDueAsks()
    {
        QFETCH(int, due);
        QFETCH(int, discount);
        QFETCH(QString, question);
        const billing::SettlementAmounts amounts{Decimal(due), Decimal(discount), Decimal(due - discount)};
        // discountQuestion returns nullopt when nothing is asked; value_or turns that into the
        // empty string the rows expect.
        QCOMPARE(Settlement::discountQuestion(amounts).value_or(QString()), question);
    }

    void aCheckOutFreesTheRoom_data() { testdb::addEngineRows(); }
    void aCheckOutFreesTheRoom()
    {
        LANTING_FETCH_ENGINE(engine);
        SettlementFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // Passing true marks the rent line with CheckOutMark.
        QVERIFY2(f.addMonth(true), f.failure());
        QString error;
        const auto settled = f.settle(0, &error);
        QVERIFY2(settled, qPrintable(error));
        QVERIFY(settled->roomFreed);
        // Every listed column of the room is reset: text columns empty, counters 0.
        QCOMPARE(f.roomState(), QStringLiteral("fjzt=空闲;fkxm=;fkiid=0;dbds=0;sbds=0;bzsm=;yfsl=0;zqts=0;rs=0"));
    }

    // A fault at any statement of the settlement: nothing of the document, the room as it was, every line still
    // pending on both sides, an error for the operator; without the fault the same settlement goes through.
    void faultAtEachStatement_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("nth"); // 0: the commit is refused
        QTest::addColumn<bool>("serverGoes");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            const bool pg = engine == Engine::Postgres;
            // nth picks which matching statement fails; the last settled line and the last server
            // copy use 3 because the month holds three lines.
            QTest::addRow("%s: renumbering a server copy", e) << engine << true << "zf_fjsfmxlsb"
                                                              << "update" << 2 << false;
            QTest::addRow("%s: renumbering the local copies", e) << engine << false << "zf_fjsfmxlsb"
                                                                 << "update" << 1 << false;
            QTest::addRow("%s: first settled line", e) << engine << true << "zf_fjsfmxb"
                                                       << "insert" << 1 << false;
            QTest::addRow("%s: last settled line", e) << engine << true << "zf_fjsfmxb"
                                                      << "insert" << 3 << false;
            // Only on Postgres do this row and the last-server-copy row drop the connection
            // instead of failing the statement.
            QTest::addRow("%s: summary row", e) << engine << true << "zf_fjsfhzb"
                                                << "insert" << 1 << pg;
            QTest::addRow("%s: freeing the room", e) << engine << true << "zf_fjb"
                                                     << "update" << 1 << false;
            QTest::addRow("%s: first server copy", e) << engine << true << "zf_fjsfmxlsb"
                                                      << "delete" << 1 << false;
            QTest::addRow("%s: last server copy", e) << engine << true << "zf_fjsfmxlsb"
                                                     << "delete" << 3 << pg;
            // With nth 0 the event is unused: the row goes to testdb::refuseCommits on zf_fjsfhzb
            // instead of faults::at, so the statements run and the commit fails.
            QTest::addRow("%s: server commit", e) << engine << true << "zf_fjsfhzb"
                                                  << "" << 0 << false;
            QTest::addRow("%s: a local copy", e) << engine << false << "zf_fjsfmxlsb"
                                                 << "delete" << 2 << false;
        }
    }
    void faultAtEachStatement()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(bool, onServer);
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(int, nth);
        QFETCH(bool, serverGoes);
        SettlementFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // Check-out lines, so the statement that frees the room is among those run and the room
        // state must still come back unchanged.
        QVERIFY2(f.addMonth(true), f.failure());
        const QString room = f.roomState();
        // The fault is armed on the server or on the local database, as the row says.
        QSqlDatabase faulty = onServer ? f.server : f.local;
        QVERIFY(nth == 0 ? testdb::refuseCommits(faulty, table)
                         : faults::at(faulty, table, event, nth,
                                      serverGoes ? faults::Kind::DropConnection : faults::Kind::Fail));

        QString error;
        QVERIFY(!f.settle(0, &error));
        QVERIFY(!error.isEmpty());
        // A dropped server connection is reopened from the fixture's scratch server before the
        // checks; faulty follows it so the fault is cleared over a live connection.
        if (serverGoes) {
            f.server = f.serverScratch.open(QStringLiteral("billing_server"), false);
            faulty = f.server;
        }
        // Cleared before the checks and the retry, so the second settle runs with no fault.
        QVERIFY(faults::clear(faulty, table));
        QCOMPARE(f.documents(), 0);
        QCOMPARE(f.settledLines(), 0);
        QCOMPARE(f.roomState(), room);
        // All three copies remain on each side and match, none half-deleted or half-renumbered.
        QCOMPARE(f.localCopies(Room).size(), 3);
        QCOMPARE(f.serverCopies(Room), f.localCopies(Room));

        // The same fixture settling again proves that the failed attempt left nothing in its way.
        const auto settled = f.settle(0, &error);
        QVERIFY2(settled, qPrintable(error));
        QCOMPARE(f.documents(), 1);
        QCOMPARE(f.settledLines(), 3);
        QCOMPARE(f.localCopies(Room), QStringList());
        QCOMPARE(f.serverCopies(Room), QStringList());
    }

    // The document stands once the server has committed; local copies that cannot go then are dropped at the next
    // settlement instead of being settled twice.
    void aLocalFailureAfterTheServerCommitNeverSettlesTwice_data() { testdb::addEngineRows(); }
    void aLocalFailureAfterTheServerCommitNeverSettlesTwice()
    {
        LANTING_FETCH_ENGINE(engine);
        SettlementFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.addMonth(), f.failure());
        QString error;
        const auto prepared = Settlement(f.local, f.server).prepare(Room, &error);
        QVERIFY2(prepared, qPrintable(error));
        // Local commits touching zf_fjsfmxlsb are refused, so only the local removal of the copies
        // can fail while the server transaction commits.
        QVERIFY(testdb::refuseCommits(f.local, QStringLiteral("zf_fjsfmxlsb")));
        const auto settled =
            Settlement(f.local, f.server).settle(prepared->lines, {prepared->due, {}, prepared->due}, Clerk, &error);
        QVERIFY2(settled, qPrintable(error));
        // Settle still succeeds because the document stands on the server; the failed local step
        // comes back as a warning.
        QVERIFY(!settled->warning.isEmpty());
        QCOMPARE(f.documents(), 1);
        QCOMPARE(f.serverCopies(Room), QStringList());
        QVERIFY(faults::clear(f.local, QStringLiteral("zf_fjsfmxlsb")));

        // With the server copies gone, prepare drops the three local leftovers instead of offering
        // them again: dropped is 3, no lines remain, and there is still one document.
        const auto again = Settlement(f.local, f.server).prepare(Room, &error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(again->dropped, 3);
        QVERIFY(again->lines.isEmpty());
        QCOMPARE(f.localCopies(Room), QStringList());
        QCOMPARE(f.documents(), 1);
    }

    // The local commit after the document stands fails once: the local copies are removed on their own right after,
    // and the operator hears of nothing but the settlement.
    void aLocalCommitFailingOnceLeavesNoLocalCopy_data() { testdb::addEngineRows(); }
    void aLocalCommitFailingOnceLeavesNoLocalCopy()
    {
        LANTING_FETCH_ENGINE(engine);
        SettlementFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.addMonth(), f.failure());
        QString error;
        const auto prepared = Settlement(f.local, f.server).prepare(Room, &error);
        QVERIFY2(prepared, qPrintable(error));
        // Only the next local commit fails; the hook removes itself, so a later local commit can
        // go through.
        QVERIFY(failNextCommit(f.local));
        const auto settled =
            Settlement(f.local, f.server).settle(prepared->lines, {prepared->due, {}, prepared->due}, Clerk, &error);
        QVERIFY2(settled, qPrintable(error));
        // No warning, unlike the case where local commits keep being refused.
        QCOMPARE(settled->warning, QString());
        QCOMPARE(f.documents(), 1);
        QCOMPARE(f.localCopies(Room), QStringList());
        QCOMPARE(f.serverCopies(Room), QStringList());
    }

    // Two workstations whose lines for one room carry the same number settle one after the other under the same
    // operator id: two documents, two numbers, each workstation's own lines in its own document.
    void twoWorkstationsSettlingOneRoomGetTwoNumbers_data() { testdb::addEngineRows(); }
    void twoWorkstationsSettlingOneRoomGetTwoNumbers()
    {
        LANTING_FETCH_ENGINE(engine);
        SettlementFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // A second SQLite file stands for the other workstation's local database, sharing
        // f.server.
        testdb::ScratchDatabase otherFile(Engine::Sqlite);
        const QSqlDatabase other = otherFile.open(QStringLiteral("billing_other"));
        QVERIFY2(f.addMonth(), f.failure());
        // Its single 500 line reuses the rent line's number, so both prepares yield the same
        // zdlsh.
        QVERIFY(PendingLines(other, f.server)
                    .add(BillingFixture::line(Room, QStringLiteral("押金"), 500, QStringLiteral("SF24050300100001"))));
        const Settlement here(f.local, f.server);
        const Settlement there(other, f.server);
        const auto ours = here.prepare(Room);
        const auto theirs = there.prepare(Room);
        QVERIFY(ours && theirs);
        QCOMPARE(ours->zdlsh, theirs->zdlsh);
        QString error;
        // The other workstation settles first and gets the 0001 number; this one then gets 0002.
        // Both calls share error, so it holds only the last message written.
        const auto first = there.settle(theirs->lines, {theirs->due, {}, theirs->due}, Clerk, &error);
        const auto second = here.settle(ours->lines, {ours->due, {}, ours->due}, Clerk, &error);
        QVERIFY2(first && second, qPrintable(error));
        QCOMPARE(first->zdlsh, QStringLiteral("SF24050600200001"));
        QCOMPARE(second->zdlsh, QStringLiteral("SF24050600200002"));
        // For each summary row, the detail ssje with its zdlsh and fjbh must sum to its ysfje: 500
        // for the other workstation's single line and 1320 for this one's three, so no line landed
        // in the wrong document.
        QCOMPARE(rows(f.server,
                      QStringLiteral("select h.zdlsh, h.ysfje, (select sum(ssje) from zf_fjsfmxb d where "
                                     "d.zdlsh = h.zdlsh and d.fjbh = h.fjbh) as linesum from zf_fjsfhzb h order by "
                                     "h.zdlsh"),
                      {"zdlsh", "ysfje", "linesum"}),
                 (QStringList{"SF24050600200001|500|500", "SF24050600200002|1320|1320"}));
        QCOMPARE(f.serverCopies(Room), QStringList());
    }

    // Nothing is written when the amount due is not the lines' sum, or when a line's server copy was written off
    // meanwhile; the written-off line then leaves this workstation too.
    void refusesWhatWouldNotAddUp_data() { testdb::addEngineRows(); }
    void refusesWhatWouldNotAddUp()
    {
        LANTING_FETCH_ENGINE(engine);
        SettlementFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.addMonth(), f.failure());
        const Settlement settlement(f.local, f.server);
        auto prepared = settlement.prepare(Room);
        QVERIFY(prepared);
        QString error;
        // 1300 is not the lines' sum of 1320, so nothing is written and the error names the right
        // sum.
        QVERIFY(!settlement.settle(prepared->lines, {Decimal(1300), {}, Decimal(1300)}, Clerk, &error));
        QVERIFY(error.contains(QStringLiteral("1320")));
        // Removes the electricity line's server copy while its local copy stays.
        QVERIFY(f.exec(f.server, QStringLiteral("delete from zf_fjsfmxlsb where fymc = '电费'")));
        // The prepared lines still include the removed line, so settle refuses before writing
        // anything.
        QVERIFY(!settlement.settle(prepared->lines, {prepared->due, {}, prepared->due}, Clerk, &error));
        QVERIFY2(error.contains(QStringLiteral("有1条收费记录在服务器上已不存在")), qPrintable(error));
        QCOMPARE(f.documents(), 0);
        QCOMPARE(f.settledLines(), 0);
        QCOMPARE(f.localCopies(Room).size(), 3);

        // Preparing again drops the orphaned local copy: the due amount becomes 1200 + 30 = 1230
        // and two lines settle.
        prepared = settlement.prepare(Room);
        QVERIFY(prepared);
        QCOMPARE(prepared->dropped, 1);
        QCOMPARE(prepared->due, Decimal(1230));
        QVERIFY(settlement.settle(prepared->lines, {prepared->due, {}, prepared->due}, Clerk, &error));
        QCOMPARE(f.settledLines(), 2);
    }
};

LANTING_TEST(TestSettlement)
#include "tst_settlement.moc"
