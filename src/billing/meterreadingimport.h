#pragma once

#include "billing/meterreadingsheet.h"
#include "data/sheetimport.h"

#include <QHash>

namespace billing {

// A reading of the file, for the sheet's row of the room; an empty text leaves the sheet's cell as it is.
struct ImportedReading
{
    QString fjbh;
    QString water, electricity;
};

// Readings taken from a spreadsheet into the meter-reading sheet ("房间编号", "本月水表数", "本月电表数", the titles
// the sheet's export writes): checked row by row as the sheet would check them, shown in the import preview, and
// put into the sheet's rows on "导入". Nothing is written to a database; the sheet is saved as typed.
class MeterReadingImport : public SheetImport
{
    Q_DECLARE_TR_FUNCTIONS(MeterReadingImport)
public:
    MeterReadingImport(QSqlDatabase db, const QList<SheetRoom> &rooms);

    QString recordName() const override;
    // What "导入" took, in the order of the file.
    const QList<ImportedReading> &imported() const { return m_imported; }

protected:
    QList<SheetField> fields() const override;
    bool prepareCheck(QString *error) override;
    void checkRow(const SheetColumns &columns, const QStringList &cells, ImportRow &row) override;
    void checkAcrossRows(QList<ImportRow> &rows) override;
    bool writeRows(const QList<int> &rows, QString *error) override;

private:
    void checkReading(const SheetRoom &room, const QString &kind, const QString &text, ImportRow &row) const;

    QHash<QString, SheetRoom> m_rooms;
    QList<ImportedReading> m_read; // per preview row
    QList<ImportedReading> m_imported;
};

} // namespace billing
