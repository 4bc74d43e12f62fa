#pragma once

#include "billing/ui/leasegrid.h"
#include "billing/ui/leasesavechecks.h"
#include "billing/ui/leasetermrows.h"
#include "billing/ui/rentrows.h"

#include <QDialog>

class QLabel;

// "房间出租管理": lets a free room to a tenant picked from those living in no room. On "保存" the lease is stored
// (room, history, tenant, the pending rent line on both databases, and the room's reservation released when its
// guest lets it) and the room's charges window is offered for settlement. The rent follows every new count and
// term; Enter walks the fields the operator fills.
class RentOutWindow : public QDialog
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
    void filterKeys();
    void addReservationDeposit();
    void fillDefaults();
    void showReservation();
    void proposeReservedPeriod();
    void computeRent();

    LeaseGrid m_grid;
    LeaseTermRows m_term;
    RentRows m_rent;
    LeaseSaveChecks m_checks;
    QString m_zdlsh;
    QLineEdit *m_deposit = nullptr;
    QLabel *m_depositHint = nullptr;
};
