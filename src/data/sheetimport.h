#pragma once

#include "data/decimal.h"
#include "data/sheetfile.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

// One data row of an imported sheet as the preview shows it.
struct ImportRow
{
    int sheetRow = 0;     // the number a spreadsheet program shows for the row
    QStringList cells;    // the row's texts of the import's fields, in their order
    QStringList problems; // why the row cannot be imported; none for a row that can
    QStringList notes;    // what the operator may want to check; the row is imported all the same

    bool importable() const { return problems.isEmpty(); }
};

// Every row of a sheet that holds anything, checked, before anything is written.
struct ImportPreview
{
    QStringList titles; // the fields' titles
    QList<ImportRow> rows;

    int problemRows() const;
    int importableRows() const;
};

// The import of one kind of record from a spreadsheet (rooms, tenants): the sheet is checked row by row against
// itself and the database, the operator sees every row with its problems, and only then are the rows written,
// all in one transaction or none. A row with a problem is never written: either the sheet has none, or the
// operator chose to leave such rows out.
class SheetImport
{
public:
    explicit SheetImport(QSqlDatabase db) : m_db(std::move(db)) {}
    virtual ~SheetImport() = default;
    SheetImport(const SheetImport &) = delete;
    SheetImport &operator=(const SheetImport &) = delete;

    // What the rows are ("房间", "房客"), for the windows' captions and messages.
    virtual QString recordName() const = 0;

    // Checks every row of the sheet. False, with the message, when the sheet cannot be imported at all (a
    // column missing, a database error).
    bool check(const SheetTable &table, QString *error);
    const ImportPreview &preview() const { return m_preview; }

    // Writes the importable rows in one transaction. With a problem row in the sheet nothing is written unless
    // leaveOutProblemRows; a failure writes nothing. written is the number of records written.
    bool write(bool leaveOutProblemRows, int *written, QString *error);

protected:
    // The fields taken from the sheet, titled as the program's grid shows them.
    virtual QList<SheetField> fields() const = 0;
    // Reads what the checks compare with (such as the numbers already in the register), before the first row.
    virtual bool prepareCheck(QString *error);
    // Checks one row and keeps what it would write; called in the order of the rows, skipped rows not at all.
    virtual void checkRow(const SheetColumns &columns, const QStringList &cells, ImportRow &row) = 0;
    // Checks across rows once every row has been seen (numbers twice in the file).
    virtual void checkAcrossRows(QList<ImportRow> &rows);
    // Writes the records of these rows (indexes into the preview's rows) inside the import's transaction.
    virtual bool writeRows(const QList<int> &rows, QString *error) = 0;

    // The cell read as a number, an integer or a date; an empty cell reads as the value given. A cell that is
    // none gives nothing and a problem naming the field and the text.
    static std::optional<Decimal> numberCell(const QString &title, const QString &text, ImportRow &row);
    static std::optional<int> integerCell(const QString &title, const QString &text, ImportRow &row);
    static std::optional<QDate> dateCell(const QString &title, const QString &text, const QDate &empty, ImportRow &row);
    // Adds "…不能为空" when the text is empty; returns whether it is not.
    static bool requireCell(const QString &title, const QString &text, ImportRow &row);
    // Marks every row whose key (given per row; empty keys are not compared) stands in more than one row of the
    // file, naming all those rows.
    static void markRepeatedKeys(QList<ImportRow> &rows, const QStringList &keys, const QString &title);

    QSqlDatabase m_db;

private:
    ImportPreview m_preview;
};
