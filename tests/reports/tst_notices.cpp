/*
 * Checks ArrearsNotices, which reads the arrears notice batch for chosen rooms or every room and
 * records each issued batch in zf_czrzb. seed adds two room register rows to the arrears data,
 * plus a water line with readings for room 101. summary flattens each notice to room, name,
 * tenant, line count and total. The tests cover which rooms get notices, the fields of each line,
 * the office header read from zf_dyszb, and the audit row of an issued batch.
 */
#include "app/operatorcontext.h"
#include "arrearsdata.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "reports/noticebatch.h"

#include <QtTest>

using namespace reports;

// The arrears notices of the rooms that owe: every unsettled line of a room whichever tab lists it, named by the
// room register, the room's total exact to the fen, rooms that owe nothing left out, and the audit row of the
// notices issued.
class TestNotices : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("notices"); }

    static bool seed(const QSqlDatabase &db, QString *error)
    {
        // Room 10 is registered with a name and a tenant, and room 101 with a name but an empty
        // tenant. The added line of 101 carries its own tenant in fkxm, which its notice then
        // shows.
        return arrearsdata::seed(db, error) &&
               reportrows::insert(db, "zf_fjb", {"fjbh=10", "fjmc=东区10号", "fkxm=张三"}, error) &&
               reportrows::insert(db, "zf_fjb", {"fjbh=101", "fjmc=东区101号", "fkxm="}, error) &&
               reportrows::insert(db, "zf_fjsfmxlsb",
                                  {"fjbh=101", "fjmc=东区101室", "zdlsh=Z2", "sflx=水费", "fymc=水费", "nf=2024",
                                   "yf=5", "jzrq=2024-05-31", "scsbsl=12.5", "bcsbsl=20.75", "scdbsl=300", "bcdbsl=400",
                                   "dj=3.2", "sl=8.25", "ysfje=26.4", "ssje=26.4", "fkxm=李四", "bdiid=9"},
                                  error);
    }

    // "room|name|tenant|lines|total" of each notice.
    static QStringList summary(const NoticeBatch &batch)
    {
        QStringList found;
        for (const ArrearsNotice &notice : batch.notices)
            found << QStringList{notice.fjbh, notice.fjmc, notice.fkxm, QString::number(notice.lines.size()),
                                 notice.total.toString()}
                         .join(u'|');
        return found;
    }

private slots:
    void cleanup() { closeConnection(connection()); }

    void roomsThatOwe_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QStringList>("rooms");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("notOwing");
        QTest::addColumn<QString>("total");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // The total is 1210.04 + 69.89 + 51 + 7.77 = 1338.70, printed as "1338.7"; room "10%"
            // is reported as owing nothing.
            QTest::addRow("%s: every room", name)
                << engine << QStringList()
                << QStringList{"10|东区10号|张三|3|1210.04", "101|东区101号|李四|4|69.89", "102|东区102室||3|51",
                               "210|西区210室||1|7.77"}
                << QStringList{"10%"} << "1338.7";
            // The repeated 102 yields one notice. 999 has no lines and appears in neither list,
            // while "10%" is still reported as not owing.
            QTest::addRow("%s: rooms chosen, one twice, one without lines", name)
                << engine << QStringList{"102", "10%", "102", "999"} << QStringList{"102|东区102室||3|51"}
                << QStringList{"10%"} << "51";
        }
    }

    // The register's name and tenant win; a room let to nobody now, or not registered, is named by its lines.
    void roomsThatOwe()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QStringList, rooms);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(seed(db, &error), qPrintable(error));
        const std::optional<NoticeBatch> batch = ArrearsNotices(db).read(rooms, QDate(2024, 6, 7), &error);
        QVERIFY2(batch, qPrintable(error));
        QTEST(summary(*batch), "expected");
        QTEST(batch->notOwing, "notOwing");
        QTEST(batch->total.toString(), "total");
        // The pay-by date is the date passed to read.
        QCOMPARE(batch->payBy, QDate(2024, 6, 7));
    }

    // A water line carries its water readings, an electricity line its own, any other line none.
    void linesAsNoticed()
    {
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(seed(db, &error), qPrintable(error));
        // Room 101 has four lines, and 19.99 + 15.5 + 8 + 26.4 gives its 69.89.
        const std::optional<NoticeBatch> batch = ArrearsNotices(db).read({"101"}, QDate(2024, 6, 7), &error);
        QVERIFY2(batch && batch->notices.size() == 1, qPrintable(error));
        QStringList lines;
        for (const NoticeLine &line : batch->notices.first().lines)
            lines << QStringList{line.fymc,
                                 QString::number(line.nf) + u'-' + QString::number(line.yf),
                                 line.jzrq.toString(Qt::ISODate),
                                 line.lastReading ? line.lastReading->toString() : "-",
                                 line.reading ? line.reading->toString() : "-",
                                 line.dj.toString(),
                                 line.sl.toString(),
                                 line.ssje.toString()}
                         .join(u'|');
        // The electricity line shows its own readings, all zero in the seed. Lines without
        // readings print "-". The water line's 3.2 × 8.25 = 26.4.
        QCOMPARE(lines, (QStringList{"电费|2024-5|2024-05-31|0|0|0|0|19.99", "卫生费|2024-5|2024-05-31|-|-|0|0|15.5",
                                     "物业管理费|2024-6|2024-06-01|-|-|0|0|8",
                                     "水费|2024-5|2024-05-31|12.5|20.75|3.2|8.25|26.4"}));
    }

    void officeAndPicture()
    {
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(connection());
        const QByteArray picture("\x89PNG picture bytes", 18);
        // The picture is stored as base64 text but compared with the raw bytes, so read decodes
        // it. Nothing is seeded here, so there are no notices.
        QVERIFY(execute(db, "update zf_dyszb set gsmc='澜庭物业', gsdh='0571-1234', ckdtp=:p",
                        {{"p", QString::fromLatin1(picture.toBase64())}}));
        QString error;
        const std::optional<NoticeBatch> batch = ArrearsNotices(db).read({}, QDate(2024, 6, 7), &error);
        QVERIFY2(batch, qPrintable(error));
        QCOMPARE(batch->office.gsmc, QStringLiteral("澜庭物业"));
        QCOMPARE(batch->office.gsdh, QStringLiteral("0571-1234"));
        QCOMPARE(batch->office.picture, picture);
        QVERIFY(batch->notices.isEmpty());
    }

    void issueIsAudited_data() { testdb::addEngineRows(); }

    // One row for the batch: the rooms with their totals, the sum and the pay-by date; the room itself when only
    // one room was noticed.
    void issueIsAudited()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(seed(db, &error), qPrintable(error));
        // The operator is set before issuing and reset after, so every audit row carries clerk as
        // czy.
        currentOperator().OperatorCode = QStringLiteral("clerk");
        const ArrearsNotices notices(db);
        // The first batch covers 102 and 210, 51 + 7.77 = 58.77, and leaves fjbh empty; the second
        // covers 210 alone and puts it in fjbh.
        for (const QStringList &rooms : {QStringList{"102", "210"}, QStringList{"210"}}) {
            const std::optional<NoticeBatch> batch = notices.read(rooms, QDate(2024, 6, 7), &error);
            QVERIFY2(batch && notices.recordIssued(*batch, &error), qPrintable(error));
        }
        resetOperator();
        // Ordering by iid gives the rows in the order the batches were issued.
        Query rows(db, "select czy, czdz, fjbh, xq from zf_czrzb order by iid");
        QVERIFY(rows.exec());
        QStringList found;
        while (rows.next())
            found << QStringList{rows.text("czy"), rows.text("czdz"), rows.text("fjbh"), rows.text("xq")}.join(u'|');
        QCOMPARE(found, (QStringList{"clerk|打印催款单||催款单2张，欠费合计58.77，缴费期限2024-06-07；"
                                     "房间：102（51）、210（7.77）",
                                     "clerk|打印催款单|210|催款单1张，欠费合计7.77，缴费期限2024-06-07；"
                                     "房间：210（7.77）"}));
    }
};

LANTING_TEST(TestNotices)
#include "tst_notices.moc"
