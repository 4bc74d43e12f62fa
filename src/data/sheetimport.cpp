/*
 * Runs a spreadsheet import in two phases around the subclass's hooks. check matches the titles to
 * fields(), lets prepareCheck load what the checks compare with, and turns each non-empty row into
 * an ImportRow whose cells follow the fields' order. It then collects problems row by row through
 * checkRow and across rows through checkAcrossRows. write works only from the preview that check
 * left, so check must run first; it passes the importable rows' indexes to writeRows inside one
 * immediate transaction. The static cell readers turn text into values, or add a problem naming
 * the field and the text.
 */
#include "data/sheetimport.h"

#include "data/query.h"
#include "data/textformat.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SheetImport", text);
}

// Unlike the reader's test, cells holding only blanks count as empty here, so such a row is
// skipped and gets no preview entry.
bool isEmptyRow(const QStringList &cells)
{
    return std::all_of(cells.cbegin(), cells.cend(), [](const QString &cell) { return cell.trimmed().isEmpty(); });
}

// PostgreSQL keeps no NUL character in a text (and SQLite would end the text there): such a cell is a problem of
// its row, found in the preview rather than when the rows are written.
void refuseNulCharacters(const QList<SheetField> &fields, ImportRow &row)
{
    // row.cells holds one text per field in the same order as fields, so index i belongs to field
    // i's title.
    for (int i = 0; i < fields.size(); ++i) {
        if (row.cells.at(i).contains(QChar(u'\0')))
            row.problems << tr("%1中有空字符（NUL），无法保存").arg(fields.at(i).title);
    }
}

} // namespace

int ImportPreview::problemRows() const
{
    return int(std::count_if(rows.cbegin(), rows.cend(), [](const ImportRow &row) { return !row.importable(); }));
}

int ImportPreview::importableRows() const
{
    return int(rows.size()) - problemRows();
}

bool SheetImport::check(const SheetTable &table, QString *error)
{
    // The preview is cleared first, so after a failed check it is empty and write finds no rows.
    m_preview = {};
    const QList<SheetField> wanted = fields();
    const std::optional<SheetColumns> columns = SheetColumns::match(table.titles, wanted, error);
    // prepareCheck runs only after the columns matched, so a sheet missing a title never reaches
    // the database.
    if (!columns || !prepareCheck(error))
        return false;
    for (const SheetField &field : wanted)
        m_preview.titles << field.title;
    for (int index = 0; index < table.rows.size(); ++index) {
        const QStringList &cells = table.rows.at(index);
        if (isEmptyRow(cells))
            continue;
        ImportRow row;
        // The number comes from the row's index in the whole sheet, so skipped empty rows do not
        // shift the numbers of the rows after them.
        row.sheetRow = SheetTable::sheetRowNumber(index);
        for (const SheetField &field : wanted)
            row.cells << columns->value(cells, field.key);
        // NUL cells are marked before checkRow, which still sees the row and may add its own
        // problems.
        refuseNulCharacters(wanted, row);
        checkRow(*columns, cells, row);
        m_preview.rows.append(row);
    }
    if (m_preview.rows.isEmpty()) {
        if (error)
            *error = tr("文件中除标题行外没有数据，没有可以导入的%1。").arg(recordName());
        return false;
    }
    checkAcrossRows(m_preview.rows);
    return true;
}

bool SheetImport::prepareCheck(QString *)
{
    return true;
}

void SheetImport::checkAcrossRows(QList<ImportRow> &) {}

bool SheetImport::write(bool leaveOutProblemRows, int *written, QString *error)
{
    *written = 0;
    const int problems = m_preview.problemRows();
    // written is already 0 here, so every failure reports nothing written; written must not be
    // null.
    if (problems > 0 && !leaveOutProblemRows) {
        if (error)
            *error = tr("文件中有%1行有问题，没有导入任何%2。").arg(problems).arg(recordName());
        return false;
    }
    QList<int> rows;
    for (int i = 0; i < m_preview.rows.size(); ++i) {
        if (m_preview.rows.at(i).importable())
            rows << i;
    }
    if (rows.isEmpty()) {
        if (error)
            *error = tr("没有可以导入的%1。").arg(recordName());
        return false;
    }
    // Immediate: on a shared SQLite file the checks that writeRows repeats hold until the commit.
    Transaction transaction(m_db, Transaction::Mode::Immediate);
    QString reason;
    // The commit is tried only after writeRows succeeds. Either failure leaves the transaction
    // uncommitted and reports its reason under one message.
    if (!writeRows(rows, &reason) || !transaction.commit(&reason)) {
        if (error)
            *error = tr("导入失败，没有导入任何%1：%2").arg(recordName(), reason);
        return false;
    }
    *written = int(rows.size());
    return true;
}

std::optional<Decimal> SheetImport::numberCell(const QString &title, const QString &text, ImportRow &row)
{
    // An empty cell reads as a default Decimal rather than as a problem.
    if (text.trimmed().isEmpty())
        return Decimal();
    bool outOfRange = false;
    const std::optional<Decimal> value = Decimal::parse(text, &outOfRange);
    // A text that parses but has more significant digits than Decimal keeps is refused rather than
    // rounded. A text that does not parse is reported as out of range or as not a number.
    if (value && Decimal::significantDigits(text) <= Decimal::KeptDigits)
        return value;
    if (value)
        row.problems << textformat::figureNotKeptMessage(title, text.trimmed());
    else
        row.problems << (outOfRange ? tr("%1“%2”超出了可以保存的数值范围") : tr("%1“%2”不是数字")).arg(title, text);
    return std::nullopt;
}

std::optional<int> SheetImport::integerCell(const QString &title, const QString &text, ImportRow &row)
{
    if (text.trimmed().isEmpty())
        return 0;
    if (const std::optional<int> value = textformat::parseInteger(text))
        return value;
    row.problems << tr("%1“%2”不是整数").arg(title, text);
    return std::nullopt;
}

std::optional<QDate> SheetImport::dateCell(const QString &title, const QString &text, const QDate &empty,
                                           ImportRow &row)
{
    if (text.trimmed().isEmpty())
        return empty;
    // The text is trimmed for parsing, but the problem quotes it as the operator typed it.
    if (const std::optional<QDate> value = textformat::parseDate(text.trimmed()))
        return value;
    row.problems << tr("%1“%2”不是日期（格式：yyyy-mm-dd）").arg(title, text);
    return std::nullopt;
}

bool SheetImport::requireCell(const QString &title, const QString &text, ImportRow &row)
{
    if (!text.trimmed().isEmpty())
        return true;
    row.problems << tr("%1不能为空").arg(title);
    return false;
}

void SheetImport::markRepeatedKeys(QList<ImportRow> &rows, const QStringList &keys, const QString &title)
{
    // keys runs parallel to rows, so keys[i] belongs to rows[i]. Example: key "A" at indexes 0 and
    // 3 (sheet rows 2 and 5) gives both rows the same problem, naming a count of 2 and both row
    // numbers.
    QHash<QString, QList<int>> where;
    for (int i = 0; i < keys.size(); ++i) {
        if (!keys.at(i).isEmpty())
            where[keys.at(i)] << i;
    }
    for (auto it = where.cbegin(); it != where.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList numbers;
        for (int i : it.value())
            numbers << tr("第%1行").arg(rows.at(i).sheetRow);
        const QString problem = tr("%1“%2”在文件中出现了%3次（%4）")
                                    .arg(title, it.key())
                                    .arg(it.value().size())
                                    .arg(numbers.join(QStringLiteral("、")));
        for (int i : it.value())
            rows[i].problems << problem;
    }
}
