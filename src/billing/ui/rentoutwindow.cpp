/*
 * Lets a free room from a dialog built on one LeaseGrid shared by the term rows, the rent rows and
 * the save checks. The constructor limits the keys of occupants and readings, adds a hidden
 * reservation deposit box, wires the buttons and every count or term change to computeRent, then
 * runs fillDefaults. fillDefaults clears the fields and starts the lease today. It then shows a
 * reservation's deposit, proposes the reserved period and loads the starting readings. save
 * checks, reads the lease, marks whether the reserved guest takes it, stores it through
 * RentOutSave, then offers charges and the contract before closing.
 */
#include "billing/ui/rentoutwindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "billing/ui/contractdialog.h"
#include "billing/ui/leasedocument.h"
#include "data/ui/numericedit.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

RentOutWindow::RentOutWindow(const windowcatalogue::RoomArguments &room, QWidget *parent)
    : QDialog(parent), m_grid(this, tr("房间出租管理")), m_term(m_grid, room, TenantEntry::Picked),
      m_rent(m_grid, {tr("开租时电表度数"), tr("开租时水表度数")}), m_checks(m_grid, m_term)
{
    filterKeys();
    addReservationDeposit();
    m_grid.fields().walkEnter();
    m_grid.addButtonRow({{tr("计算租金"), QStringLiteral("computeRent"), [this] { computeRent(); }},
                         {tr("保存"), QStringLiteral("save"), [this] { save(); }},
                         {tr("返回"), QStringLiteral("back"), [this] { back(); }}});
    connect(&m_term, &LeaseTermRows::countChanged, this, &RentOutWindow::computeRent);
    // Unlike renewal, both a new count and a new term recompute the rent.
    connect(&m_term, &LeaseTermRows::termChanged, this, &RentOutWindow::computeRent);
    fillDefaults();
}

void RentOutWindow::open(QWidget *parent, const windowcatalogue::RoomArguments &room)
{
    RentOutWindow window(room, parent);
    window.exec();
}

// Of the lease windows only rent-out keeps the occupants to digits and the readings to numbers.
void RentOutWindow::filterKeys()
{
    attachNumericKeys(m_grid.fields().field<QLineEdit>(QStringLiteral("rs")), NumericKeys::Digits);
    for (const char *reading : {"dbds", "sbds"})
        attachNumericKeys(m_grid.fields().field<QLineEdit>(QLatin1String(reading)), NumericKeys::Number);
}

// The deposit box and its red hint go beside the meter readings, which RentRows puts in row 5 at
// columns 0 and 2. Both start hidden, and only showReservation reveals them.
void RentOutWindow::addReservationDeposit()
{
    m_depositHint = new QLabel(tr("提示：预定时已收押金"), this);
    m_depositHint->setStyleSheet(QStringLiteral("color: #d00000;"));
    m_deposit = new QLineEdit(this);
    m_deposit->setObjectName(QStringLiteral("yj"));
    m_deposit->setReadOnly(true);
    m_grid.grid()->addWidget(m_depositHint, 5, 4);
    m_grid.grid()->addWidget(m_deposit, 5, 5);
    m_depositHint->hide();
    m_deposit->hide();
}

void RentOutWindow::fillDefaults()
{
    // Without a room to show, nothing is filled.
    if (!m_term.showRoom())
        return;
    m_term.showRoomMode();
    m_zdlsh = leasedocument::drawNumber(m_term.room().fjbh);
    for (const char *name : {"sgdh", "fkxm", "rs", "ysfje", "ssje", "dbds", "sbds", "bzsm", "dqrq"})
        m_grid.fields().setText(QLatin1String(name), QString());
    m_term.clearTermDays();
    m_grid.fields().setText(QStringLiteral("zkje"), QStringLiteral("0"));
    // A new lease starts today, and applyPeriod then derives the rest of the period from that
    // start.
    m_term.setStart(Clock::current().today());
    m_term.applyPeriod();
    // The reserved period comes after applyPeriod, so for a reserved guest it replaces today's
    // period and the rent is recomputed for it.
    showReservation();
    proposeReservedPeriod();
    m_rent.fillStartingReadings(m_term.room().fjbh);
    m_grid.fields().focus(QStringLiteral("sgdh"));
}

void RentOutWindow::showReservation()
{
    const QString mark = m_term.facts().fjydzt;
    // An empty mark or a free room means no reservation, and the deposit stays hidden.
    if (mark.isEmpty() || mark == billing::RoomFree)
        return;
    QString error;
    const std::optional<Decimal> deposit =
        billing::LeaseFacts(databaseConnections()->adoacccon(), m_term.room().fjbh).reservationDeposit(&error);
    // A deposit that can't be read leaves the box hidden, and the error is not shown.
    if (!deposit)
        return;
    m_deposit->setText(deposit->toString());
    m_deposit->show();
    m_depositHint->show();
}

// The guest who reserved the room is offered the reserved period; the clerk may change it.
void RentOutWindow::proposeReservedPeriod()
{
    if (!m_term.room().reservedGuest)
        return;
    QString error;
    const auto dates =
        billing::LeaseFacts(databaseConnections()->adoacccon(), m_term.room().fjbh).reservationDates(&error);
    if (!dates) {
        // An empty error with no dates returns silently; only a reported error reaches the
        // operator.
        if (!error.isEmpty())
            showMessage(error);
        return;
    }
    const std::optional<billing::ProposedLease> lease =
        billing::reservedLease(dates->first, dates->second, Clock::current().today());
    // When no lease can be proposed from the reservation, today's period stands.
    if (!lease)
        return;
    m_term.showPeriod(lease->start, lease->months, lease->end);
    computeRent();
}

void RentOutWindow::computeRent()
{
    m_term.computeRent(m_rent.due());
}

bool RentOutWindow::save()
{
    if (!m_checks.roomAndPeriodFilled() || !m_checks.rentFieldsFilled())
        return false;
    std::optional<billing::RentOut> lease = m_checks.readLease(m_rent, m_zdlsh);
    if (!lease)
        return false;
    // The reserved-guest flag is not read from the rows, so it is copied from the room onto the
    // lease here, where the save can see it.
    lease->reservedGuest = m_term.room().reservedGuest;

    const OperatorContext &by = currentOperator();
    QString error;
    if (!billing::RentOutSave(databaseConnections()->adoacccon(), databaseConnections()->bdado())
             .save(*lease, by.OperatorCode, by.OperatorUserId, &error)) {
        // Besides the room-changed message, the failure text may name the tenant as already living
        // in a room.
        m_checks.showSaveFailure(tr("出租没有保存："), error, billing::RentOutSave::roomChangedMessage(lease->fjbh),
                                 {billing::RentOutSave::tenantLivingMessage(lease->fkxm)});
        return false;
    }
    if (askYesNo(tr("数据录入成功,您确定要结算和打印单据吗？")))
        leasedocument::handOverToCharges(this, m_term.room());
    // After the charges, so that the deposit taken there is in the contract.
    ContractDialog::offerAfterSave(this, lease->fjbh, lease->fkiid);
    accept();
    return true;
}

void RentOutWindow::back()
{
    reject();
}
