#pragma once

#include "billing/meterreadingsheet.h"

#include <QAbstractTableModel>

// The rows of the meter-reading sheet: one let room each, its last readings, the two readings to type, and the
// consumption and amount computed from them as they are typed.
class MeterReadingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        SerialNumber, // "序号", as every grid that exports has
        RoomNumber,
        RoomName,
        Tenant,
        LastWater,
        ThisWater,
        WaterUse,
        WaterAmount,
        LastElectricity,
        ThisElectricity,
        ElectricityUse,
        ElectricityAmount,
        Year,
        Month,
        ColumnCount
    };

    explicit MeterReadingModel(QObject *parent = nullptr);

    void setSheet(QList<billing::SheetRoom> rooms, const billing::SheetPrices &prices,
                  const billing::SheetPeriod &period);
    void setPeriod(const billing::SheetPeriod &period);
    // Empties every reading typed.
    void clearReadings();
    // Puts a reading into the room's row; false for a room the sheet does not list.
    bool setReading(const QString &fjbh, const QString &kind, const QString &reading);

    const QList<billing::SheetRoom> &rooms() const { return m_rooms; }
    const QList<billing::SheetReadings> &readings() const { return m_readings; }
    const billing::SheetPrices &prices() const { return m_prices; }
    int filledRows() const;
    // The sum of the amounts the filled rows show; nothing when a figure cannot be kept.
    std::optional<Decimal> total() const;
    static bool isReadingColumn(int column) { return column == ThisWater || column == ThisElectricity; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void readingsChanged();

private:
    QString text(int row, int column) const;
    bool isBelowLast(int row, int column) const;

    QList<billing::SheetRoom> m_rooms;
    QList<billing::SheetReadings> m_readings;
    QHash<QString, int> m_rowOf;
    billing::SheetPrices m_prices;
    billing::SheetPeriod m_period;
};
