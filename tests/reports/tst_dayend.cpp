/*
 * Checks the day-end report that DayEndQuery reads for one operator and day on both engines, and
 * the list of operator codes. operatorsDay seeds the day-end data and reads the report. It
 * flattens each document, each item and the overall sums into bar-joined strings and compares them
 * with QTEST against the columns of the same name. operatorCodes runs on SQLite only, inserts one
 * user and checks the codes that come back.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "dayenddata.h"
#include "reports/dayend.h"

#include <QtTest>

using namespace reports;

// The day-end report of one operator and day: only the documents that operator settled that day, the lines of
// exactly those documents by charge item (a number settled in another room on the same day is another
// document), and every sum exact.
class TestDayEnd : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("dayend"); }

private slots:
    void cleanup() { closeConnection(connection()); }

    void operatorsDay_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("czy");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("sums");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // A document string holds zdlsh, sgdh, fjbh, fjmc, fkxm, due, discount and received,
            // with empty fields left blank between bars. The sums follow from the two documents:
            // 1215.5 + 30.01 = 1245.51 due and 1200 + 30.01 = 1230.01 received.
            QTest::addRow("%s: clerk's day", name)
                << engine << "clerk" << QDate(2024, 5, 31)
                << QStringList{"SF1|8801|101|东区101室|张三|1215.5|15.5|1200", "SF2||102|东区102室|李四|30.01|0|30.01"}
                << QStringList{"卫生费|1|15.5", "房租租金|1|1200", "电费|3|30.01"} << "1245.51|15.5|1230.01";
            QTest::addRow("%s: the day before", name)
                << engine << "clerk" << QDate(2024, 5, 30) << QStringList{"SF0||101|||50|0|50"}
                << QStringList{"电费|1|50"} << "50|0|50";
            // A day with no documents still gives zero sums, not an empty report.
            QTest::addRow("%s: a day without documents", name)
                << engine << "clerk" << QDate(2024, 6, 1) << QStringList() << QStringList() << "0|0|0";
            // This operator also has a document numbered SF1, in room 104, which stays separate
            // from the clerk's SF1 in room 101; 99 + 7 = 106.
            QTest::addRow("%s: another operator", name)
                << engine << "admin" << QDate(2024, 5, 31) << QStringList{"SF3||103|||99|0|99", "SF1||104|||7|0|7"}
                << QStringList{"卫生费|1|7", "水费|1|99"} << "106|0|106";
        }
    }

    void operatorsDay()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, czy);
        QFETCH(QDate, day);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(dayenddata::seed(db, &error), qPrintable(error));
        // read returns an empty optional on failure with error set.
        const std::optional<DayEnd> report = DayEndQuery(db).read(czy, day, &error);
        QVERIFY2(report, qPrintable(error));
        QStringList documents, items;
        for (const DayEndDocument &d : report->documents)
            documents << QStringList{d.zdlsh,
                                     d.sgdh,
                                     d.fjbh,
                                     d.fjmc,
                                     d.fkxm,
                                     d.due.toString(),
                                     d.discount.toString(),
                                     d.received.toString()}
                             .join(u'|');
        for (const DayEndItem &item : report->items)
            items << QStringList{item.fymc, QString::number(item.lines), item.amount.toString()}.join(u'|');
        // QTEST compares against the named data column directly, so the expected lists need no
        // QFETCH.
        QTEST(documents, "documents");
        QTEST(items, "items");
        QTEST(
            QStringList({report->due.toString(), report->discount.toString(), report->received.toString()}).join(u'|'),
            "sums");
    }

    void operatorCodes()
    {
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(connection());
        // Only the clerk is inserted here, yet both codes are expected, with admin first.
        QVERIFY(execute(db, "insert into userk(dm,loginuser,pd,userid) values('clerk','收款员','2','002')"));
        QCOMPARE(DayEndQuery(db).operators(), std::optional<QStringList>({"admin", "clerk"}));
    }
};

LANTING_TEST(TestDayEnd)
#include "tst_dayend.moc"
