/*
 * Settles a room's pending charge lines into one document on the server, and keeps the local copy
 * of each line in step. prepare tidies the room's lines through PendingLines: it drops orphans,
 * restores this workstation's server copies and renumbers them, then lists and sums the lines for
 * the dialog. settle checks the same lines and amounts again. It then opens a local transaction
 * and, inside its span, a server transaction, in which it writes the settled lines and summary
 * row, frees the room after a check-out and removes both copies of the pending lines. When the
 * server commit fails, documentOutcome asks the server whether the document stands, and only then
 * is the local transaction committed.
 */
#include "billing/settlement.h"

#include "billing/roomcharges.h"
#include "data/documentnumber.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/schema.h"
#include "data/serverreach.h"
#include "platform/clock.h"

namespace billing {
namespace {

// Adds the ssje of every line, starting from a default Decimal. prepare reads an empty result as a
// total beyond the range that can be stored. In settle an empty result never equals the amount
// due, so the settlement is refused.
std::optional<Decimal> sumOf(const QList<PendingLine> &lines)
{
    std::optional<Decimal> sum = Decimal();
    for (const PendingLine &line : lines)
        sum = sum + line.ssje;
    return sum;
}

} // namespace

// Holds the local and the server connection; every statement here runs on one of the two, and
// PendingLines is built from the same pair.
Settlement::Settlement(QSqlDatabase local, QSqlDatabase server) : m_local(std::move(local)), m_server(std::move(server))
{
}

// Asks only when the discount is above zero and larger than the amount due. With due 100, a
// discount of 120 asks and shows received as given; a discount of 0, 80 or a negative one returns
// nothing.
std::optional<QString> Settlement::discountQuestion(const SettlementAmounts &amounts)
{
    // A refund (a negative amount due) without a discount asks nothing.
    if (!amounts.discount.isNegative() && !amounts.discount.isZero() && amounts.discount > amounts.due)
        return tr("折扣金额%1大于应收金额%2，实收金额为%3，您确定要这样结算吗？")
            .arg(amounts.discount.toString(), amounts.due.toString(), amounts.received.toString());
    return std::nullopt;
}

QString Settlement::nothingToSettleMessage()
{
    return tr("没有收费记录要结算！");
}

// count is what prepare reports as Preparation::dropped; it is the only value put into the text.
QString Settlement::droppedLinesNotice(int count)
{
    return tr("本机有%1条收费记录在服务器上没有对应的记录（可能已经结算、已被核销，或者保存时没有写到服务器上），"
              "已从本机的收费明细中删除。请在已结算的收费单据中核对，如仍需收取，请重新录入。")
        .arg(count);
}

// count is what prepare reports as Preparation::restored.
QString Settlement::restoredLinesNotice(int count)
{
    return tr("服务器上有本工作站录入的%1条收费记录在本机没有对应的记录（可能保存时与服务器的连接中断，"
              "或本机的记录丢失），已恢复到本房间的收费明细中，请核对。")
        .arg(count);
}

// Each step runs only after the previous one succeeded, and any failure returns empty with error
// filled by that step. Orphans are dropped and own copies restored before renumbering, so renumber
// and ofRoom see the room's lines after both corrections.
std::optional<Settlement::Preparation> Settlement::prepare(const QString &fjbh, QString *error) const
{
    const PendingLines pending(m_local, m_server);
    Preparation preparation;
    const std::optional<int> dropped = pending.dropOrphans(fjbh, error);
    if (!dropped)
        return std::nullopt;
    preparation.dropped = *dropped;
    const std::optional<int> restored = pending.restoreOwnCopies(fjbh, error);
    if (!restored)
        return std::nullopt;
    preparation.restored = *restored;
    const std::optional<QString> zdlsh = pending.renumber(fjbh, error);
    if (!zdlsh)
        return std::nullopt;
    std::optional<QList<PendingLine>> lines = pending.ofRoom(fjbh, error);
    if (!lines)
        return std::nullopt;
    const std::optional<Decimal> due = sumOf(*lines);
    if (!due) {
        fail(error, tr("收费明细的金额合计超出了可以保存的数值范围！"));
        return std::nullopt;
    }
    // The counts set above are lost with the preparation whenever a later step fails.
    preparation.zdlsh = *zdlsh;
    preparation.lines = std::move(*lines);
    preparation.due = *due;
    for (const PendingLine &line : std::as_const(preparation.lines))
        preparation.checkOutLines += line.isCheckOut() ? 1 : 0;
    return preparation;
}

std::optional<Settlement::Settled> Settlement::settle(const QList<PendingLine> &lines, const SettlementAmounts &amounts,
                                                      const SettlingOperator &by, QString *error, bool *lettingGone,
                                                      bool *outcomeUnknown) const
{
    // Refused before any transaction opens; later steps read the first and the last line and rely
    // on the list not being empty.
    if (lines.isEmpty()) {
        fail(error, nothingToSettleMessage());
        return std::nullopt;
    }
    // Every line must carry the first line's fjbh, since the document and its summary row name a
    // single room.
    const QString fjbh = lines.constFirst().fjbh;
    for (const PendingLine &line : lines) {
        if (line.fjbh != fjbh) {
            fail(error, tr("一张收费单据只能包含一个房间的收费记录！"));
            return std::nullopt;
        }
    }
    // The summary's amount due is the sum of its lines, whatever the dialog was handed.
    if (sumOf(lines) != amounts.due) {
        // With lines of 30 and 70 and an amount due of 90, the sum 100 differs and nothing is
        // written. An overflowing sum shows as 0 in the message through value_or.
        fail(error, tr("应收金额%1与收费明细的合计%2不符，请重新结算！")
                        .arg(amounts.due.toString(), sumOf(lines).value_or(Decimal()).toString()));
        return std::nullopt;
    }

    Settled settled;
    // A single check-out line is enough to free the room once the document is written.
    settled.roomFreed = std::any_of(lines.cbegin(), lines.cend(), [](const PendingLine &l) { return l.isCheckOut(); });
    // The local copies go in a transaction that commits only once the document stands on the server.
    Transaction local(m_local);
    QString reason;
    bool committed = false;
    {
        // The server transaction lives only in this block, so every early return below leaves both
        // transactions uncommitted. The local one was opened first so that it can be committed
        // after the server's outcome is known.
        Transaction server(m_server, Transaction::Mode::Immediate);
        // If either transaction fails to start, the settlement is refused with the error of the
        // one that failed.
        if (!server.isActive() || !local.isActive()) {
            fail(error, server.isActive() ? local.errorText() : server.errorText());
            return std::nullopt;
        }
        // Checked inside the same server transaction as the writes that depend on it; a gone
        // letting sets *lettingGone.
        if (!lettingHolds(lines, error, lettingGone))
            return std::nullopt;
        // The number is drawn on the server connection, inside this transaction, for today's date
        // and the operator's user id.
        const std::optional<QString> zdlsh =
            drawDocumentNumber(m_server, fjbh, Clock::current().today(), by.userId, error);
        // Order: the document, then the room, then the server copies of the lines, then their
        // local copies inside the local transaction. The first failure ends the chain and returns
        // empty.
        if (!zdlsh || !writeDocument(*zdlsh, lines, amounts, by, error) ||
            (settled.roomFreed && !freeRoom(fjbh, error)) ||
            !PendingLines::removeServerCopies(m_server, lines, error) ||
            !PendingLines::removeLocalCopies(m_local, lines, error))
            return std::nullopt;
        // Kept before the commit so that documentOutcome and the messages can name the number if
        // the commit fails.
        settled.zdlsh = *zdlsh;
        committed = server.commit(&reason);
    }
    if (!committed) {
        // The reply to the commit may be all that was lost: the server tells whether the document stands.
        switch (documentOutcome(settled.zdlsh, lines, amounts, by)) {
        case Outcome::Written:
            break;
        case Outcome::NotWritten:
            fail(error, reason);
            return std::nullopt;
        // Sets *outcomeUnknown when the caller passed it, and the message tells the user how to
        // read the outcome by reopening the room.
        case Outcome::Unknown:
            if (outcomeUnknown)
                *outcomeUnknown = true;
            fail(error, unknownOutcomeMessage(settled.zdlsh, reason));
            return std::nullopt;
        }
    }

    // The document stands. Local copies that cannot go now are dropped the next time the room is listed, since
    // their server copies are gone.
    if (!local.commit(&reason) && !PendingLines::removeLocalCopies(m_local, lines, &reason))
        settled.warning =
            tr("收费已结算（结帐单号%1），但本机的待结算记录未能删除：%2。下次打开本房间收费时会自动清除。")
                .arg(settled.zdlsh, reason);
    // Returned as settled even with a warning, since the document stands on the server.
    return settled;
}

// Matches documentOutcome's test: once a document stands, its lines' server copies are gone, so
// prepare drops the local ones. An empty list after reopening therefore means the lines were
// settled.
QString Settlement::unknownOutcomeMessage(const QString &zdlsh, const QString &reason)
{
    return tr("提交结算时与服务器的连接中断（%1），无法确定这张收费单据（结帐单号%2）是否已经保存。"
              "请关闭后重新打开本房间的收费：收费明细中已没有这些记录，表示已经结算（可在已结算明细中查看）；"
              "仍有这些记录，表示没有结算，可以重新结算。")
        .arg(reason, zdlsh);
}

// Called outside the settlement's server transaction, once its commit failed. The document is this settlement's
// when its summary stands under the number drawn with these amounts and operator and the lines' server copies are
// gone: had the transaction rolled back, the copies would still be there, and the number could have gone to
// another workstation's document.
Settlement::Outcome Settlement::documentOutcome(const QString &zdlsh, const QList<PendingLine> &lines,
                                                const SettlementAmounts &amounts, const SettlingOperator &by) const
{
    // Without a connection nothing can be said either way.
    if (!reachServer(m_server))
        return Outcome::Unknown;
    QString error;
    Query summary(m_server, QStringLiteral("select ysfje, zkje, ssje, czy from zf_fjsfhzb where fjbh= :fjbh and "
                                           "zdlsh= :zdlsh"));
    summary.bind(QStringLiteral("fjbh"), lines.constFirst().fjbh).bind(QStringLiteral("zdlsh"), zdlsh);
    // A failed query gives Unknown, not NotWritten, since the row may well be there.
    if (!summary.exec(&error))
        return Outcome::Unknown;
    // No summary row under this room and number means the commit did not take effect.
    if (!summary.next())
        return Outcome::NotWritten;
    // All three amounts and the operator code must match; a row under the same number with other
    // amounts or another czy counts as another document.
    const bool ours = Decimal::fromVariant(summary.value(QStringLiteral("ysfje"))) == amounts.due &&
                      Decimal::fromVariant(summary.value(QStringLiteral("zkje"))) == amounts.discount &&
                      Decimal::fromVariant(summary.value(QStringLiteral("ssje"))) == amounts.received &&
                      summary.text(QStringLiteral("czy")) == by.code;
    const std::optional<int> copies = PendingLines::serverCopiesLeft(m_server, lines, &error);
    if (!copies)
        return Outcome::Unknown;
    // A matching summary with 2 server copies still left gives NotWritten, because a committed
    // settlement would have deleted them.
    return ours && *copies == 0 ? Outcome::Written : Outcome::NotWritten;
}

bool Settlement::writeDocument(const QString &zdlsh, const QList<PendingLine> &lines, const SettlementAmounts &amounts,
                               const SettlingOperator &by, QString *error) const
{
    // Read once, so every settled line's sfrq and the summary's jzrq carry the same date.
    const QDate today = Clock::current().today();
    // All lines in one statement: a room's settlement is one round trip to the server, not one per line.
    Query insert(m_server, schema::SettledLineRow.insertRowsStatement(lines.size()));
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const QString suffix = QString::number(row);
        bindLineColumns(insert, lines.at(row), suffix);
        insert.bind(QStringLiteral("zdlsh") + suffix, zdlsh)
            .bind(QStringLiteral("czy") + suffix, notNull(by.code))
            .bind(QStringLiteral("sfrq") + suffix, today);
    }
    if (!insert.exec(error))
        return false;
    // The summary's room, tenant, year, month and fkiid come from the last line alone. settle has
    // made all lines share fjbh, and lettingHolds has made them share fkiid.
    const PendingLine &last = lines.constLast();
    return execute(m_server,
                   QStringLiteral("insert into zf_fjsfhzb(zdlsh,sgdh,fjbh,Fjmc,Fjlx,ySfje,Zkje,Ssje,czy,jzrq,nf,yf,"
                                  "fkxm,fkiid )") +
                       QStringLiteral(" values(:zdlsh,:sgdh,:fjbh,:fjmc,:fjlx,:ysfje,:zkje,:ssje,:czy,:jzrq,:nf,:yf,"
                                      ":fkxm,:fkiid )"),
                   {{QStringLiteral("zdlsh"), zdlsh},
                    {QStringLiteral("sgdh"), notNull(last.sgdh)},
                    {QStringLiteral("fjbh"), notNull(last.fjbh)},
                    {QStringLiteral("fjmc"), notNull(last.fjmc)},
                    {QStringLiteral("fjlx"), notNull(last.fjlx)},
                    {QStringLiteral("ysfje"), amounts.due.toVariant()},
                    {QStringLiteral("zkje"), amounts.discount.toVariant()},
                    {QStringLiteral("ssje"), amounts.received.toVariant()},
                    {QStringLiteral("czy"), notNull(by.code)},
                    {QStringLiteral("jzrq"), today},
                    {QStringLiteral("nf"), optionalInteger(last.nf)},
                    {QStringLiteral("yf"), optionalInteger(last.yf)},
                    {QStringLiteral("fkxm"), notNull(last.fkxm)},
                    {QStringLiteral("fkiid"), last.fkiid}},
                   error);
}

// A check-out's lines are settled while the room is still let to their tenant, and free it afterwards.
bool Settlement::lettingHolds(const QList<PendingLine> &lines, QString *error, bool *gone) const
{
    // Reads the last line; settle calls this only with a non-empty list.
    const PendingLine &last = lines.constLast();
    for (const PendingLine &line : lines) {
        // Lines of mixed lettings are refused as a gone letting without asking the server.
        if (line.fkiid != last.fkiid) {
            if (gone)
                *gone = true;
            return fail(error, RoomCharges::lettingGoneMessage(last.fjbh));
        }
    }
    // Otherwise the server decides for the last line's room and fkiid, with gone passed on.
    return RoomCharges::lettingHolds(m_server, last.fjbh, last.fkiid, error, gone);
}

bool Settlement::freeRoom(const QString &fjbh, QString *error) const
{
    // Clears the room row's letting columns to empty text or 0, fkiid included, and sets fjzt to
    // the text shown. It runs only after a check-out, inside settle's server transaction.
    return execute(m_server,
                   QStringLiteral("update zf_fjb set fkxm= :fkxm,dbds= :dbds,sbds= :sbds,bzsm= :bzsm,yfsl= :yfsl,"
                                  "zqts= :zqts,rs= :rs,fkiid= :fkiid,fjzt= :fjzt ") +
                       QStringLiteral(" where fjbh= :fjbh "),
                   {{QStringLiteral("fkxm"), QStringLiteral("")},
                    {QStringLiteral("dbds"), 0},
                    {QStringLiteral("sbds"), 0},
                    {QStringLiteral("bzsm"), QStringLiteral("")},
                    {QStringLiteral("yfsl"), 0},
                    {QStringLiteral("zqts"), 0},
                    {QStringLiteral("rs"), 0},
                    {QStringLiteral("fkiid"), 0},
                    {QStringLiteral("fjzt"), QStringLiteral("空闲")},
                    {QStringLiteral("fjbh"), fjbh}},
                   error);
}

} // namespace billing
