#include "billing/ui/checkoutwindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "billing/checkout.h"
#include "billing/roomcharges.h"
#include "data/textformat.h"
#include "data/ui/buttonrow.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::optional<Decimal> numberIn(const QLineEdit *box)
{
    return Decimal::parse(box->text());
}

} // namespace

CheckOutWindow::CheckOutWindow(const windowcatalogue::RoomArguments &room, QWidget *parent)
    : LeaseForm(room, tr("房间退租管理"), parent)
{
    buildLayout();
    fillDefaults();
}

void CheckOutWindow::open(QWidget *parent, const windowcatalogue::RoomArguments &room)
{
    CheckOutWindow window(room, parent);
    window.exec();
}

void CheckOutWindow::buildLayout()
{
    buildCommonRows(false);
    m_due = addAmountBox(QStringLiteral("ysfje"), tr("应收租金"), 4, 0);
    m_discount = addAmountBox(QStringLiteral("zkje"), tr("折扣金额"), 4, 2);
    m_received = addAmountBox(QStringLiteral("ssje"), tr("实收租金金额"), 4, 4);
    for (QLineEdit *box : {m_due, m_discount, m_received})
        attachNumericKeys(box, NumericKeys::NumberEsc);
    m_end->setNextField(m_due);
    m_refund = addBox(QStringLiteral("ytyj"), tr("应退还押金"), 5, 0);
    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("hjje"));
    m_total->setReadOnly(true);
    m_grid->addWidget(fieldCaption(tr("合计实收金额"), this), 5, 2);
    m_grid->addWidget(m_total, 5, 3);
    auto *totalButton = new QPushButton(tr("计算合计实收金额"), this);
    totalButton->setObjectName(QStringLiteral("computeTotal"));
    totalButton->setAutoDefault(false);
    connect(totalButton, &QPushButton::clicked, this, &CheckOutWindow::computeTotal);
    m_grid->addWidget(totalButton, 5, 4, 1, 2);
    m_grid->addWidget(fieldCaption(tr("单据备注"), this), 6, 0);
    m_grid->addWidget(m_fields.add(QStringLiteral("bzsm"), new QLineEdit(this)), 6, 1, 1, 5);

    m_lastMeters = new QLabel(this);
    m_lastMeters->setObjectName(QStringLiteral("lastMeters"));
    m_layout->addWidget(m_lastMeters);
    auto *hint = new QLabel(tr("提示：房间退租时，需要收费结算后，房间状态才变空闲！"), this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setStyleSheet(QStringLiteral("color: #d00000; font-weight: bold;"));
    m_layout->addWidget(hint);

    connect(m_due, &QLineEdit::textChanged, this, [this] { rentChanged(true); });
    connect(m_discount, &QLineEdit::textChanged, this, [this] { rentChanged(false); });

    addButtonRow({{tr("计算租金金额"), QStringLiteral("computeRent"), [this] { computeRent(); }},
                  {tr("保存"), QStringLiteral("save"), [this] { save(); }},
                  {tr("返回"), QStringLiteral("back"), [this] { reject(); }}});
}

void CheckOutWindow::fillDefaults()
{
    if (!showLetRoom())
        return;
    // The dates and term handed over stand as they are.
    m_start->setDate(m_facts.ksrq);
    m_end->setDate(m_facts.dqrq);
    m_term->setText(QString::number(m_facts.zqts));
    showRoomMode();
    m_zdlsh = documentNumber();
    for (const char *name : {"sgdh", "zkje", "bzsm", "ssje", "ysfje"})
        m_fields.setText(QLatin1String(name), QString());
    m_filling = false;

    QString error;
    const std::optional<Decimal> deposits =
        billing::LeaseFacts(databaseConnections()->adoacccon(), m_room.fjbh).settledDeposits(m_room.fkiid, &error);
    if (!deposits)
        showMessage(error);
    const Decimal refund = deposits.value_or(Decimal());
    m_refund->setText(refund.toString());
    m_total->setText((-refund).toString());
    showLastMeters();
}

void CheckOutWindow::showLastMeters()
{
    const billing::LeaseFacts facts(databaseConnections()->adoacccon(), m_room.fjbh);
    QStringList parts;
    for (const auto &[kind, caption] :
         {std::pair(billing::Electricity, tr("电表")), std::pair(billing::Water, tr("水表"))}) {
        QString error;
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

void CheckOutWindow::rentChanged(bool defaultDiscount)
{
    if (m_due->text().contains(u'-'))
        return;
    if (defaultDiscount && m_discount->text().isEmpty())
        m_discount->setText(QStringLiteral("0"));
    if (!m_due->text().isEmpty() && !m_discount->text().isEmpty())
        fillReceivedAndTotal();
}

void CheckOutWindow::fillReceivedAndTotal()
{
    if (const std::optional<Decimal> received = numberIn(m_due) - numberIn(m_discount))
        m_received->setText(received->toString());
    const std::optional<Decimal> received = numberIn(m_received);
    const std::optional<Decimal> refund = numberIn(m_refund);
    const std::optional<Decimal> total =
        received && refund ? billing::checkOutTotal(*received, *refund) : std::optional<Decimal>();
    if (total)
        m_total->setText(total->toString());
}

void CheckOutWindow::computeTotal()
{
    for (QLineEdit *box : {m_due, m_discount, m_received}) {
        if (box->text().isEmpty())
            box->setText(QStringLiteral("0"));
    }
    fillReceivedAndTotal();
}

bool CheckOutWindow::save()
{
    if (!roomAndPeriodFilled() || !filled(QStringLiteral("ysfje"), tr("应收金额不能为空,可以填0！")))
        return false;
    setDefault(QStringLiteral("zkje"), QStringLiteral("0"));
    if (!filled(QStringLiteral("ssje"), tr("实收金额不能为空,可以填0！")))
        return false;
    const std::optional<QDate> start = readDate(m_start->lineEdit());
    const std::optional<QDate> end = start ? readDate(m_end->lineEdit()) : std::nullopt;
    const std::optional<Decimal> due = end ? readNumber(m_due) : std::nullopt;
    const std::optional<Decimal> discount = due ? readNumber(m_discount) : std::nullopt;
    const std::optional<Decimal> received = discount ? readNumber(m_received) : std::nullopt;
    const std::optional<Decimal> refund = received ? readNumber(m_refund) : std::nullopt;
    if (!refund)
        return false;
    billing::CheckOut checkOut;
    checkOut.fjbh = m_fjbh->text();
    checkOut.fjmc = m_fjmc->text();
    checkOut.fjlx = m_room.fjlx;
    checkOut.zdlsh = m_zdlsh;
    checkOut.sgdh = m_fields.text(QStringLiteral("sgdh"));
    checkOut.fkxm = m_tenant->text();
    checkOut.fkiid = m_room.fkiid;
    checkOut.ksrq = *start;
    checkOut.dqrq = *end;
    checkOut.currentEnd = m_currentEnd;
    checkOut.ysfje = *due;
    checkOut.zkje = *discount;
    checkOut.ssje = *received;
    checkOut.depositRefund = *refund;
    if (const std::optional<Refusal> refusal = billing::CheckOutSave::check(checkOut)) {
        m_fields.refuse(*refusal);
        return false;
    }

    const OperatorContext &by = currentOperator();
    QString error;
    if (!billing::CheckOutSave(databaseConnections()->adoacccon(), databaseConnections()->bdado())
             .save(checkOut, by.OperatorCode, by.OperatorUserId, &error)) {
        showSaveFailure(tr("退租没有保存："), error, {billing::CheckOutSave::roomChangedMessage(checkOut.fjbh)});
        return false;
    }
    handOverToCharges();
    forgetRoom();
    return true;
}
