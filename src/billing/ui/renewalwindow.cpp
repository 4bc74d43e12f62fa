/*
 * Extends the lease of a let room from a dialog whose rows all sit on one LeaseGrid: the term
 * rows, the rent rows and the save checks. The constructor wires the three buttons and count
 * changes to computeRent, then fillDefaults loads the room, starts the period the day after the
 * current end and fills the starting readings. save runs the checks, reads the lease and stores it
 * together with m_currentEnd, then offers settlement and the contract.
 */
#include "billing/ui/renewalwindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "billing/renewal.h"
#include "billing/ui/contractdialog.h"
#include "billing/ui/leasedocument.h"
#include "platform/clock.h"
#include "platform/prompt.h"

RenewalWindow::RenewalWindow(const windowcatalogue::RoomArguments &room, QWidget *parent)
    : QDialog(parent), m_grid(this, tr("续租管理")), m_term(m_grid, room, TenantEntry::Typed),
      m_rent(m_grid, {tr("当前电表度数"), tr("当前水表度数")}), m_checks(m_grid, m_term)
{
    m_grid.addButtonRow({{tr("计算租金"), QStringLiteral("computeRent"), [this] { computeRent(); }},
                         {tr("保存"), QStringLiteral("save"), [this] { save(); }},
                         {tr("返回"), QStringLiteral("back"), [this] { reject(); }}});
    // Only a new count recomputes the rent here; a changed term does not.
    connect(&m_term, &LeaseTermRows::countChanged, this, &RenewalWindow::computeRent);
    fillDefaults();
}

void RenewalWindow::open(QWidget *parent, const windowcatalogue::RoomArguments &room)
{
    RenewalWindow window(room, parent);
    window.exec();
}

void RenewalWindow::fillDefaults()
{
    // Without a let room to show, the window stays unfilled.
    if (!m_term.showLetRoom())
        return;
    m_currentEnd = m_term.facts().dqrq;
    // A room without a readable end date starts its renewal today.
    m_term.setStart(m_currentEnd.isValid() ? billing::renewalStart(m_currentEnd) : Clock::current().today());
    m_term.showRoomMode();
    m_zdlsh = leasedocument::drawNumber(m_term.room().fjbh);
    for (const char *name : {"sgdh", "ysfje", "ssje", "bzsm", "dqrq"})
        m_grid.fields().setText(QLatin1String(name), QString());
    m_term.clearTermDays();
    m_grid.fields().setText(QStringLiteral("zkje"), QStringLiteral("0"));
    m_term.fillingDone();
    m_term.applyPeriod();
    computeRent();
    m_rent.fillStartingReadings(m_term.room().fjbh);
    m_grid.fields().focus(QStringLiteral("sgdh"));
}

void RenewalWindow::computeRent()
{
    m_term.computeRent(m_rent.due());
}

bool RenewalWindow::save()
{
    if (!m_checks.roomAndPeriodFilled() || !m_checks.rentFieldsFilled())
        return false;
    const std::optional<billing::RentOut> lease = m_checks.readLease(m_rent, m_zdlsh);
    if (!lease)
        return false;

    const OperatorContext &by = currentOperator();
    QString error;
    // m_currentEnd is passed with the lease, so the store can refuse when the room's end date has
    // moved since the window opened.
    if (!billing::RenewalSave(databaseConnections()->adoacccon(), databaseConnections()->bdado())
             .save({*lease, m_currentEnd}, by.OperatorCode, by.OperatorUserId, &error)) {
        m_checks.showSaveFailure(tr("续租没有保存："), error, billing::RenewalSave::roomChangedMessage(lease->fjbh));
        return false;
    }
    // Declining closes the dialog; accepting hands over to charges and forgets the room, but
    // leaves the dialog open.
    if (!askYesNo(tr("数据录入成功,,您确定要结算和打印单据吗？"))) {
        ContractDialog::offerAfterSave(this, lease->fjbh, lease->fkiid);
        accept();
        return true;
    }
    leasedocument::handOverToCharges(this, m_term.room());
    ContractDialog::offerAfterSave(this, lease->fjbh, lease->fkiid);
    m_term.forgetRoom();
    return true;
}
