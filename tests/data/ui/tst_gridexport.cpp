/*
 * Exercises ExportGridToExcel end to end without real dialogs or programs. A queued file name
 * answers the save dialog, ScriptedPrompt answers and records the questions, and RecordingOpener
 * records the probe for an .xls program and the opening of the file. Each written workbook is read
 * back through readSheet, which needs python3 with xlrd; initTestCase checks for them once. The
 * cases cover which columns and cell types are written, how the chosen name gets its suffix,
 * overwriting, cancelling, failing to write or to open, fetching a whole lazy SQL result, and the
 * row-limit question. After every case, cleanup checks that no override cursor was left set.
 */
#include "common/recordingopener.h"
#include "common/scriptedprompt.h"
#include "common/sheetreader.h"
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/query.h"
#include "data/ui/datagrid.h"
#include "data/ui/gridexport.h"
#include "platform/ui/filechooser.h"

#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QProcess>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// These message texts are compared verbatim with what the export shows; the two "saved" texts take
// the saved path, in native separators, for %1.
const QString TooLarge = QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？");
const QString CannotStart = QStringLiteral("无法调用Excel/Excel没有安装office办公软件Excel或没有安装正确！");
const QString Overwrite = QStringLiteral("该文件已经存在，要覆盖吗？");
const QString SavedWithoutProgram = QStringLiteral("Excel文件已保存到：%1\n本机没有设置打开.xls文件的程序。");
const QString SavedButNotOpened = QStringLiteral("Excel文件已保存到：%1\n打开.xls文件的程序无法启动。");

// A cheap result of many rows: column 0 plays "序号", column 1 holds "r<row>", column 2 the row as a number.
class CountingModel : public QAbstractTableModel
{
public:
    // Every cell is computed from its row, so even 70000 rows cost no storage.
    explicit CountingModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        switch (index.column()) {
        case 0:
            // A 1-based count, like a sequence-number column; the export drops the column at
            // position 0, so these values never reach a sheet.
            return index.row() + 1;
        case 1:
            return QStringLiteral("r%1").arg(index.row());
        default:
            return index.row();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        // QStringList::value returns an empty string for a section outside the three titles.
        return QStringList{"序号", "名称", "数量"}.value(section);
    }

private:
    int m_rows;
};
} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled by readSheet when reading fails, and printed by QVERIFY2.
    QString m_readError;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Every row of a small sheet; of a big one the first three and the last.
    std::optional<Sheet> readBack(const QString &file) { return readSheet(file, &m_readError, {50, 3}); }

    // Runs the export with the given file name and answers.
    static bool run(QTableView *grid, const QString &name)
    {
        // The queued name is what the next save dialog returns; an empty name plays a cancelled
        // dialog.
        FileChooser::setNextFileName(name);
        const bool result = ExportGridToExcel(grid);
        if (FileChooser::hasNextFileName()) // the dialog was never shown: drop the queued name
            FileChooser::saveFileName(nullptr, QString(), QString());
        return result;
    }

    // Returns true when the export stopped before reaching the save dialog; the export's own
    // return value is ignored here.
    static bool fileDialogSkipped(QTableView *grid, const QString &name)
    {
        FileChooser::setNextFileName(name);
        ExportGridToExcel(grid);
        const bool skipped = FileChooser::hasNextFileName();
        if (skipped)
            FileChooser::saveFileName(nullptr, QString(), QString());
        return skipped;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QProcess python;
        // A thirty-second probe that makes the whole test fail early, with an install hint,
        // instead of failing every read-back later.
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import xlrd")});
        QVERIFY2(python.waitForFinished(30000) && python.exitCode() == 0,
                 "the exported workbooks are read with /usr/bin/python3 and xlrd (package python3-xlrd)");
    }

    // The export sets a wait cursor while probing and opening; this checks that every path,
    // including refusals and failures, restores it.
    void cleanup() { QVERIFY(!QGuiApplication::overrideCursor()); }

    // A list window's grid: titles, the text each cell shows, number cells for plain numbers, Chinese text,
    // empty cells for null values, and no "序号".
    void writesWhatTheGridShows_data() { testdb::addEngineRows(); }

    void writesWhatTheGridShows()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(QStringLiteral("export"));
        // Inserts one cash-book row, always with the same operator, and returns whether it worked.
        const auto add = [&](const QString &bz, const QVariant &sm, const QDate &rq, const QVariant &je) {
            return execute(db, QStringLiteral("insert into zf_cwb(bz,sm,rq,je,czy) values(:bz,:sm,:rq,:je,'管理员')"),
                           {{"bz", bz}, {"sm", sm}, {"rq", rq}, {"je", je}});
        };
        QVERIFY(add("收入", "房租", QDate(2024, 3, 5), "1500.00"));
        // The code "007" must stay text; sm is a null string-typed variant, so it is stored as
        // NULL.
        QVERIFY(add("007", QVariant(QMetaType(QMetaType::QString)), QDate(2024, 12, 31), "-12.5"));
        // A null QVariant leaves the amount NULL.
        QVERIFY(add("支出", "水电费 三月", QDate(2025, 1, 9), QVariant()));
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("select iid, bz, sm, rq, je, czy from zf_cwb order by iid"), db);
        DataGrid grid;
        // The sheet columns follow the order of these titles rather than the query's column order,
        // and iid, which has no title here, is not written.
        grid.bind(&model, {{"rq", "日期"}, {"bz", "类别"}, {"je", "金额"}, {"sm", "说明"}, {"czy", "操作员"}});

        ScriptedPrompt prompt;
        RecordingOpener opener;
        // The name includes the engine, so each engine row writes its own workbook in the shared
        // folder.
        const QString file = path(QStringLiteral("ledger-%1.xls").arg(int(engine)));
        QVERIFY(run(&grid, file));
        QVERIFY(prompt.shown().isEmpty());
        QCOMPARE(opener.opened, QStringList{file});
        QVERIFY(opener.waitCursorWhileProbing);
        QVERIFY(opener.waitCursorWhileOpening);

        const std::optional<Sheet> sheet = readBack(file);
        QVERIFY2(sheet, qPrintable(m_readError));
        // One title row plus three data rows, and five titled columns.
        QCOMPARE(sheet->rows, 4);
        QCOMPARE(sheet->columns, 5);
        QCOMPARE(cellTexts(sheet->cells.at(0)), (QStringList{"日期", "类别", "金额", "说明", "操作员"}));
        const QList<SheetCell> &first = sheet->cells.at(1);
        // The type codes are xlrd's: 0 empty, 1 text, 2 number. The date is written as the text
        // the grid shows, not as a spreadsheet date.
        QCOMPARE(first.at(0).type, 1);
        QCOMPARE(first.at(0).value.toString(), QString("2024-03-05"));
        QCOMPARE(first.at(1).value.toString(), QString("收入"));
        QCOMPARE(first.at(2).type, 2);
        // The stored "1500.00" becomes the number 1500.
        QCOMPARE(first.at(2).value.toDouble(), 1500.0);
        QCOMPARE(first.at(4).value.toString(), QString("管理员"));
        const QList<SheetCell> &second = sheet->cells.at(2);
        QCOMPARE(second.at(1).type, 1); // a code keeps its leading zeros
        QCOMPARE(second.at(1).value.toString(), QString("007"));
        QCOMPARE(second.at(2).value.toDouble(), -12.5);
        QCOMPARE(second.at(3).type, 0); // null text
        QCOMPARE(second.at(4).value.toString(), QString("管理员"));
        const QList<SheetCell> &third = sheet->cells.at(3);
        // A NULL amount still takes up its cell, so the description stays in column 3.
        QCOMPARE(third.at(2).type, 0); // null amount: empty, and the next column stays in place
        QCOMPARE(third.at(3).value.toString(), QString("水电费 三月"));
    }

    // Position 0 is skipped whatever it holds; hidden columns are left out; the visual order counts.
    void columnsAsTheOperatorSeesThem()
    {
        QStandardItemModel model(2, 4);
        model.setHorizontalHeaderLabels({"房间编号", "房间名称", "面积", "备注"});
        const QStringList values = {"A101", "一号房", "35.5", "朝南", "A102", "二号房", "40", "临街"};
        for (int i = 0; i < values.size(); ++i)
            model.setItem(i / 4, i % 4, new QStandardItem(values.at(i)));
        QTableView grid;
        grid.setModel(&model);
        grid.hideColumn(3);
        grid.horizontalHeader()->moveSection(2, 1); // 房间编号, 面积, 房间名称, (备注)

        RecordingOpener opener;
        const QString file = path("columns.xls");
        QVERIFY(run(&grid, file));
        const std::optional<Sheet> sheet = readBack(file);
        QVERIFY2(sheet, qPrintable(m_readError));
        // 房间编号 now sits at position 0 and is skipped, and 备注 is hidden, which leaves two columns.
        QCOMPARE(sheet->columns, 2);
        QCOMPARE(cellTexts(sheet->cells.at(0)), (QStringList{"面积", "房间名称"}));
        // The text "35.5" in a standard item is written as a number.
        QCOMPARE(sheet->cells.at(1).at(0).value.toDouble(), 35.5);
        QCOMPARE(cellTexts(sheet->cells.at(2)), (QStringList{"40", "二号房"}));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no suffix") << "report"
                                   << "report.xls";
        QTest::newRow("suffix") << "report.xls"
                                << "report.xls";
        // The suffix test is case-sensitive: ".XLS" does not count, so ".xls" is appended.
        QTest::newRow("upper-case suffix") << "report.XLS"
                                           << "report.XLS.xls";
        // Any other suffix is kept and ".xls" is appended after it.
        QTest::newRow("other suffix") << "report.csv"
                                      << "report.csv.xls";
        QTest::newRow("Chinese") << "租金报表"
                                 << "租金报表.xls";
    }

    void fileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QTemporaryDir folder;
        CountingModel model(3);
        QTableView grid;
        grid.setModel(&model);
        RecordingOpener opener;
        QVERIFY(run(&grid, folder.filePath(chosen)));
        // The folder ends up holding exactly one file, with the expected name.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
        QCOMPARE(opener.opened, QStringList{folder.filePath(written)});
    }

    void overwrite_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << "old.xls" << false;
        QTest::newRow("yes") << "old.xls" << true;
        // The question is about the file that would be replaced, the one with ".xls".
        QTest::newRow("name without suffix, no") << "old" << false;
        QTest::newRow("name without suffix, yes") << "old" << true;
    }

    void overwrite()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, yes);
        QTemporaryDir folder;
        const QString existing = folder.filePath("old.xls");
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("an earlier export");
        }
        CountingModel model(2);
        QTableView grid;
        grid.setModel(&model);
        ScriptedPrompt prompt;
        // Scripts the answer to the single overwrite question.
        prompt.answer({yes});
        RecordingOpener opener;
        // Declining the overwrite makes the export return false; accepting makes it return true.
        QCOMPARE(run(&grid, folder.filePath(chosen)), yes);
        QCOMPARE(prompt.shown().size(), 1);
        QCOMPARE(prompt.shown().at(0).kind, Prompt::Kind::Question);
        QCOMPARE(prompt.shown().at(0).title, QString("询问"));
        QCOMPARE(prompt.shown().at(0).text, Overwrite);
        // Whatever the answer, no second file appears beside the existing one.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"old.xls"});
        if (yes) {
            const std::optional<Sheet> sheet = readBack(existing);
            QVERIFY2(sheet, qPrintable(m_readError));
            // The old content was replaced: a title row plus the two model rows.
            QCOMPARE(sheet->rows, 3);
            QCOMPARE(opener.opened, QStringList{existing});
        } else {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("an earlier export"));
            QVERIFY(opener.opened.isEmpty());
        }
    }

    // A file named like the choice but without ".xls" is not the one written: no question, left alone.
    void otherFileOfTheChosenNameStays()
    {
        QTemporaryDir folder;
        QFile other(folder.filePath("report"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("notes");
        other.close();
        CountingModel model(1);
        QTableView grid;
        grid.setModel(&model);
        ScriptedPrompt prompt;
        RecordingOpener opener;
        QVERIFY(run(&grid, folder.filePath("report")));
        QVERIFY(prompt.shown().isEmpty());
        // The five bytes of "notes" are still there, untouched.
        QCOMPARE(QFileInfo(folder.filePath("report")).size(), 5);
        QVERIFY(QFileInfo::exists(folder.filePath("report.xls")));
    }

    void cancelWritesNothing()
    {
        QTemporaryDir folder;
        CountingModel model(2);
        QTableView grid;
        grid.setModel(&model);
        ScriptedPrompt prompt;
        RecordingOpener opener;
        // An empty queued name plays a cancelled dialog; the export still returns true and shows
        // nothing.
        QVERIFY(run(&grid, QString()));
        QVERIFY(prompt.shown().isEmpty());
        QVERIFY(opener.opened.isEmpty());
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // A desk without a program for .xls files gets the workbook all the same, and is told where it is.
    void noSpreadsheetProgram()
    {
        CountingModel model(2);
        QTableView grid;
        grid.setModel(&model);
        ScriptedPrompt prompt;
        RecordingOpener opener;
        // The probe reports that no program is set for .xls files.
        opener.hasProgram = false;
        const QString file = path("kept.xls");
        QVERIFY(run(&grid, file));
        QCOMPARE(opener.probes, QStringList{file}); // asked about the saved workbook itself
        QVERIFY(opener.probeWasWorkbook);
        QVERIFY(opener.opened.isEmpty());
        // The message names the saved path in native separators.
        QCOMPARE(prompt.texts(), QStringList{SavedWithoutProgram.arg(QDir::toNativeSeparators(file))});
        const std::optional<Sheet> sheet = readBack(file);
        QVERIFY2(sheet, qPrintable(m_readError));
        // Sheet row 2 is the model's row 1; column 0 is skipped, which leaves "r1" and 1.
        QCOMPARE(cellTexts(sheet->cells.at(2)), (QStringList{"r1", "1"}));
    }

    // When not even a scratch workbook can be written, the operator is told before choosing a name.
    void nothingCanBeWritten()
    {
        CountingModel model(2);
        QTableView grid;
        grid.setModel(&model);
        ScriptedPrompt prompt;
        RecordingOpener opener;
        // A temporary folder that is a file: nothing can be made in it, not even as root.
        QFile notAFolder(path("not a folder"));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        // TMPDIR is saved here and restored right after the export, before any check, so a failing
        // check cannot leave later cases with a broken temp folder.
        const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray temp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
        // The export writes a scratch workbook in the temp folder before it shows the dialog. When
        // that fails, it shows CannotStart and returns, so the queued name is still unused.
        const bool skipped = fileDialogSkipped(&grid, path("never.xls"));
        if (hadTemp)
            qputenv("TMPDIR", temp);
        else
            qunsetenv("TMPDIR");
        QVERIFY(skipped);
        QCOMPARE(prompt.texts(), QStringList{CannotStart});
        QVERIFY(!QFileInfo::exists(path("never.xls")));
        QVERIFY(opener.probes.isEmpty());
        QVERIFY(opener.opened.isEmpty());
    }

    void savingFails()
    {
        CountingModel model(2);
        QTableView grid;
        grid.setModel(&model);
        ScriptedPrompt prompt;
        RecordingOpener opener;
        // The folder does not exist, so writing fails, the export returns false, and the one
        // message names the path.
        const QString file = path("no such folder/out.xls");
        QVERIFY(!run(&grid, file));
        QCOMPARE(prompt.shown().size(), 1);
        QVERIFY(prompt.lastText().contains(QDir::toNativeSeparators(file)));
        QVERIFY(opener.opened.isEmpty());
    }

    void savedButNotOpened()
    {
        CountingModel model(2);
        QTableView grid;
        grid.setModel(&model);
        ScriptedPrompt prompt;
        RecordingOpener opener;
        // A program is set for .xls files but fails to start; the file is kept and the export
        // still returns true.
        opener.startsProgram = false;
        QVERIFY(run(&grid, path("unopened.xls")));
        QVERIFY(QFileInfo::exists(path("unopened.xls")));
        QCOMPARE(prompt.texts(), QStringList{SavedButNotOpened.arg(QDir::toNativeSeparators(path("unopened.xls")))});
    }

    // A grid over a result larger than the model's first batch: every row is written, the grid stays put.
    void wholeResultAndTheGridStaysOnItsRow()
    {
        testdb::ScratchDatabase scratch(Engine::Sqlite);
        const QSqlDatabase db = scratch.open(QStringLiteral("export"));
        {
            // The 300 inserts go into a single transaction and are committed together.
            Transaction transaction(db);
            for (int i = 0; i < 300; ++i)
                QVERIFY(execute(db, QStringLiteral("insert into zf_cwb(bz,je) values(:bz,:je)"),
                                {{"bz", QStringLiteral("第%1行").arg(i + 1)}, {"je", i}}));
            QVERIFY(transaction.commit());
        }
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("select bz, je from zf_cwb order by iid"), db);
        // Confirms that 300 rows exceed what QSqlQueryModel fetches at first, so the export has to
        // fetch the rest itself.
        QVERIFY(model.canFetchMore());
        DataGrid grid;
        grid.bind(&model, {{"bz", "说明"}, {"je", "金额"}});
        // Row 120 lies within the first batch; the checks below require that the export restore
        // the current row, the selection and updates.
        grid.setCurrentRow(120);
        RecordingOpener opener;
        QVERIFY(run(&grid, path("whole.xls")));
        QCOMPARE(grid.currentRow(), 120);
        QVERIFY(grid.selectionModel()->isRowSelected(120, QModelIndex()));
        QVERIFY(grid.updatesEnabled());
        const std::optional<Sheet> sheet = readBack(path("whole.xls"));
        QVERIFY2(sheet, qPrintable(m_readError));
        // All 300 rows plus the title row.
        QCOMPARE(sheet->rows, 301);
        QCOMPARE(cellTexts(sheet->cells.constLast()), (QStringList{"第300行", "299"}));
    }

    void rowLimit_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("dataRows"); // -1: nothing written
        // 65535 data rows plus the title row fill the 65536 sheet rows exactly, so nothing is
        // asked.
        QTest::newRow("65535 rows") << 65535 << false << false << 65535;
        QTest::newRow("65536 rows, yes") << 65536 << true << true << 65535;
        QTest::newRow("70000 rows, yes") << 70000 << true << true << 65535;
        // Declining the question writes nothing, and the export returns false.
        QTest::newRow("65536 rows, no") << 65536 << true << false << -1;
    }

    void rowLimit()
    {
        QFETCH(int, rows);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        QFETCH(int, dataRows);
        CountingModel model(rows);
        QTableView grid;
        grid.setModel(&model);
        ScriptedPrompt prompt;
        prompt.answer({yes});
        RecordingOpener opener;
        const QString file = path(QStringLiteral("limit-%1-%2.xls").arg(rows).arg(yes));
        // The name is queued directly rather than through run, so the declined case can check that
        // it was never used.
        FileChooser::setNextFileName(file);
        QCOMPARE(ExportGridToExcel(&grid), dataRows >= 0);
        if (asked) {
            QCOMPARE(prompt.shown().size(), 1);
            QCOMPARE(prompt.shown().at(0).title, QString("询问"));
            QCOMPARE(prompt.shown().at(0).text, TooLarge);
        } else {
            QVERIFY(prompt.shown().isEmpty());
        }
        if (dataRows < 0) {
            // Stopped before anything else: no probe, no file dialog, no file.
            QVERIFY(opener.probes.isEmpty());
            QVERIFY(FileChooser::hasNextFileName());
            // Drops the unused name so that it cannot answer a later dialog.
            FileChooser::saveFileName(nullptr, QString(), QString());
            QVERIFY(!QFileInfo::exists(file));
            return;
        }
        const std::optional<Sheet> sheet = readBack(file);
        QVERIFY2(sheet, qPrintable(m_readError));
        QCOMPARE(sheet->rows, dataRows + 1);
        // Column 0, "序号", is skipped, which leaves two columns.
        QCOMPARE(cellTexts(sheet->cells.at(0)), (QStringList{"名称", "数量"}));
        QCOMPARE(cellTexts(sheet->cells.at(1)), (QStringList{"r0", "0"}));
        QCOMPARE(sheet->cells.at(1).at(1).type, 2);
        const QList<SheetCell> &last = sheet->cells.constLast();
        // The last data row has index dataRows - 1; for 65535 rows that is "r65534", with 65534
        // beside it.
        QCOMPARE(last.at(0).value.toString(), QStringLiteral("r%1").arg(dataRows - 1));
        QCOMPARE(last.at(1).value.toInt(), dataRows - 1);
    }
};

LANTING_TEST(TestGridExport)
#include "tst_gridexport.moc"
