#pragma once

#include "billing/linestotal.h"
#include "data/decimal.h"
#include "data/query.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace billing {

// The three item names the charges window treats specially.
inline const QString Electricity = QStringLiteral("电费");
inline const QString Water = QStringLiteral("水费");
inline const QString PropertyFee = QStringLiteral("物业管理费");
inline const QString Deposit = QStringLiteral("押金");

inline bool isMeterItem(const QString &name)
{
    return name == Electricity || name == Water;
}

// A row of zf_sfxmb.
struct ChargeItem
{
    QString sfmc;
    QString sflx;
    Decimal dj;
};

// Where the next meter charge starts: the last settled reading of the kind, else the room's reading at rent-out.
struct LastReading
{
    // Empty (both fields emptied) when the room has settled lines of the kind, but none up to the year.
    std::optional<Decimal> reading;
    // The price of that settled line; nothing when the reading comes from the room (the price stays as typed).
    std::optional<Decimal> price;
};

// The room row as the lease tab shows it.
struct LeaseInfo
{
    QString fjbh, fjmc, fkxm, bzsm;
    bool byMonth = false; // czlx "是"
    Decimal price;        // yzjg by month, else rzjg
    int rs = 0, zqts = 0;
    QDate ksrq, dqrq;
    Decimal dbds, sbds;
    Decimal reservationDeposit; // yj of the room's reservation, 0 without one
};

// The days of settlement a settled list keeps to, both included.
struct SettledDays
{
    QDate from;
    QDate to;
};

// The reads and the one delete of the charges window, on the server database.
class RoomCharges
{
    Q_DECLARE_TR_FUNCTIONS(RoomCharges)
public:
    RoomCharges(QSqlDatabase server, QString fjbh);

    const QString &room() const { return m_fjbh; }

    std::optional<QStringList> itemNames(QString *error = nullptr) const;
    // The item of that name; nothing when there is none (or on a failure, with the reason).
    std::optional<ChargeItem> item(const QString &sfmc, QString *error = nullptr) const;
    // The room's floor area; nothing when it cannot be read.
    std::optional<Decimal> floorArea() const;
    // The tenant's name, as the room row names the tenant who lives there now.
    std::optional<QString> tenantName(QString *error = nullptr) const;
    std::optional<LastReading> lastReading(const QString &kind, int year, QString *error = nullptr) const;

    // The mean consumption (sl) of the room's last six settled lines of the kind and how many there were;
    // nothing when there are none.
    struct Average
    {
        Decimal mean;
        int periods = 0;
        Decimal sum;
    };
    std::optional<Average> recentConsumption(const QString &kind, QString *error = nullptr) const;
    // How many of the last settled lines the mean is taken over.
    static constexpr int RecentPeriods = 6;
    // The mean of those consumptions; nothing without any (or when their sum cannot be kept).
    static std::optional<Average> averageOf(const QList<Decimal> &consumptions);

    std::optional<LeaseInfo> leaseInfo(QString *error = nullptr) const;

    // The settled lines of the room for the tenant, all of them or those settled within the days, and their total.
    Statement settledLines(int fkiid, const std::optional<SettledDays> &days = std::nullopt) const;
    std::optional<LinesTotal> settledTotal(int fkiid, const std::optional<SettledDays> &days,
                                           QString *error = nullptr) const;
    // The settled meter lines of the kind for the tenant, of the year and month when given.
    Statement settledMeterLines(const QString &kind, std::optional<int> year, std::optional<int> month,
                                int fkiid) const;

    // Whether the room is still let to the tenant of that key, read under the room's lock (lockRoom) inside the
    // caller's server transaction, so that a letting cancelled, ended or handed to another tenant on another
    // workstation cannot slip in before the caller's writes commit. False with the reason otherwise; *gone tells a
    // letting that is no more from a read that failed.
    static bool lettingHolds(const QSqlDatabase &server, const QString &fjbh, int fkiid, QString *error,
                             bool *gone = nullptr);
    static QString lettingGoneMessage(const QString &fjbh);

    static QString deleteDocumentQuestion(const QString &fjbh, const QString &fjmc, const QString &zdlsh);
    static QString notAdminMessage();
    // Deletes the settled document (lines and summary) and records it in the audit trail, in one transaction.
    bool deleteDocument(const QString &zdlsh, QString *error = nullptr) const;

private:
    // The select, then the room and tenant, within the days of settlement when given, then the order.
    Statement settledOf(const QString &select, int fkiid, const std::optional<SettledDays> &days,
                        const QString &order) const;

    QSqlDatabase m_db;
    QString m_fjbh;
};

} // namespace billing
