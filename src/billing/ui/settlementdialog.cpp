/*
 * Settles a fixed set of pending lines of one room. Six line edits are held in m_fields under the
 * keys below. Two LiveComputations keep received = due − discount and change = cash − received up
 * to date as the operator types, and any figure they cannot keep is shown in m_figureHint. preview
 * builds a receipt from the current fields without writing anything. confirm checks the fields,
 * reads the three amounts, takes a receipt snapshot, then calls billing::Settlement::settle. The
 * result is left in m_settled and m_lettingGone for the caller to read after the dialog closes.
 */
#include "billing/ui/settlementdialog.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "billing/receipt.h"
#include "billing/ui/chargeswidgets.h"
#include "billing/ui/livecomputation.h"
#include "billing/ui/receiptreports.h"
#include "data/ui/buttonrow.h"
#include "data/ui/fieldcheck.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Keys under which m_fields holds each line edit, shared by the layout, the computations and the
// reads.
const QString Due = QStringLiteral("ysje");
const QString Discount = QStringLiteral("zkje");
const QString Received = QStringLiteral("ssje");
const QString Cash = QStringLiteral("sx");
const QString Change = QStringLiteral("zl");
const QString Remark = QStringLiteral("bz");

} // namespace

SettlementDialog::SettlementDialog(const QString &fjbh, const QList<billing::PendingLine> &lines, const Decimal &due,
                                   QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_fjbh(fjbh), m_lines(lines)
{
    setWindowTitle(tr("收费结算"));
    setModal(true);
    buildLayout();
    // Due and received start equal because the discount starts at 0; for example, a due of 350.00
    // also fills received with 350.00.
    m_fields.setText(Due, due.toString());
    m_fields.setText(Discount, QStringLiteral("0"));
    m_fields.setText(Received, due.toString());
    // The size is fixed once the fields are filled and the hint label already reserves its height,
    // so later messages do not resize the dialog.
    setFixedSize(sizeHint());
}

void SettlementDialog::buildLayout()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const QList<QPair<QString, QString>> fields = {{Due, tr("应收金额")},      {Discount, tr("折扣金额")},
                                                   {Received, tr("实收金额")}, {Cash, tr("收现")},
                                                   {Change, tr("找零")},       {Remark, tr("备注")}};
    for (int row = 0; row < fields.size(); ++row) {
        auto *edit = m_fields.add(fields.at(row).first, new QLineEdit(this));
        edit->setMinimumWidth(180);
        grid->addWidget(fieldCaption(fields.at(row).second, this), row, 0);
        grid->addWidget(edit, row, 1);
    }
    // Due comes from the charges window and change is computed, so neither is typed.
    for (const QString &name : {Due, Change})
        m_fields.field<QLineEdit>(name)->setReadOnly(true);
    for (const QString &name : {Discount, Received, Cash})
        attachNumericKeys(m_fields.field<QLineEdit>(name), NumericKeys::Number);
    auto *room = new QLineEdit(m_fjbh, this);
    room->setObjectName(QStringLiteral("fjbh"));
    room->hide();

    // This must run before the layout below uses m_figureHint, because the label is created in
    // connectComputations.
    connectComputations();
    m_fields.walkEnter();

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : addButtons(this, buttons,
                                          {{tr("打印单据"), QStringLiteral("print"), [this] { preview(); }},
                                           {tr("确定"), QStringLiteral("ok"), [this] { confirm(); }},
                                           {tr("取消"), QStringLiteral("cancel"), [this] { reject(); }}}))
        button->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addLayout(grid);
    layout->addWidget(m_figureHint);
    layout->addLayout(buttons);
}

void SettlementDialog::connectComputations()
{
    // Only the discount recomputes the received amount, only the cash the change.
    const auto box = [this](const QString &name) { return m_fields.field<QLineEdit>(name); };
    // The captions name the two operands and the result, which computeFigure is given along with
    // the figures.
    const auto difference = [](const FigureCaptions &captions) {
        return [captions](const QString &a, const QString &b) {
            return computeFigure(a, b, Operation::Difference, captions);
        };
    };
    // The received amount is recomputed only when the discount changes. For example, a due of 500
    // and a discount of 20 give 480 received.
    m_received = new LiveComputation({box(Discount)}, box(Due), box(Discount),
                                     difference({tr("应收金额"), tr("折扣金额"), tr("实收金额")}), box(Received));
    // The change is recomputed only when the cash changes. For example, cash of 500 and 480
    // received give 20 change.
    m_change = new LiveComputation({box(Cash)}, box(Cash), box(Received),
                                   difference({tr("收现"), tr("实收金额"), tr("找零")}), box(Change), m_received);
    m_figureHint = chargeswidgets::hint(QString(), this);
    m_figureHint->setObjectName(QStringLiteral("figureHint"));
    m_figureHint->setWordWrap(true);
    // The dialog keeps its size: room for a message of two lines is kept from the start.
    m_figureHint->setMinimumHeight(2 * m_figureHint->fontMetrics().lineSpacing());
    // Either computation changing its message refreshes the hint from both, with m_received listed
    // first.
    for (const LiveComputation *computation : {m_received, m_change})
        connect(computation, &LiveComputation::notKeptChanged, this, [this] {
            m_figureHint->setText(firstNotKept({m_received, m_change}));
        });
}

bool SettlementDialog::requireAmount(const QString &field, const QString &message, bool focus) const
{
    // Only emptiness is checked here; whether the text is a number is checked later in
    // readAmounts.
    if (!m_fields.text(field).isEmpty())
        return true;
    showMessage(message);
    // preview passes false and confirm passes true, so only "确定" moves the focus to the empty
    // field.
    if (focus)
        m_fields.focus(field);
    return false;
}

std::optional<billing::Receipt> SettlementDialog::receipt() const
{
    QString error;
    // The receipt takes due, discount, received and remark as typed, plus the current operator's
    // code. Cash and change are not part of it. On failure the error is shown and nothing is
    // returned.
    const std::optional<billing::Receipt> receipt = billing::Receipts(databaseConnections()->adoacccon())
                                                        .forSettlement(m_fjbh, m_lines,
                                                                       {m_fields.text(Due), m_fields.text(Discount),
                                                                        m_fields.text(Received), m_fields.text(Remark)},
                                                                       currentOperator().OperatorCode, &error);
    if (!receipt)
        showMessage(error);
    return receipt;
}

void SettlementDialog::preview()
{
    // A preview only needs due and received to be non-empty; the amounts are not parsed here.
    if (!requireAmount(Due, tr("应收金额不能为空！"), false) ||
        !requireAmount(Received, tr("实收金额不能为空！"), false))
        return;
    if (const std::optional<billing::Receipt> current = receipt())
        receipts::preview(*current, this);
}

bool SettlementDialog::confirm()
{
    if (!requireAmount(Due, tr("应收金额不能为空！"), true))
        return false;
    // An emptied discount counts as 0, so it never blocks settling.
    if (m_fields.text(Discount).isEmpty())
        m_fields.setText(Discount, QStringLiteral("0"));
    // A received amount that cannot be kept was emptied; that is said rather than that it is empty.
    if (!m_received->notKept().isEmpty()) {
        showMessage(m_received->notKept());
        m_fields.focus(Discount);
        return false;
    }
    // Checked after the not-kept message, so a received amount emptied by the computation reports
    // why instead.
    if (!requireAmount(Received, tr("实收金额不能为空！"), true))
        return false;
    // Nothing is returned when an amount is not a number or a discount question was answered No.
    // Nothing has been written at this point.
    const std::optional<billing::SettlementAmounts> amounts = readAmounts();
    if (!amounts)
        return false;

    // What the receipt prints is taken now: settling may free the room and clear its tenant.
    const std::optional<billing::Receipt> snapshot = receipt();
    const OperatorContext &by = currentOperator();
    QString error;
    bool outcomeUnknown = false;
    // settle works on both databases and reports through three out-values: the error text, whether
    // the letting is gone, and whether the outcome is unknown.
    m_settled =
        billing::Settlement(databaseConnections()->bdado(), databaseConnections()->adoacccon())
            .settle(m_lines, *amounts, {by.OperatorCode, by.OperatorUserId}, &error, &m_lettingGone, &outcomeUnknown);
    if (!m_settled) {
        // The document may stand although the reply was lost: then there is no "nothing saved" to say.
        showMessage(outcomeUnknown ? error : tr("收费结算没有完成，什么也没有保存：%1").arg(error));
        // With an unknown outcome the dialog closes and m_settled stays empty, so the caller sees
        // no document even though one may exist.
        if (outcomeUnknown) {
            reject();
            return false;
        }
        // Nothing can be settled for this tenant any more.
        if (m_lettingGone)
            reject();
        return false;
    }
    // A warning can come with a successful settlement and is shown before the print question.
    if (!m_settled->warning.isEmpty())
        showMessage(m_settled->warning);
    // When the snapshot could not be built, receipt() has already shown why. Then no printing is
    // offered, but the settlement still stands and the dialog is accepted.
    if (snapshot && askYesNo(tr("您确定要打印单据吗？")))
        receipts::print(*snapshot, this);
    accept();
    return true;
}

std::optional<billing::SettlementAmounts> SettlementDialog::readAmounts() const
{
    // Every amount is a number before anything is written.
    billing::SettlementAmounts amounts;
    // Read in the order due, discount, received; the first amount that cannot be read ends the
    // method.
    for (const auto &[name, amount] : {std::pair(Due, &amounts.due), std::pair(Discount, &amounts.discount),
                                       std::pair(Received, &amounts.received)}) {
        const std::optional<Decimal> number = readNumber(m_fields.field<QLineEdit>(name));
        if (!number)
            return std::nullopt;
        *amount = *number;
    }
    // A No moves the focus to the discount, and nothing is settled.
    if (const std::optional<QString> question = billing::Settlement::discountQuestion(amounts)) {
        if (!askYesNo(*question)) {
            m_fields.focus(Discount);
            return std::nullopt;
        }
    }
    return amounts;
}
