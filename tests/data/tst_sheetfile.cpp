/*
 * Tests readSheetFile and SheetColumns on files made in a temporary folder: workbooks from
 * XlsWorkbook, a workbook written by xlwt through a python3 process, CSV bytes in several
 * encodings and line-end styles, and files that must be refused. A table's titles and rows are
 * flattened to lines joined by "|", so each case compares one QStringList. Refusals compare the
 * whole message, with the file's native path filled in. The columns test checks how titles are
 * matched to fields, in any order, after trimming, and with duplicates refused. m_dir lives as
 * long as the test object, so data rows write into one folder and reuse file names.
 */
#include "common/testregistry.h"
#include "data/sheetfile.h"
#include "data/xlsworkbook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

// Reads workbooks written by the program's own writer and by another program (xlwt, package python3-xlwt),
// and comma-separated files in the encodings offices have.
class TestSheetFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every file lands inside m_dir, which is removed with the test object. initTestCase fails the
    // run if the folder could not be made.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // The titles, then every row, each as its cells joined by "|".
    static QStringList linesOf(const SheetTable &table)
    {
        // A table with neither titles nor rows gives no lines, so an empty file compares equal to
        // an empty list instead of one empty title line.
        if (table.titles.isEmpty() && table.rows.isEmpty())
            return {};
        // The titles always form the first line, even when they are empty and rows exist.
        QStringList lines{table.titles.join(u'|')};
        for (const QStringList &row : table.rows)
            lines << row.join(u'|');
        return lines;
    }

    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // Succeeds only if every byte was written. An empty array writes 0 bytes, which equals its
        // size, so empty files can be made too.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static bool saveWorkbook(const XlsWorkbook &workbook, const QString &path)
    {
        QString error;
        const bool saved = workbook.save(path, &error);
        if (!saved)
            qWarning("%s", qPrintable(error));
        return saved;
    }

    static std::optional<SheetTable> read(const QString &path)
    {
        QString error;
        std::optional<SheetTable> table = readSheetFile(path, &error);
        // The reason goes to the log, so a failing QVERIFY(table) shows why the file was not read.
        if (!table)
            qWarning("%s", qPrintable(error));
        return table;
    }

    // Writes a workbook of rooms the way another program does: xlwt stores numbers as RK or NUMBER records,
    // texts in the shared string table, dates as numbers with a date format, empty formatted cells as BLANK
    // records (the last row holds only such a cell), and a second sheet.
    static QString writeForeignWorkbook(const QString &path)
    {
        // Row 3 is left empty and cell (6, 3) is an empty string with a date format. The expected
        // table ends at row 4, so a trailing row holding only a blank formatted cell counts as
        // empty.
        static const char script[] = R"(
import datetime, sys, xlwt
book = xlwt.Workbook(encoding='utf-8')
rooms = book.add_sheet('房间信息')
book.add_sheet('第二页').write(0, 0, '不读')
date = xlwt.easyxf(num_format_str='YYYY-MM-DD')
stamp = xlwt.easyxf(num_format_str='YYYY-MM-DD HH:MM:SS')
clock = xlwt.easyxf(num_format_str='HH:MM:SS')
rows = [
    ['房间编号', '房间名称', '月租价格', '房间面积', '合同开始日期', '合同到期日期', '备注说明'],
    [101, '一楼东', 1500.5, 0.1, datetime.date(2024, 3, 5), datetime.datetime(2025, 3, 4), '电话13900000000'],
    ['007', '二楼', 13900000000, 100000.0, datetime.datetime(2024, 3, 5, 8, 30), datetime.time(8, 30), True],
    [],
    [-536870913, ' 三楼 ', 0.0001],
]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        style = {datetime.date: date, datetime.datetime: stamp, datetime.time: clock}.get(type(value))
        rooms.write(r, c, value, style) if style else rooms.write(r, c, value)
rooms.write(6, 3, '', date)
book.save(sys.argv[1])
)";
        QProcess python;
        // Runs python3 from a fixed path, with the script and the target path passed as
        // sys.argv[1].
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
        // Waits up to 60 seconds. A missing interpreter, a crash or a nonzero exit, such as when
        // xlwt is not installed, yields a message, while an empty string means success.
        if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            return QStringLiteral("xlwt could not write %1 (package python3-xlwt): %2 %3")
                .arg(path, python.errorString(), QString::fromUtf8(python.readAllStandardError()));
        return {};
    }

    // A workbook of our own writer whose CODEPAGE record, the first after the globals' BOF, is turned into
    // a FILEPASS record: that is how a workbook says that it is encrypted with a password.
    static bool writePasswordWorkbook(const QString &path)
    {
        XlsWorkbook workbook;
        // One text cell is enough, since only a record in the globals stream is changed.
        if (!workbook.setText(0, 0, u"房间编号") || !saveWorkbook(workbook, path))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return false;
        QByteArray bytes = file.readAll();
        static const QByteArray globalsBof("\x09\x08\x10\x00\x00\x06\x05\x00", 8);
        // The record type is read 20 bytes past the start of the BOF bytes. If indexOf finds
        // nothing it returns -1, giving 19, which the record < 20 check catches.
        const qsizetype record = bytes.indexOf(globalsBof) + 20;
        constexpr std::uint16_t codepage = 0x0042, filePass = 0x002F;
        // Anything but a codepage record at that spot fails the helper, so a change in the
        // writer's layout fails the test instead of overwriting some other record.
        if (record < 20 || qFromLittleEndian<std::uint16_t>(bytes.constData() + record) != codepage)
            return false;
        // Only the two type bytes change; the record's length and body stay as written.
        qToLittleEndian(filePass, bytes.data() + record);
        // The file is rewritten from the start with the same size, so no stale bytes remain after
        // it.
        return file.seek(0) && file.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cellsOfOwnWorkbook_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("integer") << "101"
                                 << "101";
        // Trailing zero cents are dropped on reading: 1500.00 reads back as 1500.
        QTest::newRow("amount with cents") << "1500.00"
                                           << "1500";
        QTest::newRow("fraction") << "12.34"
                                  << "12.34";
        QTest::newRow("negative") << "-3.5"
                                  << "-3.5";
        QTest::newRow("tenth") << "0.1"
                               << "0.1";
        QTest::newRow("mobile number") << "13900000000"
                                       << "13900000000";
        QTest::newRow("round hundred thousand") << "100000"
                                                << "100000";
        QTest::newRow("round billion") << "1000000000"
                                       << "1000000000";
        QTest::newRow("small fraction") << "0.0001"
                                        << "0.0001";
        QTest::newRow("15 digits") << "123456789012345"
                                   << "123456789012345";
        // The leading zeros survive: 007 must not come back as 7.
        QTest::newRow("leading zeros") << "007"
                                       << "007";
        // Eighteen digits are more than a double holds exactly, yet the text must come back
        // unchanged.
        QTest::newRow("identity number") << "110101199003077777"
                                         << "110101199003077777";
        QTest::newRow("date") << "2024-03-05"
                              << "2024-03-05";
        // Spaces at both ends are kept, not trimmed.
        QTest::newRow("blanks kept") << " 三楼 A-1 "
                                     << " 三楼 A-1 ";
        QTest::newRow("empty") << ""
                               << "";
    }

    // What the grid export writes comes back as the operator typed it, numbers included.
    void cellsOfOwnWorkbook()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        XlsWorkbook workbook;
        // A neighbour in column 1 of both rows keeps the cell under test in place, even when it is
        // empty, and shows that no cell shifts.
        QVERIFY(workbook.setText(0, 0, u"值"));
        QVERIFY(workbook.setText(0, 1, u"旁边"));
        QVERIFY(workbook.setCell(1, 0, written));
        QVERIFY(workbook.setText(1, 1, u"旁边"));
        const QString path = filePath(QStringLiteral("单元格.xls"));
        QVERIFY(saveWorkbook(workbook, path));
        const auto table = this->read(path);
        QVERIFY(table);
        QCOMPARE(linesOf(*table), (QStringList{QStringLiteral("值|旁边"), read + QStringLiteral("|旁边")}));
    }

    // Gaps stay in place, short rows are padded, a row wider than the titles widens them, and rows emptied
    // at the end are gone.
    void layoutOfOwnWorkbook()
    {
        XlsWorkbook workbook;
        QVERIFY(workbook.setSheetName(QStringLiteral("房间信息")));
        // Row 2 gets nothing, row 3 only column 1, and row 4 reaches column 3, past the three
        // titles. Row 6 is set and then cleared.
        for (const auto &[row, column, text] : std::initializer_list<std::tuple<int, int, QString>>{
                 {0, 0, QStringLiteral("房间编号")},
                 {0, 1, QStringLiteral("房间名称")},
                 {0, 2, QStringLiteral("月租价格")},
                 {1, 0, QStringLiteral("101")},
                 {1, 1, QStringLiteral("一楼东")},
                 {1, 2, QStringLiteral("1500.5")},
                 {3, 1, QStringLiteral("只有名称")},
                 {4, 0, QStringLiteral("102")},
                 {4, 3, QStringLiteral("标题之外")},
                 {6, 0, QStringLiteral("后来清空")},
                 {6, 0, QString()},
             })
            QVERIFY(workbook.setCell(row, column, text));
        const QString path = filePath(QStringLiteral("布局.XLS"));
        QVERIFY(saveWorkbook(workbook, path));
        const auto table = read(path);
        QVERIFY(table);
        // Row 4's fourth cell widens every line to four cells. Row 2 becomes three separators, and
        // rows 5 and 6, left empty, are gone.
        QCOMPARE(linesOf(*table), (QStringList{
                                      QStringLiteral("房间编号|房间名称|月租价格|"),
                                      QStringLiteral("101|一楼东|1500.5|"),
                                      QStringLiteral("|||"),
                                      QStringLiteral("|只有名称||"),
                                      QStringLiteral("102|||标题之外"),
                                  }));
        // Row index 3 of rows (the 102 row) is sheet row 5: one for the title line and one for
        // counting from 1.
        QCOMPARE(SheetTable::sheetRowNumber(3), 5);
    }

    // The first sheet of a workbook another program wrote: every kind of cell it stores, dates included.
    void workbookOfAnotherProgram()
    {
        const QString path = filePath(QStringLiteral("其他程序.xls"));
        const QString failure = writeForeignWorkbook(path);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const auto table = read(path);
        QVERIFY(table);
        // Values come back as written: 1500.5 and 0.1 exactly, the float 100000.0 as 100000, a
        // date format as a date, a date-time format with its time, a time alone, and True as 1.
        // Short rows are padded to seven cells.
        QCOMPARE(linesOf(*table),
                 (QStringList{
                     QStringLiteral("房间编号|房间名称|月租价格|房间面积|合同开始日期|合同到期日期|备注说明"),
                     QStringLiteral("101|一楼东|1500.5|0.1|2024-03-05|2025-03-04|电话13900000000"),
                     QStringLiteral("007|二楼|13900000000|100000|2024-03-05 08:30:00|08:30:00|1"),
                     QStringLiteral("||||||"),
                     QStringLiteral("-536870913| 三楼 |0.0001||||"),
                 }));
    }

    void csv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QStringList rooms{QStringLiteral("房间编号|房间名称"), QStringLiteral("101|一楼东")};
        QTest::newRow("UTF-8 with BOM, CRLF")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("房间编号,房间名称\r\n101,一楼东\r\n").toUtf8() << rooms;
        QTest::newRow("UTF-8 without BOM, LF") << QStringLiteral("房间编号,房间名称\n101,一楼东\n").toUtf8() << rooms;
        // iconv -f UTF-8 -t GBK of the rows above.
        QTest::newRow("GBK") << QByteArray("\xB7\xBF\xBC\xE4\xB1\xE0\xBA\xC5,\xB7\xBF\xBC\xE4\xC3\xFB\xB3\xC6\n"
                                           "101,\xD2\xBB\xC2\xA5\xB6\xAB\n")
                             << rooms;
        QTest::newRow("old Mac line ends") << QByteArray("a,b\r1,2\r") << QStringList{"a|b", "1|2"};
        QTest::newRow("no line break at the end") << QByteArray("a,b\n1,2") << QStringList{"a|b", "1|2"};
        // A doubled quote inside a quoted field reads as one quote, and an empty quoted field
        // gives an empty cell.
        QTest::newRow("quoted commas and quotes") << QStringLiteral("a,b,c\n\"1,5\",\"说\"\"好\"\"\",\"\"\n").toUtf8()
                                                  << QStringList{"a|b|c", QStringLiteral("1,5|说\"好\"|")};
        // Line breaks inside quotes stay in the cell, and a CRLF inside a field reads back as LF.
        QTest::newRow("quoted line breaks")
            << QStringLiteral("a,b\r\n\"第一行\r\n第二行\n第三行\",x\r\n2,y\r\n").toUtf8()
            << QStringList{"a|b", QStringLiteral("第一行\n第二行\n第三行|x"), "2|y"};
        // A quote that does not open a field is plain text, and spaces around fields are kept.
        QTest::newRow("quotes inside unquoted text, blanks kept")
            << QStringLiteral("a,b\n5\"寸, x \n").toUtf8() << QStringList{"a|b", QStringLiteral("5\"寸| x ")};
        // The empty line between rows stays as an empty row. The trailing ",", blank line and CRLF
        // line each hold nothing, so all three are dropped.
        QTest::newRow("empty rows inside kept, at the end dropped")
            << QByteArray("a,b\n1,2\n\n3,4\n,\n\r\n") << QStringList{"a|b", "1|2", "|", "3|4"};
        QTest::newRow("short rows padded, long rows widen the titles")
            << QByteArray("a,b,c\n1\n1,2,3,4\n") << QStringList{"a|b|c|", "1|||", "1|2|3|4"};
        // Empty input and input with only a BOM and line breaks both give a table with nothing in
        // it, so no lines.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("only a BOM and line breaks") << QByteArray("\xEF\xBB\xBF\r\n\r\n") << QStringList{};
    }

    void csv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        // Every data row reuses this name. Opening WriteOnly truncates, so no bytes from an
        // earlier row remain.
        const QString path = filePath(QStringLiteral("导入.csv"));
        QVERIFY(writeFile(path, bytes));
        const auto table = read(path);
        QVERIFY(table);
        QCOMPARE(linesOf(*table), lines);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // %1 is the file's path
        QTest::newRow("missing") << "没有.xls"
                                 << "none"
                                 << "文件“%1”不存在。";
        QTest::newRow("folder") << "目录.csv"
                                << "folder"
                                << "“%1”不是文件。";
        // A text file and an empty file both named .xls get the same message.
        const QString notAWorkbook =
            QStringLiteral("文件“%1”不是Excel 97-2003工作簿（.xls），请在表格软件中另存为.xls或.csv文件后再导入。");
        QTest::newRow("text named .xls") << "名单.xls"
                                         << "text" << notAWorkbook;
        QTest::newRow("empty .xls") << "空.xls"
                                    << "empty" << notAWorkbook;
        QTest::newRow("password") << "加密.xls"
                                  << "password"
                                  << "工作簿“%1”设有密码保护，无法读取。请在表格软件中取消密码后再导入。";
        // Same bytes as the text .xls case but a different message, so the .xlsx name alone
        // decides this refusal.
        QTest::newRow("xlsx") << "房间.xlsx"
                              << "text"
                              << "不能导入文件“%1”：只能导入Excel 97-2003工作簿（.xls）或CSV文件（.csv）。";
        QTest::newRow("quote left open") << "引号.csv"
                                         << "open quote"
                                         << "文件“%1”第3行的引号没有闭合，无法读取。";
        const QString mixed = QStringLiteral("文件“%1”是UTF-8编码，但第%2行不是有效的UTF-8文本（可能是从GBK编码的文件中"
                                             "复制来的），无法读取。请把这些行改为UTF-8编码，或把整个文件另存为同一种"
                                             "编码后再导入。");
        // arg("%1", "3") fills only the line number and leaves %1 for the path, which refusals()
        // fills in.
        QTest::newRow("one GBK row in UTF-8") << "混合.csv"
                                              << "one GBK row" << mixed.arg("%1", "3");
        // After a BOM the file is taken as UTF-8, and both GBK lines, 2 and 4, are named together.
        QTest::newRow("GBK rows after a BOM") << "混合BOM.csv"
                                              << "GBK rows after BOM" << mixed.arg("%1", "2、4");
    }

    // Files that cannot be read give a message naming the file, never a table.
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString path = filePath(name);
        // A folder under the file's name, so the path exists but is not a file.
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(m_dir.path()).mkpath(name));
        else if (kind == QLatin1String("text"))
            QVERIFY(writeFile(path, "房间编号,房间名称\n101,一楼东\n"));
        else if (kind == QLatin1String("empty"))
            QVERIFY(writeFile(path, {}));
        else if (kind == QLatin1String("password"))
            QVERIFY(writePasswordWorkbook(path));
        else if (kind == QLatin1String("open quote"))
            QVERIFY(writeFile(path, "a,b\n1,2\n\"3,4\n5,6\n"));
        // "101,一楼东" in GBK between rows in UTF-8.
        else if (kind == QLatin1String("one GBK row"))
            QVERIFY(writeFile(path, QStringLiteral("房间编号,房间名称\n100,大堂\n").toUtf8() +
                                        QByteArray("101,\xD2\xBB\xC2\xA5\xB6\xAB\n") +
                                        QStringLiteral("102,一楼西\n").toUtf8()));
        else if (kind == QLatin1String("GBK rows after BOM"))
            QVERIFY(writeFile(path, QByteArray("\xEF\xBB\xBF") + QStringLiteral("房间编号,房间名称\n").toUtf8() +
                                        QByteArray("101,\xD2\xBB\xC2\xA5\xB6\xAB\n") +
                                        QStringLiteral("102,一楼西\n").toUtf8() +
                                        QByteArray("103,\xD2\xBB\xC2\xA5\xB6\xAB\n")));
        QString error;
        QVERIFY(!readSheetFile(path, &error));
        // The message shows the path with native separators, so the expected text is built the
        // same way.
        QCOMPARE(error, message.arg(QDir::toNativeSeparators(path)));
    }

    void columns_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("found"); // key=column for each field, -1 where the sheet lacks it
        QTest::addColumn<QString>("error");
        // The 序号 column is not a field and is ignored. The price title is absent and optional, so
        // yzjg is -1.
        QTest::newRow("any order, other columns ignored")
            << QStringList{"备注说明", "房间名称", "序号", "房间编号"} << "fjbh=3 fjmc=1 yzjg=-1 bzsm=0"
            << "";
        // Titles are trimmed before matching, tabs included.
        QTest::newRow("blanks around titles")
            << QStringList{" 房间编号 ", "房间名称\t", "月租价格"} << "fjbh=0 fjmc=1 yzjg=2 bzsm=-1"
            << "";
        QTest::newRow("a required title missing") << QStringList{"房间编号", "月租价格"} << ""
                                                  << "表中缺少必需的列：“房间名称”。第一行应为列标题。";
        // With no titles, both required fields are named, in field order.
        QTest::newRow("no titles") << QStringList{} << ""
                                   << "表中缺少必需的列：“房间编号”、“房间名称”。第一行应为列标题。";
        // Trimming happens before duplicates are counted, so the third title, with its trailing
        // space, clashes with the first.
        QTest::newRow("a title twice") << QStringList{"房间编号", "房间名称", "房间编号 "} << ""
                                       << "表中有不止一列的标题是“房间编号”，无法确定使用哪一列。";
    }

    void columns()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, found);
        QFETCH(QString, error);
        // The third member marks the first two fields as required and the last two as optional.
        const QList<SheetField> fields{{QStringLiteral("房间编号"), QStringLiteral("fjbh"), true},
                                       {QStringLiteral("房间名称"), QStringLiteral("fjmc"), true},
                                       {QStringLiteral("月租价格"), QStringLiteral("yzjg"), false},
                                       {QStringLiteral("备注说明"), QStringLiteral("bzsm"), false}};
        QString message;
        const std::optional<SheetColumns> columns = SheetColumns::match(titles, fields, &message);
        QCOMPARE(message, error);
        // Any message means no columns, and no message means columns were found.
        QCOMPARE(columns.has_value(), error.isEmpty());
        if (!columns)
            return;
        QStringList places;
        for (const SheetField &field : fields)
            places << field.key + u'=' + QString::number(columns->column(field.key));
        QCOMPARE(places.join(u' '), found);
        // Both successful rows put fjmc in column 1, so value picks the second cell of the row.
        const QStringList row{QStringLiteral("甲"), QStringLiteral("乙")};
        QCOMPARE(columns->value(row, QStringLiteral("fjmc")), QStringLiteral("乙"));
    }
};

LANTING_TEST(TestSheetFile)
#include "tst_sheetfile.moc"
