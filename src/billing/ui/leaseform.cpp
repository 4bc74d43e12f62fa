/*
 * Builds the shared body of a lease dialog and keeps its period, term and rent in step as the
 * operator edits. buildCommonRows lays out grid rows 0 to 3 and wires the period. buildRentRows
 * fills rows 4 to 6 and needs m_end, so it must come after buildCommonRows. A change of mode or
 * count sets the end date, the dates give the term, and the term or the count may give the rent
 * where the two flags allow. m_filling keeps the count and date signals from recomputing while the
 * code itself fills fields. The save checks run in a fixed order, and each stops at the first
 * empty or wrong field.
 */
#include "billing/ui/leaseform.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "billing/roomcharges.h"
#include "billing/ui/livecomputation.h"
#include "data/documentnumber.h"
#include "data/query.h"
#include "data/textformat.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "data/ui/numericedit.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "tenants/ui/tenantpickerdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using billing::LeaseUnit;

namespace {

// Sizes of the count list: 1 to 24 months, or 1 to 90 days.
constexpr int MonthsOffered = 24;
constexpr int DaysOffered = 90;

// A box the window fills and the operator only reads. It is not registered in m_fields, so the
// save checks never read it by name.
QLineEdit *readOnlyBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

} // namespace

// Builds only the frame. The button row is created here but added to the outer layout only by
// addButtonRow, so the buttons land below whatever rows the subclass adds first.
LeaseForm::LeaseForm(const windowcatalogue::RoomArguments &room, const QString &caption, QWidget *parent)
    : QDialog(parent), m_room(room)
{
    setWindowTitle(caption);
    setModal(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 12, 16, 12);
    m_layout->setSpacing(10);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(8);
    m_layout->addLayout(m_grid);
    m_buttons = new QHBoxLayout;
}

// Registers the box under the column it edits. The caption goes in the given grid column and the
// box in the next, so each field takes two grid columns.
QLineEdit *LeaseForm::addBox(const QString &name, const QString &caption, int row, int column)
{
    auto *box = m_fields.add(name, new QLineEdit(this));
    m_grid->addWidget(fieldCaption(caption, this), row, column);
    m_grid->addWidget(box, row, column + 1);
    return box;
}

QLineEdit *LeaseForm::addAmountBox(const QString &name, const QString &caption, int row, int column)
{
    QLineEdit *box = addBox(name, caption, row, column);
    // Only amount boxes get decimal keys; the meter readings are plain boxes from addBox.
    attachNumericKeys(box, NumericKeys::Decimal);
    return box;
}

void LeaseForm::buildRentRows(const QString &electricityCaption, const QString &waterCaption)
{
    // Rows 4 to 6 sit under the four rows laid out by buildCommonRows.
    m_due = addAmountBox(QStringLiteral("ysfje"), tr("应收租金"), 4, 0);
    m_discount = addAmountBox(QStringLiteral("zkje"), tr("折扣金额"), 4, 2);
    m_received = addAmountBox(QStringLiteral("ssje"), tr("实收金额"), 4, 4);
    m_electricity = addBox(QStringLiteral("dbds"), electricityCaption, 5, 0);
    m_water = addBox(QStringLiteral("sbds"), waterCaption, 5, 2);
    m_grid->addWidget(fieldCaption(tr("单据备注"), this), 6, 0);
    // The remarks span grid columns 1 to 5, the rest of the row.
    m_grid->addWidget(m_fields.add(QStringLiteral("bzsm"), new QLineEdit(this)), 6, 1, 1, 5);
    // When the due or the discount changes, received becomes their difference; for example, due
    // 1200 and discount 200 put 1000 in the received box.
    computeOnChange({m_due, m_discount}, m_due, m_discount, Operation::Difference, m_received);
    // The field after the end date is the rent due. m_end must already exist here.
    m_end->setNextField(m_due);
}

void LeaseForm::addButtonRow(const QList<ButtonEntry> &buttons)
{
    // The stretch comes before the buttons, so they sit at the right.
    m_buttons->addStretch();
    // With auto-default off, Enter in a field presses none of the buttons.
    for (QPushButton *button : addButtons(this, m_buttons, buttons))
        button->setAutoDefault(false);
    m_layout->addLayout(m_buttons);
}

void LeaseForm::buildCommonRows(bool tenantPicker)
{
    m_fjbh = readOnlyBox(this, QStringLiteral("fjbh"));
    m_fjmc = readOnlyBox(this, QStringLiteral("fjmc"));
    m_price = readOnlyBox(this, QStringLiteral("zj"));
    m_grid->addWidget(fieldCaption(tr("房间编号"), this), 0, 0);
    m_grid->addWidget(m_fjbh, 0, 1);
    m_grid->addWidget(fieldCaption(tr("房间名称"), this), 0, 2);
    m_grid->addWidget(m_fjmc, 0, 3);
    m_grid->addWidget(fieldCaption(tr("租价"), this), 0, 4);
    m_grid->addWidget(m_price, 0, 5);

    // The manual number box is kept in no member; it is read and cleared by its name, sgdh.
    addBox(QStringLiteral("sgdh"), tr("手工单号"), 1, 0);
    m_tenant = m_fields.add(QStringLiteral("fkxm"), new QLineEdit(this));
    auto *tenant = new QHBoxLayout;
    tenant->setSpacing(2);
    tenant->addWidget(m_tenant, 1);
    // With the picker, the name can be set only through the dialog. The button starts hidden, and
    // the event filter shows it while the name or the button has the focus.
    if (tenantPicker) {
        m_tenant->setReadOnly(true);
        m_pickTenant = new QPushButton(tr(">>>"), this);
        m_pickTenant->setObjectName(QStringLiteral("pickTenant"));
        m_pickTenant->setAutoDefault(false);
        // Just wide enough for its text, plus 16 px.
        m_pickTenant->setFixedWidth(m_pickTenant->fontMetrics().horizontalAdvance(QStringLiteral(">>>")) + 16);
        QSizePolicy policy = m_pickTenant->sizePolicy();
        // The button keeps its space while hidden, so the name box does not change width as the
        // button shows and hides.
        policy.setRetainSizeWhenHidden(true);
        m_pickTenant->setSizePolicy(policy);
        m_pickTenant->hide();
        m_tenant->installEventFilter(this);
        m_pickTenant->installEventFilter(this);
        connect(m_pickTenant, &QPushButton::clicked, this, &LeaseForm::pickTenant);
        tenant->addWidget(m_pickTenant);
    }
    m_grid->addWidget(fieldCaption(tr("房客姓名"), this), 1, 2);
    m_grid->addLayout(tenant, 1, 3);
    m_occupants = addBox(QStringLiteral("rs"), tr("房客人数"), 1, 4);

    m_start = m_fields.add(QStringLiteral("ksrq"), new DateField(this));
    m_grid->addWidget(fieldCaption(tr("合同起始"), this), 2, 0);
    m_grid->addWidget(m_start, 2, 1);
    // The combo is editable, so the operator may type a count that is not listed; NoInsert keeps
    // typed counts out of the list.
    m_count = m_fields.add(QStringLiteral("yfsl"), new QComboBox(this));
    m_count->setEditable(true);
    m_count->setInsertPolicy(QComboBox::NoInsert);
    m_count->setMinimumWidth(64);
    // The unit reads months until a mode is chosen.
    m_unit = new QLabel(tr("月"), this);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_monthMode = new QRadioButton(tr("按月"), this);
    m_monthMode->setObjectName(QStringLiteral("monthMode"));
    m_dayMode = new QRadioButton(tr("按天"), this);
    m_dayMode->setObjectName(QStringLiteral("dayMode"));
    auto *period = new QHBoxLayout;
    period->addWidget(m_count);
    period->addWidget(m_unit);
    period->addWidget(m_monthMode);
    period->addWidget(m_dayMode);
    period->addStretch();
    m_grid->addLayout(period, 2, 2, 1, 2);
    m_end = m_fields.add(QStringLiteral("dqrq"), new DateField(this));
    m_grid->addWidget(m_end, 2, 4, 1, 2);
    // From the start date, the next field is the count.
    m_start->setNextField(m_count);

    // The term is computed from the dates and never typed.
    m_term = readOnlyBox(this, QStringLiteral("zqts"));
    m_grid->addWidget(fieldCaption(tr("租期天数"), this), 3, 0);
    m_grid->addWidget(m_term, 3, 1);
    m_rentByMonth = new QCheckBox(tr("按月租"), this);
    m_rentByMonth->setObjectName(QStringLiteral("czlx"));
    m_grid->addWidget(m_rentByMonth, 3, 3);
    // Columns 1, 3 and 5 hold the boxes; they share the spare width and are each at least 150 px
    // wide.
    for (int column : {1, 3, 5}) {
        m_grid->setColumnStretch(column, 1);
        m_grid->setColumnMinimumWidth(column, 150);
    }
    connectPeriod();
}

void LeaseForm::connectPeriod()
{
    // clicked comes only from the operator, not from setChecked in code, so showRoomMode can set
    // the buttons without running a mode change.
    connect(m_monthMode, &QRadioButton::clicked, this, [this] { choosePeriodMode(LeaseUnit::ByMonth); });
    connect(m_dayMode, &QRadioButton::clicked, this, [this] { choosePeriodMode(LeaseUnit::ByDay); });
    // While m_filling is set, a count the code puts in, as setCountList does, runs no recompute.
    connect(m_count, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            countChanged();
    });
    // Leaving a date box, or a date chosen in the picker (the box has no focus then), gives the term anew.
    for (DateField *date : {m_start, m_end}) {
        // Leaving the date's text box gives the term even while filling.
        connect(date->lineEdit(), &QLineEdit::editingFinished, this, &LeaseForm::recomputeTerm);
        connect(date, &DateField::dateChanged, this, [this, date] {
            // While the box has the focus, a typed date waits for editingFinished instead of
            // recomputing on each change.
            if (!m_filling && !date->lineEdit()->hasFocus())
                recomputeTerm();
        });
    }
    // Only windows that set termChangeRecomputesRent get the rent from the term, and an empty term
    // gives none.
    connect(m_term, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (termChangeRecomputesRent && !text.isEmpty())
            computeRent();
    });
}

bool LeaseForm::eventFilter(QObject *watched, QEvent *event)
{
    // Acts only when the picker exists. Focus that moves because the window was activated or a
    // popup opened or closed is ignored, so the button keeps its state across such switches.
    if (m_pickTenant && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The button shows when the focus is now on the name or the button, or when the name
            // is receiving it; any other focus change hides it.
            QWidget *now = QApplication::focusWidget();
            m_pickTenant->setVisible(now == m_tenant || now == m_pickTenant ||
                                     (event->type() == QEvent::FocusIn && watched == m_tenant));
        }
    }
    // The event is always passed on, never consumed.
    return QDialog::eventFilter(watched, event);
}

void LeaseForm::pickTenant()
{
    // Cancelling the picker leaves the name and fkiid as they were.
    const std::optional<TenantPickerDialog::Choice> chosen = TenantPickerDialog::pickTenant(this);
    if (!chosen)
        return;
    m_tenant->setText(chosen->fkxm);
    // The tenant id goes into m_room, which readLease and the charges hand-over send on.
    m_room.fkiid = chosen->iid;
    m_occupants->setFocus();
}

bool LeaseForm::showLetRoom()
{
    // The room number and name show even when the read below fails.
    m_fjbh->setText(m_room.fjbh);
    m_fjmc->setText(m_room.fjmc);
    if (!readRoom())
        return false;
    // m_filling is left set on return; the caller fills the rest of the window and clears it.
    m_filling = true;
    m_room.fkiid = m_facts.fkiid;
    // The end date the room held when the window opened, kept for the save.
    m_currentEnd = m_facts.dqrq;
    m_tenant->setText(m_facts.fkxm);
    m_occupants->setText(QString::number(m_facts.rs));
    return true;
}

bool LeaseForm::readRoom()
{
    QString error;
    // Reads through adoacccon; on failure, error holds the reason, which is shown as it stands.
    const std::optional<billing::LeaseRoom> room =
        billing::LeaseFacts(databaseConnections()->adoacccon(), m_room.fjbh).room(&error);
    if (!room) {
        showMessage(error);
        return false;
    }
    // m_facts is replaced only on success, so a failed read keeps the last good row.
    m_facts = *room;
    return true;
}

void LeaseForm::showRoomMode()
{
    // The blocker and setCountList's m_filling together keep the refill from recomputing anything.
    const QSignalBlocker blocker(m_count);
    // Checking 按月 clears 按天, which is in the same group.
    m_monthMode->setChecked(m_facts.byMonth);
    if (!m_facts.byMonth) {
        // Neither choice: the buttons of one group cannot both be cleared otherwise.
        m_monthMode->setAutoExclusive(false);
        m_monthMode->setChecked(false);
        m_monthMode->setAutoExclusive(true);
    }
    m_rentByMonth->setChecked(m_facts.byMonth);
    // The price shown follows the room's mode: monthly or daily.
    m_price->setText((m_facts.byMonth ? m_facts.monthlyPrice : m_facts.dailyPrice).toString());
    // Whatever the room's mode, the list opens as months with count 1, and unit() also reads
    // months while neither button is checked.
    m_unit->setText(tr("月"));
    setCountList(MonthsOffered, QStringLiteral("1"));
}

void LeaseForm::setCountList(int last, const QString &count)
{
    // Saves and restores m_filling, so a call made during a fill leaves it set and a call made
    // outside a fill leaves it clear.
    const bool filling = m_filling;
    m_filling = true;
    // Clearing and adding items change the current text, which would otherwise run countChanged.
    m_count->clear();
    for (int n = 1; n <= last; ++n)
        m_count->addItem(QString::number(n));
    // A count that is not in the list still shows, since the combo is editable.
    m_count->setCurrentText(count);
    m_filling = filling;
}

LeaseUnit LeaseForm::unit() const
{
    // Neither choice made (a daily room as opened): the count is in the unit shown beside it, months.
    return m_dayMode->isChecked() ? LeaseUnit::ByDay : LeaseUnit::ByMonth;
}

void LeaseForm::choosePeriodMode(LeaseUnit unit)
{
    // For example, 按天 gives the unit 天, counts 1 to 90 with 30 chosen, the daily price and 按月租
    // cleared; applyPeriod then sets the end date 30 days on from the start (today if the start is
    // empty).
    const bool byMonth = unit == LeaseUnit::ByMonth;
    (byMonth ? m_monthMode : m_dayMode)->setChecked(true);
    m_unit->setText(byMonth ? tr("月") : tr("天"));
    // The new count runs no countChanged; the one recompute is applyPeriod below, and the rent is
    // not recomputed here.
    setCountList(byMonth ? MonthsOffered : DaysOffered, byMonth ? QStringLiteral("1") : QStringLiteral("30"));
    m_rentByMonth->setChecked(byMonth);
    m_price->setText((byMonth ? m_facts.monthlyPrice : m_facts.dailyPrice).toString());
    // An empty start becomes today, so applyPeriod has a date to count from.
    if (m_start->text().isEmpty())
        m_start->setDate(Clock::current().today());
    applyPeriod();
}

void LeaseForm::countChanged()
{
    applyPeriod();
    // The rent follows the count only in windows that set the flag.
    if (countChangeRecomputesRent)
        computeRent();
}

void LeaseForm::applyPeriod()
{
    const QString countText = m_count->currentText();
    // With either value empty there is nothing to compute yet, and no message.
    if (m_start->text().isEmpty() || countText.isEmpty())
        return;
    // For example, "3" gives 3, while "3a" fails and shows the format message.
    const std::optional<int> count = textformat::parseInteger(countText);
    if (!count) {
        showMessage(tr("数据格式不对！"));
        return;
    }
    const std::optional<QDate> start = m_start->date();
    // An unreadable start, or a leaseEnd result that is not valid, leaves the end date unchanged.
    const QDate end = start ? billing::leaseEnd(*start, *count, unit()) : QDate();
    if (!end.isValid())
        return;
    // m_filling keeps the end's dateChanged from giving the term; it is given once, below.
    const bool filling = m_filling;
    m_filling = true;
    m_end->setDate(end);
    m_filling = filling;
    recomputeTerm();
}

void LeaseForm::recomputeTerm()
{
    const std::optional<QDate> start = m_start->date();
    const std::optional<QDate> end = m_end->date();
    // An empty or unreadable date leaves the term as it was.
    if (start && end)
        m_term->setText(QString::number(billing::leaseDays(*start, *end)));
}

void LeaseForm::computeRent()
{
    // The room row is read again so the current prices are used; a failed read leaves the due
    // unchanged.
    if (!readRoom())
        return;
    // Rent by day with no term yet is computed for 0 days instead of being skipped.
    if (m_term->text().isEmpty() && !m_rentByMonth->isChecked())
        m_term->setText(QStringLiteral("0"));
    const std::optional<int> count = textformat::parseInteger(m_count->currentText());
    const std::optional<int> days = textformat::parseInteger(m_term->text());
    // Only the value the chosen basis needs must parse; for example, rent by month with an empty
    // count returns with no change.
    if ((m_rentByMonth->isChecked() && !count) || (!m_rentByMonth->isChecked() && !days))
        return;
    // The value the basis does not use is passed as 0. When rentDue gives nothing, the due keeps
    // its text.
    const billing::RentBasis basis = billing::rentBasis(m_rentByMonth->isChecked(), count.value_or(0), days.value_or(0),
                                                        m_facts.monthlyPrice, m_facts.dailyPrice);
    if (const std::optional<Decimal> due = billing::rentDue(basis))
        m_due->setText(due->toString());
}

void LeaseForm::fillStartingReadings()
{
    // One reader serves both meters, for the current year.
    const billing::LeaseFacts facts(databaseConnections()->adoacccon(), m_room.fjbh);
    const int year = Clock::current().today().year();
    for (const auto &[box, kind] :
         {std::pair(m_electricity, billing::Electricity), std::pair(m_water, billing::Water)}) {
        QString error;
        const std::optional<Decimal> reading = facts.startingReading(kind, year, &error);
        // Any error is shown, and the box still gets the reading or is emptied, so each meter
        // reports its own failure.
        if (!error.isEmpty())
            showMessage(error);
        box->setText(reading ? reading->toString() : QString());
    }
}

// A failed draw gives an empty string, and its error text is dropped.
QString LeaseForm::documentNumber() const
{
    QString error;
    const std::optional<QString> number =
        NextDocumentNumber(databaseConnections()->adoacccon(), m_room.fjbh, Clock::current().today(),
                           currentOperator().OperatorUserId, &error);
    // Without a number now, the save draws one.
    return number.value_or(QString());
}

bool LeaseForm::filled(const QString &name, const QString &message)
{
    // Whitespace alone counts as empty.
    if (!m_fields.text(name).trimmed().isEmpty())
        return true;
    m_fields.refuse({name, message});
    return false;
}

void LeaseForm::setDefault(const QString &name, const QString &text)
{
    if (m_fields.text(name).trimmed().isEmpty())
        m_fields.setText(name, text);
}

bool LeaseForm::roomAndPeriodFilled()
{
    // An empty room number rejects the whole dialog instead of refusing one field.
    if (m_fjbh->text().trimmed().isEmpty()) {
        showMessage(tr("房间编号不能为空！"));
        reject();
        return false;
    }
    // The occupants are defaulted before the checks, so an empty count of occupants never stops a
    // save.
    setDefault(QStringLiteral("rs"), QStringLiteral("1"));
    // The && chain stops at the first empty field, so only one message shows.
    return filled(QStringLiteral("fkxm"), tr("房客姓名不能为空！")) &&
           filled(QStringLiteral("yfsl"), tr("月份数量不能为空！")) &&
           filled(QStringLiteral("ksrq"), tr("合同起始日期不能为空！")) &&
           filled(QStringLiteral("dqrq"), tr("合同起始日期不能为空！"));
}

bool LeaseForm::rentFieldsFilled()
{
    // The readings come before the rent, in the order the operator fills them.
    if (!filled(QStringLiteral("dbds"), tr("开租时电表度数不能为空！您也可以填写0")) ||
        !filled(QStringLiteral("sbds"), tr("开租时水表度数不能为空！您也可以填写0")) ||
        !filled(QStringLiteral("ysfje"), tr("应收金额不能为空！")))
        return false;
    // An empty discount becomes 0 before received is checked.
    setDefault(QStringLiteral("zkje"), QStringLiteral("0"));
    return filled(QStringLiteral("ssje"), tr("实收金额不能为空！"));
}

std::optional<billing::RentOut> LeaseForm::readLease()
{
    // Each read runs only when the one before it succeeded, so at most one bad field is reported,
    // the first in this order.
    const std::optional<int> occupants = readInteger(m_occupants, 1);
    const std::optional<int> count = occupants ? readInteger(m_count->lineEdit()) : std::nullopt;
    const std::optional<QDate> start = count ? readDate(m_start->lineEdit()) : std::nullopt;
    const std::optional<QDate> end = start ? readDate(m_end->lineEdit()) : std::nullopt;
    const std::optional<Decimal> due = end ? readNumber(m_due) : std::nullopt;
    const std::optional<Decimal> discount = due ? readNumber(m_discount) : std::nullopt;
    const std::optional<Decimal> received = discount ? readNumber(m_received) : std::nullopt;
    const std::optional<Decimal> electricity = received ? readNumber(m_electricity) : std::nullopt;
    const std::optional<Decimal> water = electricity ? readNumber(m_water) : std::nullopt;
    if (!water)
        return std::nullopt;
    // fjlx and fkiid come from m_room, which the picker or showLetRoom may have changed since the
    // window opened.
    billing::RentOut lease;
    lease.fjbh = m_fjbh->text();
    lease.fjmc = m_fjmc->text();
    lease.fjlx = m_room.fjlx;
    lease.zdlsh = m_zdlsh;
    lease.sgdh = m_fields.text(QStringLiteral("sgdh"));
    lease.fkxm = m_tenant->text();
    lease.fkiid = m_room.fkiid;
    lease.rs = *occupants;
    lease.ksrq = *start;
    lease.dqrq = *end;
    lease.count = *count;
    lease.byMonth = m_rentByMonth->isChecked();
    lease.ysfje = *due;
    lease.zkje = *discount;
    lease.ssje = *received;
    lease.dbds = *electricity;
    lease.sbds = *water;
    lease.bzsm = m_fields.text(QStringLiteral("bzsm"));
    // Fields that pass the fill checks can still fail the save's rules; the refusal names its own
    // field.
    if (const std::optional<Refusal> refusal = billing::RentOutSave::check(lease)) {
        m_fields.refuse(*refusal);
        return std::nullopt;
    }
    return lease;
}

void LeaseForm::handOverToCharges()
{
    // The count runs on bdado, while the number draw and the room reads use adoacccon.
    const int pending = scalar(databaseConnections()->bdado(),
                               QStringLiteral("select count(*) as expr1001 from zf_fjsfmxlsb where fjbh= :fjbh "),
                               {{QStringLiteral("fjbh"), m_room.fjbh}})
                            .toInt();
    if (pending == 0) {
        showMessage(tr("没有收费记录要结算！"));
        return;
    }
    if (const windowcatalogue::RoomWindow charges = windowcatalogue::roomWindow(windowcatalogue::ChargesKey))
        charges(this, {m_room.fjbh, m_room.fjmc, m_room.fjlx, m_room.fkiid});
}

void LeaseForm::forgetRoom()
{
    // Clearing the room number makes the next save's roomAndPeriodFilled close the window.
    for (QLineEdit *box : {m_fjbh, m_fjmc, m_tenant})
        box->clear();
    m_fields.setText(QStringLiteral("sgdh"), QString());
}

void LeaseForm::showSaveFailure(const QString &lead, const QString &error, const QStringList &known) const
{
    // For example, an error listed in known is shown alone; any other error follows lead.
    showMessage(known.contains(error) ? error : lead + error);
}
