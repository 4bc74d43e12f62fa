#pragma once

#include "billing/ui/leaseform.h"

// "续租管理": extends the lease of a let room by a new period from the day after its end. On "保存" the room takes
// the new period, a history row and the pending rent line are added, and settlement is offered.
class RenewalWindow : public LeaseForm
{
    Q_OBJECT
public:
    explicit RenewalWindow(const windowcatalogue::RoomArguments &room, QWidget *parent = nullptr);

    static void open(QWidget *parent, const windowcatalogue::RoomArguments &room);

    // "保存": the checks in order, then the renewal in one go. True when it was stored.
    bool save();

private:
    void buildLayout();
    void fillDefaults();
};
