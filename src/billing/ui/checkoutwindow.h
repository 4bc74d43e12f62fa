#pragma once

#include "billing/ui/leaseform.h"

// "房间退租管理": ends a lease. The operator fixes the final dates and the rent still due, the window proposes the
// deposit to hand back from the settled deposits, and "保存" stores the final dates, frees the tenant and leaves
// the rent and the refund as check-out lines, then opens the room's charges window to settle them: settling them
// frees the room.
class CheckOutWindow : public LeaseForm
{
    Q_OBJECT
public:
    explicit CheckOutWindow(const windowcatalogue::RoomArguments &room, QWidget *parent = nullptr);

    static void open(QWidget *parent, const windowcatalogue::RoomArguments &room);

    // "保存": the checks in order, then the check-out in one go. True when it was stored.
    bool save();
    // "计算合计实收金额".
    void computeTotal();

private:
    void buildLayout();
    void fillDefaults();
    void showLastMeters();
    // A change of the rent due or the discount: the rent received and the total follow, unless the rent due is
    // negative (the operator fills the rent received by hand then).
    void rentChanged(bool defaultDiscount);
    void fillReceivedAndTotal();

    QLineEdit *m_refund = nullptr;
    QLineEdit *m_total = nullptr;
    QLabel *m_lastMeters = nullptr;
};
