#pragma once

#include "data/conditions.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <optional>

// Arrears are the server copies of the pending lines of every workstation: what was charged and not yet settled.
namespace reports {

// "水电费欠费查询": electricity or water lines by room number, period year and month (0: any).
struct MeterArrearsFilter
{
    QString room;
    int year = 0;
    int month = 0;
    bool water = false;

    Conditions conditions() const;
    Statement lines() const;
    // expr1001 the amount due, expr1002 the amount charged.
    Statement totals() const;
};

// "其它欠费查询": every other line (an empty charge kind among them) by room number and entry date.
struct OtherArrearsFilter
{
    QString room;
    QDate from;  // inclusive; none when invalid
    QDate until; // inclusive; none when invalid

    Conditions conditions() const;
    Statement lines() const;
    // expr1001 the amount charged.
    Statement total() const;
};

// The administrator's write-off of one unsettled document: the server copies of every line of the room with that
// number go, with an audit row, in one transaction. The workstation that entered the lines drops its local copies
// the next time it lists or settles the room (billing::PendingLines::dropOrphans).
class ArrearsWriteOff
{
    Q_DECLARE_TR_FUNCTIONS(ArrearsWriteOff)
public:
    explicit ArrearsWriteOff(QSqlDatabase server);

    static QString notAdminMessage();
    static QString question(const QString &fjbh, const QString &fjmc, const QString &zdlsh);
    static QString doneMessage();
    static QString goneMessage();

    // The number of lines written off; 0 when none was left (settled or written off meanwhile); nothing, with
    // the reason, when it failed and nothing changed.
    std::optional<int> writeOff(const QString &zdlsh, const QString &fjbh, QString *error = nullptr) const;

private:
    QSqlDatabase m_server;
};

} // namespace reports
