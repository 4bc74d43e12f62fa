#pragma once

#include <QWidget>

class DataGrid;
class QRadioButton;
class QSqlQueryModel;

// "水电收费明细表" of the charges window: the room's pending electricity or water lines with their readings.
class PendingMeterTab : public QWidget
{
    Q_OBJECT
public:
    explicit PendingMeterTab(const QString &fjbh, QWidget *parent = nullptr);
    ~PendingMeterTab() override;

    // The tab was chosen: the electricity lines.
    void showElectricity();

private:
    void showLines();

    QString m_fjbh;
    QSqlQueryModel *m_model = nullptr;
    DataGrid *m_grid = nullptr;
    QRadioButton *m_electricity = nullptr;
};
