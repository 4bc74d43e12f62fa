#pragma once

#include "data/conditions.h"
#include "data/decimal.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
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

// A line of an unsettled document as the write-off names it.
struct ArrearsLine
{
    QString fymc;
    Decimal ssje;

    bool operator==(const ArrearsLine &) const = default;
};

// Every unsettled line of a room under one document number, whatever its kind of charge.
struct ArrearsDocument
{
    QString zdlsh, fjbh;
    QList<ArrearsLine> lines;

    // Nothing when the sum leaves the range of an amount.
    std::optional<Decimal> total() const;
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
    // Names every line that goes, on either tab's kinds of charge, with their sum.
    static QString question(const QString &fjmc, const ArrearsDocument &document);
    static QString doneMessage();
    static QString goneMessage();
    static QString changedMessage();

    // The document's lines as they stand, in order of entry; nothing, with the reason, when they cannot be read.
    std::optional<ArrearsDocument> document(const QString &zdlsh, const QString &fjbh, QString *error = nullptr) const;
    // Writes off the lines the operator was asked about. The number of lines written off; 0 when none was left
    // (settled or written off meanwhile); nothing, with the reason, when it failed or the lines are no longer
    // those asked about (changedMessage()), and nothing changed.
    std::optional<int> writeOff(const ArrearsDocument &asked, QString *error = nullptr) const;

private:
    QSqlDatabase m_server;
};

} // namespace reports
