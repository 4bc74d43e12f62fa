/*
 * Assembles arrears notices from the unsettled lines in zf_fjsfmxlsb. read loads the office header
 * and fetches the lines of the rooms asked for, ordered by room. It then groups consecutive rows
 * of one room into a notice and closes each group when the room changes. Rooms whose total is not
 * above zero move to notOwing. recordIssued writes one audit row for a printed batch, and the
 * static functions supply the texts shown around issuing.
 */
#include "reports/noticebatch.h"

#include "admin/receiptheader.h"
#include "app/operatorcontext.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/textformat.h"
#include "reports/meterquery.h"

#include <QHash>
#include <QSet>
#include <utility>

namespace reports {

namespace {

// The lines of the rooms asked for with the room's name and tenant as the room register holds them now.
QString linesStatement(qsizetype rooms)
{
    QString sql = QStringLiteral("select l.fjbh, l.fjmc, l.fkxm, l.sflx, l.fymc, l.nf, l.yf, l.jzrq, l.scdbsl, "
                                 "l.bcdbsl, l.scsbsl, l.bcsbsl, l.dj, l.sl, l.ssje, r.fjmc as roomname, "
                                 "r.fkxm as tenant from zf_fjsfmxlsb l left join zf_fjb r on r.fjbh = l.fjbh");
    // With no rooms there is no where clause, so every room's lines are read. With 2 rooms the
    // clause is "where l.fjbh in (:r0,:r1)".
    if (rooms > 0) {
        QStringList names;
        for (qsizetype i = 0; i < rooms; ++i)
            names << QStringLiteral(":r%1").arg(i);
        sql += QStringLiteral(" where l.fjbh in (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // Ordering by room keeps each room's lines adjacent, which the grouping in read depends on.
    return sql + QStringLiteral(" order by l.fjbh, l.iid");
}

std::optional<Decimal> reading(const Query &query, const QString &kind, const char *water, const char *electricity)
{
    // The reading columns are chosen by the charge type, matched against the water and electricity
    // names. Any other type has no readings.
    if (kind == Water)
        return Decimal::fromVariant(query.value(QLatin1String(water)));
    if (kind == Electricity)
        return Decimal::fromVariant(query.value(QLatin1String(electricity)));
    return std::nullopt;
}

NoticeLine lineOf(const Query &query)
{
    NoticeLine line;
    line.fymc = query.text(QStringLiteral("fymc"));
    line.sflx = query.text(QStringLiteral("sflx"));
    line.nf = query.number(QStringLiteral("nf"));
    line.yf = query.number(QStringLiteral("yf"));
    line.jzrq = textformat::toDate(query.value(QStringLiteral("jzrq")));
    // The water column is passed first and the electricity column second.
    line.lastReading = reading(query, line.sflx, "scsbsl", "scdbsl");
    line.reading = reading(query, line.sflx, "bcsbsl", "bcdbsl");
    line.dj = Decimal::fromVariant(query.value(QStringLiteral("dj")));
    line.sl = Decimal::fromVariant(query.value(QStringLiteral("sl")));
    line.ssje = Decimal::fromVariant(query.value(QStringLiteral("ssje")));
    return line;
}

QString firstFilled(const QString &a, const QString &b)
{
    // b is used only when a is blank or only whitespace.
    return a.trimmed().isEmpty() ? b : a;
}

// The latest name a line gives, a line without one keeping the name before it.
void keepFilled(QString &name, const QString &candidate)
{
    if (!candidate.trimmed().isEmpty())
        name = candidate;
}

} // namespace

ArrearsNotices::ArrearsNotices(QSqlDatabase server) : m_server(std::move(server)) {}

std::optional<NoticeOffice> ArrearsNotices::readOffice(QString *error) const
{
    QString failure;
    const ReceiptHeader header = ReceiptHeader::read(m_server, &failure);
    if (!failure.isEmpty()) {
        fail(error, failure);
        return std::nullopt;
    }
    return NoticeOffice{header.gsmc, header.gsdh, header.gsdz, header.gsqt,
                        QByteArray::fromBase64(header.ckdtp.toLatin1())};
}

std::optional<NoticeBatch> ArrearsNotices::read(const QStringList &rooms, const QDate &payBy, QString *error) const
{
    NoticeBatch batch;
    batch.payBy = payBy;
    const std::optional<NoticeOffice> office = readOffice(error);
    if (!office)
        return std::nullopt;
    batch.office = *office;

    // The set drops duplicate rooms so that each gets one placeholder. Its order does not matter
    // because the statement sorts.
    const QStringList asked = QSet<QString>(rooms.cbegin(), rooms.cend()).values();
    Query query(m_server, linesStatement(asked.size()));
    for (qsizetype i = 0; i < asked.size(); ++i)
        query.bind(QStringLiteral("r%1").arg(i), asked.at(i));
    if (!query.exec(error))
        return std::nullopt;

    QList<ArrearsNotice> owed;
    std::optional<Decimal> roomTotal;
    // Finishes the last open group. It runs on each change of room and once after the loop, and
    // does nothing when no group is open.
    const auto closeRoom = [&] {
        if (owed.isEmpty())
            return;
        ArrearsNotice &notice = owed.last();
        notice.total = roomTotal.value_or(Decimal());
        // A total of zero or below is dropped: lines of 50 and -80 come to -30, so the room goes
        // to notOwing.
        if (notice.total <= Decimal()) {
            batch.notOwing << notice.fjbh;
            owed.removeLast();
        }
    };
    while (query.next()) {
        const QString fjbh = query.text(QStringLiteral("fjbh"));
        if (owed.isEmpty() || owed.last().fjbh != fjbh) {
            closeRoom();
            owed.append({fjbh, {}, {}, {}, {}});
            roomTotal = Decimal();
        }
        ArrearsNotice &notice = owed.last();
        // The room register names the room and its tenant now; a room no longer registered, or let to nobody
        // now, is named as its lines name it.
        keepFilled(notice.fjmc,
                   firstFilled(query.text(QStringLiteral("roomname")), query.text(QStringLiteral("fjmc"))));
        keepFilled(notice.fkxm, firstFilled(query.text(QStringLiteral("tenant")), query.text(QStringLiteral("fkxm"))));
        notice.lines << lineOf(query);
        roomTotal = roomTotal + notice.lines.last().ssje;
        // The running room total is checked after each line, so the first overflow names its room.
        if (!roomTotal) {
            if (error)
                *error = tr("房间%1的欠费合计超出了可以计算的数值范围！").arg(fjbh);
            return std::nullopt;
        }
    }
    closeRoom();

    // The batch total adds only the notices kept, leaving out the rooms in notOwing.
    std::optional<Decimal> total = Decimal();
    for (const ArrearsNotice &notice : std::as_const(owed))
        total = total + notice.total;
    if (!total) {
        if (error)
            *error = tr("催款单的欠费合计超出了可以计算的数值范围！");
        return std::nullopt;
    }
    batch.notices = owed;
    batch.total = *total;
    return batch;
}

bool ArrearsNotices::recordIssued(const NoticeBatch &batch, QString *error) const
{
    QStringList rooms;
    for (const ArrearsNotice &notice : batch.notices)
        rooms << QStringLiteral("%1（%2）").arg(notice.fjbh, notice.total.toString());
    const QString details =
        tr("催款单%1张，欠费合计%2，缴费期限%3；房间：%4")
            .arg(batch.notices.size())
            .arg(batch.total.toString(), textformat::date(batch.payBy), rooms.join(QStringLiteral("、")));
    // The audit row names a room only when the batch has exactly one notice.
    const QString room = batch.notices.size() == 1 ? batch.notices.first().fjbh : QString();
    Transaction transaction(m_server);
    return writeAudit(m_server, auditEntry(auditAction(), room, details), error) && transaction.commit(error);
}

QString ArrearsNotices::auditAction()
{
    return tr("打印催款单");
}

QString ArrearsNotices::nothingOwedMessage()
{
    return tr("没有欠费的房间，没有催款单可打印！");
}

QString ArrearsNotices::issuedMessage(const NoticeBatch &batch)
{
    QString message = tr("催款单%1张已输出，欠费合计%2元。").arg(batch.notices.size()).arg(batch.total.toString());
    if (!batch.notOwing.isEmpty())
        message += QLatin1Char('\n') +
                   tr("房间%1的未结算收费合计不大于零，没有催款单。").arg(batch.notOwing.join(QStringLiteral("、")));
    return message;
}

} // namespace reports
