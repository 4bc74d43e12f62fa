#pragma once

#include "billing/ui/leasegrid.h"
#include "billing/ui/leasesavechecks.h"
#include "billing/ui/leasetermrows.h"
#include "billing/ui/rentrows.h"

#include <QDialog>

// "续租管理": extends the lease of a let room by a new period from the day after its end. On "保存" the room takes
// the new period, a history row and the pending rent line are added, and settlement is offered. The rent follows
// a new count, not a new term alone.
class RenewalWindow : public QDialog
{
    Q_OBJECT
public:
    explicit RenewalWindow(const windowcatalogue::RoomArguments &room, QWidget *parent = nullptr);

    static void open(QWidget *parent, const windowcatalogue::RoomArguments &room);

    // "保存": the checks in order, then the renewal in one go. True when it was stored.
    bool save();

private:
    void fillDefaults();
    void computeRent();

    LeaseGrid m_grid;
    LeaseTermRows m_term;
    RentRows m_rent;
    LeaseSaveChecks m_checks;
    QString m_zdlsh;
    QDate m_currentEnd; // the lease's end when the window opened, which the save requires still to stand
};
