/*
 * A table model for the meter-reading sheet, with one row per room and the fourteen columns of
 * Titles. Only the typed water and electricity readings are stored, in m_readings, which runs
 * parallel to m_rooms. Every other figure (the last reading, the use and the amount) is computed
 * on each call from MeterReadingSheet::figures and m_prices. m_rowOf finds a room's row by its
 * number for setReading, and readingsChanged follows every change to the readings.
 */
#include "billing/ui/meterreadingmodel.h"

#include <QBrush>
#include <QColor>

using billing::SheetFigures;
using billing::SheetReadings;

namespace {

// The order must match the column enum; the static_assert below checks only the count.
const char *const Titles[] = {
    QT_TRANSLATE_NOOP("MeterReadingModel", "序号"),       QT_TRANSLATE_NOOP("MeterReadingModel", "房间编号"),
    QT_TRANSLATE_NOOP("MeterReadingModel", "房间名称"),   QT_TRANSLATE_NOOP("MeterReadingModel", "房客姓名"),
    QT_TRANSLATE_NOOP("MeterReadingModel", "上月水表数"), QT_TRANSLATE_NOOP("MeterReadingModel", "本月水表数"),
    QT_TRANSLATE_NOOP("MeterReadingModel", "用水量"),     QT_TRANSLATE_NOOP("MeterReadingModel", "水费金额"),
    QT_TRANSLATE_NOOP("MeterReadingModel", "上月电表数"), QT_TRANSLATE_NOOP("MeterReadingModel", "本月电表数"),
    QT_TRANSLATE_NOOP("MeterReadingModel", "用电量"),     QT_TRANSLATE_NOOP("MeterReadingModel", "电费金额"),
    QT_TRANSLATE_NOOP("MeterReadingModel", "年份"),       QT_TRANSLATE_NOOP("MeterReadingModel", "月份"),
};
static_assert(std::size(Titles) == MeterReadingModel::ColumnCount);

QString kindOf(int column)
{
    // Every column up to WaterAmount belongs to water, the rest to electricity; text only asks
    // this for the figure columns, after the year and month have returned.
    return column <= MeterReadingModel::WaterAmount ? billing::Water : billing::Electricity;
}

} // namespace

MeterReadingModel::MeterReadingModel(QObject *parent) : QAbstractTableModel(parent) {}

void MeterReadingModel::setSheet(QList<billing::SheetRoom> rooms, const billing::SheetPrices &prices,
                                 const billing::SheetPeriod &period)
{
    beginResetModel();
    m_rooms = std::move(rooms);
    // Each room starts with empty readings, one entry per room.
    m_readings = QList<SheetReadings>(m_rooms.size());
    m_rowOf.clear();
    // When two rooms share a number, the later row wins, and setReading reaches only that row.
    for (int row = 0; row < m_rooms.size(); ++row)
        m_rowOf.insert(m_rooms.at(row).fjbh, row);
    m_prices = prices;
    m_period = period;
    endResetModel();
    emit readingsChanged();
}

void MeterReadingModel::setPeriod(const billing::SheetPeriod &period)
{
    m_period = period;
    // Only the year and month columns change; with no rooms there is nothing to signal.
    if (!m_rooms.isEmpty())
        emit dataChanged(index(0, Year), index(rowCount() - 1, Month));
}

void MeterReadingModel::clearReadings()
{
    m_readings = QList<SheetReadings>(m_rooms.size());
    if (!m_rooms.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    emit readingsChanged();
}

bool MeterReadingModel::setReading(const QString &fjbh, const QString &kind, const QString &reading)
{
    const auto found = m_rowOf.constFind(fjbh);
    // A room number that is not on the sheet sets nothing.
    if (found == m_rowOf.cend())
        return false;
    return setData(index(*found, kind == billing::Water ? ThisWater : ThisElectricity), reading);
}

int MeterReadingModel::filledRows() const
{
    return int(std::count_if(m_readings.cbegin(), m_readings.cend(),
                             [](const SheetReadings &readings) { return !readings.isEmpty(); }));
}

std::optional<Decimal> MeterReadingModel::total() const
{
    std::optional<Decimal> sum = Decimal();
    for (int row = 0; row < m_rooms.size(); ++row) {
        for (const QString &kind : {billing::Water, billing::Electricity}) {
            const QString reading = m_readings.at(row).reading(kind);
            // Blank readings add nothing.
            if (reading.trimmed().isEmpty())
                continue;
            const SheetFigures figures = billing::MeterReadingSheet::figures(m_rooms.at(row), kind, reading, m_prices);
            // A single figure that cannot be kept makes the whole total nothing.
            if (!figures.notKept.isEmpty())
                return std::nullopt;
            if (!figures.amount.isEmpty())
                sum = sum + Decimal::parse(figures.amount);
        }
    }
    return sum;
}

int MeterReadingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rooms.size());
}

int MeterReadingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString MeterReadingModel::text(int row, int column) const
{
    const billing::SheetRoom &room = m_rooms.at(row);
    switch (column) {
    case SerialNumber:
        return QString::number(row + 1);
    case RoomNumber:
        return room.fjbh;
    case RoomName:
        return room.fjmc;
    case Tenant:
        return room.fkxm;
    case ThisWater:
        return m_readings.at(row).water;
    case ThisElectricity:
        return m_readings.at(row).electricity;
    case Year:
        return QString::number(m_period.year);
    case Month:
        // The month is padded to two digits: 3 shows as "03".
        return QStringLiteral("%1").arg(m_period.month, 2, 10, QLatin1Char('0'));
    default:
        break;
    }
    const QString kind = kindOf(column);
    const SheetFigures figures =
        billing::MeterReadingSheet::figures(room, kind, m_readings.at(row).reading(kind), m_prices);
    switch (column) {
    case LastWater:
    case LastElectricity:
        return figures.last;
    case WaterUse:
    case ElectricityUse:
        return figures.consumption;
    default:
        return figures.amount;
    }
}

bool MeterReadingModel::isBelowLast(int row, int column) const
{
    const bool water = column >= ThisWater && column <= WaterAmount;
    const bool electricity = column >= ThisElectricity && column <= ElectricityAmount;
    // A reading below the last gives a use that starts with '-'; the red then marks the reading,
    // use and amount cells of that kind, but not the last reading.
    return (water || electricity) && text(row, water ? WaterUse : ElectricityUse).startsWith(u'-');
}

QVariant MeterReadingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rooms.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::BackgroundRole:
        // The columns to type stand out from the figures the sheet shows.
        return isReadingColumn(index.column()) ? QBrush(QColor(255, 255, 225)) : QVariant();
    case Qt::ForegroundRole:
        // A reading below the last one, which saving refuses, shows at once.
        return isBelowLast(index.row(), index.column()) ? QBrush(Qt::red) : QVariant();
    case Qt::TextAlignmentRole:
        // Every column from LastWater on is aligned right, the year and month included.
        return index.column() >= LastWater ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

bool MeterReadingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isReadingColumn(index.column()))
        return false;
    SheetReadings &readings = m_readings[index.row()];
    (index.column() == ThisWater ? readings.water : readings.electricity) = value.toString().trimmed();
    const int first = index.column() == ThisWater ? LastWater : LastElectricity;
    // first to first + 3 are the last reading, this reading, the use and the amount of the one
    // kind, as Titles orders them.
    emit dataChanged(this->index(index.row(), first), this->index(index.row(), first + 3));
    emit readingsChanged();
    return true;
}

Qt::ItemFlags MeterReadingModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the two reading columns are editable.
    return isReadingColumn(index.column()) ? flags | Qt::ItemIsEditable : flags;
}

QVariant MeterReadingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1, as in the serial column.
    if (orientation == Qt::Vertical)
        return section + 1;
    // Translated in the "MeterReadingModel" context under which Titles marks each string.
    return section >= 0 && section < ColumnCount ? tr(Titles[section]) : QVariant();
}
