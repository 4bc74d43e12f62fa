/*
 * Runs the renewal of a let room on top of LeaseForm. It lays out the shared rows, then due,
 * discount and received rent, the current meter readings and a document remark. It fills them from
 * the room read by readRoom, with the new period starting after the current end date. save checks
 * the fields, reads the lease and writes it through RenewalSave together with the end date read at
 * opening. After that it either closes or hands over to the charges window for settlement.
 */
#include "billing/ui/tformxzgl.h"

#include "app/dbhouse.h"
#include "app/operatorcontext.h"
#include "billing/renewal.h"
#include "billing/ui/livecomputation.h"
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

TFormxzgl::TFormxzgl(const windowcatalogue::RoomArguments &room, QWidget *parent)
    : LeaseForm(room, tr("续租管理"), parent)
{
    countChangeRecomputesRent = true;
    buildLayout();
    fillDefaults();
}

void TFormxzgl::open(QWidget *parent, const windowcatalogue::RoomArguments &room)
{
    // The window is modal on the stack, and open returns only when it closes.
    TFormxzgl window(room, parent);
    window.exec();
}

void TFormxzgl::buildLayout()
{
    buildCommonRows(false);
    // The three amounts share row 4, in columns 0, 2 and 4.
    m_due = addAmountBox(QStringLiteral("ysfje"), tr("应收租金"), 4, 0);
    m_discount = addAmountBox(QStringLiteral("zkje"), tr("折扣金额"), 4, 2);
    m_received = addAmountBox(QStringLiteral("ssje"), tr("实收金额"), 4, 4);
    m_electricity = addBox(QStringLiteral("dbds"), tr("当前电表度数"), 5, 0);
    m_water = addBox(QStringLiteral("sbds"), tr("当前水表度数"), 5, 2);
    m_grid->addWidget(fieldCaption(tr("单据备注"), this), 6, 0);
    m_grid->addWidget(m_fields.add(QStringLiteral("bzsm"), new QLineEdit(this)), 6, 1, 1, 5);
    // Unlike the settlement dialog, a change to either the due or the discount recomputes the
    // received amount. For example, a due of 1200 and a discount of 100 give 1100.
    computeOnChange({m_due, m_discount}, m_due, m_discount, Operation::Difference, m_received);

    m_buttons->addStretch();
    for (QPushButton *button : addButtons(this, m_buttons,
                                          {{tr("计算租金"), QStringLiteral("computeRent"), [this] { computeRent(); }},
                                           {tr("保存"), QStringLiteral("save"), [this] { save(); }},
                                           {tr("返回"), QStringLiteral("back"), [this] { reject(); }}}))
        button->setAutoDefault(false);
    m_layout->addLayout(m_buttons);
}

void TFormxzgl::fillDefaults()
{
    m_fjbh->setText(m_room.fjbh);
    m_fjmc->setText(m_room.fjmc);
    // When the room cannot be read, only its number and name are shown.
    if (!readRoom())
        return;
    // m_filling is raised while the fields are set and lowered before applyPeriod and computeRent,
    // which then work on the filled values.
    m_filling = true;
    // The tenant key is taken from the room as read now, so the lease and any hand-over concern
    // its current tenant.
    m_room.fkiid = m_facts.fkiid;
    m_currentEnd = m_facts.dqrq;
    m_tenant->setText(m_facts.fkxm);
    m_occupants->setText(QString::number(m_facts.rs));
    // A room without a readable end date starts its renewal today.
    m_start->setDate(m_currentEnd.isValid() ? billing::renewalStart(m_currentEnd) : Clock::current().today());
    showRoomMode();
    // A new document number is drawn each time the defaults are filled.
    m_zdlsh = documentNumber();
    for (const char *name : {"sgdh", "ysfje", "ssje", "bzsm", "dqrq"})
        m_fields.setText(QLatin1String(name), QString());
    m_term->clear();
    m_fields.setText(QStringLiteral("zkje"), QStringLiteral("0"));
    m_filling = false;
    // The period is applied before the rent is computed, since the rent follows from it.
    applyPeriod();
    computeRent();
    fillStartingReadings();
    m_fields.focus(QStringLiteral("sgdh"));
}

bool TFormxzgl::save()
{
    // The fields are checked in the order the messages name them, and the first empty one stops
    // the save.
    if (!roomAndPeriodFilled())
        return false;
    if (!filled(QStringLiteral("dbds"), tr("开租时电表度数不能为空！您也可以填写0")) ||
        !filled(QStringLiteral("sbds"), tr("开租时水表度数不能为空！您也可以填写0")) ||
        !filled(QStringLiteral("ysfje"), tr("应收金额不能为空！")))
        return false;
    // An empty discount becomes 0 before the received amount is required.
    setDefault(QStringLiteral("zkje"), QStringLiteral("0"));
    if (!filled(QStringLiteral("ssje"), tr("实收金额不能为空！")))
        return false;
    const std::optional<billing::RentOut> lease = readLease();
    if (!lease)
        return false;

    const OperatorContext &by = currentOperator();
    QString error;
    // The end date read at opening goes with the lease, alongside the operator's code and user id.
    if (!billing::RenewalSave(dbhouse()->adoacccon(), dbhouse()->bdado())
             .save({*lease, m_currentEnd}, by.OperatorCode, by.OperatorUserId, &error)) {
        showSaveFailure(tr("续租没有保存："), error, {billing::RenewalSave::roomChangedMessage(lease->fjbh)});
        return false;
    }
    // With No, the saved renewal is left unsettled and the window closes as accepted. With Yes,
    // the charges window takes over and the room is forgotten, and the window is not accepted
    // here.
    if (!askYesNo(tr("数据录入成功,,您确定要结算和打印单据吗？"))) {
        accept();
        return true;
    }
    handOverToCharges();
    forgetRoom();
    return true;
}
