#include "billing/ui/rentoutwindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "data/ui/buttonrow.h"
#include "data/ui/datefield.h"
#include "data/ui/numericedit.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RentOutWindow::RentOutWindow(const windowcatalogue::RoomArguments &room, QWidget *parent)
    : LeaseForm(room, tr("房间出租管理"), parent)
{
    termChangeRecomputesRent = true;
    countChangeRecomputesRent = true;
    buildLayout();
    fillDefaults();
}

void RentOutWindow::open(QWidget *parent, const windowcatalogue::RoomArguments &room)
{
    RentOutWindow window(room, parent);
    window.exec();
}

void RentOutWindow::buildLayout()
{
    buildCommonRows(true);
    buildRentRows(tr("开租时电表度数"), tr("开租时水表度数"));
    attachNumericKeys(m_electricity, NumericKeys::Number);
    attachNumericKeys(m_water, NumericKeys::Number);
    attachNumericKeys(m_occupants, NumericKeys::Digits);

    m_depositHint = new QLabel(tr("提示：预定时已收押金"), this);
    m_depositHint->setStyleSheet(QStringLiteral("color: #d00000;"));
    m_deposit = new QLineEdit(this);
    m_deposit->setObjectName(QStringLiteral("yj"));
    m_deposit->setReadOnly(true);
    m_grid->addWidget(m_depositHint, 5, 4);
    m_grid->addWidget(m_deposit, 5, 5);
    m_depositHint->hide();
    m_deposit->hide();

    m_fields.walkEnter();

    addButtonRow({{tr("计算租金"), QStringLiteral("computeRent"), [this] { computeRent(); }},
                  {tr("保存"), QStringLiteral("save"), [this] { save(); }},
                  {tr("返回"), QStringLiteral("back"), [this] { back(); }}});
}

void RentOutWindow::fillDefaults()
{
    m_fjbh->setText(m_room.fjbh);
    m_fjmc->setText(m_room.fjmc);
    if (!readRoom())
        return;
    showRoomMode();
    m_zdlsh = documentNumber();
    for (const char *name : {"sgdh", "fkxm", "rs", "ysfje", "ssje", "dbds", "sbds", "bzsm", "dqrq"})
        m_fields.setText(QLatin1String(name), QString());
    m_term->clear();
    m_fields.setText(QStringLiteral("zkje"), QStringLiteral("0"));
    m_start->setDate(Clock::current().today());
    applyPeriod();
    showReservation();
    fillStartingReadings();
    m_fields.focus(QStringLiteral("sgdh"));
}

void RentOutWindow::showReservation()
{
    if (m_facts.fjydzt.isEmpty() || m_facts.fjydzt == billing::RoomFree)
        return;
    QString error;
    const std::optional<Decimal> deposit =
        billing::LeaseFacts(databaseConnections()->adoacccon(), m_room.fjbh).reservationDeposit(&error);
    if (!deposit)
        return;
    m_deposit->setText(deposit->toString());
    m_deposit->show();
    m_depositHint->show();
}

bool RentOutWindow::save()
{
    if (!roomAndPeriodFilled() || !rentFieldsFilled())
        return false;
    std::optional<billing::RentOut> lease = readLease();
    if (!lease)
        return false;
    lease->reservedGuest = m_room.reservedGuest;

    const OperatorContext &by = currentOperator();
    QString error;
    if (!billing::RentOutSave(databaseConnections()->adoacccon(), databaseConnections()->bdado())
             .save(*lease, by.OperatorCode, by.OperatorUserId, &error)) {
        showSaveFailure(tr("出租没有保存："), error,
                        {billing::RentOutSave::roomChangedMessage(lease->fjbh),
                         billing::RentOutSave::tenantLivingMessage(lease->fkxm)});
        return false;
    }
    if (askYesNo(tr("数据录入成功,您确定要结算和打印单据吗？")))
        handOverToCharges();
    accept();
    return true;
}

void RentOutWindow::back()
{
    reject();
}
