/*
 * Runs a lease window's save checks over the fields registered in a LeaseGrid and the room and
 * period shown by LeaseTermRows. It holds references to both, so they must outlive it. The fill
 * checks come first, then readLease reads the period and the amounts and applies the rules of
 * RentOutSave. Each step stops at the first failure and reports it through the grid's fields,
 * naming the field.
 */
#include "billing/ui/leasesavechecks.h"

#include "billing/ui/leasegrid.h"
#include "billing/ui/leasetermrows.h"
#include "billing/ui/rentrows.h"
#include "platform/prompt.h"

#include <QDialog>

// Holds references only; copies of neither the grid nor the term rows are made.
LeaseSaveChecks::LeaseSaveChecks(LeaseGrid &grid, const LeaseTermRows &term) : m_grid(grid), m_term(term) {}

// Whitespace alone counts as empty; a refusal names the field with the message.
bool LeaseSaveChecks::filled(const QString &name, const QString &message)
{
    if (!m_grid.fields().text(name).trimmed().isEmpty())
        return true;
    m_grid.fields().refuse({name, message});
    return false;
}

void LeaseSaveChecks::setDefault(const QString &name, const QString &text)
{
    if (m_grid.fields().text(name).trimmed().isEmpty())
        m_grid.fields().setText(name, text);
}

// A refusal is reported and gives false; no refusal gives true.
bool LeaseSaveChecks::passes(const std::optional<Refusal> &refusal) const
{
    if (refusal)
        m_grid.fields().refuse(*refusal);
    return !refusal;
}

bool LeaseSaveChecks::roomAndPeriodFilled()
{
    // An empty room number rejects the whole window instead of refusing one field.
    if (m_term.roomNumber().trimmed().isEmpty()) {
        showMessage(tr("房间编号不能为空！"));
        m_grid.window()->reject();
        return false;
    }
    // The occupants are defaulted first, then the && chain stops at the first empty field.
    setDefault(QStringLiteral("rs"), QStringLiteral("1"));
    return filled(QStringLiteral("fkxm"), tr("房客姓名不能为空！")) &&
           filled(QStringLiteral("yfsl"), tr("月份数量不能为空！")) &&
           filled(QStringLiteral("ksrq"), tr("合同起始日期不能为空！")) &&
           filled(QStringLiteral("dqrq"), tr("合同起始日期不能为空！"));
}

bool LeaseSaveChecks::rentFieldsFilled()
{
    if (!filled(QStringLiteral("dbds"), tr("开租时电表度数不能为空！您也可以填写0")) ||
        !filled(QStringLiteral("sbds"), tr("开租时水表度数不能为空！您也可以填写0")) ||
        !filled(QStringLiteral("ysfje"), tr("应收金额不能为空！")))
        return false;
    // An empty discount becomes 0 before received is checked.
    setDefault(QStringLiteral("zkje"), QStringLiteral("0"));
    return filled(QStringLiteral("ssje"), tr("实收金额不能为空！"));
}

std::optional<billing::RentOut> LeaseSaveChecks::readLease(const RentRows &rent, const QString &zdlsh) const
{
    // The amounts are read only after the period succeeds, so a bad period is the one reported.
    const std::optional<LeasePeriod> period = m_term.readPeriod();
    const std::optional<RentAmounts> amounts = period ? rent.read() : std::nullopt;
    if (!amounts)
        return std::nullopt;
    const windowcatalogue::RoomArguments &room = m_term.room();
    billing::RentOut lease;
    lease.fjbh = m_term.roomNumber();
    lease.fjmc = m_term.roomName();
    lease.fjlx = room.fjlx;
    lease.zdlsh = zdlsh;
    lease.sgdh = m_grid.fields().text(QStringLiteral("sgdh"));
    lease.fkxm = m_term.tenantName();
    lease.fkiid = room.fkiid;
    lease.rs = period->occupants;
    lease.ksrq = period->start;
    lease.dqrq = period->end;
    lease.count = period->count;
    lease.byMonth = m_term.rentByMonth();
    lease.ysfje = amounts->due;
    lease.zkje = amounts->discount;
    lease.ssje = amounts->received;
    lease.dbds = amounts->electricity;
    lease.sbds = amounts->water;
    lease.bzsm = m_grid.fields().text(QStringLiteral("bzsm"));
    if (!passes(billing::RentOutSave::check(lease)))
        return std::nullopt;
    return lease;
}

void LeaseSaveChecks::showSaveFailure(const QString &lead, const QString &error, const QString &roomChanged,
                                      const QStringList &known) const
{
    // A failure equal to roomChanged shows the advice and closes the window; any other failure
    // leaves it open.
    if (error == roomChanged) {
        showMessage(error + tr("窗口关闭后请查看房间的当前状态，再重新办理。"));
        m_grid.window()->reject();
        return;
    }
    // An error listed in known is shown alone; any other error follows lead.
    showMessage(known.contains(error) ? error : lead + error);
}
