/*
 * Qt Test suite that checks the settlement document number generator against SQLite and PostgreSQL
 * scratch databases. Tests seed the settled table zf_fjsfhzb and the pending table zf_fjsfmxlsb,
 * call NextDocumentNumber or drawDocumentNumber, and compare the returned number or the error. The
 * table-driven cases share one database per engine, which is emptied before each row; the other
 * cases open a scratch database of their own. Further cases check that the last number is read
 * through the unique index, that room and number are unique together, that a draw needs a locking
 * transaction and an existing room, and that concurrent draws never repeat.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/documentnumber.h"
#include "data/query.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <memory>

// The settlement number: "SF" + yymmdd + operator id + the room's running sequence over settled documents.
class TestDocumentNumber : public QObject
{
    Q_OBJECT

    static bool settle(const QSqlDatabase &db, const QString &zdlsh, const QString &fjbh)
    {
        // Inserts a settled header row with the operator fixed to 'admin'. It returns false when
        // the insert fails, for example on a second row with the same room and number.
        return execute(db, QStringLiteral("insert into zf_fjsfhzb(zdlsh,fjbh,czy) values(:zdlsh,:fjbh,'admin')"),
                       {{QStringLiteral("zdlsh"), zdlsh}, {QStringLiteral("fjbh"), fjbh}});
    }

    // Appends a five-digit, zero-padded counter to the prefix. For example, prefix SF140709001
    // with 1..3 gives SF14070900100001, SF14070900100002 and SF14070900100003. The list is empty
    // when first is greater than last.
    static QStringList sequence(const QString &prefix, int first, int last)
    {
        QStringList numbers;
        for (int i = first; i <= last; ++i)
            numbers << prefix + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        return numbers;
    }

    // One database per engine for the table of cases, emptied before each case.
    QSqlDatabase emptied(Engine engine)
    {
        // Index 1 holds the PostgreSQL database and index 0 the SQLite one. Each is created on
        // first use and kept until cleanupTestCase, so every row of a table reuses it.
        std::unique_ptr<testdb::ScratchDatabase> &scratch = m_databases[engine == Engine::Postgres];
        if (!scratch)
            scratch = std::make_unique<testdb::ScratchDatabase>(engine);
        const QString name = engine == Engine::Postgres ? QStringLiteral("numbers_pg") : QStringLiteral("numbers_lite");
        // Passing false looks the connection up without opening it. An already open connection is
        // reused; otherwise the scratch database opens one under this name.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen())
            db = scratch->open(name);
        // Both tables are emptied so rows left by an earlier case cannot raise the next number.
        execute(db, QStringLiteral("delete from zf_fjsfhzb"));
        execute(db, QStringLiteral("delete from zf_fjsfmxlsb"));
        return db;
    }

    std::unique_ptr<testdb::ScratchDatabase> m_databases[2];

private slots:
    // Connections are closed and removed before the scratch databases they point at are released.
    void cleanupTestCase()
    {
        for (const char *name : {"numbers_pg", "numbers_lite"}) {
            QSqlDatabase::database(QString::fromLatin1(name), false).close();
            QSqlDatabase::removeDatabase(QString::fromLatin1(name));
        }
        m_databases[0].reset();
        m_databases[1].reset();
    }

    // Every row below is added once per engine; an empty expected value means the call must refuse
    // and set an error.
    void next_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QStringList>("room101"); // settled documents of room 101
        QTest::addColumn<QStringList>("room102"); // settled documents of room 102
        QTest::addColumn<QStringList>("pending"); // pending lines of room 101
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("expected"); // for room 101; empty: refused with an error

        const QDate day(2014, 7, 9);
        // The prefix is "SF", then the day 140709 as yymmdd, then operator 001.
        const QString prefix = QStringLiteral("SF140709001");
        // In each row, only settled room-101 documents with the same day, year and operator raise
        // the number. For example, 00001 to 00007 leads to 00008, and 00010 leads to 00011. A
        // sequence of 99999, or one that is not five unsigned digits, is refused, and so is an
        // operator id that is not three characters long.
        const struct
        {
            const char *name;
            QStringList room101;
            QStringList room102;
            QStringList pending;
            QDate today;
            QString userId;
            QString expected;
        } rows[] = {
            {"first of the day", {}, {}, {}, day, "001", "SF14070900100001"},
            {"after 00001 to 00007", sequence(prefix, 1, 7), {}, {}, day, "001", "SF14070900100008"},
            {"text order across a carry", sequence(prefix, 8, 10), {}, {}, day, "001", "SF14070900100011"},
            {"another room's documents", {}, sequence(prefix, 1, 5), {}, day, "001", "SF14070900100001"},
            {"each room its own sequence",
             sequence(prefix, 1, 2),
             sequence(prefix, 1, 9),
             {},
             day,
             "001",
             "SF14070900100003"},
            {"yesterday does not count", {"SF14070800100004"}, {}, {}, day, "001", "SF14070900100001"},
            {"last year's same day", {"SF13070900100004"}, {}, {}, day, "001", "SF14070900100001"},
            {"another operator", {"SF14070900200006"}, {}, {}, day, "001", "SF14070900100001"},
            {"the other operator's own", {"SF14070900200006"}, {}, {}, day, "002", "SF14070900200007"},
            {"pending lines do not count", {}, {}, {"SF14070900100003"}, day, "001", "SF14070900100001"},
            {"two-digit fields", {}, {}, {}, QDate(2009, 1, 2), "001", "SF09010200100001"},
            {"letters in the id", {"SF091231AB700041"}, {}, {}, QDate(2009, 12, 31), "AB7", "SF091231AB700042"},
            {"last number of the day", {prefix + "99998"}, {}, {}, day, "001", "SF14070900199999"},
            {"sequence used up", {prefix + "99999"}, {}, {}, day, "001", ""},
            {"sequence not an integer", {prefix + "0000A"}, {}, {}, day, "001", ""},
            {"signed sequence", {prefix + "-0001"}, {}, {}, day, "001", ""},
            {"short number", {prefix + "12"}, {}, {}, day, "001", ""},
            {"id too short", {}, {}, {}, day, "01", ""},
            {"id too long", {}, {}, {}, day, "0001", ""},
        };
        // Rows are named like "sqlite: first of the day", so a failure shows which engine it
        // happened on.
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *engineName = engine == Engine::Sqlite ? "sqlite" : "postgres";
            for (const auto &row : rows)
                QTest::addRow("%s: %s", engineName, row.name)
                    << engine << row.room101 << row.room102 << row.pending << row.today << row.userId << row.expected;
        }
    }

    void next()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QStringList, room101);
        QFETCH(QStringList, room102);
        QFETCH(QStringList, pending);
        QFETCH(QDate, today);
        QFETCH(QString, userId);
        QFETCH(QString, expected);
        const QSqlDatabase db = emptied(engine);
        QVERIFY(db.isOpen());
        // Seeds settled rows for rooms 101 and 102 and pending lines for room 101. Only the
        // room-101 settled rows should count towards the number.
        for (const QString &zdlsh : room101)
            QVERIFY(settle(db, zdlsh, QStringLiteral("101")));
        for (const QString &zdlsh : room102)
            QVERIFY(settle(db, zdlsh, QStringLiteral("102")));
        for (const QString &zdlsh : pending)
            QVERIFY(execute(db, QStringLiteral("insert into zf_fjsfmxlsb(zdlsh,fjbh) values(:zdlsh,'101')"),
                            {{QStringLiteral("zdlsh"), zdlsh}}));

        QString error;
        // The number is always asked for room 101; room 102 and the pending lines are there only
        // to show that they are ignored.
        const std::optional<QString> number = NextDocumentNumber(db, QStringLiteral("101"), today, userId, &error);
        if (expected.isEmpty()) {
            // On refusal, any number that came back is printed to help diagnose the failure.
            QVERIFY2(!number, qPrintable(number.value_or(QString())));
            QVERIFY(!error.isEmpty());
        } else {
            QVERIFY2(number, qPrintable(error));
            QCOMPARE(*number, expected);
            // "SF" plus six date digits plus a three-character id plus five sequence digits makes
            // 16 characters.
            QCOMPARE(number->size(), 16);
        }
    }

    // Two lines saved one after the other before a settlement share the number; settling advances it.
    void onlySettlementAdvances_data() { testdb::addEngineRows(); }

    // A fresh scratch database is used for room 'A-1', so no earlier rows affect the first number.
    void onlySettlementAdvances()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(QStringLiteral("numbers"));
        const QDate day(2024, 11, 30);
        const auto next = [&] { return NextDocumentNumber(db, QStringLiteral("A-1"), day, QStringLiteral("003")); };
        const std::optional<QString> first = next();
        QCOMPARE(first, std::optional<QString>("SF24113000300001"));
        // A pending line that already carries the first number must not advance the sequence, so
        // the next call repeats it.
        QVERIFY(execute(db, QStringLiteral("insert into zf_fjsfmxlsb(zdlsh,fjbh) values(:zdlsh,'A-1')"),
                        {{QStringLiteral("zdlsh"), *first}}));
        QCOMPARE(next(), first);
        QVERIFY(settle(db, *first, QStringLiteral("A-1")));
        // Once the number is settled, the sequence moves to 00002.
        QCOMPARE(next(), std::optional<QString>("SF24113000300002"));
    }

    // The range on the number prefix is read from the unique index, not by a scan of every document.
    void lastNumberIsReadFromTheIndex_data() { testdb::addEngineRows(); }
    void lastNumberIsReadFromTheIndex()
    {
        LANTING_FETCH_ENGINE(engine);
        const QSqlDatabase db = emptied(engine);
        // The placeholders are replaced with literals because the statement is run through explain
        // rather than with bound values. The range SF140709001 to SF140709002 covers every number
        // with that day and operator prefix.
        QString sql = lastDocumentNumberStatement(engine);
        sql.replace(QStringLiteral(":fjbh"), QStringLiteral("'101'"))
            .replace(QStringLiteral(":low"), QStringLiteral("'SF140709001'"))
            .replace(QStringLiteral(":high"), QStringLiteral("'SF140709002'"));
        QStringList plan;
        if (engine == Engine::Postgres) {
            // The test table is tiny; forbid the scan that would win on it.
            Transaction transaction(db);
            // "set local" confines the setting to the transaction opened just above.
            QVERIFY(execute(db, QStringLiteral("set local enable_seqscan = off")));
            Query explain(db, QStringLiteral("explain ") + sql);
            QVERIFY2(explain.exec(), qPrintable(explain.errorText()));
            while (explain.next())
                plan << explain.raw().value(0).toString();
        } else {
            Query explain(db, QStringLiteral("explain query plan ") + sql);
            QVERIFY2(explain.exec(), qPrintable(explain.errorText()));
            while (explain.next())
                plan << explain.text(QStringLiteral("detail"));
        }
        const QString text = plan.join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("ux_zf_fjsfhzb_fjbh_zdlsh")), qPrintable(text));
        // The text right after the index condition on fjbh must also mention zdlsh. This shows
        // that the number range, and not just the room, is resolved in the index.
        const QString condition =
            engine == Engine::Postgres ? QStringLiteral("Index Cond: ((fjbh") : QStringLiteral("(fjbh=?");
        QVERIFY2(text.contains(condition) &&
                     text.section(condition, 1).section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("zdlsh")),
                 qPrintable(text));
    }

    void oneDocumentPerRoomAndNumber_data() { testdb::addEngineRows(); }
    // The same number may be settled in two rooms, but a second row for the same room and number
    // must fail.
    void oneDocumentPerRoomAndNumber()
    {
        LANTING_FETCH_ENGINE(engine);
        const QSqlDatabase db = emptied(engine);
        QVERIFY(settle(db, QStringLiteral("SF14070900100001"), QStringLiteral("101")));
        QVERIFY(settle(db, QStringLiteral("SF14070900100001"), QStringLiteral("102")));
        QVERIFY(!settle(db, QStringLiteral("SF14070900100001"), QStringLiteral("101")));
    }

    void drawNeedsALockedRoom_data()
    {
        QTest::addColumn<Engine>("engine");
        // The values 0, 1 and 2 are mapped to no transaction, Mode::Deferred and Mode::Immediate
        // at the emplace below.
        QTest::addColumn<int>("transaction"); // 0 none, 1 deferred, 2 immediate
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("expected"); // empty: refused
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const bool pg = engine == Engine::Postgres;
            const char *name = pg ? "postgres" : "sqlite";
            QTest::addRow("%s: immediate transaction", name) << engine << 2 << "101"
                                                             << "SF14070900100003";
            QTest::addRow("%s: no transaction", name) << engine << 0 << "101"
                                                      << "";
            // A deferred transaction is accepted on PostgreSQL and refused on SQLite.
            QTest::addRow("%s: deferred transaction", name) << engine << 1 << "101" << (pg ? "SF14070900100003" : "");
            // Room 109 is absent from zf_fjb, so the draw must be refused even inside an immediate
            // transaction.
            QTest::addRow("%s: no such room", name) << engine << 2 << "109"
                                                    << "";
        }
    }

    void drawNeedsALockedRoom()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(int, transaction);
        QFETCH(QString, room);
        QFETCH(QString, expected);
        const QSqlDatabase db = emptied(engine);
        // zf_fjb is reset to hold only room 101, which makes 109 an unknown room.
        QVERIFY(execute(db, QStringLiteral("delete from zf_fjb")));
        QVERIFY(execute(db, QStringLiteral("insert into zf_fjb(fjbh) values('101')")));
        // Two settled documents, 00001 and 00002, make 00003 the expected draw.
        for (const QString &zdlsh : sequence(QStringLiteral("SF140709001"), 1, 2))
            QVERIFY(settle(db, zdlsh, QStringLiteral("101")));
        std::optional<Transaction> scope;
        if (transaction > 0)
            scope.emplace(db, transaction == 2 ? Transaction::Mode::Immediate : Transaction::Mode::Deferred);
        QString error;
        const std::optional<QString> number =
            drawDocumentNumber(db, room, QDate(2014, 7, 9), QStringLiteral("001"), &error);
        // A refusal yields no value, which compares as an empty string.
        QCOMPARE(number.value_or(QString()), expected);
        // The error text is set exactly when the draw is refused.
        QCOMPARE(error.isEmpty(), !expected.isEmpty());
    }

    // Eight workstations settle the same room under the same operator id at the same moment: every one of them
    // gets a number of its own, and none waits for ever.
    void concurrentDrawsNeverRepeat_data() { testdb::addEngineRows(); }
    void concurrentDrawsNeverRepeat()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(QStringLiteral("numbers"));
        QVERIFY(execute(db, QStringLiteral("insert into zf_fjb(fjbh) values('A-1')")));
        constexpr int Workstations = 8;
        constexpr int Settlements = 10;
        QMutex lock;
        QStringList numbers;
        QStringList failures;
        QSemaphore ready;
        QSemaphore go;
        // Each thread opens its own named connection, since a Qt SQL connection may only be used
        // from the thread that created it.
        const auto workstation = [&](int index) {
            const QString name = QStringLiteral("workstation%1").arg(index);
            QString error;
            if (openConnection(name, scratch.target(), &error)) {
                const QSqlDatabase connection = QSqlDatabase::database(name, false);
                if (engine == Engine::Postgres)
                    execute(connection, QStringLiteral("set lock_timeout = '30s'"));
                // Each thread signals that it is ready and then waits on go, so all eight begin
                // drawing at the same moment.
                ready.release();
                go.acquire();
                for (int i = 0; i < Settlements; ++i) {
                    // The draw, the insert and the commit share one immediate transaction, so the
                    // room stays locked until the number is stored.
                    Transaction transaction(connection, Transaction::Mode::Immediate);
                    const std::optional<QString> number = drawDocumentNumber(
                        connection, QStringLiteral("A-1"), QDate(2024, 5, 6), QStringLiteral("001"), &error);
                    // The chain stops at the first failing step, and error then holds that step's
                    // message.
                    const bool ok = number &&
                                    execute(connection,
                                            QStringLiteral("insert into zf_fjsfhzb(zdlsh,fjbh,czy) "
                                                           "values(:zdlsh,'A-1','admin')"),
                                            {{QStringLiteral("zdlsh"), *number}}, &error) &&
                                    transaction.commit(&error);
                    const QMutexLocker locker(&lock);
                    (ok ? numbers : failures) << (ok ? *number : error);
                }
            } else {
                const QMutexLocker locker(&lock);
                failures << error;
                // A thread that could not connect still releases ready, so the main thread's
                // acquire of all eight does not block.
                ready.release();
            }
            closeConnection(name);
        };
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < Workstations; ++i) {
            threads.emplace_back(QThread::create(workstation, i));
            threads.back()->start();
        }
        ready.acquire(Workstations);
        go.release(Workstations);
        bool finished = true;
        for (const auto &thread : threads)
            finished = thread->wait(QDeadlineTimer(180000)) && finished;
        if (!finished) {
            for (const auto &thread : threads) {
                // Threads that are stuck are terminated so the test can report the hang instead of
                // blocking.
                thread->terminate();
                thread->wait();
            }
        }
        QVERIFY2(finished, "a workstation still waits");
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        numbers.sort();
        // 8 × 10 = 80 draws must sort to exactly 00001 through 00080: no repeats and no gaps.
        QCOMPARE(numbers, sequence(QStringLiteral("SF240506001"), 1, Workstations * Settlements));
        // Every drawn number must also have been stored as its own settled row.
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from zf_fjsfhzb")).toInt(), Workstations * Settlements);
    }

    void failingQuery()
    {
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        QSqlDatabase db = scratch.open(QStringLiteral("numbers"));
        // Dropping the settled table makes the number query fail, and the error must name that
        // table.
        QVERIFY(execute(db, QStringLiteral("drop table zf_fjsfhzb")));
        QString error;
        QVERIFY(!NextDocumentNumber(db, QStringLiteral("101"), QDate(2024, 1, 1), QStringLiteral("001"), &error));
        QVERIFY(error.contains(QStringLiteral("zf_fjsfhzb"), Qt::CaseInsensitive));
    }
};

LANTING_TEST(TestDocumentNumber)
#include "tst_documentnumber.moc"
