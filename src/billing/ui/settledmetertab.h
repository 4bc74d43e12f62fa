#pragma once

#include "billing/roomcharges.h"

#include <QWidget>

class DataGrid;
class QLineEdit;
class QRadioButton;
class QSqlQueryModel;

// "已结算水电收费明细表" of the charges window: the tenant's settled electricity or water lines of the room, of a year
// and month when given.
class SettledMeterTab : public QWidget
{
    Q_OBJECT
public:
    SettledMeterTab(const QString &fjbh, int fkiid, QWidget *parent = nullptr);
    ~SettledMeterTab() override;

    // The tab was chosen: this year and month in the filter; the list stays as it was.
    void showThisMonth();
    // "查询".
    void query();

private:
    // Another kind chosen: the list empties and shows that kind's reading columns.
    void clearLines();

    billing::RoomCharges m_charges;
    int m_fkiid = 0;
    QSqlQueryModel *m_model = nullptr;
    DataGrid *m_grid = nullptr;
    QRadioButton *m_electricity = nullptr;
    QLineEdit *m_year = nullptr;
    QLineEdit *m_month = nullptr;
};
