/*
 * Qt Test suite for rooms::RoomRegister on SQLite and PostgreSQL. The static parts (missingField,
 * normalise, mayDelete, search, deleteQuestion) are tested without a database. The rest open a
 * scratch database and drive add, update, remove, duplicateNumber, optionList and lastRoom against
 * zf_fjb, with option lists in zf_fjfzszb, audit rows in zf_czrzb, and zf_ydb and zf_fjczbakb as
 * tables a deletion leaves alone. The texts and room helpers build the text form and the typed
 * form of a room. cleanup also calls resetOperator, because one test sets the global operator
 * code, which later tests must not inherit.
 */
#include "app/operatorcontext.h"
#include "common/testclock.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"
#include "data/textformat.h"
#include "rooms/roomregister.h"

#include <QSqlQueryModel>
#include <QSysInfo>
#include <QtTest>

using namespace rooms;

// The room register on both engines: what a save checks and writes, what it learns, search and delete.
class TestRoomRegister : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("rooms_test"); }

    // Both helpers fill fjbh, fjmc, fjlx and czlx, the four fields requiredFieldsComeInOrder shows
    // are required. czlx is always "是".
    static RoomTexts texts(const QString &number, const QString &name = QStringLiteral("一号房"),
                           const QString &type = QStringLiteral("单间"))
    {
        RoomTexts t;
        t.fjbh = number;
        t.fjmc = name;
        t.fjlx = type;
        t.czlx = QStringLiteral("是");
        return t;
    }
    static Room room(const QString &number, const QString &name = QStringLiteral("一号房"),
                     const QString &type = QStringLiteral("单间"))
    {
        Room r;
        r.fjbh = number;
        r.fjmc = name;
        r.fjlx = type;
        r.czlx = QStringLiteral("是");
        return r;
    }
    // count reads the first value of the result; params binds named placeholders.
    static int count(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {})
    {
        return scalar(db, sql, params).toInt();
    }
    // column binds every map entry by its name and collects one named column. A failing query
    // gives an empty list.
    static QStringList column(const QSqlDatabase &db, const QString &sql, const QString &name,
                              const QVariantMap &params = {})
    {
        Query query(db, sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            query.bind(it.key(), it.value());
        QStringList values;
        if (query.exec()) {
            while (query.next())
                values << query.text(name);
        }
        return values;
    }

private slots:
    void cleanup()
    {
        closeConnection(connection());
        resetOperator();
    }

    void requiredFieldsComeInOrder_data()
    {
        QTest::addColumn<QStringList>("fields"); // number, name, type, by-month choice
        QTest::addColumn<QString>("field");      // the field that takes the focus
        QTest::addColumn<QString>("message");
        // Each row fills the fields up to the one expected to fail, so the rows walk the order of
        // the checks: number, name, type, by-month choice.
        QTest::newRow("all empty") << QStringList{"", "", "", ""} << "fjbh"
                                   << "房间编号不能为空！";
        // The later fields are filled, yet a number of blanks alone is refused, so the check trims
        // before testing for emptiness.
        QTest::newRow("number of blanks") << QStringList{"  ", "n", "t", "是"} << "fjbh"
                                          << "房间编号不能为空！";
        QTest::newRow("name") << QStringList{"A1", "", "", ""} << "fjmc"
                              << "房间名称不能为空！";
        QTest::newRow("name of blanks") << QStringList{"A1", " ", "t", "是"} << "fjmc"
                                        << "房间名称不能为空！";
        QTest::newRow("type") << QStringList{"A1", "n", "", ""} << "fjlx"
                              << "房间类型不能为空！";
        QTest::newRow("by month") << QStringList{"A1", "n", "t", ""} << "czlx"
                                  << "是否按月出租不能为空！";
    }
    void requiredFieldsComeInOrder()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, field);
        QFETCH(QString, message);
        RoomTexts t;
        t.fjbh = fields[0];
        t.fjmc = fields[1];
        t.fjlx = fields[2];
        t.czlx = fields[3];
        const std::optional<Refusal> refusal = RoomRegister::missingField(t);
        QVERIFY(refusal);
        QCOMPARE(refusal->field, field);
        QCOMPARE(refusal->message, message);
    }

    void newRoomIsStoredTrimmedWithCreationValues_data() { testdb::addEngineRows(); }
    void newRoomIsStoredTrimmedWithCreationValues()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        RoomRegister reg(db);

        // The number and name are padded with spaces that normalise must remove.
        RoomTexts t = texts(QStringLiteral("  A101 "), QStringLiteral(" 一号 "));
        t.rzjg = QStringLiteral("35.5");
        QVERIFY(!RoomRegister::missingField(t));
        RoomRegister::normalise(t);
        // duplicateNumber is asked with the trimmed number, after normalise.
        QVERIFY(!reg.duplicateNumber(t.fjbh));
        QCOMPARE(t.fjbh, QStringLiteral("A101"));
        QCOMPARE(t.fjmc, QStringLiteral("一号"));
        // normalise turns empty numeric texts into "0", as for fjmj, bjts and dbds, and keeps the
        // given rzjg.
        QCOMPARE(t.fjmj, QStringLiteral("0"));
        QCOMPARE(t.bjts, QStringLiteral("0"));
        QCOMPARE(t.dbds, QStringLiteral("0"));
        QCOMPARE(t.rzjg, QStringLiteral("35.5"));

        // add takes a typed Room, so the test builds it by hand from the normalised texts.
        Room r = room(t.fjbh, t.fjmc);
        r.fjmj = *Decimal::parse("20.25");
        r.bjts = 7;
        r.rzjg = *Decimal::parse("35.5");
        r.yzjg = Decimal(900);
        QString error;
        QVERIFY2(reg.add(r, &error), qPrintable(error));

        Query row(db, QStringLiteral("select * from zf_fjb"));
        QVERIFY(row.exec() && row.next());
        QCOMPARE(row.text("fjbh"), QStringLiteral("A101"));
        QCOMPARE(row.text("fjmc"), QStringLiteral("一号"));
        QCOMPARE(textformat::amount(row.value("fjmj")), QStringLiteral("20.25"));
        QCOMPARE(row.number("bjts"), 7);
        QCOMPARE(textformat::amount(row.value("rzjg")), QStringLiteral("35.5"));
        QCOMPARE(textformat::amount(row.value("yzjg")), QStringLiteral("900"));
        QCOMPARE(textformat::amount(row.value("dbds")), QStringLiteral("0"));
        QCOMPARE(textformat::amount(row.value("sbds")), QStringLiteral("0"));
        // A new room is stored with fjzt and fjydzt at 空闲, sffj at 是, zero counts and null lease
        // dates, whatever the Room held.
        QCOMPARE(row.text("fjzt"), QStringLiteral("空闲"));
        QCOMPARE(row.text("fjydzt"), QStringLiteral("空闲"));
        QCOMPARE(row.text("sffj"), QStringLiteral("是"));
        QCOMPARE(row.number("yfsl"), 0);
        QCOMPARE(row.number("zqts"), 0);
        QVERIFY(row.isNull("ksrq"));
        QVERIFY(row.isNull("dqrq"));
        QVERIFY(!row.isNull("fjzxqk")); // an empty box is an empty text, not null
        QVERIFY(!row.next());
    }

    void duplicateNumberIsRefused_data() { testdb::addEngineRows(); }
    void duplicateNumberIsRefused()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        RoomRegister reg(db);
        QString error;
        QVERIFY2(reg.add(room(QStringLiteral("A101")), &error), qPrintable(error));

        // The match is on the whole number: A1011 and A10 are not duplicates of A101.
        const std::optional<Refusal> refusal = reg.duplicateNumber(QStringLiteral("A101"));
        QVERIFY(refusal);
        QCOMPARE(refusal->field, QStringLiteral("fjbh"));
        QCOMPARE(refusal->message, QStringLiteral("系统已存在相同的房间编号，不能保存！"));
        QVERIFY(!reg.duplicateNumber(QStringLiteral("A1011")));
        QVERIFY(!reg.duplicateNumber(QStringLiteral("A10")));
        // The number is unique in the table itself as well.
        QVERIFY(!reg.add(room(QStringLiteral("A101")), &error));
        QCOMPARE(count(db, "select count(*) from zf_fjb"), 1);
        // Six entries come from the first save, one per option list: type, use, name, decoration,
        // facilities and remark, the empty ones included. The refused save adds none.
        QCOMPARE(count(db, "select count(*) from zf_fjfzszb"), 6); // the failed save learnt nothing
    }

    // More rooms than one statement carries: each keeps its own values, and a room refused in the last statement
    // leaves none of them written.
    void manyRoomsAtOnceAreWrittenWholeOrNotAtAll_data() { testdb::addEngineRows(); }
    void manyRoomsAtOnceAreWrittenWholeOrNotAtAll()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        RoomRegister reg(db);
        QList<Room> rooms;
        for (int i = 1; i <= 150; ++i) {
            // The numbers run R001 to R150 and the names 1号房 to 150号房, so each room carries values
            // of its own.
            Room r = room(QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("%1号房").arg(i));
            r.yzjg = Decimal(1000 + i);
            r.bjts = i;
            rooms << r;
        }
        QString error;
        QList<Room> refused = rooms;
        // Appending the first room again adds a 151st room that duplicates R001. The refusal
        // therefore comes last.
        refused << rooms.first();
        // The duplicate at the end must roll back the 150 good rooms as well as their option
        // entries, as the two counts of 0 show.
        QVERIFY(!reg.add(refused, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(count(db, "select count(*) from zf_fjb"), 0);
        QCOMPARE(count(db, "select count(*) from zf_fjfzszb"), 0);

        QVERIFY2(reg.add(rooms, &error), qPrintable(error));
        QCOMPARE(count(db, "select count(*) from zf_fjb"), 150);
        // The first and last rooms and some in between are read back by number and compared with
        // their own values.
        for (int i : {1, 47, 48, 95, 150}) {
            const QVariantMap number{{QStringLiteral("fjbh"), rooms.at(i - 1).fjbh}};
            QCOMPARE(column(db, "select fjmc from zf_fjb where fjbh = :fjbh", "fjmc", number),
                     QStringList{QStringLiteral("%1号房").arg(i)});
            // yzjg is a whole number, 1000 + i, so casting it to integer gives it exactly on both
            // engines.
            QCOMPARE(count(db, "select cast(yzjg as integer) from zf_fjb where fjbh = :fjbh", number), 1000 + i);
            QCOMPARE(count(db, "select bjts from zf_fjb where fjbh = :fjbh", number), i);
            QCOMPARE(column(db, "select fjzt from zf_fjb where fjbh = :fjbh", "fjzt", number), QStringList{Vacant});
        }
        // Every name once, besides the type, fitting, facility, use and note lists.
        QCOMPARE(count(db, "select count(*) from zf_fjfzszb"), 150 + 5);
        // The last code of optionListCodes is the list that holds the 150 distinct names.
        QCOMPARE(count(db, "select count(distinct fznr) from zf_fjfzszb where fzbz = :fzbz",
                       {{QStringLiteral("fzbz"), RoomRegister::optionListCodes().last()}}),
                 150);
    }

    void optionValuesAreLearntOnce_data() { testdb::addEngineRows(); }
    void optionValuesAreLearntOnce()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        RoomRegister reg(db);
        QString error;
        // When optionList fails, the lambda returns {"?"}, so a failure shows up as a mismatch.
        auto list = [&](const QString &code) { return reg.optionList(code, &error).value_or(QStringList{"?"}); };

        Room first = room(QStringLiteral("A101"), QStringLiteral("一号"), QStringLiteral("套间"));
        first.fjyt = QStringLiteral("住宅");
        QVERIFY2(reg.add(first, &error), qPrintable(error));
        Room second = room(QStringLiteral("A102"), QStringLiteral("二号"), QStringLiteral("套间"));
        second.fjyt = QStringLiteral("商铺");
        QVERIFY2(reg.add(second, &error), qPrintable(error));

        // 套间 is learnt once although both rooms have it.
        QCOMPARE(list(lists::Type), QStringList{"套间"});
        QCOMPARE(list(lists::Use), (QStringList{"住宅", "商铺"})); // in the order of entry
        QCOMPARE(list(lists::Name), (QStringList{"一号", "二号"}));
        // Optional fields saved empty leave one empty entry each.
        QCOMPARE(list(lists::Decoration), QStringList{""});
        QCOMPARE(list(lists::Facilities), QStringList{""});
        QCOMPARE(list(lists::Remark), QStringList{""});
        // Eight entries: one type, two uses, two names and three empty ones.
        QCOMPARE(count(db, "select count(*) from zf_fjfzszb"), 8);

        // A modification learns each value into its own list: the new name into "房间名称", not the remark.
        second.fjmc = QStringLiteral("二号改");
        second.bzsm = QStringLiteral("朝南");
        // update learns as well. The new name is added after the old names, which stay, and the
        // remark list gains 朝南 next to its empty entry.
        QVERIFY2(reg.update(second, &error), qPrintable(error));
        QCOMPARE(list(lists::Name), (QStringList{"一号", "二号", "二号改"}));
        QCOMPARE(list(lists::Remark), (QStringList{"", "朝南"}));
    }

    void modificationLeavesStatusAndLease_data() { testdb::addEngineRows(); }
    void modificationLeavesStatusAndLease()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        RoomRegister reg(db);
        QString error;
        QVERIFY2(reg.add(room(QStringLiteral("A101")), &error), qPrintable(error));
        QVERIFY2(reg.add(room(QStringLiteral("A102")), &error), qPrintable(error));
        // Status, reservation mark and lease are set by SQL, because add always stores creation
        // values.
        QVERIFY2(execute(db,
                         "update zf_fjb set fjzt='已租', fjydzt='预定', ksrq=:k, dqrq=:d, yfsl=3, zqts=90 "
                         "where fjbh='A101'",
                         {{"k", QDate(2024, 1, 1)}, {"d", QDate(2024, 3, 31)}}, &error),
                 qPrintable(error));

        Room changed = room(QStringLiteral("A101"), QStringLiteral("新名"), QStringLiteral("套间"));
        changed.fjmj = Decimal(30);
        changed.dbds = *Decimal::parse("123.4");
        changed.czlx = QStringLiteral("否");
        // update writes the descriptive fields it is given.
        QVERIFY2(reg.update(changed, &error), qPrintable(error));

        Query row(db, QStringLiteral("select * from zf_fjb where fjbh='A101'"));
        QVERIFY(row.exec() && row.next());
        QCOMPARE(row.text("fjmc"), QStringLiteral("新名"));
        QCOMPARE(row.text("fjlx"), QStringLiteral("套间"));
        QCOMPARE(textformat::amount(row.value("fjmj")), QStringLiteral("30"));
        QCOMPARE(textformat::amount(row.value("dbds")), QStringLiteral("123.4"));
        QCOMPARE(row.text("czlx"), QStringLiteral("否"));
        // The status, the reservation mark, the lease dates and the counts keep what was set by
        // SQL.
        QCOMPARE(row.text("fjzt"), QStringLiteral("已租"));
        QCOMPARE(row.text("fjydzt"), QStringLiteral("预定"));
        QCOMPARE(textformat::toDate(row.value("ksrq")), QDate(2024, 1, 1));
        QCOMPARE(textformat::toDate(row.value("dqrq")), QDate(2024, 3, 31));
        QCOMPARE(row.number("yfsl"), 3);
        QCOMPARE(row.number("zqts"), 90);
        // A102 keeps its name: update touched only the row with the given number.
        QCOMPARE(column(db, "select fjmc from zf_fjb where fjbh='A102'", "fjmc"), QStringList{"一号房"});
    }

    void searchMatchesNumberOrNamePrefix_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");
        for (Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // An empty text lists every room in the order of entry.
            QTest::addRow("%s: empty lists all", name) << engine << "" << QStringList{"101", "A10", "B7", "210"};
            // "10" matches 101 by its number and B7 by its name 10号铺. A10 and 210 hold "10" only
            // inside, so they are left out.
            QTest::addRow("%s: number or name", name) << engine << "10" << QStringList{"101", "B7"};
            QTest::addRow("%s: not inside", name) << engine << "0" << QStringList{};
            QTest::addRow("%s: name", name) << engine << "东" << QStringList{"210"};
        }
    }
    void searchMatchesNumberOrNamePrefix()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        RoomRegister reg(db);
        QString error;
        for (const auto &[number, name] : {std::pair{"101", "一号"}, {"A10", "A十"}, {"B7", "10号铺"}, {"210", "东厢"}})
            QVERIFY2(reg.add(room(number, name), &error), qPrintable(error));

        QSqlQueryModel model;
        // search only builds a statement; openStatement runs it on db and fills the model.
        QVERIFY2(openStatement(&model, db, RoomRegister::search(text), &error), qPrintable(error));
        QStringList found;
        for (int row = 0; row < model.rowCount(); ++row)
            found << model.record(row).value("fjbh").toString();
        QCOMPARE(found, numbers);
    }

    void onlyVacantUnreservedRoomsMayBeDeleted_data()
    {
        QTest::addColumn<QString>("fjzt");
        QTest::addColumn<QString>("fjydzt");
        QTest::addColumn<bool>("allowed");
        // Only the pair 空闲 and 空闲 may be deleted. An empty reservation state counts as reserved,
        // as the last row shows.
        QTest::newRow("vacant") << "空闲"
                                << "空闲" << true;
        QTest::newRow("let") << "已租"
                             << "空闲" << false;
        QTest::newRow("reserved") << "空闲"
                                  << "预定" << false;
        QTest::newRow("reservation state unknown") << "空闲"
                                                   << "" << false;
    }
    void onlyVacantUnreservedRoomsMayBeDeleted()
    {
        QFETCH(QString, fjzt);
        QFETCH(QString, fjydzt);
        QFETCH(bool, allowed);
        QCOMPARE(RoomRegister::mayDelete(fjzt, fjydzt), allowed);
    }

    void deletingLeavesReservationsAndHistory_data() { testdb::addEngineRows(); }
    void deletingLeavesReservationsAndHistory()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        RoomRegister reg(db);
        QString error;
        QVERIFY2(reg.add(room(QStringLiteral("A101")), &error), qPrintable(error));
        QVERIFY2(reg.add(room(QStringLiteral("A102")), &error), qPrintable(error));
        // A reservation and a history row for A101 must survive the room's removal.
        QVERIFY(execute(db, "insert into zf_ydb(fjbh, tell) values('A101', '1')", {}, &error));
        QVERIFY(execute(db, "insert into zf_fjczbakb(fjbh) values('A101')", {}, &error));

        // The test clock fixes the time written to czsj, and the operator code becomes czy.
        const TestClock clock(QDateTime(QDate(2024, 6, 7), QTime(8, 9, 10)));
        currentOperator().OperatorCode = QStringLiteral("op7");
        QVERIFY2(reg.remove(QStringLiteral("A101"), &error), qPrintable(error));
        QCOMPARE(column(db, "select fjbh from zf_fjb", "fjbh"), QStringList{"A102"});
        QCOMPARE(count(db, "select count(*) from zf_ydb"), 1);
        QCOMPARE(count(db, "select count(*) from zf_fjczbakb"), 1);
        QCOMPARE(RoomRegister::deleteQuestion("A101"), QStringLiteral("您确定要删除房间号为：A101 的房间吗？"));

        // The audit trail tells who deleted which room, where and when.
        Query audit(db, QStringLiteral("select * from zf_czrzb"));
        QVERIFY(audit.exec() && audit.next());
        QCOMPARE(audit.text("czdz"), QStringLiteral("删除房间"));
        QCOMPARE(audit.text("fjbh"), QStringLiteral("A101"));
        QCOMPARE(audit.text("czy"), QStringLiteral("op7"));
        // gzz must hold the machine's host name.
        QCOMPARE(audit.text("gzz"), QSysInfo::machineHostName());
        QCOMPARE(audit.value("czsj").toDateTime().toString("yyyy-MM-dd HH:mm:ss"),
                 QStringLiteral("2024-06-07 08:09:10"));
        // The audit detail names the deleted room by 一号房, the default name that room() gave it.
        QVERIFY2(audit.text("xq").contains(QStringLiteral("一号房")), qPrintable(audit.text("xq")));
        QVERIFY(!audit.next());
    }

    // The window decided on the row it showed; what happened since, or a failing audit row, leaves the room.
    void refusedDeletionKeepsTheRoom_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message"); // empty: any database error
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: let", name)
                << engine << "update zf_fjb set fjzt='已租'" << RoomRegister::deleteRefusedMessage();
            QTest::addRow("%s: reserved", name)
                << engine << "update zf_fjb set fjydzt='预定'" << RoomRegister::deleteRefusedMessage();
            // Without the audit table, remove fails with a database error and the room stays, so
            // the deletion and its audit row go in together or not at all.
            QTest::addRow("%s: no audit trail", name) << engine << "drop table zf_czrzb"
                                                      << "";
        }
    }
    void refusedDeletionKeepsTheRoom()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        RoomRegister reg(db);
        QString error;
        QVERIFY2(reg.add(room(QStringLiteral("A101")), &error), qPrintable(error));
        QVERIFY(execute(db, meanwhile));
        QVERIFY(!reg.remove(QStringLiteral("A101"), &error));
        if (message.isEmpty())
            QVERIFY(!error.isEmpty());
        else
            QCOMPARE(error, message);
        // The room is still there after each refusal.
        QCOMPARE(column(db, "select fjbh from zf_fjb", "fjbh"), QStringList{"A101"});
    }

    void copySourceIsTheNewestRoom_data() { testdb::addEngineRows(); }
    void copySourceIsTheNewestRoom()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        RoomRegister reg(db);
        QString error;
        // An empty register gives an empty RoomTexts, not an error.
        std::optional<RoomTexts> none = reg.lastRoom(&error);
        QVERIFY2(none, qPrintable(error));
        QCOMPARE(*none, RoomTexts{});

        // Z9 is added before A1, so "newest" is decided by order of entry, not by number.
        QVERIFY2(reg.add(room(QStringLiteral("Z9")), &error), qPrintable(error));
        Room newest = room(QStringLiteral("A1"), QStringLiteral("甲"), QStringLiteral("套间"));
        newest.fjmj = *Decimal::parse("12.5");
        newest.fjzxqk = QStringLiteral("精装");
        newest.fjsb = QStringLiteral("空调");
        newest.fjyt = QStringLiteral("住宅");
        newest.bjts = 5;
        newest.rzjg = Decimal(80);
        newest.yzjg = *Decimal::parse("1500.75");
        newest.czlx = QStringLiteral("否");
        newest.bzsm = QStringLiteral("备注");
        QVERIFY2(reg.add(newest, &error), qPrintable(error));
        // dbds and sbds are set by SQL, so the copy is seen to read them from the stored row.
        QVERIFY(execute(db, "update zf_fjb set dbds=301.5, sbds=42 where fjbh='A1'", {}, &error));

        const std::optional<RoomTexts> last = reg.lastRoom(&error);
        QVERIFY2(last, qPrintable(error));
        // The numbers come back as short texts such as "12.5", "1500.75" and "42", in RoomTexts'
        // field order.
        const RoomTexts expected{"A1", "甲", "套间",    "12.5",  "精装", "空调", "住宅",
                                 "5",  "80", "1500.75", "301.5", "42",   "否",   "备注"};
        QCOMPARE(*last, expected);
    }
};

LANTING_TEST(TestRoomRegister)
#include "tst_roomregister.moc"
