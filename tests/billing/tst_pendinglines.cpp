/*
 * Checks that billing::PendingLines keeps each pending line as a pair of rows, one in the
 * workstation's local database and one on the server, and that every change lands on both or on
 * neither. Each test builds a BillingFixture holding the two connections. Some tests first arm a
 * fault with faults::at or testdb::refuseCommits. They then run add, remove, renumber, dropOrphans
 * or restoreOwnCopies and compare the rows on both sides through localCopies, serverCopies and
 * storedLine. Armed faults stay until faults::clear removes them, so every retry comes after the
 * clear. A second workstation is a separate SQLite scratch database that shares the fixture's
 * server connection.
 */
#include "billing/billingfixture.h"
#include "billing/faultinjection.h"
#include "billing/pendinglines.h"
#include "common/testregistry.h"
#include "data/workstationidentity.h"

#include <QtTest>

using billing::PendingLine;
using billing::PendingLines;

namespace {

// Every line in these tests is written for this room, so localCopies and serverCopies filter on
// it.
const QString Room = QStringLiteral("A-101");
// The table that faults are armed on and cleared from; storedLine reads the same table.
const QString Table = QStringLiteral("zf_fjsfmxlsb");

// Where saving a line can fail.
enum class Fault {
    // None and ServerWork arm nothing in either database. ServerWork fails through the callback
    // passed to add instead.
    None,
    LocalInsert,
    ServerInsert,
    // Only armed on Postgres (see the data rows); the server session is dropped rather than the
    // statement failing.
    ServerGone,
    LocalKeyUpdate,
    LocalCommit,
    ServerCommit,
    ServerWork,
};

// The stored columns of the one row, as text, keys left out.
QString storedLine(const QSqlDatabase &db)
{
    // Only the first row is read, so callers use it when exactly one line is stored.
    Query query(db, QStringLiteral("select * from zf_fjsfmxlsb"));
    // On a failed exec or an empty table it returns the query's error text instead of the row, so
    // the comparison fails and shows that text.
    if (!query.exec() || !query.next())
        return query.errorText();
    QStringList values;
    // Plain text columns go in as stored; a null reads as empty here, as with "tzbz=" in the
    // expected string.
    for (const char *column : {"zdlsh", "sgdh", "fjbh", "fjmc", "fjlx", "sflx", "fymc", "czy", "fkxm", "tzbz"})
        values << QLatin1String(column) + QLatin1Char('=') + query.text(QLatin1String(column));
    // Numeric columns pass through textformat::amount, so the expected string writes them as plain
    // numbers such as dj=500 and zkje=0.
    for (const char *column : {"scdbsl", "bcdbsl", "scsbsl", "bcsbsl", "sl", "dj", "ysfje", "zkje", "ssje"})
        values << QLatin1String(column) + QLatin1Char('=') + textformat::amount(query.value(QLatin1String(column)));
    // These nullable columns print a literal null, which tells an unset year or month apart from
    // an empty value.
    for (const char *column : {"nf", "yf", "fkiid"})
        values << QLatin1String(column) + QLatin1Char('=') +
                      (query.isNull(QLatin1String(column)) ? QStringLiteral("null")
                                                           : query.text(QLatin1String(column)));
    values << QStringLiteral("jzrq=") + textformat::date(query.value(QStringLiteral("jzrq")));
    // tzbz also appears above as text, where null and empty look the same; this flag records which
    // of the two it is.
    values << QStringLiteral("tzbz null=") + (query.isNull(QStringLiteral("tzbz")) ? u'1' : u'0');
    // Joined with ';' into a single string, so one QCOMPARE covers every column.
    return values.join(QLatin1Char(';'));
}

} // namespace

// Registers Fault with the meta-type system, which QTest::addColumn<Fault> and QFETCH need.
Q_DECLARE_METATYPE(Fault)

// Pending lines live twice, local copy and server copy; writing, deleting and renumbering change both or neither,
// and never another workstation's copies.
class TestPendingLines : public QObject
{
    Q_OBJECT

private slots:
    // Builds one row per engine and fault: seven rows for SQLite and eight for Postgres, because
    // only Postgres gets ServerGone.
    void writesBothCopiesOrNeither_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<Fault>("fault");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: no fault", e) << engine << Fault::None;
            QTest::addRow("%s: local insert fails", e) << engine << Fault::LocalInsert;
            QTest::addRow("%s: server insert fails", e) << engine << Fault::ServerInsert;
            if (engine == Engine::Postgres)
                QTest::addRow("%s: server goes away at the insert", e) << engine << Fault::ServerGone;
            QTest::addRow("%s: local key update fails", e) << engine << Fault::LocalKeyUpdate;
            QTest::addRow("%s: local commit refused", e) << engine << Fault::LocalCommit;
            QTest::addRow("%s: server commit refused", e) << engine << Fault::ServerCommit;
            QTest::addRow("%s: the caller's server work fails", e) << engine << Fault::ServerWork;
        }
    }
    // Each faulty row must fail, leave both tables empty and then succeed once the fault is
    // cleared, ending in the same stored line as the fault-free row.
    void writesBothCopiesOrNeither()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(Fault, fault);
        BillingFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // Starts true so that the rows arming nothing pass the check below unchanged.
        bool injected = true;
        switch (fault) {
        case Fault::None:
        case Fault::ServerWork:
            break;
        case Fault::LocalInsert:
            injected = faults::at(f.local, Table, QStringLiteral("insert"), 1);
            break;
        case Fault::ServerInsert:
            injected = faults::at(f.server, Table, QStringLiteral("insert"), 1);
            break;
        case Fault::ServerGone:
            // DropConnection loses the server session itself, which is why that row reopens
            // f.server before clearing faults.
            injected = faults::at(f.server, Table, QStringLiteral("insert"), 1, faults::Kind::DropConnection);
            break;
        case Fault::LocalKeyUpdate:
            injected = faults::at(f.local, Table, QStringLiteral("update"), 1);
            break;
        case Fault::LocalCommit:
            // Unlike the statement faults above, this makes the failure come at the commit.
            injected = testdb::refuseCommits(f.local, Table);
            break;
        case Fault::ServerCommit:
            injected = testdb::refuseCommits(f.server, Table);
            break;
        }
        QVERIFY(injected);

        // A line of 500 for the room. nf and yf are reset so that the expected string can show
        // they stay null when saved.
        PendingLine line = BillingFixture::line(Room, QStringLiteral("押金"), 500);
        line.nf.reset();
        line.yf.reset();
        // Passed to add as the caller's server work. Only the ServerWork row makes it fail, and it
        // fills in the message that add must pass back.
        const billing::ServerWork work = [fault](QString *error) {
            if (fault != Fault::ServerWork)
                return true;
            *error = QStringLiteral("房间已被其他工作站修改");
            return false;
        };
        QString error;
        // add returns the new keys on success and nothing on failure; error is only checked when
        // it fails.
        const auto keys = PendingLines(f.local, f.server).add({line}, work, &error);
        if (fault == Fault::None) {
            QVERIFY2(keys, qPrintable(error));
        } else {
            QVERIFY(!keys);
            QVERIFY(!error.isEmpty());
            if (fault == Fault::ServerGone)
                f.server = f.serverScratch.open(QStringLiteral("billing_server"), false);
            // Both sides are cleared on every faulty row, including the side where nothing was
            // armed.
            QVERIFY(faults::clear(f.local, Table) && faults::clear(f.server, Table));
            // Neither copy exists after a failure; this is the both-or-neither rule itself.
            QCOMPARE(f.localCopies(Room), QStringList());
            QCOMPARE(f.serverCopies(Room), QStringList());
            // Once the fault is gone the same line is written.
            QVERIFY2(PendingLines(f.local, f.server).add(line, &error), qPrintable(error));
        }
        // Exactly one row after the retry shows that the failed attempt left nothing behind to
        // duplicate.
        QCOMPARE(f.localCopies(Room).size(), 1);
        // The server copies match the local ones as whole rows, so each server copy carries its
        // local key.
        QCOMPARE(f.serverCopies(Room), f.localCopies(Room));
        // Both copies hold the line as given; a lease line keeps null year, month and check-out mark.
        const QString expected =
            QStringLiteral("zdlsh=SF24050600100001;sgdh=NO.500;fjbh=A-101;fjmc=东区A-101室;fjlx=单间;sflx=押金;"
                           "fymc=押金;czy=admin;fkxm=张三;tzbz=;scdbsl=0;bcdbsl=0;scsbsl=0;bcsbsl=0;sl=1;dj=500;"
                           "ysfje=500;zkje=0;ssje=500;nf=null;yf=null;fkiid=7;jzrq=2024-05-06;tzbz null=1");
        // Both sides hold identical column values. For example, ssje=500 comes from dj=500 and
        // sl=1 with zkje=0.
        QCOMPARE(storedLine(f.local), expected);
        QCOMPARE(storedLine(f.server), expected);
    }

    // Two workstations with equal local keys for lines of the same room and number: deleting or renumbering on one
    // leaves the other's server copies alone.
    void removeAndRenumberKeepToTheirOwnCopies_data() { testdb::addEngineRows(); }
    // here and there share f.server but keep separate local databases. Both start empty, so their
    // local keys come out equal.
    void removeAndRenumberKeepToTheirOwnCopies()
    {
        LANTING_FETCH_ENGINE(engine);
        BillingFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        // The other workstation's local database is always SQLite, whichever engine the row runs
        // on.
        testdb::ScratchDatabase otherFile(Engine::Sqlite);
        const QSqlDatabase other = otherFile.open(QStringLiteral("billing_other"));
        const PendingLines here(f.local, f.server);
        const PendingLines there(other, f.server);
        const QString first = QStringLiteral("SF24050600100001");
        const QString second = QStringLiteral("SF24050700100002");
        // Each workstation adds one line numbered first and two numbered second, in the same
        // order.
        for (const PendingLines *workstation : {&here, &there}) {
            QVERIFY(workstation->add(BillingFixture::line(Room, QStringLiteral("房租租金"), 1200, first)));
            QVERIFY(workstation->add(BillingFixture::line(Room, QStringLiteral("电费"), 90, second)));
            QVERIFY(workstation->add(BillingFixture::line(Room, QStringLiteral("水费"), 30, second)));
        }
        // Reads the other workstation's local rows in the same shape as localCopies: the key comes
        // first, then bdiid.
        const QStringList theirs = BillingFixture::copies(other, QStringLiteral("iid"), QStringLiteral("bdiid"), Room);
        // The premise of the test: the first local key is the same on both workstations, so
        // matching on that key alone would also reach the other's server copy.
        QCOMPARE(f.localCopies(Room).first().section(u'|', 0, 0), theirs.first().section(u'|', 0, 0));

        QString error;
        // renumber gives back the number that all of the room's lines now carry, here first.
        // value_or(error) makes a failure print its message in the comparison.
        QCOMPARE(here.renumber(Room, &error).value_or(error), first);
        const std::optional<QList<PendingLine>> lines = here.ofRoom(Room);
        QVERIFY(lines && lines->size() == 3);
        // Removes the middle line through its local key iid.
        QVERIFY(here.remove(lines->at(1).iid, &error));
        const QStringList ours = f.localCopies(Room);
        QCOMPARE(ours.size(), 2);
        // The third field of each remaining row is the number after renumbering.
        for (const QString &row : ours)
            QCOMPARE(row.section(u'|', 2, 2), first);
        // The server must hold exactly our two renumbered rows plus the other workstation's three
        // untouched ones. Both lists are sorted because the query order may differ.
        QStringList expected = ours + theirs;
        expected.sort();
        QStringList onServer = f.serverCopies(Room);
        onServer.sort();
        QCOMPARE(onServer, expected);
    }

    // A failed delete on the server keeps both copies; a local line whose server copy is gone is dropped.
    void removeIsBothOrNeitherAndOrphansGo_data() { testdb::addEngineRows(); }
    void removeIsBothOrNeitherAndOrphansGo()
    {
        LANTING_FETCH_ENGINE(engine);
        BillingFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        const PendingLines lines(f.local, f.server);
        // add returns the local key; the server copy stores it in bdiid, which the delete below
        // matches on.
        const std::optional<int> rent = lines.add(BillingFixture::line(Room, QStringLiteral("房租租金"), 1200));
        const std::optional<int> deposit = lines.add(BillingFixture::line(Room, QStringLiteral("押金"), 500));
        QVERIFY(rent && deposit);
        // Arms a failure on deletes from the server table.
        QVERIFY(faults::at(f.server, Table, QStringLiteral("delete"), 1));
        QString error;
        QVERIFY(!lines.remove(*rent, &error));
        QVERIFY(!error.isEmpty());
        // The failed remove leaves both copies of both lines in place.
        QCOMPARE(f.localCopies(Room).size(), 2);
        QCOMPARE(f.serverCopies(Room), f.localCopies(Room));
        QVERIFY(faults::clear(f.server, Table));

        // While every local line still has its server copy, nothing counts as an orphan.
        QCOMPARE(lines.dropOrphans(Room), std::optional<int>(0));
        // Written off on the server: the local copy is no longer owed.
        QVERIFY(f.exec(f.server, QStringLiteral("delete from zf_fjsfmxlsb where bdiid= :iid"),
                       {{QStringLiteral("iid"), *rent}}));
        // Only the rent line lost its server copy, so exactly one local line is dropped.
        QCOMPARE(lines.dropOrphans(Room), std::optional<int>(1));
        QCOMPARE(f.localCopies(Room).size(), 1);
        QCOMPARE(f.serverCopies(Room), f.localCopies(Room));
        // The remaining line still removes cleanly from both sides.
        QVERIFY2(lines.remove(*deposit, &error), qPrintable(error));
        QCOMPARE(f.localCopies(Room), QStringList());
        QCOMPARE(f.serverCopies(Room), QStringList());
    }

    // A server copy this workstation wrote whose local copy is gone comes back here, pointed at its new local
    // copy; another workstation's copies, and copies that name no workstation, stay where they are.
    void ownServerCopiesComeBack_data() { testdb::addEngineRows(); }
    // Only the server copy carrying this workstation's identity is restored. The other
    // workstation's line and the row inserted directly on the server stay as they are.
    void ownServerCopiesComeBack()
    {
        LANTING_FETCH_ENGINE(engine);
        BillingFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        testdb::ScratchDatabase otherFile(Engine::Sqlite);
        const QSqlDatabase other = otherFile.open(QStringLiteral("billing_other"));
        const PendingLines here(f.local, f.server);
        const PendingLines there(other, f.server);
        // The identity is read from the local database. It must be non-empty, stay the same from
        // one call to the next, and differ between the two workstations.
        const std::optional<QString> identity = workstationIdentity(f.local);
        QVERIFY(identity && !identity->isEmpty());
        QCOMPARE(workstationIdentity(f.local), identity);
        QVERIFY(workstationIdentity(other) != identity);

        const std::optional<int> rent = here.add(BillingFixture::line(Room, QStringLiteral("房租租金"), 1200));
        QVERIFY(rent && here.add(BillingFixture::line(Room, QStringLiteral("押金"), 500)));
        QVERIFY(there.add(BillingFixture::line(Room, QStringLiteral("水费"), 30)));
        // A server row written straight into the table, with bdiid 99 and only the columns listed.
        QVERIFY(f.exec(f.server,
                       QStringLiteral("insert into zf_fjsfmxlsb(zdlsh,fjbh,fymc,ssje,bdiid) "
                                      "values('SF24050100100001',:fjbh,'电费',90,99)"),
                       {{QStringLiteral("fjbh"), Room}}));
        // A snapshot of the rent line's local row, taken before its local copy is deleted, so the
        // restored row can be compared with it.
        const QString lost = f.localCopies(Room).constFirst();
        // Removes only the local copy; its server copy stays behind.
        QVERIFY(f.exec(f.local, QStringLiteral("delete from zf_fjsfmxlsb where iid= :iid"),
                       {{QStringLiteral("iid"), *rent}}));

        QString error;
        // Exactly one server copy is brought back, the rent line.
        QCOMPARE(here.restoreOwnCopies(Room, &error).value_or(-1), 1);
        const QStringList ours = f.localCopies(Room);
        QCOMPARE(ours.size(), 2);
        // The same line under a new local key, and its server copy pointing at it.
        QCOMPARE(ours.constLast().section(u'|', 1), lost.section(u'|', 1));
        QVERIFY(ours.constLast().section(u'|', 0, 0) != lost.section(u'|', 0, 0));
        // Every local row must find an identical server row, so the restored copy's bdiid now
        // holds the new key. The two server rows left over belong to the other lines.
        QStringList onServer = f.serverCopies(Room);
        for (const QString &row : ours)
            QVERIFY2(onServer.removeOne(row), qPrintable(row));
        QCOMPARE(onServer.size(), 2);
        // A second call finds nothing more to restore, and the other workstation finds nothing of
        // its own either.
        QCOMPARE(here.restoreOwnCopies(Room).value_or(-1), 0);
        QCOMPARE(there.restoreOwnCopies(Room).value_or(-1), 0);
        QCOMPARE(here.dropOrphans(Room).value_or(-1), 0);
        const auto others = here.ofOtherWorkstations(Room);
        QVERIFY(others);
        // Two lines belong to others, the other workstation's 30 and the directly inserted 90: 30
        // + 90 = 120.
        QCOMPARE(others->count, 2);
        QCOMPARE(others->total, Decimal(120));

        // Restored, it is removed from both sides like any other line.
        const std::optional<QList<PendingLine>> lines = here.ofRoom(Room);
        QVERIFY(lines && lines->size() == 2);
        QVERIFY2(here.remove(lines->constLast().iid, &error), qPrintable(error));
        // Removing the restored line deletes its server copy too, leaving three: the deposit, the
        // other workstation's line and the inserted row.
        QCOMPARE(f.serverCopies(Room).size(), 3);
        QCOMPARE(here.restoreOwnCopies(Room).value_or(-1), 0);
    }
};

// Registers the test class with the project's test registry.
LANTING_TEST(TestPendingLines)
#include "tst_pendinglines.moc"
