#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The first worksheet of a spreadsheet file the operator imports, as texts cell by cell: an Excel 97-2003
// workbook (.xls, read through FreeXL) or a comma-separated file (.csv, UTF-8 with or without BOM, else GBK).
//
// Cell texts:
//   - text cells as they are, blanks included;
//   - numbers in plain decimal notation with the fewest digits that give the stored value back exactly
//     ("101", not "101.0"; "1500.5"; "100000", not "1e+05"); only very large or very small magnitudes use an
//     exponent;
//   - dates "yyyy-MM-dd"; a date with a time of day "yyyy-MM-dd HH:mm:ss" (just the date when the time is
//     midnight); a time "HH:mm:ss";
//   - a boolean 1 or 0; a formula its stored result, "" when the file holds none;
//   - an empty cell "".
struct SheetTable
{
    // The sheet's first row.
    QStringList titles;
    // The rows below it, empty rows in between included, so that rows[i] is row i + 2 of the sheet
    // (sheetRowNumber()); trailing empty rows are dropped. Every row has as many cells as titles: a short
    // row is padded with "", and a row longer than the first widens the titles with "".
    QList<QStringList> rows;

    // The number a spreadsheet program shows for the data row with this index.
    static int sheetRowNumber(int index) { return index + 2; }
};

// Reads the file by its extension (.xls or .csv, in any letter case). On failure (no such file, not a
// workbook, a workbook protected by a password, another type of file, a damaged file, a UTF-8 file with lines
// that are not, which the message names) returns nothing and puts a message for the operator, naming the file,
// into error.
std::optional<SheetTable> readSheetFile(const QString &path, QString *error);

// A field that an import takes from the sheet: the column title as the program's grid shows it, the field's
// key, and whether a sheet without that column cannot be imported at all.
struct SheetField
{
    QString title;
    QString key;
    bool required = true;
};

// Where each field stands in a sheet: titles are compared without blanks around them; columns of other
// titles are ignored.
class SheetColumns
{
public:
    // Nothing, with the message in error, when a required title is missing (all missing ones are named) or
    // a field's title heads more than one column.
    static std::optional<SheetColumns> match(const QStringList &titles, const QList<SheetField> &fields,
                                             QString *error);

    bool has(const QString &key) const { return m_columns.contains(key); }
    // -1 for an optional field the sheet does not have.
    int column(const QString &key) const { return m_columns.value(key, -1); }
    // The row's cell of the field, "" for an optional field the sheet does not have.
    QString value(const QStringList &row, const QString &key) const;

private:
    QHash<QString, int> m_columns;
};
