#pragma once

#include "billing/checkout.h"
#include "billing/ui/checkoutamounts.h"
#include "billing/ui/leasegrid.h"
#include "billing/ui/leasesavechecks.h"
#include "billing/ui/leasetermrows.h"

#include <QDialog>

class QLabel;

// "房间退租管理": ends a lease. The operator fixes the final dates and the rent still due, the window proposes the
// deposit to hand back from the settled deposits, and "保存" stores the final dates, frees the tenant and leaves
// the rent and the refund as check-out lines, then opens the room's charges window to settle them: settling them
// frees the room. Only "计算租金金额" computes the rent.
class CheckOutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CheckOutWindow(const windowcatalogue::RoomArguments &room, QWidget *parent = nullptr);

    static void open(QWidget *parent, const windowcatalogue::RoomArguments &room);

    // "保存": the checks in order, then the check-out in one go. True when it was stored.
    bool save();

private:
    void addNotes();
    void fillDefaults();
    void showLastMeters();
    std::optional<billing::CheckOut> readCheckOut();

    LeaseGrid m_grid;
    LeaseTermRows m_term;
    CheckOutAmounts m_amounts;
    LeaseSaveChecks m_checks;
    QString m_zdlsh;
    QDate m_currentEnd; // the lease's end when the window opened, which the save requires still to stand
    QLabel *m_lastMeters = nullptr;
};
