#pragma once

#include "app/ui/listwindow.h"

class QLineEdit;

// "房间出租历史查询": the leases of the rental history by room number and tenant, the printed report and the
// export.
class RentalHistoryWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit RentalHistoryWindow(QWidget *parent = nullptr);

    // "查询"
    void search();
    // "打印报表": the report over the leases listed, in the print preview.
    void printReport();
    // "打印合同": the contract of the lease chosen in the grid.
    void printContract();
    // "合同附件": the signed copy of the current lease.
    void showAttachments();

private:
    void buildLayout();

    QLineEdit *m_room = nullptr;
    QLineEdit *m_tenant = nullptr;
};
