#pragma once

#include "billing/roomcharges.h"
#include "data/ui/entryfields.h"

#include <QWidget>

// "用户入住信息" of the charges window: the room's current lease, for display only.
class LeaseTab : public QWidget
{
    Q_OBJECT
public:
    explicit LeaseTab(const QString &fjbh, QWidget *parent = nullptr);

    // The tab was chosen: the room row as it stands now.
    void showLease();

private:
    billing::RoomCharges m_charges;
    EntryFields m_fields{this};
};
