#pragma once

#include "billing/lease.h"
#include "billing/pendinglines.h"
#include "data/decimal.h"
#include "data/refusal.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace billing {

// A lease as the rent-out window hands it over, every field read already.
struct RentOut
{
    QString fjbh, fjmc, fjlx;
    QString zdlsh; // the document number drawn when the window opened; drawn by the save when empty
    QString sgdh;
    QString fkxm;
    int fkiid = 0;
    int rs = 1;
    QDate ksrq, dqrq;
    int count = 0;       // months or days
    bool byMonth = true; // rent by month: count × monthly price, else term days × daily price
    Decimal ysfje, zkje, ssje;
    Decimal dbds, sbds;
    QString bzsm;
    bool reservedGuest = false; // the room's reservation is this guest's: it goes with the lease
};

// Lets a free room: the room row, the history row, the tenant's flag, the pending rent line and, when the reserved
// guest lets it, the release of the room's reservation, all or nothing.
class RentOutSave
{
    Q_DECLARE_TR_FUNCTIONS(RentOutSave)
public:
    RentOutSave(QSqlDatabase server, QSqlDatabase local);

    // Why the lease cannot be saved as typed, checked before anything is read or written.
    static std::optional<Refusal> check(const RentOut &lease);

    // Writes the lease, or nothing with the reason: a refused check, a room no longer free, a tenant living in
    // a room by now, or a failing database.
    bool save(const RentOut &lease, const QString &operatorCode, const QString &operatorUserId,
              QString *error = nullptr) const;

    static QString roomChangedMessage(const QString &fjbh);
    static QString tenantLivingMessage(const QString &fkxm);

protected:
    // The lease written as a rent-out writes it, after `recheck` has passed inside the same server transaction.
    bool saveLease(const RentOut &lease, const QString &operatorCode, const QString &operatorUserId,
                   const ServerWork &recheck, QString *error) const;

    QSqlDatabase m_server;
    QSqlDatabase m_local;

private:
    bool requireFreeRoomAndTenant(const RentOut &lease, QString *error) const;
    bool writeLease(const RentOut &lease, const QString &zdlsh, int warningDays, QString *error) const;
    bool releaseReservation(const QString &fjbh, QString *error) const;
};

} // namespace billing
