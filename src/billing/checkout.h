#pragma once

#include "billing/pendinglines.h"
#include "data/decimal.h"
#include "data/refusal.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace billing {

// The end of a lease as the check-out window hands it over, every field read already.
struct CheckOut
{
    QString fjbh, fjmc, fjlx;
    QString zdlsh; // drawn by the save when empty
    QString sgdh;
    QString fkxm;
    int fkiid = 0;
    QDate ksrq, dqrq; // the lease's final dates
    QDate currentEnd; // the room's end date when the window opened
    Decimal ysfje, zkje;
    Decimal ssje;          // the rent received
    Decimal depositRefund; // handed back to the tenant
};

// Ends a lease: the room keeps its final dates and stays let, the tenant no longer lives in a room, and the final
// rent and the deposit refund wait as check-out lines, whose settlement frees the room. All or nothing.
class CheckOutSave
{
    Q_DECLARE_TR_FUNCTIONS(CheckOutSave)
public:
    CheckOutSave(QSqlDatabase server, QSqlDatabase local);

    static std::optional<Refusal> check(const CheckOut &checkOut);

    // The check-out lines: the rent line when rent was received, the refund line when a deposit is handed back,
    // and a rent line of 0 when neither, so that settling it still frees the room.
    static QList<PendingLine> lines(const CheckOut &checkOut, const QString &zdlsh, const QString &operatorCode);

    // Nothing is written when the check refuses, or when the room is no longer let until currentEnd or another
    // check-out of it waits for settlement; the reason then says so.
    bool save(const CheckOut &checkOut, const QString &operatorCode, const QString &operatorUserId,
              QString *error = nullptr) const;

    static QString roomChangedMessage(const QString &fjbh);

private:
    bool writeCheckOut(const CheckOut &checkOut, int ownLines, QString *error) const;

    QSqlDatabase m_server;
    QSqlDatabase m_local;
};

} // namespace billing
