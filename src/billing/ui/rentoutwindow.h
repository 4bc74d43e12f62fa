#pragma once

#include "billing/ui/leaseform.h"

// "房间出租管理": lets a free room to a tenant. On "保存" the lease is stored (room, history, tenant, the pending
// rent line on both databases, and the room's reservation released when its guest lets it) and the room's charges
// window is offered for settlement.
class RentOutWindow : public LeaseForm
{
    Q_OBJECT
public:
    explicit RentOutWindow(const windowcatalogue::RoomArguments &room, QWidget *parent = nullptr);

    // Opens the window for the room, modally.
    static void open(QWidget *parent, const windowcatalogue::RoomArguments &room);

    // "保存": the checks in order, then the lease in one go. True when it was stored.
    bool save();
    // "返回".
    void back();

private:
    void buildLayout();
    void fillDefaults();
    void showReservation();

    QLineEdit *m_deposit = nullptr;
    QLabel *m_depositHint = nullptr;
};
