#pragma once

#include "data/sheetimport.h"
#include "rooms/roomregister.h"

#include <QSet>

namespace rooms {

// The import of rooms from a spreadsheet whose first row holds the room list's column titles: "房间编号",
// "房间名称", "房间类型" and "出租类型" must be there, "房间面积", "装修情况", "房间设施", "房间用途", "报警天数",
// "日租价格", "月租价格" and "备注说明" may be; other columns (the state and lease columns of an exported list)
// are not read. Every room comes in vacant, as the add window makes it, and its option values are learnt.
//
// A row cannot be imported when a required field is empty, "出租类型" is neither "是" nor "否", a number is no
// number, or its room number is in the register already or stands twice in the file.
class RoomImport : public SheetImport
{
    Q_DECLARE_TR_FUNCTIONS(RoomImport)
public:
    explicit RoomImport(QSqlDatabase db) : SheetImport(std::move(db)) {}

    QString recordName() const override;

protected:
    QList<SheetField> fields() const override;
    bool prepareCheck(QString *error) override;
    void checkRow(const SheetColumns &columns, const QStringList &cells, ImportRow &row) override;
    void checkAcrossRows(QList<ImportRow> &rows) override;
    bool writeRows(const QList<int> &rows, QString *error) override;

private:
    QSet<QString> m_existing;
    QList<Room> m_rooms; // one per preview row
};

} // namespace rooms
