#pragma once

#include "data/decimal.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

// Arrears notices (催款单): one per room that owes, naming every unsettled line of the room, whichever
// workstation entered it.
namespace reports {

struct NoticeLine
{
    QString fymc, sflx;
    int nf = 0, yf = 0; // the period; 0 when the line has none
    QDate jzrq;
    // The meter readings of a water or electricity line, null elsewhere.
    std::optional<Decimal> lastReading, reading;
    Decimal dj, sl, ssje;
};

struct ArrearsNotice
{
    QString fjbh, fjmc, fkxm;
    QList<NoticeLine> lines;
    Decimal total;
};

// The office as the print settings (zf_dyszb) name it, with the notice picture as stored (PNG bytes; empty for
// none).
struct NoticeOffice
{
    QString gsmc, gsdh, gsdz, gsqt;
    QByteArray picture;
};

struct NoticeBatch
{
    NoticeOffice office;
    QDate payBy;
    QList<ArrearsNotice> notices; // by room number
    // Rooms whose unsettled lines come to nothing or to a refund: they owe nothing and get no notice.
    QStringList notOwing;
    Decimal total;
};

class ArrearsNotices
{
    Q_DECLARE_TR_FUNCTIONS(ArrearsNotices)
public:
    explicit ArrearsNotices(QSqlDatabase server);

    // The notices of the rooms named, or of every room with unsettled lines when none is named. Nothing, with the
    // reason, when the lines cannot be read or a sum leaves the range of an amount.
    std::optional<NoticeBatch> read(const QStringList &rooms, const QDate &payBy, QString *error = nullptr) const;
    // The audit row saying that the notices were issued: for which rooms, with what sums, and the pay-by date.
    bool recordIssued(const NoticeBatch &batch, QString *error = nullptr) const;

    static QString auditAction();
    static QString nothingOwedMessage();
    // After the notices went out: how many, their total, and the rooms left out for owing nothing.
    static QString issuedMessage(const NoticeBatch &batch);

private:
    std::optional<NoticeOffice> readOffice(QString *error) const;

    QSqlDatabase m_server;
};

} // namespace reports
