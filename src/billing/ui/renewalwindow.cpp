#include "billing/ui/renewalwindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "billing/renewal.h"
#include "data/textformat.h"
#include "data/ui/buttonrow.h"
#include "data/ui/datefield.h"
#include "data/ui/numericedit.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RenewalWindow::RenewalWindow(const windowcatalogue::RoomArguments &room, QWidget *parent)
    : LeaseForm(room, tr("续租管理"), parent)
{
    countChangeRecomputesRent = true;
    buildLayout();
    fillDefaults();
}

void RenewalWindow::open(QWidget *parent, const windowcatalogue::RoomArguments &room)
{
    RenewalWindow window(room, parent);
    window.exec();
}

void RenewalWindow::buildLayout()
{
    buildCommonRows(false);
    buildRentRows(tr("当前电表度数"), tr("当前水表度数"));

    addButtonRow({{tr("计算租金"), QStringLiteral("computeRent"), [this] { computeRent(); }},
                  {tr("保存"), QStringLiteral("save"), [this] { save(); }},
                  {tr("返回"), QStringLiteral("back"), [this] { reject(); }}});
}

void RenewalWindow::fillDefaults()
{
    if (!showLetRoom())
        return;
    // A room without a readable end date starts its renewal today.
    m_start->setDate(m_currentEnd.isValid() ? billing::renewalStart(m_currentEnd) : Clock::current().today());
    showRoomMode();
    m_zdlsh = documentNumber();
    for (const char *name : {"sgdh", "ysfje", "ssje", "bzsm", "dqrq"})
        m_fields.setText(QLatin1String(name), QString());
    m_term->clear();
    m_fields.setText(QStringLiteral("zkje"), QStringLiteral("0"));
    m_filling = false;
    applyPeriod();
    computeRent();
    fillStartingReadings();
    m_fields.focus(QStringLiteral("sgdh"));
}

bool RenewalWindow::save()
{
    if (!roomAndPeriodFilled() || !rentFieldsFilled())
        return false;
    const std::optional<billing::RentOut> lease = readLease();
    if (!lease)
        return false;

    const OperatorContext &by = currentOperator();
    QString error;
    if (!billing::RenewalSave(databaseConnections()->adoacccon(), databaseConnections()->bdado())
             .save({*lease, m_currentEnd}, by.OperatorCode, by.OperatorUserId, &error)) {
        showSaveFailure(tr("续租没有保存："), error, {billing::RenewalSave::roomChangedMessage(lease->fjbh)});
        return false;
    }
    if (!askYesNo(tr("数据录入成功,,您确定要结算和打印单据吗？"))) {
        accept();
        return true;
    }
    handOverToCharges();
    forgetRoom();
    return true;
}
