/*
 * Cancels the letting of a room within one transaction on the server database and one on the local
 * database. It locks the room row, reads its status and tenant, collects the tenant's settled
 * documents and counts what will go. It then deletes the pending lines, the settled lines, the
 * documents, the lease history and its pages. After that it marks the tenant as no longer living
 * in, frees the room and writes an audit entry with the counts. The Outcome separates a missing
 * room, a room already free, a failure and a cancellation.
 */
#include "board/lettingcancellation.h"

#include "app/operatorcontext.h"
#include "billing/pendinglines.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/roomlock.h"
#include "data/textformat.h"

#include <QStringList>

namespace board {
namespace {

// The room row as read under the lock: status, tenant name and tenant key.
struct LetRoom
{
    QString fjzt, fkxm;
    int fkiid = 0;
};

// The tenant's settled documents of the room: those that hold a line of the tenant and those whose summary names
// the tenant, so that a document always goes with all of its lines.
struct Documents
{
    // Kept parallel: with documents A and B, numbers is A,B, placeholders is ":d0,:d1" and params
    // holds fjbh, fkiid, d0=A and d1=B.
    QStringList numbers;
    QString placeholders; // ":d0,:d1,…"
    QVariantMap params;   // fjbh, fkiid, d0, d1, …

    // The lines of zf_fjsfmxb: the tenant's and every line of the documents.
    QString linesCondition() const
    {
        // With no documents the condition avoids an empty "in ()" list.
        return numbers.isEmpty() ? QStringLiteral("fkiid= :fkiid")
                                 : QStringLiteral("(fkiid= :fkiid or zdlsh in (%1))").arg(placeholders);
    }
    QVariantMap documentParams() const
    {
        // The document delete names only :fjbh and the :dN placeholders, so the tenant key is
        // dropped from its values.
        QVariantMap values = params;
        values.remove(QStringLiteral("fkiid"));
        return values;
    }
};

std::optional<Documents> documentsOf(const QSqlDatabase &db, const QString &fjbh, int fkiid, QString *error)
{
    // The union yields each document number once. The second select has its own placeholder names,
    // bound to the same values.
    Query query(db, QStringLiteral("select zdlsh from zf_fjsfmxb where fjbh= :fjbh and fkiid= :fkiid union "
                                   "select zdlsh from zf_fjsfhzb where fjbh= :fjbh2 and fkiid= :fkiid2"));
    query.bind(QStringLiteral("fjbh"), fjbh)
        .bind(QStringLiteral("fkiid"), fkiid)
        .bind(QStringLiteral("fjbh2"), fjbh)
        .bind(QStringLiteral("fkiid2"), fkiid);
    if (!query.exec(error))
        return std::nullopt;
    Documents documents;
    documents.params = {{QStringLiteral("fjbh"), fjbh}, {QStringLiteral("fkiid"), fkiid}};
    QStringList names;
    while (query.next()) {
        const QString number = query.raw().value(0).toString();
        documents.numbers << number;
        // The name is built from the count before it is appended, so the first is ":d0", and
        // mid(1) strips the colon to give the key "d0".
        names << QStringLiteral(":d%1").arg(names.size());
        documents.params.insert(names.constLast().mid(1), number);
    }
    documents.placeholders = names.join(u',');
    return documents;
}

} // namespace

LettingCancellation::LettingCancellation(QSqlDatabase server, QSqlDatabase local)
    : m_server(std::move(server)), m_local(std::move(local))
{
}

LettingCancellation::Outcome LettingCancellation::cancel(const QString &fjbh, const QDate &today, QString *error) const
{
    // The local deletions commit only after the server's: a failure anywhere leaves both databases as they were.
    Transaction local(m_local, Transaction::Mode::Immediate);
    Transaction server(m_server, Transaction::Mode::Immediate);
    if (!local.isActive() || !server.isActive()) {
        // When the local transaction started, the server's is the one that failed, and the
        // reverse.
        fail(error, local.isActive() ? server.errorText() : local.errorText());
        return Outcome::Failed;
    }
    // The lock is taken inside the server transaction, before the room is read. Every return
    // before the commits below leaves both transactions uncommitted.
    switch (lockRoom(m_server, fjbh, error)) {
    case RoomLock::NoSuchRoom:
        return Outcome::NoSuchRoom;
    case RoomLock::Failed:
        return Outcome::Failed;
    case RoomLock::Locked:
        break;
    }
    Query read(m_server, QStringLiteral("select fjzt, fkxm, fkiid from zf_fjb where fjbh= :fjbh"));
    read.bind(QStringLiteral("fjbh"), fjbh);
    if (!read.exec(error) || !read.next())
        return Outcome::Failed;
    const LetRoom room{read.text(QStringLiteral("fjzt")), read.text(QStringLiteral("fkxm")),
                       read.number(QStringLiteral("fkiid"))};
    // The status is compared trimmed, so padding does not hide a free room. In that case nothing
    // is deleted.
    if (room.fjzt.trimmed() == QStringLiteral("空闲"))
        return Outcome::RoomFree;

    const std::optional<Documents> documents = documentsOf(m_server, fjbh, room.fkiid, error);
    if (!documents)
        return Outcome::Failed;
    // The same condition serves the count and the delete, so the audit's line count and amount
    // describe exactly the rows removed.
    const QString settledLines =
        QStringLiteral(" from zf_fjsfmxb where fjbh= :fjbh and ") + documents->linesCondition();
    Query settled(m_server, QStringLiteral("select count(*), sum(ssje)") + settledLines);
    settled.bind(documents->params);
    if (!settled.exec(error) || !settled.next())
        return Outcome::Failed;
    const int lineCount = settled.raw().value(0).toInt();
    const Decimal lineTotal = Decimal::fromVariant(settled.raw().value(1));
    const QVariantMap history{{QStringLiteral("fjbh"), fjbh}, {QStringLiteral("fkiid"), room.fkiid}};
    const int historyRows =
        scalar(m_server, QStringLiteral("select count(*) from zf_fjczbakb where fjbh= :fjbh and fkiid= :fkiid"),
               history)
            .toInt();
    // The signed pages of the leases cancelled go with them: nothing else could reach them.
    const QString pagesOfHistory = QStringLiteral(" from zf_htfj where bakiid in (select iid from zf_fjczbakb "
                                                  "where fjbh= :fjbh and fkiid= :fkiid)");
    // The pages are counted before their history rows are deleted, since they are found through
    // those rows.
    const int pages = scalar(m_server, QStringLiteral("select count(*)") + pagesOfHistory, history).toInt();

    // The pending lines go first, in both databases, and their count is kept for the audit.
    const std::optional<int> pending = billing::PendingLines::removeRoom(m_local, m_server, fjbh, error);
    if (!pending)
        return Outcome::Failed;
    // The && chain stops at the first failed step, with its error in error. The steps are: settled
    // lines; documents, skipped when there are none; pages, skipped when there are none; lease
    // history; the tenant's sfrz, skipped when fkiid is not positive; the room, freed with yjrq
    // set 900 days after today; and the audit.
    const bool written =
        execute(m_server, QStringLiteral("delete") + settledLines, documents->params, error) &&
        (documents->numbers.isEmpty() ||
         execute(
             m_server,
             QStringLiteral("delete from zf_fjsfhzb where fjbh= :fjbh and zdlsh in (%1)").arg(documents->placeholders),
             documents->documentParams(), error)) &&
        (pages == 0 || execute(m_server, QStringLiteral("delete") + pagesOfHistory, history, error)) &&
        execute(m_server, QStringLiteral("delete from zf_fjczbakb where fjbh= :fjbh and fkiid= :fkiid  "), history,
                error) &&
        (room.fkiid <= 0 ||
         execute(m_server, QStringLiteral("update zf_fkxxb set sfrz= :sfrz where iid= :iid "),
                 {{QStringLiteral("sfrz"), QStringLiteral("否")}, {QStringLiteral("iid"), room.fkiid}}, error)) &&
        execute(m_server, QStringLiteral("update zf_fjb set fjzt= :fjzt,yjrq= :yjrq,fkxm= :fkxm where fjbh= :fjbh "),
                {{QStringLiteral("fjzt"), QStringLiteral("空闲")},
                 {QStringLiteral("yjrq"), today.addDays(900)},
                 {QStringLiteral("fkxm"), notNull(QString())},
                 {QStringLiteral("fjbh"), fjbh}},
                error) &&
        writeAudit(
            m_server,
            auditEntry(tr("取消出租"), fjbh,
                       tr("房客：%1（编号%2）；删除待结算收费%3条；删除收费单据%4张（%5）、收费明细%6条，金额%7；"
                          "删除租房记录%8条")
                               .arg(room.fkxm)
                               .arg(room.fkiid)
                               .arg(*pending)
                               .arg(documents->numbers.size())
                               .arg(documents->numbers.join(u'、'))
                               .arg(lineCount)
                               .arg(lineTotal.toString())
                               .arg(historyRows) +
                           (pages > 0 ? tr("；删除合同附件%1页").arg(pages) : QString())),
            error);
    // A failed step or server commit returns before the local commit, so the local deletions are
    // not kept either.
    if (!written || !server.commit(error))
        return Outcome::Failed;
    // Should the local commit fail now, the local copies left behind have no server copies any more and are
    // dropped as orphans the next time the room's lines are listed.
    local.commit();
    return Outcome::Cancelled;
}

} // namespace board
