/*
 * Tests TenantImport against a scratch database on each engine. check() turns a sheet table into a
 * preview in which each row carries problems that block writing and notes that do not.
 * write(false, …) refuses when any row has problems, while write(true, …) writes only the
 * importable rows. The tests read zf_fkxxb back to compare stored values, order and defaults. A
 * fixed test clock supplies the date used when a registration date is empty.
 */
#include "common/testclock.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"
#include "data/textformat.h"
#include "tenants/tenantimport.h"

#include <QtTest>

using tenants::TenantImport;

namespace {
// Every test opens its scratch database under this connection name, and cleanup() closes it.
const QString Connection = QStringLiteral("tenantimport_test");
}

// The tenant import: what a row needs, what it is noted for, what a written tenant holds.
class TestTenantImport : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, so the next one can reuse the connection name.
    void cleanup() { closeConnection(Connection); }

    // Adds one data row per engine, so the test below runs on each database.
    void checksRowsAndWritesNewTenants_data() { testdb::addEngineRows(); }
    void checksRowsAndWritesNewTenants()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(Connection);
        // Sets the date that a tenant with an empty registration date receives, as the second
        // written row shows.
        TestClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        // An export of the tenant list, columns in another order, one column it does not know.
        SheetTable table;
        // Columns are matched by title, not by position, and the unknown last column is ignored.
        table.titles = QStringList{"房客编号", "证件号码", "房客姓名", "登记日期", "是否入住", "手机号码", "其它"};
        // Row 0 is complete. Row 1 has an identity number with a bad check and no date. Row 2 has
        // no name. Row 3 has a month 13 date.
        table.rows = {{"7", "11010519491231002X", "张三", "2023-05-06", "是", "13900000000", "x"},
                      {"8", "110105194912310021", "李四", "", "否", "", ""},
                      {"9", "", "", "2023-05-06", "", "13800000000", ""},
                      {"10", "", "王五", "2023-13-01", "", "", ""}};
        TenantImport import(db);
        QString error;
        // check() succeeds as a whole even though some rows have problems; those problems are kept
        // per row in the preview.
        QVERIFY2(import.check(table, &error), qPrintable(error));
        const ImportPreview &preview = import.preview();
        QCOMPARE(preview.rows.size(), 4);
        QCOMPARE(preview.rows[0].problems, QStringList());
        QCOMPARE(preview.rows[0].notes, QStringList());
        QCOMPARE(preview.rows[1].problems, QStringList());
        // A bad identity number only gives a note, so row 1 is still written.
        QCOMPARE(preview.rows[1].notes, QStringList{"证件号码“110105194912310021”的校验位或出生日期不正确，请核对。"});
        QCOMPARE(preview.rows[2].problems, QStringList{"房客姓名不能为空"});
        QCOMPARE(preview.rows[3].problems, QStringList{"登记日期“2023-13-01”不是日期（格式：yyyy-mm-dd）"});

        int written = 0;
        // Without permission to skip problem rows the write is refused, and the table stays empty.
        QVERIFY(!import.write(false, &written, &error));
        QCOMPARE(scalar(db, "select count(*) from zf_fkxxb").toInt(), 0);
        // Only rows 0 and 1 are written, and in the table's order.
        QVERIFY2(import.write(true, &written, &error), qPrintable(error));
        QCOMPARE(written, 2);
        Query rows(db, QStringLiteral("select * from zf_fkxxb order by iid"));
        QVERIFY(rows.exec() && rows.next());
        QCOMPARE(rows.text("fkxm"), QStringLiteral("张三"));
        // The stored pyzjh value is expected to be "zs" for this name, which is not a column in
        // the sheet.
        QCOMPARE(rows.text("pyzjh"), QStringLiteral("zs"));
        QCOMPARE(rows.text("sjhm"), QStringLiteral("13900000000"));
        // The sheet says yes for this tenant, but the stored check-in flag is "否". The imported
        // value does not carry over.
        QCOMPARE(rows.text("sfrz"), QStringLiteral("否"));
        QCOMPARE(textformat::toDate(rows.value("djrq")), QDate(2023, 5, 6));
        QVERIFY(!rows.isNull("mz") && !rows.isNull("picpath"));
        QVERIFY(rows.next());
        QCOMPARE(rows.text("fkxm"), QStringLiteral("李四"));
        // The empty registration date took the clock's day.
        QCOMPARE(textformat::toDate(rows.value("djrq")), QDate(2024, 3, 15));
        QVERIFY(!rows.next());
    }

    // More tenants than one statement carries, each written with its own values and in the file's order.
    void manyTenantsAreWrittenEachWithItsOwnValues_data() { testdb::addEngineRows(); }
    void manyTenantsAreWrittenEachWithItsOwnValues()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(Connection);
        SheetTable table;
        table.titles = QStringList{"房客姓名", "手机号码", "登记日期"};
        // Names, zero-padded phone numbers and dates all vary with i. For example, i = 7 gives
        // 房客7, 13900000007 and 2023-01-08. A row written with another row's values would therefore
        // show up.
        for (int i = 0; i < 100; ++i)
            table.rows << QStringList{QStringLiteral("房客%1").arg(i),
                                      QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0')),
                                      QDate(2023, 1, 1).addDays(i).toString(Qt::ISODate)};
        TenantImport import(db);
        QString error;
        int written = 0;
        // No row has a problem here, so write(false, …) succeeds.
        QVERIFY2(import.check(table, &error) && import.write(false, &written, &error), qPrintable(error));
        QCOMPARE(written, 100);
        Query rows(db, QStringLiteral("select fkxm, sjhm, djrq from zf_fkxxb order by iid"));
        QVERIFY(rows.exec());
        for (int i = 0; i < 100; ++i) {
            QVERIFY(rows.next());
            QCOMPARE(rows.text("fkxm"), QStringLiteral("房客%1").arg(i));
            QCOMPARE(rows.text("sjhm"), QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0')));
            QCOMPARE(textformat::toDate(rows.value("djrq")), QDate(2023, 1, 1).addDays(i));
        }
        QVERIFY(!rows.next());
    }

    // A NUL character in a cell (read from a CSV file as it stands) is a problem of its row in the preview; the
    // other rows are written on either engine.
    void nulCharacterIsRefusedInThePreview_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("column");
        // The same three cases run on each engine, labelled by engine and column.
        for (const Engine engine : {Engine::Sqlite, Engine::Postgres}) {
            const char *e = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: in the name", e) << engine << "房客姓名";
            QTest::addRow("%s: in the mobile number", e) << engine << "手机号码";
            QTest::addRow("%s: in the remarks", e) << engine << "备注";
        }
    }
    void nulCharacterIsRefusedInThePreview()
    {
        LANTING_FETCH_ENGINE(engine);
        QFETCH(QString, column);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(Connection);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("房客.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QStringList titles{"房客姓名", "手机号码", "备注"};
        QStringList damaged{"张三", "13900000000", "老房客"};
        // Finds which of the three cells gets damaged.
        const qsizetype at = titles.indexOf(column);
        // The NUL goes after the first character, so the cell still looks non-empty.
        damaged[at].insert(1, QChar(u'\0'));
        // A clean second row with empty remarks follows the damaged one, so writing it shows the
        // NUL stays confined to its own row.
        file.write((titles.join(u',') + u'\n' + damaged.join(u',') + QStringLiteral("\n李四,13800000000,\n")).toUtf8());
        file.close();
        QString error;
        // The CSV is read with the NUL kept in the cell text, which is what lets the preview flag
        // it.
        const std::optional<SheetTable> table = readSheetFile(path, &error);
        QVERIFY2(table, qPrintable(error));
        TenantImport import(db);
        QVERIFY2(import.check(*table, &error), qPrintable(error));
        QCOMPARE(import.preview().rows.size(), 2);
        QCOMPARE(import.preview().rows[0].problems,
                 QStringList{column + QStringLiteral("中有空字符（NUL），无法保存")});
        QVERIFY(import.preview().rows[1].importable());
        int written = 0;
        // The damaged row blocks a write that does not skip problem rows.
        QVERIFY(!import.write(false, &written, &error));
        // Skipping problem rows writes only the clean row, on either engine.
        QVERIFY2(import.write(true, &written, &error), qPrintable(error));
        QCOMPARE(written, 1);
        QCOMPARE(scalar(db, "select fkxm from zf_fkxxb").toString(), QStringLiteral("李四"));
    }
};

LANTING_TEST(TestTenantImport)
#include "tst_tenantimport.moc"
