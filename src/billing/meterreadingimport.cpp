/*
 * Checks spreadsheet rows of room numbers with water and electricity readings against the rooms
 * the meter-reading sheet lists, and keeps the rows the operator imports. The constructor indexes
 * the sheet's rooms by number. prepareCheck clears the readings, checkRow records one reading per
 * preview row and reports its problems or notes, checkAcrossRows marks repeated room numbers, and
 * writeRows copies the chosen rows out. writeRows indexes m_read by preview row, so it relies on
 * checkRow having run once for each row since prepareCheck.
 */
#include "billing/meterreadingimport.h"

namespace billing {
namespace {
const QString RoomKey = QStringLiteral("fjbh");
const QString WaterKey = QStringLiteral("water");
const QString ElectricityKey = QStringLiteral("electricity");
} // namespace

MeterReadingImport::MeterReadingImport(QSqlDatabase db, const QList<SheetRoom> &rooms) : SheetImport(std::move(db))
{
    // A later room with the same number replaces an earlier one in the hash.
    for (const SheetRoom &room : rooms)
        m_rooms.insert(room.fjbh, room);
}

QString MeterReadingImport::recordName() const
{
    return tr("抄表读数");
}

QList<SheetField> MeterReadingImport::fields() const
{
    return {{tr("房间编号"), RoomKey}, {tr("本月水表数"), WaterKey}, {tr("本月电表数"), ElectricityKey}};
}

bool MeterReadingImport::prepareCheck(QString *)
{
    m_read.clear();
    return true;
}

void MeterReadingImport::checkRow(const SheetColumns &columns, const QStringList &cells, ImportRow &row)
{
    ImportedReading reading{columns.value(cells, RoomKey).trimmed(), columns.value(cells, WaterKey).trimmed(),
                            columns.value(cells, ElectricityKey).trimmed()};
    // Appended before any check can return, so m_read stays aligned with the preview rows, refused
    // rows included.
    m_read << reading;
    if (!requireCell(tr("房间编号"), reading.fjbh, row))
        return;
    const auto room = m_rooms.constFind(reading.fjbh);
    if (room == m_rooms.cend()) {
        row.problems << tr("房间编号“%1”不在抄表单中（不是出租中的房间，或不在当前的筛选范围内）").arg(reading.fjbh);
        return;
    }
    if (reading.water.isEmpty() && reading.electricity.isEmpty()) {
        row.problems << tr("本月水表数和本月电表数都是空的");
        return;
    }
    checkReading(*room, Water, reading.water, row);
    checkReading(*room, Electricity, reading.electricity, row);
}

// The sheet's own check of a reading: a number, not below the last; far above the room's recent use is noted.
void MeterReadingImport::checkReading(const SheetRoom &room, const QString &kind, const QString &text,
                                      ImportRow &row) const
{
    const QString title = kind == Water ? tr("本月水表数") : tr("本月电表数");
    // An empty reading passes here when the other one is filled; a text numberCell refuses ends
    // the check with its problem.
    if (text.isEmpty() || !numberCell(title, text, row))
        return;
    const QString last = ChargeLine::lastReadingTexts(room.meter(kind).last).reading;
    const ComputedFigure consumption = ChargeLine::consumption(last, text);
    if (consumption.isNotKept()) {
        row.problems << consumption.message;
        return;
    }
    const std::optional<Decimal> used = Decimal::parse(consumption.text);
    if (!used)
        return;
    // E.g. a last reading of 120 and a typed 115 give consumption -5, which is below zero and
    // refuses the row.
    if (*used < Decimal()) {
        row.problems << title + tr("：") + ChargeLine::readingBelowLastMessage();
        return;
    }
    PendingLine line;
    line.sl = *used;
    if (ChargeLine::consumptionQuestion(line, room.meter(kind).recent))
        row.notes << tr("%1用量%2超过了最近几期平均用量的三倍").arg(kind, consumption.text);
}

void MeterReadingImport::checkAcrossRows(QList<ImportRow> &rows)
{
    QStringList keys;
    for (const ImportedReading &reading : std::as_const(m_read))
        keys << reading.fjbh;
    markRepeatedKeys(rows, keys, tr("房间编号"));
}

bool MeterReadingImport::writeRows(const QList<int> &rows, QString *)
{
    m_imported.clear();
    for (int row : rows)
        m_imported << m_read.at(row);
    return true;
}

} // namespace billing
