/*
 * Qt Test suite for rooms::RoomImport on SQLite and PostgreSQL. ImportFixture writes a workbook
 * through writeForeignWorkbook, with two good rows among assorted problem rows. It seeds B201 in
 * zf_fjb, reads the file back with readSheetFile and runs check. After that, preview lists each
 * data row with its sheet row number and its problems. write takes whether problem rows are left
 * out, reports the count in written and the error, and stores either all importable rows with
 * their option entries in zf_fjfzszb or none. Other tests build a SheetTable in memory to reach
 * check's refusal of a whole sheet and its handling of figures an engine cannot keep exactly.
 */
#include "common/sheetwriter.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"
#include "data/textformat.h"
#include "rooms/roomimport.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using rooms::RoomImport;

namespace {
// One connection name serves every test, so cleanup can close it.
const QString Connection = QStringLiteral("roomimport_test");

// The room list's titles as an export writes them.
const QVariantList Titles = {"房间编号", "房间名称",     "房间类型",     "房间面积", "装修情况", "房间设施",
                             "房间用途", "报警天数",     "日租价格",     "月租价格", "出租类型", "房间状态",
                             "备注说明", "合同开始日期", "合同到期日期", "月份数量", "租期天数"};

// The cells follow Titles column by column. Only the number, the name, the 月租价格 cell and the 出租类型
// cell vary; the lease dates and counts are fixed, because write ignores them.
QVariantList room(const QVariant &number, const QString &name, const QVariant &monthly = 1200,
                  const QString &byMonth = QStringLiteral("是"))
{
    return {number,
            name,
            "单间",
            20.5,
            "简装",
            "空调",
            "住宅",
            5,
            60,
            monthly,
            byMonth,
            "已租",
            "朝南",
            QDate(2024, 1, 1),
            QDate(2024, 12, 31),
            12,
            365};
}

int count(const QSqlDatabase &db, const QString &sql)
{
    return scalar(db, sql).toInt();
}

// Reading the first column through raw() turns numeric and text columns alike into strings. A
// failing query yields an empty list.
QStringList column(const QSqlDatabase &db, const QString &sql)
{
    Query query(db, sql);
    QStringList values;
    if (query.exec()) {
        while (query.next())
            values << query.raw().value(0).toString();
    }
    return values;
}

// A workbook of another program with every kind of problem row among good ones, a room B201 in the register
// already, and the import that has checked the workbook.
struct ImportFixture
{
    explicit ImportFixture(Engine engine) : scratch(engine) {}

    bool prepare()
    {
        db = scratch.open(Connection);
        import = std::make_unique<RoomImport>(db);
        // The title row is sheet row 1, so A101 is row 2. The empty list becomes row 7, which the
        // preview leaves out. The integer 103 shows that a numeric cell is read as the number's
        // text.
        const QList<QVariantList> rows = {Titles,
                                          room("A101", "一号"),
                                          room("A102", "二号", "一千二"),
                                          room("A103", "三号"),
                                          room(" A101 ", "一号重复"),
                                          room("B201", "已有"),
                                          {},
                                          room(103, "数字号", 800.5, "否"),
                                          room("A105", ""),
                                          room("A106", "六号", 1000, "按月")};
        QString error;
        std::optional<SheetTable> table;
        // B201 is entered in the register before check runs, so check finds it already there.
        if (execute(db, "insert into zf_fjb(fjbh,fjmc,fjzt,fjydzt) values('B201','旧房','空闲','空闲')", {}, &error) &&
            writeForeignWorkbook(file, rows, &error))
            table = readSheetFile(file, &error);
        // The first step that fails leaves its error. prepare prints it and returns false, so
        // QVERIFY fails at the caller.
        if (table && import->check(*table, &error))
            return true;
        qWarning() << error;
        return false;
    }

    testdb::ScratchDatabase scratch;
    // dir is declared before file, so it exists when file's initialiser asks it for a path. It
    // removes itself together with the fixture.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("rooms.xls"));
    QSqlDatabase db;
    std::unique_ptr<RoomImport> import;
};
} // namespace

// The room import on both engines: the preview of a workbook another program wrote, nothing written while a
// problem row is in it, the good rows alone when the operator leaves the others out, all rows in one
// transaction or none.
class TestRoomImport : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { closeConnection(Connection); }

    void previewNamesEveryProblemRow_data() { testdb::addEngineRows(); }
    void previewNamesEveryProblemRow()
    {
        LANTING_FETCH_ENGINE(engine);
        ImportFixture f(engine);
        QVERIFY(f.prepare());
        RoomImport &import = *f.import;
        const ImportPreview &preview = import.preview();
        QCOMPARE(preview.titles.mid(0, 3), (QStringList{"房间编号", "房间名称", "房间类型"}));
        QStringList seen;
        for (const ImportRow &row : preview.rows)
            seen << QStringLiteral("%1 %2: %3").arg(row.sheetRow).arg(row.cells.first(), row.problems.join("；"));
        // A101 and " A101 " share the repeated-number problem naming rows 2 and 5, so numbers are
        // compared after trimming. The first cell still shows the spaces.
        const QString repeated = QStringLiteral("房间编号“A101”在文件中出现了2次（第2行、第5行）");
        QCOMPARE(seen, (QStringList{"2 A101: " + repeated, "3 A102: 月租价格“一千二”不是数字",
                                    "4 A103: ", "5  A101 : " + repeated, "6 B201: 系统已存在相同的房间编号“B201”",
                                    "8 103: ", "9 A105: 房间名称不能为空",
                                    "10 A106: 出租类型“按月”只能是“是”（按月）或“否”（按日）"}));
        // The six problem rows are sheet rows 2, 3, 5, 6, 9 and 10; the two importable rows are 4
        // and 8.
        QCOMPARE(preview.problemRows(), 6);
        QCOMPARE(preview.importableRows(), 2);

        // Nothing goes in while problem rows remain; left out, the good rows go in, vacant.
        QString error;
        int written = -1;
        // With false, problem rows are not left out, so write refuses, puts the count 6 into the
        // message, and sets written to 0 rather than leaving -1.
        QVERIFY(!import.write(false, &written, &error));
        QCOMPARE(error, QStringLiteral("文件中有6行有问题，没有导入任何房间。"));
        QCOMPARE(written, 0);
        QCOMPARE(count(f.db, "select count(*) from zf_fjb"), 1);
        QCOMPARE(count(f.db, "select count(*) from zf_fjfzszb"), 0);

        QVERIFY2(import.write(true, &written, &error), qPrintable(error));
        QCOMPARE(written, 2);
        // B201 keeps its place, and A103 and 103 follow in sheet order.
        QCOMPARE(column(f.db, "select fjbh from zf_fjb order by iid"), (QStringList{"B201", "A103", "103"}));
        Query stored(f.db, QStringLiteral("select * from zf_fjb where fjbh='103'"));
        QVERIFY(stored.exec() && stored.next());
        QCOMPARE(stored.text("fjmc"), QStringLiteral("数字号"));
        QCOMPARE(textformat::amount(stored.value("fjmj")), QStringLiteral("20.5"));
        QCOMPARE(textformat::amount(stored.value("yzjg")), QStringLiteral("800.5"));
        QCOMPARE(stored.number("bjts"), 5);
        QCOMPARE(stored.text("czlx"), QStringLiteral("否"));
        // The lease columns of the sheet are not read: a new room is vacant.
        QCOMPARE(stored.text("fjzt"), QStringLiteral("空闲"));
        QCOMPARE(stored.text("fjydzt"), QStringLiteral("空闲"));
        QVERIFY(stored.isNull("ksrq"));
        QCOMPARE(stored.number("yfsl"), 0);
        // The two imported names are learnt in sheet order. 单间 is learnt once although both rows
        // share it.
        QCOMPARE(column(f.db, "select fznr from zf_fjfzszb where fzbz='房间名称' order by iid"),
                 (QStringList{"三号", "数字号"}));
        QCOMPARE(count(f.db, "select count(*) from zf_fjfzszb where fzbz='房间类型'"), 1);
    }

    void everyRowInOneTransactionOrNone_data() { testdb::addEngineRows(); }
    void everyRowInOneTransactionOrNone()
    {
        LANTING_FETCH_ENGINE(engine);
        ImportFixture f(engine);
        QVERIFY(f.prepare());
        // With commits refused for zf_fjfzszb the write fails. The zf_fjb check below shows that
        // the room rows did not stay either.
        QVERIFY(testdb::refuseCommits(f.db, QStringLiteral("zf_fjfzszb")));
        QString error;
        int written = -1;
        QVERIFY(!f.import->write(true, &written, &error));
        QVERIFY2(error.startsWith(QStringLiteral("导入失败，没有导入任何房间：")), qPrintable(error));
        QCOMPARE(written, 0);
        QCOMPARE(column(f.db, "select fjbh from zf_fjb"), QStringList{"B201"});
        QCOMPARE(count(f.db, "select count(*) from zf_fjfzszb"), 0);
    }

    void numberEnteredElsewhereMeanwhileStopsTheWholeImport()
    {
        // This test runs on SQLite only.
        ImportFixture f(Engine::Sqlite);
        QVERIFY(f.prepare());
        // The number 103 is entered after check but before write. The count of 2 afterwards is
        // B201 and this row, so write checks the numbers again and drops the whole import.
        QVERIFY(execute(f.db, "insert into zf_fjb(fjbh,fjmc) values('103','别处录入')"));
        QString error;
        int written = -1;
        QVERIFY(!f.import->write(true, &written, &error));
        QCOMPARE(error, QStringLiteral("导入失败，没有导入任何房间：系统已存在相同的房间编号“103”"));
        QCOMPARE(count(f.db, "select count(*) from zf_fjb"), 2);
    }

    void sheetWithoutARequiredColumnIsRefused()
    {
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(Connection);
        SheetTable table;
        table.titles = QStringList{"房间编号", "房间名称", "房间类型"};
        table.rows = {{"A1", "一号", "单间"}};
        RoomImport import(db);
        QString error;
        QVERIFY(!import.check(table, &error));
        QVERIFY2(error.contains(QStringLiteral("出租类型")), qPrintable(error));

        table.titles << QStringLiteral("出租类型");
        // Once the missing title is added, a row of empty cells counts as no data at all. That
        // gives the sheet-wide message rather than row problems.
        table.rows = {{"", "", "", ""}};
        QVERIFY(!import.check(table, &error));
        QCOMPARE(error, QStringLiteral("文件中除标题行外没有数据，没有可以导入的房间。"));
    }

    // A price with more significant digits than every engine keeps is a problem of its row, never shortened.
    void figuresThatCannotBeKeptAreProblems_data()
    {
        QTest::addColumn<QString>("monthly");
        QTest::addColumn<QString>("problem");
        // Fifteen significant digits pass. Nineteen, and the seventeen of the double
        // 0.30000000000000004, become a problem of the row.
        QTest::newRow("fifteen digits") << "1234567890.12345" << QString();
        QTest::newRow("nineteen digits") << "1234567890123.456789"
                                         << textformat::figureNotKeptMessage("月租价格", "1234567890123.456789");
        QTest::newRow("the double of a sum")
            << "0.30000000000000004" << textformat::figureNotKeptMessage("月租价格", "0.30000000000000004");
    }
    void figuresThatCannotBeKeptAreProblems()
    {
        QFETCH(QString, monthly);
        QFETCH(QString, problem);
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(Connection);
        SheetTable table;
        table.titles = QStringList{"房间编号", "房间名称", "房间类型", "出租类型", "月租价格"};
        table.rows = {{"A1", "一号", "单间", "是", monthly}};
        RoomImport import(db);
        QString error;
        // check accepts the sheet; the figure shows up only in the first row's problems.
        QVERIFY2(import.check(table, &error), qPrintable(error));
        QCOMPARE(import.preview().rows.constFirst().problems.join("；"), problem);
    }
};

LANTING_TEST(TestRoomImport)
#include "tst_roomimport.moc"
