/*
 * Reads rooms from spreadsheet rows into the register through the SheetImport steps. prepareCheck
 * loads the register's numbers and empties m_rooms; checkRow turns each row into a Room and
 * records its problems; checkAcrossRows flags numbers repeated in the file; writeRows adds the
 * chosen rows. Every checked row appends its Room, even one with problems, so the index of a
 * preview row is also its index in m_rooms. writeRows relies on that when it looks rooms up by the
 * row numbers it is given.
 */
#include "rooms/roomimport.h"

namespace rooms {

namespace {
// The two accepted values of 出租类型, compared after trimming the cell: 是 for letting by the month, 否
// for letting by the day.
const QString ByMonth = QStringLiteral("是");
const QString ByDay = QStringLiteral("否");
} // namespace

QString RoomImport::recordName() const
{
    return tr("房间");
}

QList<SheetField> RoomImport::fields() const
{
    // Entries with a third value of false are optional columns; the four without it are the
    // columns the sheet must have.
    return {{tr("房间编号"), QStringLiteral("fjbh")},          {tr("房间名称"), QStringLiteral("fjmc")},
            {tr("房间类型"), QStringLiteral("fjlx")},          {tr("房间面积"), QStringLiteral("fjmj"), false},
            {tr("装修情况"), QStringLiteral("fjzxqk"), false}, {tr("房间设施"), QStringLiteral("fjsb"), false},
            {tr("房间用途"), QStringLiteral("fjyt"), false},   {tr("报警天数"), QStringLiteral("bjts"), false},
            {tr("日租价格"), QStringLiteral("rzjg"), false},   {tr("月租价格"), QStringLiteral("yzjg"), false},
            {tr("出租类型"), QStringLiteral("czlx")},          {tr("备注说明"), QStringLiteral("bzsm"), false}};
}

bool RoomImport::prepareCheck(QString *error)
{
    m_rooms.clear();
    // When the read fails, the check stops with the error roomNumbers left, and m_existing keeps
    // its former set.
    const std::optional<QSet<QString>> numbers = RoomRegister(m_db).roomNumbers(error);
    if (!numbers)
        return false;
    m_existing = *numbers;
    return true;
}

void RoomImport::checkRow(const SheetColumns &columns, const QStringList &cells, ImportRow &row)
{
    auto cell = [&](const char *key) { return columns.value(cells, QLatin1String(key)); };
    Room room;
    // Number and name lose their surrounding blanks, as in the add window.
    room.fjbh = cell("fjbh").trimmed();
    room.fjmc = cell("fjmc").trimmed();
    room.fjlx = cell("fjlx");
    room.fjzxqk = cell("fjzxqk");
    room.fjsb = cell("fjsb");
    room.fjyt = cell("fjyt");
    room.czlx = cell("czlx").trimmed();
    room.bzsm = cell("bzsm");

    // The register is searched only when the number is present, so an empty number gives one
    // problem, not two.
    if (requireCell(tr("房间编号"), room.fjbh, row) && m_existing.contains(room.fjbh))
        row.problems << tr("系统已存在相同的房间编号“%1”").arg(room.fjbh);
    requireCell(tr("房间名称"), room.fjmc, row);
    requireCell(tr("房间类型"), room.fjlx, row);
    // czlx was trimmed above, so a cell of " 是 " is accepted.
    if (requireCell(tr("出租类型"), room.czlx, row) && room.czlx != ByMonth && room.czlx != ByDay)
        row.problems << tr("出租类型“%1”只能是“是”（按月）或“否”（按日）").arg(room.czlx);
    // A cell that is no number gives no value, and the room takes 0 for it; the row's problem list
    // decides whether it may be imported.
    room.fjmj = numberCell(tr("房间面积"), cell("fjmj"), row).value_or(Decimal());
    room.bjts = integerCell(tr("报警天数"), cell("bjts"), row).value_or(0);
    room.rzjg = numberCell(tr("日租价格"), cell("rzjg"), row).value_or(Decimal());
    room.yzjg = numberCell(tr("月租价格"), cell("yzjg"), row).value_or(Decimal());
    // Appended whatever the row's problems, which keeps m_rooms aligned with the preview rows.
    m_rooms.append(room);
}

void RoomImport::checkAcrossRows(QList<ImportRow> &rows)
{
    QStringList numbers;
    for (const Room &room : std::as_const(m_rooms))
        numbers << room.fjbh;
    // numbers[i] is the number of rows[i], since both follow the file's rows in order.
    markRepeatedKeys(rows, numbers, tr("房间编号"));
}

bool RoomImport::writeRows(const QList<int> &rows, QString *error)
{
    RoomRegister reg(m_db);
    // Another workstation may have entered one of the numbers since the check.
    const std::optional<QSet<QString>> existing = reg.roomNumbers(error);
    if (!existing)
        return false;
    QList<Room> rooms;
    for (int row : rows) {
        const Room &room = m_rooms.at(row);
        // A number taken since the check refuses the whole write, not just that row. For example,
        // with rows {2, 5} where row 5's number was entered elsewhere, neither room is added.
        if (existing->contains(room.fjbh)) {
            if (error)
                *error = tr("系统已存在相同的房间编号“%1”").arg(room.fjbh);
            return false;
        }
        rooms.append(room);
    }
    // All rooms go through one RoomRegister::add, so they are written together.
    return reg.add(rooms, error);
}

} // namespace rooms
