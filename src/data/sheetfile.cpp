/*
 * Turns the first worksheet of an .xls or .csv file into a SheetTable of cell texts, and maps a
 * sheet's title row to an import's fields. readSheetFile picks the reader by extension. The .xls
 * path opens the workbook through FreeXL and converts each cell by its type. The .csv path decodes
 * the bytes as UTF-8 or GBK and splits them with CsvParser. Both readers end in tableFromRows,
 * which trims and squares the rows and takes the first as titles; every failure returns nothing
 * and leaves a message in error through fail. SheetColumns::match then finds each field's column
 * by its title.
 */
#include "data/sheetfile.h"

#include "data/gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QTextCodec>
#include <algorithm>
#include <cmath>
#include <freexl.h>
#include <utility>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SheetFile", text);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Returns std::nullopt so that a reader can simply return fail(...) from a function giving a
// std::optional of any type. error may be null, and then only the empty result reports the
// failure.
std::nullopt_t fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

bool isEmptyRow(const QStringList &row)
{
    return std::all_of(row.cbegin(), row.cend(), [](const QString &cell) { return cell.isEmpty(); });
}

// Trailing empty rows are dropped first, so they neither widen the table nor stay as data rows.
// Empty rows in between are kept, so that an index still maps to sheetRowNumber. Every row, the
// title row included, is then padded to the widest: with a 2-cell title row and a 3-cell data row,
// both end with 3 cells and the third title is "". No rows at all gives a table with no titles and
// no rows.
SheetTable tableFromRows(QList<QStringList> rows)
{
    while (!rows.isEmpty() && isEmptyRow(rows.constLast()))
        rows.removeLast();
    SheetTable table;
    if (rows.isEmpty())
        return table;
    qsizetype width = 0;
    for (const QStringList &row : std::as_const(rows))
        width = std::max(width, row.size());
    for (QStringList &row : rows) {
        while (row.size() < width)
            row.append(QString());
    }
    table.titles = rows.takeFirst();
    table.rows = std::move(rows);
    return table;
}

// ---- .xls -------------------------------------------------------------------------------------------------

class FreeXlWorkbook
{
public:
    FreeXlWorkbook() = default;
    FreeXlWorkbook(const FreeXlWorkbook &) = delete;
    FreeXlWorkbook &operator=(const FreeXlWorkbook &) = delete;
    // Owns the FreeXL handle. Closing it in the destructor releases the workbook on every return
    // path of readXls, and deleting the copy operations means the handle is closed only once.
    ~FreeXlWorkbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }

    // freexl_open takes a byte path, so the path goes through QFile::encodeName, the local
    // file-name encoding. The FreeXL status is returned unchanged for openFailure.
    int open(const QString &path) { return freexl_open(QFile::encodeName(path).constData(), &m_handle); }
    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

// Plain decimal notation keeps room numbers and amounts such as 100000 as the operator typed them; an
// exponent only where the digits would run far from the decimal point.
QString numberText(double value)
{
    const double magnitude = std::abs(value);
    // Zero, and magnitudes from 1e-7 up to below 1e21, print in 'f' with the shortest digits that
    // read back as the same double: 100000.0 gives "100000" and 1500.5 gives "1500.5". Outside
    // that range 'g' is used, so 1e21 gets an exponent form instead of twenty-two digits.
    const bool plain = magnitude == 0 || (magnitude >= 1e-7 && magnitude < 1e21);
    return QString::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
}

QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(cell.value.double_value);
    case FREEXL_CELL_DATETIME: {
        const QString text = QString::fromUtf8(cell.value.text_value);
        // A date-time at midnight keeps only its first ten characters, the yyyy-MM-dd part; any
        // other time of day stays in the text.
        return text.endsWith(QLatin1String(" 00:00:00")) ? text.left(10) : text;
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value);
    // Any other cell type, an empty cell among them, reads as "".
    default:
        return {};
    }
}

// These statuses mean the file is not a compound-document workbook at all, as opposed to a damaged
// one. openFailure uses this to tell the operator to save the file again as .xls or .csv.
bool isNotAWorkbook(int status)
{
    switch (status) {
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return true;
    default:
        return false;
    }
}

// Chooses the message by status. Any status not singled out falls through to the last message,
// which shows the FreeXL code.
QString openFailure(const QString &path, int status)
{
    if (isNotAWorkbook(status))
        return tr("文件“%1”不是Excel 97-2003工作簿（.xls），请在表格软件中另存为.xls或.csv文件后再导入。")
            .arg(shownPath(path));
    if (status == FREEXL_FILE_NOT_FOUND)
        return tr("无法打开文件“%1”。").arg(shownPath(path));
    if (status == FREEXL_INSUFFICIENT_MEMORY)
        return tr("工作簿“%1”太大，内存不足，无法读取。").arg(shownPath(path));
    return tr("工作簿“%1”已损坏或格式不受支持，无法读取（错误代码%2）。").arg(shownPath(path)).arg(status);
}

std::optional<SheetTable> readXls(const QString &path, QString *error)
{
    FreeXlWorkbook workbook;
    const int opened = workbook.open(path);
    if (opened != FREEXL_OK)
        return fail(error, openFailure(path, opened));
    const void *handle = workbook.handle();

    // A workbook that the library reports as password-protected is refused before any sheet is
    // read.
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        return fail(error,
                    tr("工作簿“%1”设有密码保护，无法读取。请在表格软件中取消密码后再导入。").arg(shownPath(path)));
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return fail(error, tr("工作簿“%1”中没有工作表。").arg(shownPath(path)));

    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    // Only the sheet at index 0 is selected and read, and its dimensions bound the loops below.
    int status = freexl_select_active_worksheet(handle, 0);
    if (status == FREEXL_OK)
        status = freexl_worksheet_dimensions(handle, &rowCount, &columnCount);
    if (status != FREEXL_OK)
        return fail(error, openFailure(path, status));

    QList<QStringList> rows;
    rows.reserve(rowCount);
    for (unsigned int row = 0; row < rowCount; ++row) {
        QStringList cells;
        cells.reserve(columnCount);
        for (unsigned short column = 0; column < columnCount; ++column) {
            FreeXL_CellValue cell;
            status = freexl_get_cell_value(handle, row, column, &cell);
            // A single unreadable cell fails the whole read. The message counts the row and column
            // from 1, as a spreadsheet shows them.
            if (status != FREEXL_OK)
                return fail(error, tr("无法读取工作簿“%1”第%2行第%3列的单元格（错误代码%4）。")
                                       .arg(shownPath(path))
                                       .arg(row + 1)
                                       .arg(column + 1)
                                       .arg(status));
            cells.append(cellText(cell));
        }
        rows.append(std::move(cells));
    }
    return tableFromRows(std::move(rows));
}

// ---- .csv -------------------------------------------------------------------------------------------------

bool isUtf8(QByteArrayView bytes)
{
    // Stateless decoding of the whole view at once, so hasError() reports any malformed sequence,
    // including one cut off at the end. Empty input counts as valid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// The lines (from 1) that are not valid UTF-8 in a file whose first line beyond ASCII is: a sheet saved as UTF-8
// with rows pasted in from a GBK file. None when the file is wholly one or the other.
QList<int> linesNotUtf8(const QByteArray &bytes, bool declaredUtf8)
{
    // Splitting on '\n' cannot cut a UTF-8 character, because every byte of a multi-byte sequence
    // is 0x80 or above; a '\r' left at a line's end is ASCII. Pure ASCII lines say nothing about
    // the encoding and are skipped.
    const QList<QByteArray> lines = bytes.split('\n');
    QList<int> bad;
    bool utf8 = declaredUtf8;
    bool decided = declaredUtf8;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (isAscii(line))
            continue;
        const bool valid = isUtf8(line);
        if (!decided) {
            decided = true;
            utf8 = valid;
        }
        if (utf8 && !valid)
            bad << i + 1;
    }
    return bad;
}

// UTF-8 when the file says so with a byte order mark or when its bytes are valid UTF-8 (plain ASCII is
// both), else GBK, what spreadsheet programs on Chinese Windows write. Nothing when the file is UTF-8 with lines
// that are not, which badLines then names.
std::optional<QString> decodeCsv(const QByteArray &bytes, QList<int> *badLines)
{
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    // The BOM is stripped before decoding, so that it never reaches the first title cell.
    const bool declared = bytes.startsWith(utf8Bom);
    const QByteArray body = declared ? bytes.sliced(utf8Bom.size()) : bytes;
    if (isUtf8(body))
        return QString::fromUtf8(body);
    *badLines = linesNotUtf8(body, declared);
    if (!badLines->isEmpty())
        return std::nullopt;
    return gbkCodec()->toUnicode(body);
}

// Records of RFC 4180: fields separated by commas, records by CRLF, LF or CR; a field in double quotes
// may hold commas, line breaks (kept as LF) and doubled quotes. Quotes inside an unquoted field, and text
// after a closing quote, are taken as they stand.
class CsvParser
{
public:
    explicit CsvParser(QStringView text) : m_text(text) {}

    // Nothing when a quoted field is still open at the end; unclosedRecord() then names its record (1-based).
    std::optional<QList<QStringList>> parse()
    {
        while (m_pos < m_text.size()) {
            // Reads one character at a time. The handlers may also consume the following character
            // (the second of a doubled quote, the LF of a CRLF) by advancing m_pos.
            const QChar c = m_text[m_pos++];
            if (m_quoted)
                takeQuoted(c);
            else
                takeUnquoted(c);
        }
        if (m_quoted)
            return std::nullopt;
        // A text ending in a line break leaves nothing started, so no extra empty record is added.
        // A last line without a break, or one ending in a comma, is flushed here.
        if (m_fieldStarted || !m_record.isEmpty())
            endRecord();
        return std::move(m_records);
    }

    // The number of records completed before the open quote, plus one: the record in which the
    // quote opened.
    int unclosedRecord() const { return int(m_records.size()) + 1; }

private:
    bool next(QChar c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }

    void takeQuoted(QChar c)
    {
        if (c == u'"') {
            // Inside quotes, two quotes make one literal quote and a single quote ends the quoted
            // part. The field stays started, so what follows up to the comma is appended as plain
            // text: "a"b reads as ab.
            if (next(u'"')) {
                m_field += u'"';
                ++m_pos;
            } else {
                m_quoted = false;
            }
        } else if (c == u'\r' && next(u'\n')) {
            m_field += u'\n';
            ++m_pos;
        } else {
            m_field += c;
        }
    }

    void takeUnquoted(QChar c)
    {
        // A quote opens quoting only as the field's first character. A later quote in an unquoted
        // field is ordinary text, so a"b stays a"b.
        if (c == u'"' && !m_fieldStarted) {
            m_quoted = true;
            m_fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // A CRLF counts as one break. A blank line still ends a record holding a single empty
            // field, which tableFromRows and the imports treat as an empty row.
            if (c == u'\r' && next(u'\n'))
                ++m_pos;
            endRecord();
        } else {
            m_field += c;
            m_fieldStarted = true;
        }
    }

    void endField()
    {
        // std::exchange moves the text out and leaves the member empty for the next field.
        m_record.append(std::exchange(m_field, QString()));
        m_fieldStarted = false;
    }

    void endRecord()
    {
        endField();
        m_records.append(std::exchange(m_record, QStringList()));
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    bool m_quoted = false;
    bool m_fieldStarted = false;
    QString m_field;
    QStringList m_record;
    QList<QStringList> m_records;
};

std::optional<SheetTable> readCsv(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, tr("无法打开文件“%1”：%2").arg(shownPath(path), file.errorString()));
    QList<int> badLines;
    // The whole file is read into memory and decoded before parsing, so the parser works on
    // characters, not bytes.
    const std::optional<QString> text = decodeCsv(file.readAll(), &badLines);
    if (!text) {
        // Every bad line goes into the one message, so the operator can repair them all before
        // trying again.
        QStringList lines;
        for (const int line : std::as_const(badLines))
            lines << QString::number(line);
        return fail(error, tr("文件“%1”是UTF-8编码，但第%2行不是有效的UTF-8文本（可能是从GBK编码的文件中复制来的），"
                              "无法读取。请把这些行改为UTF-8编码，或把整个文件另存为同一种编码后再导入。")
                               .arg(shownPath(path), lines.join(tr("、"))));
    }
    CsvParser parser(*text);
    std::optional<QList<QStringList>> records = parser.parse();
    if (!records)
        return fail(error,
                    tr("文件“%1”第%2行的引号没有闭合，无法读取。").arg(shownPath(path)).arg(parser.unclosedRecord()));
    return tableFromRows(std::move(*records));
}

} // namespace

std::optional<SheetTable> readSheetFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // Existence and file type are checked here, so the operator gets a specific message rather
    // than a reader's open failure.
    if (!info.exists())
        return fail(error, tr("文件“%1”不存在。").arg(shownPath(path)));
    if (!info.isFile())
        return fail(error, tr("“%1”不是文件。").arg(shownPath(path)));
    // Only the last suffix counts, compared in lower case: "rooms.XLS" reads as .xls, while
    // "a.xls.txt" is refused.
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return readXls(path, error);
    if (suffix == QLatin1String("csv"))
        return readCsv(path, error);
    return fail(error,
                tr("不能导入文件“%1”：只能导入Excel 97-2003工作簿（.xls）或CSV文件（.csv）。").arg(shownPath(path)));
}

// ---- column titles ----------------------------------------------------------------------------------------

std::optional<SheetColumns> SheetColumns::match(const QStringList &titles, const QList<SheetField> &fields,
                                                QString *error)
{
    SheetColumns columns;
    QStringList missing;
    for (const SheetField &field : fields) {
        const QString title = field.title.trimmed();
        // Every column is scanned for each field, so a title that heads two columns is refused
        // instead of the first one being taken. Titles are compared trimmed on both sides.
        for (int column = 0; column < titles.size(); ++column) {
            if (titles.at(column).trimmed() != title)
                continue;
            if (columns.has(field.key))
                return fail(error, tr("表中有不止一列的标题是“%1”，无法确定使用哪一列。").arg(title));
            columns.m_columns.insert(field.key, column);
        }
        // Missing required titles are gathered for all fields before failing, so the message names
        // each one. An optional field that is absent gets no entry and reads as column -1.
        if (field.required && !columns.has(field.key))
            missing << tr("“%1”").arg(title);
    }
    if (!missing.isEmpty())
        return fail(error, tr("表中缺少必需的列：%1。第一行应为列标题。").arg(missing.join(tr("、"))));
    return columns;
}

QString SheetColumns::value(const QStringList &row, const QString &key) const
{
    const int index = column(key);
    // row.value() also gives "" for an index past the row's end.
    return index >= 0 ? row.value(index) : QString();
}
