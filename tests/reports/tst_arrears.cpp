/*
 * Checks the arrears filters and the write-off against the pending lines from arrearsdata on both
 * SQLite and PostgreSQL. Each test uses its own scratch database under one connection name, which
 * cleanup closes. listed turns what a filter's line and sum statements find into text rows, so
 * each expected list can be traced by hand. The write-off tests fetch a document, optionally
 * change the table behind it, and then check the result, the lines left and the audit rows.
 */
#include "app/operatorcontext.h"
#include "arrearsdata.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "reports/arrears.h"
#include "reports/querytotals.h"

#include <QtTest>

using namespace reports;

// The arrears of every workstation: the electricity and water lines by period and room, every other line (an
// empty kind among them) by entry date, the sums exact to the fen with the list's own conditions, and the
// administrator's write-off of one document with its audit row.
class TestArrears : public QObject
{
    Q_OBJECT

    static QString connection() { return QStringLiteral("arrears"); }

    // "fjbh|zdlsh|fymc|ssje" of the rows listed, then "due|received" of the sums.
    static QStringList listed(const QSqlDatabase &db, const Statement &lines, const Statement &sums,
                              const QStringList &sumColumns)
    {
        QStringList found = reportrows::rows(db, lines, {"fjbh", "zdlsh", "fymc", "ssje"});
        QString error;
        // readSums gives nothing on failure. The error text then takes the place of the sums as
        // the last entry, so a failed sum shows in the comparison.
        const auto values = readSums(db, sums, sumColumns, &error);
        QStringList texts;
        for (const Decimal &value : values.value_or(QList<Decimal>()))
            texts << value.toString();
        found << (values ? texts.join(u'|') : error);
        return found;
    }

private slots:
    // Closing the connection lets the next test open a fresh scratch database under the same name.
    void cleanup() { closeConnection(connection()); }

    void meterArrears_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("water");
        QTest::addColumn<QStringList>("expected");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // With no filter, every electricity line is listed in list order. Due is 10.01 + 20.10
            // + 7.77 + 0.03 = 37.91 and received is 10.01 + 19.99 + 7.77 + 0.03 = 37.8, because Z2
            // is short by 0.11.
            QTest::addRow("%s: no filter, electricity", name)
                << engine << QString() << 0 << 0 << false
                << QStringList{"10|Z1|电费|10.01", "101|Z2|电费|19.99", "210|Z4|电费|7.77", "10|Z1|电费|0.03",
                               "37.91|37.8"};
            QTest::addRow("%s: water", name)
                << engine << QString() << 0 << 0 << true << QStringList{"102|Z3|水费|5.5", "5.5|5.5"};
            // Year 2024 drops the 2023 line and the line with year 0: due is 10.01 + 20.10 = 30.11
            // and received is 10.01 + 19.99 = 30.
            QTest::addRow("%s: a year of any month", name)
                << engine << QString() << 2024 << 0 << false
                << QStringList{"10|Z1|电费|10.01", "101|Z2|电费|19.99", "30.11|30"};
            // Month 3 keeps the March lines of both 2024 and 2023: 10.01 + 7.77 = 17.78.
            QTest::addRow("%s: a month of any year", name)
                << engine << QString() << 0 << 3 << false
                << QStringList{"10|Z1|电费|10.01", "210|Z4|电费|7.77", "17.78|17.78"};
            QTest::addRow("%s: year and month", name)
                << engine << QString() << 2024 << 3 << false << QStringList{"10|Z1|电费|10.01", "10.01|10.01"};
            // The room is matched as a prefix: 10 matches rooms 10 and 101 but not 210, so due is
            // 10.01 + 20.10 + 0.03 = 30.14.
            QTest::addRow("%s: room prefix", name)
                << engine << QStringLiteral("10") << 0 << 0 << false
                << QStringList{"10|Z1|电费|10.01", "101|Z2|电费|19.99", "10|Z1|电费|0.03", "30.14|30.03"};
            // When no line is found, the sums still come back as zeros.
            QTest::addRow("%s: nothing found", name)
                << engine << QStringLiteral("9") << 0 << 0 << false << QStringList{"0|0"};
        }
    }

    void meterArrears()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, room);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(bool, water);
        QFETCH(QStringList, expected);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(arrearsdata::seed(db, &error), qPrintable(error));
        const MeterArrearsFilter filter{room, year, month, water};
        // expr1001 and expr1002 are the names under which the totals statement returns its due and
        // received sums.
        QCOMPARE(listed(db, filter.lines(), filter.totals(), {"expr1001", "expr1002"}), expected);
    }

    void otherArrears_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<QStringList>("expected");
        const QDate first(2024, 4, 30), last(2024, 5, 31);
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *name = engine == Engine::Sqlite ? "sqlite" : "postgres";
            // Every line that is neither electricity nor water and dated from 2024-04-30 to
            // 2024-05-31 is listed, the empty and "null" kinds included: 1200 + 15.5 + 30 - 500 =
            // 745.5. The lines of 04-29 and 06-01 fall outside.
            QTest::addRow("%s: both bounds inclusive, empty kinds listed", name)
                << engine << QString() << first << last
                << QStringList{"10|Z1|房租租金|1200", "101|Z2|卫生费|15.5", "102|Z3|停车费|30", "10%|Z9|押金|-500",
                               "745.5"};
            // Without bounds those two lines join: 745.5 + 15.5 + 8 = 769.
            QTest::addRow("%s: no bounds", name) << engine << QString() << QDate() << QDate()
                                                 << QStringList{"10|Z1|房租租金|1200",
                                                                "101|Z2|卫生费|15.5",
                                                                "102|Z3|停车费|30",
                                                                "10%|Z9|押金|-500",
                                                                "102|Z3|卫生费|15.5",
                                                                "101|Z1|物业管理费|8",
                                                                "769"};
            // With both bounds on 04-30, only that day's two lines remain: 30 - 500 = -470.
            QTest::addRow("%s: one day", name)
                << engine << QString() << first << first << QStringList{"102|Z3|停车费|30", "10%|Z9|押金|-500", "-470"};
            // The percent sign is matched as itself. Taken as a wildcard, the prefix would also
            // pick up the lines of rooms 10 and 101.
            QTest::addRow("%s: percent typed is plain", name)
                << engine << QStringLiteral("10%") << QDate() << QDate() << QStringList{"10%|Z9|押金|-500", "-500"};
        }
    }

    void otherArrears()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, room);
        QFETCH(QDate, from);
        QFETCH(QDate, until);
        QFETCH(QStringList, expected);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(arrearsdata::seed(db, &error), qPrintable(error));
        const OtherArrearsFilter filter{room, from, until};
        // The other-charges filter has a single sum column.
        QCOMPARE(listed(db, filter.lines(), filter.total(), {"expr1001"}), expected);
    }

    void writeOffOneDocument_data() { testdb::addEngineRows(); }

    // Every line of the room under that number goes, whatever its kind; the same number of another room stays.
    // One audit row tells who wrote off what; a second attempt finds nothing and writes nothing.
    void writeOffOneDocument()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(arrearsdata::seed(db, &error), qPrintable(error));
        // The write-off runs as admin, and resetOperator restores the operator at the end.
        currentOperator().OperatorCode = QStringLiteral("admin");
        const ArrearsWriteOff writeOff(db);
        const std::optional<ArrearsDocument> document = writeOff.document(QStringLiteral("Z1"), QStringLiteral("10"));
        QVERIFY(document);
        // Room 10 has three lines under Z1, 10.01, 0.03 and 1200, which sum to the 1210.04 named
        // in the audit row. The Z1 line of room 101 stays.
        QCOMPARE(writeOff.writeOff(*document, &error), std::optional<int>(3));
        const Statement remaining{QStringLiteral("select * from zf_fjsfmxlsb where zdlsh= :z order by iid"),
                                  {{QStringLiteral("z"), QStringLiteral("Z1")}}};
        QCOMPARE(reportrows::rows(db, remaining, {"fjbh", "fymc"}), QStringList{"101|物业管理费"});
        const Statement audit{QStringLiteral("select * from zf_czrzb order by iid"), {}};
        const QStringList expected{"admin|删除欠费|10|Z1|未结算收费记录3条，应收金额1210.04，实收金额1210.04"};
        QCOMPARE(reportrows::rows(db, audit, {"czy", "czdz", "fjbh", "zdlsh", "xq"}), expected);

        // The second attempt finds none of those lines and returns 0 rather than a failure, and
        // the audit still holds just the one row.
        QCOMPARE(writeOff.writeOff(*document, &error), std::optional<int>(0));
        QCOMPARE(reportrows::rows(db, audit, {"czy", "czdz", "fjbh", "zdlsh", "xq"}), expected);
        resetOperator();
    }

    // The question names every line of the document, on either tab's kinds of charge, with their sum; a line
    // added or settled after the question was asked stops the write-off, and nothing goes.
    void writeOffGoesByTheLinesAsked_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("written");
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: unchanged", e) << engine << QString() << 3;
            // Adding, removing or changing any of the document's lines after the question makes
            // writeOff return nothing, with changedMessage as the error.
            QTest::addRow("%s: a line added", e)
                << engine
                << "insert into zf_fjsfmxlsb(fjbh,zdlsh,sflx,fymc,ssje,bdiid) values('10','Z1','水费','水费',4,9)"
                << -1;
            QTest::addRow("%s: a line gone", e) << engine << "delete from zf_fjsfmxlsb where fymc='房租租金'" << -1;
            QTest::addRow("%s: an amount changed", e)
                << engine << "update zf_fjsfmxlsb set ssje=0.04 where ssje=0.03" << -1;
            // When every line is already gone there is nothing to write off, and 0 is returned
            // rather than a failure.
            QTest::addRow("%s: all settled", e) << engine << "delete from zf_fjsfmxlsb where zdlsh='Z1'" << 0;
        }
    }
    void writeOffGoesByTheLinesAsked()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, change);
        QFETCH(int, written);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(arrearsdata::seed(db, &error), qPrintable(error));
        const ArrearsWriteOff writeOff(db);
        const std::optional<ArrearsDocument> document = writeOff.document(QStringLiteral("Z1"), QStringLiteral("10"));
        QVERIFY(document);
        // The question lists each line's charge name and amount in iid order, then their sum.
        QCOMPARE(ArrearsWriteOff::question(QStringLiteral("东区10室"), *document),
                 QStringLiteral("您确定要删除房间号为10名称为 东区10室;自动流水号 Z1的记录吗？\n"
                                "这张单据的以下3条未结算收费将全部删除：\n电费 10.01\n电费 0.03\n房租租金 1200\n"
                                "合计实收金额：1210.04"));
        if (!change.isEmpty())
            QVERIFY(execute(db, change));
        // The count is taken after the change, so only the write-off's own deletions are measured.
        // qMax turns the failure's -1 into no deletion.
        const int before = scalar(db, QStringLiteral("select count(*) from zf_fjsfmxlsb")).toInt();
        const std::optional<int> result = writeOff.writeOff(*document, &error);
        QCOMPARE(result.value_or(-1), written);
        if (!result)
            QCOMPARE(error, ArrearsWriteOff::changedMessage());
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from zf_fjsfmxlsb")).toInt(), before - qMax(written, 0));
        // An audit row is written only when lines were removed.
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from zf_czrzb")).toInt(), written > 0 ? 1 : 0);
    }

    void failedWriteOffChangesNothing_data() { testdb::addEngineRows(); }

    void failedWriteOffChangesNothing()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(connection());
        QString error;
        QVERIFY2(arrearsdata::seed(db, &error), qPrintable(error));
        // With the audit table's commits refused, the write-off must fail and take the line
        // deletions back with it. Every seeded line is then still there and no audit row exists.
        QVERIFY(testdb::refuseCommits(db, QStringLiteral("zf_czrzb")));
        const ArrearsWriteOff writeOff(db);
        // Z2 of room 101 has lines to delete, so the write-off has real work to undo.
        const std::optional<ArrearsDocument> document = writeOff.document(QStringLiteral("Z2"), QStringLiteral("101"));
        QVERIFY(document);
        QCOMPARE(writeOff.writeOff(*document, &error), std::nullopt);
        QVERIFY(!error.isEmpty());
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from zf_fjsfmxlsb")).toInt(),
                 int(arrearsdata::lines().size()));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from zf_czrzb")).toInt(), 0);
    }
};

LANTING_TEST(TestArrears)
#include "tst_arrears.moc"
