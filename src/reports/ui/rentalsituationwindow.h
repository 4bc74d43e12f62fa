#pragma once

#include "app/ui/listwindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "房间出租情况查询": the rooms in one state (free, let or reserved), their number, the printed report and the
// export.
class RentalSituationWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit RentalSituationWindow(QWidget *parent = nullptr);

    // "查询"
    void search();
    // "打印报表": the report over the rooms listed, in the print preview.
    void printReport();

private:
    void buildLayout();
    // A room state shows the first grid and the print button, the reservations their own grid; the list empties.
    void stateChanged();

    QLineEdit *m_room = nullptr;
    QComboBox *m_state = nullptr;
    QPushButton *m_print = nullptr;
    DataGrid *m_reservedGrid = nullptr;
    QLabel *m_count = nullptr;
};
