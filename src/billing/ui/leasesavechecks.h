#pragma once

#include "billing/rentout.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

class LeaseGrid;
class LeaseTermRows;
class RentRows;

// The checks of a lease window's save that the windows share, each failing one telling the operator and putting
// the focus on its field; and how a save that failed on the server is told.
class LeaseSaveChecks
{
    Q_DECLARE_TR_FUNCTIONS(LeaseSaveChecks)
public:
    LeaseSaveChecks(LeaseGrid &grid, const LeaseTermRows &term);
    LeaseSaveChecks(const LeaseSaveChecks &) = delete;
    LeaseSaveChecks &operator=(const LeaseSaveChecks &) = delete;

    // In their order: an empty room number closes the window, the occupants default to 1, then tenant, count,
    // start and end must be filled.
    bool roomAndPeriodFilled();
    // The readings and the rent of a rent-out or renewal, in their order; the discount defaults to 0.
    bool rentFieldsFilled();
    // Shows the message with the focus on the field when the field is empty.
    bool filled(const QString &name, const QString &message);
    void setDefault(const QString &name, const QString &text);
    // False after showing the refusal, with the focus on its field.
    bool passes(const std::optional<Refusal> &refusal) const;

    // The lease of a rent-out or renewal as typed, every text converted and the lease checked; nothing after the
    // operator was told why.
    std::optional<billing::RentOut> readLease(const RentRows &rent, const QString &zdlsh) const;

    // Why a save failed: the reason as it stands when it is one of the known ones, else after the window's own
    // words. A room changed by another workstation (roomChanged) would refuse every further save the same way: the
    // operator hears what to do next, and the window closes on 确定.
    void showSaveFailure(const QString &lead, const QString &error, const QString &roomChanged,
                         const QStringList &known = {}) const;

private:
    LeaseGrid &m_grid;
    const LeaseTermRows &m_term;
};
