#pragma once

#include "data/decimal.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <utility>

// What the lease windows read of a room on the server before the operator types: its row, its settled meter
// readings and deposits, its reservation, and whether a check-out of it waits for settlement.
namespace billing {

inline const QString RoomFree = QStringLiteral("空闲");
inline const QString RoomLet = QStringLiteral("已租");

// The room row as the lease windows need it.
struct LeaseRoom
{
    QString fjbh, fjmc, fjlx, fjzt, fjydzt;
    bool byMonth = false; // czlx "是"
    Decimal monthlyPrice, dailyPrice;
    int warningDays = 0;
    QString fkxm;
    int fkiid = 0, rs = 0, yfsl = 0, zqts = 0;
    QDate ksrq, dqrq;
};

// The last settled meter line of a kind: its reading and the month it was charged for.
struct SettledMeter
{
    Decimal reading;
    int nf = 0, yf = 0;
};

class LeaseFacts
{
    Q_DECLARE_TR_FUNCTIONS(LeaseFacts)
public:
    LeaseFacts(QSqlDatabase server, QString fjbh);

    // Nothing, with the reason, when the room is missing or the read fails.
    std::optional<LeaseRoom> room(QString *error = nullptr) const;
    // The reading a lease starts from: 0 when the room has no settled line of the kind, else the reading of the
    // most recently settled line charged for the year or before. Nothing with an empty error when every settled
    // line lies after the year.
    std::optional<Decimal> startingReading(const QString &kind, int year, QString *error = nullptr) const;
    // The deposits the tenant paid for the room and that were settled, less refunds settled already.
    std::optional<Decimal> settledDeposits(int fkiid, QString *error = nullptr) const;
    // The most recently settled line of the kind; nothing with an empty error when there is none.
    std::optional<SettledMeter> lastSettledMeter(const QString &kind, QString *error = nullptr) const;
    // The deposit of the room's reservation; nothing with an empty error when it is not reserved.
    std::optional<Decimal> reservationDeposit(QString *error = nullptr) const;
    // The reserved period, start and end (invalid where a date cannot be read); nothing with an empty error when
    // the room is not reserved.
    std::optional<std::pair<QDate, QDate>> reservationDates(QString *error = nullptr) const;
    // How many check-out lines of the room wait for settlement, counted on the server copies, so that every
    // workstation sees them.
    std::optional<int> pendingCheckOutLines(QString *error = nullptr) const;

    // The room was changed by another workstation since the window opened; the action names what was not saved
    // ("出租", "续租", "退租").
    static QString roomChangedMessage(const QString &fjbh, const QString &action);

    // Inside the caller's server transaction: locks the room and requires it let, ending on the given day, with
    // no check-out lines but the caller's own written in this transaction. False with the reason otherwise.
    bool requireStillLet(const QDate &end, int ownCheckOutLines, const QString &action, QString *error) const;

private:
    QSqlDatabase m_server;
    QString m_fjbh;
};

} // namespace billing
