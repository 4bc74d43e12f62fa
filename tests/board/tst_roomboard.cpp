/*
 * Tests the room board on a fixture's server and local databases, on SQLite and PostgreSQL where
 * the rows ask for both engines. It covers tiles and their counts, finding one room by its number,
 * the pop-up's settled total, where a check-out waits, reservations and cancelling a letting.
 * CancellationFixture builds let room R1 with pending lines, settled documents, lease backups and
 * signed pages beside rows of other tenants and rooms. Its snapshot() lists every row a
 * cancellation may touch, so refused and failed cancellations can be shown to change nothing. The
 * failure rows make one server statement, or the commit, fail through faults::at or
 * testdb::refuseCommits.
 */
#include "billing/faultinjection.h"
#include "board/lettingcancellation.h"
#include "board/roomboard.h"
#include "boardfixture.h"
#include "common/testregistry.h"

#include <QSqlRecord>
#include <QtTest>

using board::TileRow;

Q_DECLARE_METATYPE(board::StateCounts)

namespace {

// Renders each tile in the same "number|caption|state|warning" form as everyStateTiles, so one
// QCOMPARE shows which tile differs.
QStringList shown(const QList<TileRow> &rows)
{
    QStringList texts;
    for (const TileRow &row : rows)
        texts << QStringList{row.fjbh, row.caption, board::stateName(row.state), QString::number(row.warning)}.join(
            u'|');
    return texts;
}

// A let room of tenant 张三 (key 7) with everything a cancellation touches, and the rows of others it must keep.
struct CancellationFixture : BoardFixture
{
    using BoardFixture::BoardFixture;

    // R1 holds two lines saved through pending and a server-only line under another bdiid. D1
    // belongs to tenant 7; D2's summary is tenant 7's but its line has key 0; D3 is an earlier
    // tenant's. The && chain stops at the first failed step.
    bool setUp()
    {
        return addRoom("R1", "住宅", "已租", "空闲", Today.addDays(20), 7, "张三") &&
               addRoom("R2", "住宅", "已租", "空闲", Today.addDays(20), 9, "王五") &&
               // the tenant, and another tenant of the same name still lodging elsewhere
               exec(server, "insert into zf_fkxxb(iid,fkxm,sfrz) values(7,'张三','是'),(8,'张三','是'),"
                            "(9,'王五','是')") &&
               // two lines of this workstation, a server copy of another's, and a line of another room
               pending.add(line("R1", "房租租金", 1200)).has_value() &&
               pending.add(line("R1", "押金", 500)).has_value() &&
               exec(server, "insert into zf_fjsfmxlsb(zdlsh,fjbh,fymc,ssje,bdiid) values('SF1','R1','卫生费',15,77)") &&
               pending.add(line("R2", "房租租金", 900)).has_value() &&
               // documents: the tenant's, one whose summary is the tenant's but a line lacks the key, an earlier
               // tenant's, and one of another room
               settle("R1", "D1", 7, {7, 7}) && settle("R1", "D2", 7, {0}) && settle("R1", "D3", 5, {5}) &&
               settle("R2", "D4", 9, {9}) &&
               exec(server, "insert into zf_fjczbakb(iid,fjbh,fkiid,fkxm) values(1,'R1',7,'张三'),(2,'R1',5,'钱七'),"
                            "(3,'R2',9,'王五')") &&
               // signed pages of this letting and of the earlier tenant's
               exec(server, "insert into zf_htfj(bakiid,fjbh,xh,wjm) values(1,'R1',1,'p1.png'),(1,'R1',2,'p2.png'),"
                            "(2,'R1',1,'old.png')");
    }
    // Writes one summary of 100 and one 50 line per entry of lineKeys, so {7, 7} gives two lines
    // and {0} a line without the tenant's key. Once ok is false the remaining inserts are skipped.
    bool settle(const QString &fjbh, const QString &zdlsh, int fkiid, const QList<int> &lineKeys)
    {
        bool ok = exec(server, "insert into zf_fjsfhzb(zdlsh,fjbh,ssje,fkiid) values(:z,:r,100,:k)",
                       {{"z", zdlsh}, {"r", fjbh}, {"k", fkiid}});
        for (const int key : lineKeys)
            ok = ok && exec(server, "insert into zf_fjsfmxb(zdlsh,fjbh,fymc,ssje,fkiid) values(:z,:r,'房租租金',50,:k)",
                            {{"z", zdlsh}, {"r", fjbh}, {"k", key}});
        return ok;
    }
    // Every row a cancellation may change, on both databases.
    QStringList snapshot() const
    {
        // Rows are ordered by iid so two snapshots of unchanged tables compare equal. A failing
        // select returns its error as the only entry, so the comparison fails visibly rather than
        // passing on two empty lists.
        QStringList rows;
        const QList<QPair<QSqlDatabase, QString>> tables = {
            {server, "zf_fjb"},     {server, "zf_fkxxb"},    {server, "zf_fjsfmxlsb"},
            {server, "zf_fjsfmxb"}, {server, "zf_fjsfhzb"},  {server, "zf_fjczbakb"},
            {server, "zf_czrzb"},   {local, "zf_fjsfmxlsb"}, {server, "zf_htfj"}};
        for (const auto &[db, table] : tables) {
            Query query(db, "select * from " + table + " order by iid");
            if (!query.exec())
                return {query.errorText()};
            while (query.next()) {
                QStringList values;
                // Every column is turned to text, so a change to any value of any row shows in the
                // comparison.
                for (int i = 0; i < query.raw().record().count(); ++i)
                    values << query.raw().value(i).toString();
                rows << table + ':' + values.join(u'|');
            }
        }
        return rows;
    }
    // Returns the first column of each row; on failure the error text is the only item, which no
    // expected list matches.
    QStringList texts(const QSqlDatabase &db, const QString &sql) const
    {
        Query query(db, sql);
        QStringList values;
        if (!query.exec())
            return {query.errorText()};
        while (query.next())
            values << query.raw().value(0).toString();
        return values;
    }

    // Built in-class from the base's local and server; base subobjects are initialised before
    // members, so both connections exist here.
    billing::PendingLines pending{local, server};
};

} // namespace

// The board's rooms: tiles with their states and marks, the counts, and cancelling a letting.
class TestRoomBoard : public QObject
{
    Q_OBJECT

private slots:
    void tilesShowEveryState_data() { testdb::addEngineRows(); }
    void tilesShowEveryState()
    {
        LANTING_FETCH_ENGINE(engine);
        BoardFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.addEveryState(), f.failure());
        const board::RoomBoard rooms(f.server);
        QString error;
        // An empty use filter asks for every room.
        const std::optional<QList<TileRow>> all = rooms.tiles(QString(), BoardFixture::Today, &error);
        QVERIFY2(all, qPrintable(error));
        QCOMPARE(shown(*all), BoardFixture::everyStateTiles());
        // Taken from the tiles: free R1, R5, R7 and R8 make 4; let R2, R3 and A 101 make 3; R4 is
        // reserved and R6 in check-out. The warnings are R2 and R6.
        QCOMPARE(board::countStates(*all), (board::StateCounts{4, 3, 1, 1, 2}));

        // Only the 商铺 rooms remain; the padded " 住宅 " of R3 shows trimmed in the full list but is
        // no shop either way.
        const std::optional<QList<TileRow>> shops = rooms.tiles("商铺", BoardFixture::Today);
        QVERIFY(shops);
        QCOMPARE(shown(*shops), (QStringList{"R4|R4 商铺|预定|0", "R5|R5 商铺|空闲|0", "A 101|A 101 商铺|已租|0"}));
    }

    // The room is the tile's number, never the caption up to its first blank.
    void oneRoomByItsNumber_data()
    {
        QTest::addColumn<QString>("fjbh");
        QTest::addColumn<QStringList>("tiles");
        // "A" is the caption up to its blank and must match nothing, so tileOf looks up the exact
        // number.
        QTest::newRow("number with a blank") << "A 101" << QStringList{"A 101|A 101 商铺|已租|0"};
        QTest::newRow("caption up to its blank") << "A" << QStringList{};
        QTest::newRow("room without use") << "R7" << QStringList{"R7|R7|空闲|0"};
    }
    void oneRoomByItsNumber()
    {
        QFETCH(QString, fjbh);
        QFETCH(QStringList, tiles);
        BoardFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.addEveryState(), f.failure());
        // An unknown number gives an empty list, not a failed read, since QVERIFY(rows) must still
        // pass.
        const std::optional<QList<TileRow>> rows = board::RoomBoard(f.server).tileOf(fjbh, BoardFixture::Today);
        QVERIFY(rows);
        QCOMPARE(shown(*rows), tiles);
    }

    void statusLineCounts_data()
    {
        QTest::addColumn<board::StateCounts>("counts");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("nothing shown") << board::StateCounts{}
                                       << QStringList{"空闲 0 间",   "已租 0 间",         "预定 0 间",
                                                      "退租中 0 间", "已到预警日期 0 间", "共 0 间"};
        // 共 sums the four states only: 4+3+1+1 = 9, and the 2 warning tiles are not added.
        QTest::newRow("every state") << board::StateCounts{4, 3, 1, 1, 2}
                                     << QStringList{"空闲 4 间",   "已租 3 间",         "预定 1 间",
                                                    "退租中 1 间", "已到预警日期 2 间", "共 9 间"};
    }
    void statusLineCounts()
    {
        QFETCH(board::StateCounts, counts);
        QFETCH(QStringList, texts);
        QCOMPARE(board::countTexts(counts), texts);
    }

    // The settled total of the pop-up of a let room: what the tenant paid, discounts taken off, for this room only,
    // and never a figure when it cannot be read, but the reason.
    void popUpSettledTotal_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("fault");    // a statement that spoils the read, or none
        QTest::addColumn<QString>("lastLine"); // %1: the reason the read failed
        const QString gone = "alter table zf_fjsfhzb rename to zf_fjsfhzb_away";
        // These add 18,000,000,000,000 to the tenant's settled documents, a total the row expects
        // to fail as beyond an amount rather than show.
        const QString huge = "insert into zf_fjsfhzb(zdlsh,fjbh,ssje,fkiid) values('SF8','R2',9000000000000,7),"
                             "('SF9','R2',9000000000000,7)";
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // SF1's 130.5 (150.5 less 20) plus SF2's 60 gives 190.5. SF3 of tenant 3 and SF4 of
            // room R3 are left out, and the lines' 210.5 is not used.
            QTest::addRow("%s, let room", name) << engine << "R2"
                                                << ""
                                                << "已结算收费：190.5元";
            QTest::addRow("%s, let room, lines unreadable", name)
                << engine << "R2" << gone << "已结算收费：读取失败：%1";
            QTest::addRow("%s, let room, total beyond an amount", name)
                << engine << "R2" << huge << "已结算收费：读取失败：%1";
            // A free room's pop-up ends with its monthly price, 1200 from addRoom, and never reads
            // the settled total, so the broken table gives no error.
            QTest::addRow("%s, free room, no total read", name) << engine << "R1" << gone << "月租价格：1200";
        }
    }
    void popUpSettledTotal()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, room);
        QFETCH(QString, fault);
        QFETCH(QString, lastLine);
        BoardFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.addEveryState(), f.failure());
        QVERIFY(f.addSettledDocuments());
        if (!fault.isEmpty())
            QVERIFY(f.exec(f.server, fault));
        const board::RoomBoard rooms(f.server);
        QString error;
        const std::optional<board::PopUpText> popUp = rooms.popUp(room, QDateTime(BoardFixture::Today, {}), &error);
        QVERIFY(popUp);
        // A "%1" in the expected line marks a failing row: an error must then be set and appear in
        // place of %1.
        const bool failing = lastLine.contains("%1");
        QCOMPARE(error.isEmpty(), !failing);
        QCOMPARE(popUp->lines.constLast(), failing ? lastLine.arg(error) : lastLine);
        // For let room R2 of tenant 7, settledTotal must fail or succeed exactly as the pop-up
        // did.
        if (room == "R2") {
            QString totalError;
            QCOMPARE(rooms.settledTotal(room, 7, &totalError).has_value(), !failing);
            QCOMPARE(totalError.isEmpty(), !failing);
        }
    }

    // Where a room's check-out waits: on the server for every workstation, here when this one holds the lines.
    void checkOutPlace_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<bool>("here");
        QTest::addColumn<int>("place"); // -1: the read failed
        QTest::newRow("no check-out") << false << false << int(board::CheckOutPlace::None);
        QTest::newRow("checked out here") << true << true << int(board::CheckOutPlace::Here);
        QTest::newRow("checked out elsewhere") << true << false << int(board::CheckOutPlace::OtherWorkstation);
        // Only the server line counts: a local copy without it is no check-out.
        QTest::newRow("a local copy alone is no check-out") << false << true << int(board::CheckOutPlace::None);
    }
    void checkOutPlace()
    {
        QFETCH(bool, onServer);
        QFETCH(bool, here);
        QFETCH(int, place);
        BoardFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.addRoom("R2", "住宅", "已租", "空闲", BoardFixture::Today, 7, "张三"), f.failure());
        QVERIFY(!onServer || f.addCheckOutLine("R2"));
        QVERIFY(!here || f.addLocalCopyOfCheckOutLine("R2"));
        QString error;
        // Both databases are read, so a failing read of either must leave found empty.
        const std::optional<board::CheckOutPlace> found = board::checkOutPlace(f.server, f.local, "R2", &error);
        QVERIFY2(found, qPrintable(error));
        QCOMPARE(int(*found), place);
    }

    // A check-out test that cannot read says so, rather than letting the room pass as not in check-out.
    void checkOutPlaceUnreadable_data()
    {
        QTest::addColumn<bool>("serverFails");
        QTest::newRow("server") << true;
        QTest::newRow("this workstation") << false;
    }
    void checkOutPlaceUnreadable()
    {
        QFETCH(bool, serverFails);
        BoardFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY(f.addCheckOutLine("R2"));
        // Renaming the table on one side makes that side's read fail, and checkOutPlace must then
        // report an error instead of None.
        QVERIFY(f.exec(serverFails ? f.server : f.local, "alter table zf_fjsfmxlsb rename to zf_fjsfmxlsb_away"));
        QString error;
        QVERIFY(!board::checkOutPlace(f.server, f.local, "R2", &error));
        QVERIFY(!error.isEmpty());
    }

    // A room is reserved by its reservation row, not by the mark alone; the board reads the guest's note. Letting
    // it releases the reservation in rent-out's own transaction (tst_rentout).
    void aReservationHoldsTheRoom()
    {
        // R4 has a row in zf_ydb; R5 carries only the 预定 mark.
        BoardFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.addEveryState(), f.failure());
        const board::RoomBoard rooms(f.server);
        const std::optional<board::BoardRoom> reserved = rooms.room("R4");
        QVERIFY(reserved && reserved->isReserved());
        QVERIFY(!rooms.room("R5")->isReserved()); // the mark alone reserves nothing
        QCOMPARE(rooms.reservation("R4")->tell, QStringLiteral("13900001111"));
    }

    void cancelLetting_data() { testdb::addEngineRows(); }
    // After the cancel the room is free with the tenant's name blanked and its key kept, and
    // tenant 7 no longer lodges while tenant 8 of the same name does. R1's pending lines go on
    // both sides, including the other workstation's; D1 and D2 go with all their lines; D3 and
    // other rooms stay.
    void cancelLetting()
    {
        LANTING_FETCH_ENGINE(engine);
        CancellationFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.setUp(), f.failure());
        QString error;
        const board::LettingCancellation cancellation(f.server, f.local);
        QCOMPARE(cancellation.cancel("R1", BoardFixture::Today, &error),
                 board::LettingCancellation::Outcome::Cancelled);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // '||' gives null when any operand is null on both engines, so this row also shows fkxm
        // becomes an empty string, not null.
        QCOMPARE(f.texts(f.server, "select fjzt || '|' || fkxm || '|' || fkiid from zf_fjb where fjbh='R1'"),
                 QStringList{"空闲||7"});
        // The warning date is moved to 900 days after the date passed to cancel().
        QCOMPARE(textformat::toDate(scalar(f.server, "select yjrq from zf_fjb where fjbh='R1'")),
                 BoardFixture::Today.addDays(900));
        // The tenant by key; the other 张三 still lodges.
        QCOMPARE(f.texts(f.server, "select sfrz from zf_fkxxb order by iid"), (QStringList{"否", "是", "是"}));
        QCOMPARE(f.texts(f.server, "select fjbh from zf_fjsfmxlsb order by iid"), QStringList{"R2"});
        QCOMPARE(f.texts(f.local, "select fjbh from zf_fjsfmxlsb order by iid"), QStringList{"R2"});
        // Documents go with all of their lines.
        QCOMPARE(f.texts(f.server, "select zdlsh from zf_fjsfhzb order by iid"), (QStringList{"D3", "D4"}));
        QCOMPARE(f.texts(f.server, "select zdlsh from zf_fjsfmxb order by iid"), (QStringList{"D3", "D4"}));
        // "R15" and "R29" are room and key run together: R1's backup of tenant 7 is gone, the
        // earlier tenant 5's remains.
        QCOMPARE(f.texts(f.server, "select fjbh || fkiid from zf_fjczbakb order by iid"), (QStringList{"R15", "R29"}));
        QCOMPARE(f.texts(f.server, "select czdz || '|' || fjbh from zf_czrzb"), QStringList{"取消出租|R1"});
        // The cancelled lease's signed pages go with it; the earlier tenant's stay.
        QCOMPARE(f.texts(f.server, "select wjm from zf_htfj order by iid"), QStringList{"old.png"});
        // value(0) gives an empty string when no log row exists, so the contains checks then fail
        // with the empty text shown.
        const QString details = f.texts(f.server, "select xq from zf_czrzb").value(0);
        QVERIFY2(details.contains("张三") && details.contains("D1") && details.contains("D2") &&
                     details.contains("合同附件2页"),
                 qPrintable(details));
    }

    // R9 is free and R404 does not exist; neither cancel may change any row on either database.
    void cancelRefused()
    {
        CancellationFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.setUp(), f.failure());
        QVERIFY(f.exec(f.server, "insert into zf_fjb(fjbh,fjzt) values('R9','空闲')"));
        const QStringList before = f.snapshot();
        const board::LettingCancellation cancellation(f.server, f.local);
        QCOMPARE(cancellation.cancel("R9", BoardFixture::Today), board::LettingCancellation::Outcome::RoomFree);
        QCOMPARE(cancellation.cancel("R404", BoardFixture::Today), board::LettingCancellation::Outcome::NoSuchRoom);
        QCOMPARE(f.snapshot(), before);
    }

    // A server failing at any statement, or at its commit, leaves both databases as they were.
    void failingServerChangesNothing_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event"); // empty: the commit is refused
        // One fault per statement kind a cancellation issues on the server; the empty event makes
        // the commit itself refused.
        const QList<QPair<QString, QString>> faults = {
            {"zf_fjsfmxlsb", "delete"}, {"zf_fjsfmxb", "delete"}, {"zf_fjsfhzb", "delete"},
            {"zf_fjczbakb", "delete"},  {"zf_htfj", "delete"},    {"zf_fkxxb", "update"},
            {"zf_fjb", "update"},       {"zf_czrzb", "insert"},   {"zf_fjb", ""}};
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            for (const auto &[table, event] : faults)
                QTest::addRow("%s %s %s", engine == Engine::Sqlite ? "sqlite" : "postgres", qPrintable(table),
                              event.isEmpty() ? "commit" : qPrintable(event))
                    << engine << table << event;
        }
    }
    void failingServerChangesNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, table);
        QFETCH(QString, event);
        CancellationFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        QVERIFY2(f.setUp(), f.failure());
        // Both helpers report success, so a fault that was not installed fails here rather than
        // letting the cancel pass unnoticed.
        QVERIFY(event.isEmpty() ? testdb::refuseCommits(f.server, table) : faults::at(f.server, table, event, 1));
        // Taken after the fault is installed, so only the cancel's own effects are compared.
        const QStringList before = f.snapshot();
        QString error;
        QCOMPARE(board::LettingCancellation(f.server, f.local).cancel("R1", BoardFixture::Today, &error),
                 board::LettingCancellation::Outcome::Failed);
        QVERIFY(!error.isEmpty());
        QVERIFY(faults::clear(f.server, table));
        // The local lines must also be unchanged: a server failure must not leave this
        // workstation's deletions in place.
        QCOMPARE(f.snapshot(), before);
    }
};

LANTING_TEST(TestRoomBoard)
#include "tst_roomboard.moc"
