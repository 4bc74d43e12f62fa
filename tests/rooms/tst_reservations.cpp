/*
 * Qt Test suite for rooms::Reservations on SQLite and PostgreSQL. Each test opens a scratch
 * database and seeds rooms A101 and A102 in zf_fjb, with A101 already holding a row in zf_ydb.
 * check takes ReservationTexts and returns the first Refusal, naming the field to focus and its
 * message. When the texts pass and a Reservation pointer is given, check fills that value for add.
 * add writes zf_ydb and marks the room in zf_fjb; remove deletes the reservation, clears the mark
 * and leaves one audit row in zf_czrzb. cleanup closes both connection names, because the
 * two-workstation test opens a second one.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"
#include "data/textformat.h"
#include "rooms/reservations.h"

#include <QtTest>

using namespace rooms;

// Reservations on both engines: the checks of a save in their order, the room mark, deleting.
class TestReservations : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("reservations_test"); }

    // Rooms A101 (holding a reservation) and A102.
    static bool seed(const QSqlDatabase &db, QString *error)
    {
        for (const char *number : {"A101", "A102"}) {
            // Both rooms start with fjzt and fjydzt set to 空闲, so any change made by add or remove
            // shows. The :m parameter prefixes 房 to the number, which gives the 房A102 that valid()
            // carries.
            if (!execute(db, "insert into zf_fjb(fjbh, fjmc, fjzt, fjydzt) values(:n, :m, '空闲', '空闲')",
                         {{"n", QString::fromLatin1(number)}, {"m", QStringLiteral("房") + number}}, error))
                return false;
        }
        // This row makes A101 the held room in the "held" case. It is also the row that must
        // outlive remove.
        return execute(db, "insert into zf_ydb(fjbh, tell) values('A101', '555')", {}, error);
    }
    static ReservationTexts valid()
    {
        // The single empty entry is the deposit, which check turns into "0", as
        // saveMarksTheRoomAndDeleteClearsIt expects.
        return {QStringLiteral("A102"),
                QStringLiteral("房A102"),
                QStringLiteral("2024-05-01"),
                QStringLiteral("2024-05-31"),
                QString(),
                QStringLiteral("13800000000"),
                QStringLiteral("晚到")};
    }

private slots:
    void cleanup()
    {
        closeConnection(connection());
        closeConnection(QStringLiteral("reservations_other"));
    }

    void checksComeInOrder_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("field"); // the field that takes the focus
        QTest::addColumn<QString>("message");
        // Each case is added once per engine, with the engine name prefixing the row tag so a
        // failure shows which engine it came from.
        for (Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // Each following row fills one more field than the one before, so the rows walk the
            // checks in their order: number, start, end, the two date formats, date order, phone,
            // then the lookups in the database.
            QTest::addRow("%s: number empty", e) << engine << ""
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "fjbh"
                                                 << "房间编号不能为空！";
            QTest::addRow("%s: start empty", e) << engine << "A102"
                                                << ""
                                                << ""
                                                << ""
                                                << "ksrq"
                                                << "租期开始日期不能为空！";
            QTest::addRow("%s: end empty", e) << engine << "A102"
                                              << "2024-05-01"
                                              << ""
                                              << ""
                                              << "jsrq"
                                              << "租期结束日期不能为空！";
            // The start has month 13 and the end is "x". The refusal names ksrq, so the start's
            // format is checked before the end's.
            QTest::addRow("%s: start no date", e) << engine << "A102"
                                                  << "2024-13-01"
                                                  << "x"
                                                  << ""
                                                  << "ksrq"
                                                  << "日期格式不对！";
            // 2024-02-30 has the shape of a date but is no calendar day, so the format check must
            // parse real dates.
            QTest::addRow("%s: end no date", e) << engine << "A102"
                                                << "2024-05-01"
                                                << "2024-02-30"
                                                << ""
                                                << "jsrq"
                                                << "日期格式不对！";
            QTest::addRow("%s: end before start", e) << engine << "A102"
                                                     << "2024-05-01"
                                                     << "2024-04-30"
                                                     << "1"
                                                     << "jsrq"
                                                     << "租期结束日期不能早于租期开始日期！";
            // Start and end are the same day here, and the refusal comes from the phone, so equal
            // dates pass the order check.
            QTest::addRow("%s: phone empty", e) << engine << "A102"
                                                << "2024-05-01"
                                                << "2024-05-01"
                                                << ""
                                                << "tell"
                                                << "联系电话不能为空！";
            // The dates lie far from any other booking, yet the room is refused: a room that
            // already holds a reservation is refused whatever the dates.
            QTest::addRow("%s: held", e) << engine << "A101"
                                         << "2030-01-01"
                                         << "2030-01-02"
                                         << "1"
                                         << "fjbh"
                                         << "此房间存在预定记录,不能保存！";
            // A103 is not seeded. The message quotes the number as it was typed.
            QTest::addRow("%s: no such room", e) << engine << "A103"
                                                 << "2024-05-01"
                                                 << "2024-05-02"
                                                 << "1"
                                                 << "fjbh"
                                                 << "系统中没有房间编号为：A103 的房间，不能保存！";
        }
    }
    void checksComeInOrder()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, number);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, phone);
        QFETCH(QString, field);
        QFETCH(QString, message);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString seedError;
        QVERIFY2(seed(db, &seedError), qPrintable(seedError));
        Reservations reservations(db);
        // Only the number, the dates and the phone come from the row. The name, deposit and remark
        // stay empty, so none of them is required ahead of the refusals listed.
        ReservationTexts texts{number, QString(), start, end, QString(), phone, QString()};
        // A null output pointer is passed because only the refusal is wanted.
        const std::optional<Refusal> refusal = reservations.check(texts, nullptr);
        QVERIFY(refusal);
        QCOMPARE(refusal->field, field);
        QCOMPARE(refusal->message, message);
    }

    void saveMarksTheRoomAndDeleteClearsIt_data() { testdb::addEngineRows(); }
    void saveMarksTheRoomAndDeleteClearsIt()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString seedError;
        QVERIFY2(seed(db, &seedError), qPrintable(seedError));
        Reservations reservations(db);
        ReservationTexts texts = valid();
        Reservation reservation;
        // No refusal for valid(). As side effects, check rewrites the texts and fills reservation.
        QVERIFY(!reservations.check(texts, &reservation));
        QCOMPARE(texts.yj, QStringLiteral("0")); // an empty deposit becomes 0
        // The deposit, booking date and operator are set after check, so these lines decide what
        // lands in yj, djrq and czy.
        reservation.yj = Decimal();
        reservation.djrq = QDate(2024, 4, 20);
        reservation.czy = QStringLiteral("op1");
        QString error;
        QVERIFY2(reservations.add(reservation, &error), qPrintable(error));

        Query row(db, QStringLiteral("select * from zf_ydb where fjbh='A102'"));
        QVERIFY(row.exec() && row.next());
        QCOMPARE(row.text("fjmc"), QStringLiteral("房A102"));
        QCOMPARE(textformat::toDate(row.value("ksrq")), QDate(2024, 5, 1));
        QCOMPARE(textformat::toDate(row.value("jsrq")), QDate(2024, 5, 31));
        QCOMPARE(textformat::amount(row.value("yj")), QStringLiteral("0"));
        QCOMPARE(textformat::toDate(row.value("djrq")), QDate(2024, 4, 20));
        QCOMPARE(row.text("czy"), QStringLiteral("op1"));
        QCOMPARE(row.text("tell"), QStringLiteral("13800000000"));
        QCOMPARE(row.text("bz"), QStringLiteral("晚到"));
        // The generated iid is read back from the stored row because remove takes it together with
        // the number.
        const int iid = row.number("iid");
        auto mark = [&db](const char *number) {
            return scalar(db, "select fjydzt from zf_fjb where fjbh=:n", {{"n", QString::fromLatin1(number)}})
                .toString();
        };
        // add sets fjydzt to 预定 but leaves fjzt at 空闲, as the next line checks.
        QCOMPARE(mark("A102"), QStringLiteral("预定"));
        QCOMPARE(scalar(db, "select fjzt from zf_fjb where fjbh='A102'").toString(), QStringLiteral("空闲"));

        // A second reservation for the room is refused, whatever the dates.
        ReservationTexts again = valid();
        again.ksrq = again.jsrq = QStringLiteral("2031-01-01");
        QCOMPARE(reservations.check(again, nullptr)->message, QStringLiteral("此房间存在预定记录,不能保存！"));

        // remove gets both the iid of the zf_ydb row and the room number.
        QVERIFY2(reservations.remove(iid, QStringLiteral("A102"), &error), qPrintable(error));
        QCOMPARE(mark("A102"), QStringLiteral("空闲"));
        // One row remains: A101's seeded reservation, which remove did not touch.
        QCOMPARE(scalar(db, "select count(*) from zf_ydb").toInt(), 1); // A101's stays
        Query audit(db, QStringLiteral("select * from zf_czrzb"));
        QVERIFY(audit.exec() && audit.next());
        QCOMPARE(audit.text("czdz"), QStringLiteral("删除预定"));
        QCOMPARE(audit.text("fjbh"), QStringLiteral("A102"));
        // The audit detail must hold the period written as "start 至 end" and the phone. On failure
        // the whole detail text is printed.
        QVERIFY2(audit.text("xq").contains(QStringLiteral("2024-05-01 至 2024-05-31")) &&
                     audit.text("xq").contains(QStringLiteral("13800000000")),
                 qPrintable(audit.text("xq")));
        // Exactly one audit row exists, so add wrote none and remove wrote one.
        QVERIFY(!audit.next());
    }

    // Both workstations passed the checks before either saved: the second save is refused.
    void twoWorkstationsCannotReserveOneRoom_data() { testdb::addEngineRows(); }
    void twoWorkstationsCannotReserveOneRoom()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase first = scratch.open(connection());
        QString seedError;
        QVERIFY2(seed(first, &seedError), qPrintable(seedError));
        // A second connection to the same scratch database stands for another workstation.
        const QSqlDatabase second = scratch.open(QStringLiteral("reservations_other"), false);
        Reservation reservations[2];
        for (Reservation &reservation : reservations) {
            ReservationTexts texts = valid();
            // Both reservations pass check before either is added, so neither check could see the
            // other's row.
            QVERIFY(!Reservations(first).check(texts, &reservation));
            reservation.djrq = QDate(2024, 4, 20);
        }
        QString error;
        QVERIFY2(Reservations(first).add(reservations[0], &error), qPrintable(error));
        // add itself refuses the second reservation, with the same message check gives. The
        // held-room rule therefore holds at write time too, not only in check.
        QVERIFY(!Reservations(second).add(reservations[1], &error));
        QCOMPARE(error, QStringLiteral("此房间存在预定记录,不能保存！"));
        // One row for A102: the refused add wrote nothing.
        QCOMPARE(scalar(first, "select count(*) from zf_ydb where fjbh='A102'").toInt(), 1);
    }
};

LANTING_TEST(TestReservations)
#include "tst_reservations.moc"
