#pragma once

#include "billing/rentout.h"

namespace billing {

// A new period for a let room, starting where the window found the lease ending.
struct Renewal
{
    RentOut lease;    // the new period, tenant and rent
    QDate currentEnd; // the room's end date when the window opened
};

// Renews a lease: the room row takes the new period, a history row and the pending rent line are added and the
// tenant stays marked as living in a room, all or nothing, as a rent-out writes them.
class RenewalSave : public RentOutSave
{
    Q_DECLARE_TR_FUNCTIONS(RenewalSave)
public:
    using RentOutSave::RentOutSave;

    static std::optional<Refusal> check(const Renewal &renewal) { return RentOutSave::check(renewal.lease); }

    // Nothing is written when the check refuses, or when the room is no longer let until currentEnd or has
    // entered check-out on any workstation meanwhile; the reason then says so.
    bool save(const Renewal &renewal, const QString &operatorCode, const QString &operatorUserId,
              QString *error = nullptr) const;

    static QString roomChangedMessage(const QString &fjbh);
};

} // namespace billing
