#pragma once

#include "reports/ui/sumslistwindow.h"

class QLabel;
class QLineEdit;
class QRadioButton;

// "水电费查询": the settled electricity or water lines with their meter readings, by room, tenant and period,
// with the total received.
class MeterQueryWindow : public SumsListWindow
{
    Q_OBJECT
public:
    explicit MeterQueryWindow(QWidget *parent = nullptr);

    // "查询", and a click on "电费" or "水费". A year or month that is no whole number is refused and leaves
    // the list and the total empty.
    void search();

private:
    void buildLayout();
    // The reading columns of the kind chosen.
    void showReadingColumns();

    QLineEdit *m_room = nullptr;
    QLineEdit *m_tenant = nullptr;
    QLineEdit *m_year = nullptr;
    QLineEdit *m_month = nullptr;
    QRadioButton *m_electricity = nullptr;
    QRadioButton *m_water = nullptr;
    QLabel *m_total = nullptr;
};
