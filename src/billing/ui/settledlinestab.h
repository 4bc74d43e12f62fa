#pragma once

#include "app/ui/windowcatalogue.h"
#include "billing/roomcharges.h"

#include <QWidget>
#include <optional>

class DataGrid;
class DateField;
class QLabel;
class QSqlQueryModel;

// "已结算明细" of the charges window: the tenant's settled lines of the room and their total, narrowed to days of
// settlement by "查询"; the administrator deletes a whole document, anyone reprints one.
class SettledLinesTab : public QWidget
{
    Q_OBJECT
public:
    explicit SettledLinesTab(const windowcatalogue::RoomArguments &room, QWidget *parent = nullptr);
    ~SettledLinesTab() override;

    // The tab was chosen: every settled line, the days set to today.
    void showAll();
    // "查询".
    void query();
    // "删除整张收费单据", for the administrator.
    void deleteDocument();
    // "补打单据": the receipt of the selected document again.
    void reprintDocument();

private:
    // The lines and the total of the days in force.
    void showLines();
    void showTotal();

    windowcatalogue::RoomArguments m_room;
    billing::RoomCharges m_charges;
    std::optional<billing::SettledDays> m_days;
    QSqlQueryModel *m_model = nullptr;
    DataGrid *m_grid = nullptr;
    DateField *m_from = nullptr;
    DateField *m_to = nullptr;
    QLabel *m_total = nullptr;
};
