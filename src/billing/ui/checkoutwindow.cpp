/*
 * Runs the check-out window: builds the lease grid with its term rows, amounts and save checks,
 * fills the defaults of the let room, and on "保存" reads and checks the figures before storing the
 * check-out through two database connections. The members are built in declaration order, grid
 * first, because the term rows, the amounts and the checks attach to the grid and the checks also
 * read the term rows. A stored check-out hands the room to its charges window and forgets it here.
 */
#include "billing/ui/checkoutwindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "billing/checkout.h"
#include "billing/roomcharges.h"
#include "billing/ui/leasedocument.h"
#include "platform/prompt.h"

#include <QLabel>

CheckOutWindow::CheckOutWindow(const windowcatalogue::RoomArguments &room, QWidget *parent)
    : QDialog(parent), m_grid(this, tr("房间退租管理")), m_term(m_grid, room, TenantEntry::Typed), m_amounts(m_grid),
      m_checks(m_grid, m_term)
{
    // The notes go onto the grid before the button row.
    addNotes();
    m_grid.addButtonRow(
        {{tr("计算租金金额"), QStringLiteral("computeRent"), [this] { m_term.computeRent(m_amounts.due()); }},
         {tr("保存"), QStringLiteral("save"), [this] { save(); }},
         {tr("返回"), QStringLiteral("back"), [this] { reject(); }}});
    // Defaults come last, once every box they fill exists.
    fillDefaults();
}

void CheckOutWindow::open(QWidget *parent, const windowcatalogue::RoomArguments &room)
{
    // Modal and on the stack: the window lives until exec() returns.
    CheckOutWindow window(room, parent);
    window.exec();
}

void CheckOutWindow::addNotes()
{
    m_lastMeters = new QLabel(this);
    m_lastMeters->setObjectName(QStringLiteral("lastMeters"));
    m_grid.addLine(m_lastMeters);
    auto *hint = new QLabel(tr("提示：房间退租时，需要收费结算后，房间状态才变空闲！"), this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setStyleSheet(QStringLiteral("color: #d00000; font-weight: bold;"));
    m_grid.addLine(hint);
}

void CheckOutWindow::fillDefaults()
{
    // Without a let room nothing is filled and the boxes stay as built.
    if (!m_term.showLetRoom())
        return;
    // The end is taken before anything is shown, so the save can compare it with the lease as it
    // stood when the window opened.
    m_currentEnd = m_term.facts().dqrq;
    // The dates handed over stand as they are.
    m_term.showStoredDates();
    m_term.showRoomMode();
    m_zdlsh = leasedocument::drawNumber(m_term.room().fjbh);
    // Receipt number, amounts and remarks start empty rather than carrying stored values.
    for (const char *name : {"sgdh", "zkje", "bzsm", "ssje", "ysfje"})
        m_grid.fields().setText(QLatin1String(name), QString());
    m_term.fillingDone();

    QString error;
    const std::optional<Decimal> deposits = billing::LeaseFacts(databaseConnections()->adoacccon(), m_term.room().fjbh)
                                                .settledDeposits(m_term.room().fkiid, &error);
    // On a failed read the reason is shown and showRefund gets no value, leaving the refund and
    // the total empty.
    if (!deposits)
        showMessage(error);
    m_amounts.showRefund(deposits);
    showLastMeters();
}

void CheckOutWindow::showLastMeters()
{
    const billing::LeaseFacts facts(databaseConnections()->adoacccon(), m_term.room().fjbh);
    QStringList parts;
    for (const auto &[kind, caption] :
         {std::pair(billing::Electricity, tr("电表")), std::pair(billing::Water, tr("水表"))}) {
        QString error;
        // A reading shows caption, figure and year with the month padded to two digits, 5 as "05";
        // when no value comes back the part is "无" and the error text is not shown.
        const std::optional<billing::SettledMeter> last = facts.lastSettledMeter(kind, &error);
        if (last)
            parts << tr("%1 %2（%3年%4月）")
                         .arg(caption, last->reading.toString())
                         .arg(last->nf)
                         .arg(last->yf, 2, 10, QLatin1Char('0'));
        else
            parts << tr("%1 无").arg(caption);
    }
    m_lastMeters->setText(tr("最近结算的读数：") + parts.join(tr("，")));
}

std::optional<billing::CheckOut> CheckOutWindow::readCheckOut()
{
    // The amounts are read only after the dates, so one message appears at a time.
    const std::optional<LeasePeriod> period = m_term.readDates();
    const std::optional<CheckOutFigures> figures = period ? m_amounts.read() : std::nullopt;
    if (!figures)
        return std::nullopt;
    billing::CheckOut checkOut;
    checkOut.fjbh = m_term.roomNumber();
    checkOut.fjmc = m_term.roomName();
    checkOut.fjlx = m_term.room().fjlx;
    checkOut.zdlsh = m_zdlsh;
    checkOut.sgdh = m_grid.fields().text(QStringLiteral("sgdh"));
    checkOut.fkxm = m_term.tenantName();
    checkOut.fkiid = m_term.room().fkiid;
    checkOut.ksrq = period->start;
    checkOut.dqrq = period->end;
    checkOut.currentEnd = m_currentEnd;
    checkOut.ysfje = figures->due;
    checkOut.zkje = figures->discount;
    checkOut.ssje = figures->received;
    checkOut.depositRefund = figures->refund;
    // The check runs on the assembled check-out; a refusal is reported through m_checks and
    // nothing is returned.
    if (!m_checks.passes(billing::CheckOutSave::check(checkOut)))
        return std::nullopt;
    return checkOut;
}

bool CheckOutWindow::save()
{
    // The order sets which message the operator sees first: room and period, then rent due, then
    // rent received once an empty discount has become 0.
    if (!m_checks.roomAndPeriodFilled() || !m_checks.filled(QStringLiteral("ysfje"), tr("应收金额不能为空,可以填0！")))
        return false;
    m_checks.setDefault(QStringLiteral("zkje"), QStringLiteral("0"));
    if (!m_checks.filled(QStringLiteral("ssje"), tr("实收金额不能为空,可以填0！")))
        return false;
    const std::optional<billing::CheckOut> checkOut = readCheckOut();
    if (!checkOut)
        return false;

    const OperatorContext &by = currentOperator();
    QString error;
    // Both connections go to the one save call; on failure the prompt joins the error with the
    // room-changed text for this room number.
    if (!billing::CheckOutSave(databaseConnections()->adoacccon(), databaseConnections()->bdado())
             .save(*checkOut, by.OperatorCode, by.OperatorUserId, &error)) {
        m_checks.showSaveFailure(tr("退租没有保存："), error,
                                 billing::CheckOutSave::roomChangedMessage(checkOut->fjbh));
        return false;
    }
    // The charges window opens before the room is forgotten, while its arguments are still held.
    leasedocument::handOverToCharges(this, m_term.room());
    m_term.forgetRoom();
    return true;
}
