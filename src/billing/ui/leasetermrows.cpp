/*
 * Builds the upper rows of a lease window on a LeaseGrid and keeps the period fields in step with
 * each other. The constructor adds the rows in grid order and then wires the signals, so every
 * handler finds its widgets already made. m_facts holds the room row that readRoom last read, and
 * the price, mode and stored dates all come from it. While m_filling is set, code that fills the
 * fields does not set off the count and date handlers. FillingGuard sets that flag for one scope,
 * and showLetRoom sets it until fillingDone.
 */
#include "billing/ui/leasetermrows.h"

#include "app/databaseconnections.h"
#include "billing/ui/leasegrid.h"
#include "data/textformat.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using billing::LeaseUnit;

namespace {

// Month mode offers counts from 1 to 24 with 1 preselected; day mode offers 1 to 90 with 30
// preselected.
constexpr int MonthsOffered = 24;
constexpr int DaysOffered = 90;

// Sets the flag for the life of the guard, and back to what it was after.
class FillingGuard
{
public:
    // The old value is restored rather than false, so a guard inside a longer fill (showLetRoom
    // until fillingDone) does not end that fill early.
    explicit FillingGuard(bool &filling) : m_filling(filling), m_was(filling) { m_filling = true; }
    ~FillingGuard() { m_filling = m_was; }
    FillingGuard(const FillingGuard &) = delete;
    FillingGuard &operator=(const FillingGuard &) = delete;

private:
    bool &m_filling;
    bool m_was;
};

} // namespace

LeaseTermRows::LeaseTermRows(LeaseGrid &grid, const windowcatalogue::RoomArguments &room, TenantEntry tenant)
    : m_room(room)
{
    addRoomRow(grid);
    addTenantRow(grid, tenant);
    addPeriodRow(grid);
    addTermRow(grid);
    connectPeriod();
}

void LeaseTermRows::addRoomRow(LeaseGrid &grid)
{
    m_fjbh = grid.addShownBox(QStringLiteral("fjbh"), tr("房间编号"), 0, 0);
    m_fjmc = grid.addShownBox(QStringLiteral("fjmc"), tr("房间名称"), 0, 2);
    m_price = grid.addShownBox(QStringLiteral("zj"), tr("租价"), 0, 4);
}

void LeaseTermRows::addTenantRow(LeaseGrid &grid, TenantEntry tenant)
{
    m_sgdh = grid.addBox(QStringLiteral("sgdh"), tr("手工单号"), 1, 0);
    // Picking a tenant stores the tenant's iid in m_room and moves the focus on to the occupants.
    m_tenant = new TenantField(grid, tenant, 1, 2);
    connect(m_tenant, &TenantField::picked, this, &LeaseTermRows::tenantPicked);
    m_occupants = grid.addBox(QStringLiteral("rs"), tr("房客人数"), 1, 4);
}

void LeaseTermRows::addPeriodRow(LeaseGrid &grid)
{
    QDialog *window = grid.window();
    m_start = grid.fields().add(QStringLiteral("ksrq"), new DateField(window));
    grid.grid()->addWidget(fieldCaption(tr("合同起始"), window), 2, 0);
    grid.grid()->addWidget(m_start, 2, 1);
    m_count = grid.fields().add(QStringLiteral("yfsl"), new QComboBox(window));
    // With NoInsert, a typed count stays in the edit text only and never joins the list; every
    // reader uses currentText.
    m_count->setEditable(true);
    m_count->setInsertPolicy(QComboBox::NoInsert);
    m_count->setMinimumWidth(64);
    m_unit = new QLabel(tr("月"), window);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_monthMode = new QRadioButton(tr("按月"), window);
    m_monthMode->setObjectName(QStringLiteral("monthMode"));
    m_dayMode = new QRadioButton(tr("按天"), window);
    m_dayMode->setObjectName(QStringLiteral("dayMode"));
    auto *period = new QHBoxLayout;
    period->addWidget(m_count);
    period->addWidget(m_unit);
    period->addWidget(m_monthMode);
    period->addWidget(m_dayMode);
    period->addStretch();
    // The count, its unit label and both mode buttons share columns 2 and 3 of row 2.
    grid.grid()->addLayout(period, 2, 2, 1, 2);
    m_end = grid.fields().add(QStringLiteral("dqrq"), new DateField(window));
    grid.grid()->addWidget(m_end, 2, 4, 1, 2);
    m_start->setNextField(m_count);
}

void LeaseTermRows::addTermRow(LeaseGrid &grid)
{
    m_term = grid.addShownBox(QStringLiteral("zqts"), tr("租期天数"), 3, 0);
    m_rentByMonth = new QCheckBox(tr("按月租"), grid.window());
    m_rentByMonth->setObjectName(QStringLiteral("czlx"));
    grid.grid()->addWidget(m_rentByMonth, 3, 3);
}

void LeaseTermRows::connectPeriod()
{
    // clicked fires only for the operator, not for setChecked, so showRoomMode and
    // choosePeriodMode set the buttons without calling back in here.
    connect(m_monthMode, &QRadioButton::clicked, this, [this] { choosePeriodMode(LeaseUnit::ByMonth); });
    connect(m_dayMode, &QRadioButton::clicked, this, [this] { choosePeriodMode(LeaseUnit::ByDay); });
    // A count set while filling (refilling the list, showPeriod) is ignored, so it does not
    // overwrite an end date that was given.
    connect(m_count, &QComboBox::currentTextChanged, this, [this] {
        if (m_filling)
            return;
        applyPeriod();
        emit countChanged();
    });
    // Leaving a date box, or a date chosen in the picker (the box has no focus then), gives the term anew.
    for (DateField *date : {m_start, m_end}) {
        // editingFinished covers a date typed into the box; the dateChanged connection below
        // covers a date picked in the picker.
        connect(date->lineEdit(), &QLineEdit::editingFinished, this, &LeaseTermRows::recomputeTerm);
        connect(date, &DateField::dateChanged, this, [this, date] {
            // While the box has focus, editingFinished will follow, so acting here as well would
            // give the term twice.
            if (!m_filling && !date->lineEdit()->hasFocus())
                recomputeTerm();
        });
    }
    // Emptying the term (clearTermDays) sends no termChanged.
    connect(m_term, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            emit termChanged();
    });
}

bool LeaseTermRows::readRoom()
{
    QString error;
    // The row is read anew on each call; on failure m_facts keeps the row read before.
    const std::optional<billing::LeaseRoom> room =
        billing::LeaseFacts(databaseConnections()->adoacccon(), m_room.fjbh).room(&error);
    if (!room) {
        showMessage(error);
        return false;
    }
    m_facts = *room;
    return true;
}

bool LeaseTermRows::showRoom()
{
    m_fjbh->setText(m_room.fjbh);
    m_fjmc->setText(m_room.fjmc);
    return readRoom();
}

bool LeaseTermRows::showLetRoom()
{
    if (!showRoom())
        return false;
    // Set without a guard so it stays on after return until fillingDone(); a failed showRoom
    // returns before it and leaves the flag as it was.
    m_filling = true;
    // The tenant on the room row replaces the iid the opener handed over.
    m_room.fkiid = m_facts.fkiid;
    m_tenant->name()->setText(m_facts.fkxm);
    m_occupants->setText(QString::number(m_facts.rs));
    return true;
}

void LeaseTermRows::tenantPicked(int iid)
{
    m_room.fkiid = iid;
    m_occupants->setFocus();
}

void LeaseTermRows::showRoomMode()
{
    // Blocks m_count's signals, so refilling the list makes no currentTextChanged at all.
    const QSignalBlocker blocker(m_count);
    m_monthMode->setChecked(m_facts.byMonth);
    if (!m_facts.byMonth) {
        // Neither choice: the buttons of one group cannot both be cleared otherwise.
        m_monthMode->setAutoExclusive(false);
        m_monthMode->setChecked(false);
        m_monthMode->setAutoExclusive(true);
    }
    m_rentByMonth->setChecked(m_facts.byMonth);
    // The price of the room's own mode: the monthly price for a monthly room, else the daily one.
    m_price->setText((m_facts.byMonth ? m_facts.monthlyPrice : m_facts.dailyPrice).toString());
    m_unit->setText(tr("月"));
    // The unit label and the list are set for months even for a daily room, which matches unit()
    // giving ByMonth while neither button is checked.
    setCountList(MonthsOffered, QStringLiteral("1"));
}

void LeaseTermRows::setStart(const QDate &start)
{
    m_start->setDate(start);
}

void LeaseTermRows::showPeriod(const QDate &start, int count, const QDate &end)
{
    {
        // Under the guard, setting the count does not run applyPeriod, so the end given here is
        // kept rather than derived from the count.
        const FillingGuard filling(m_filling);
        m_start->setDate(start);
        m_count->setCurrentText(QString::number(count));
        m_end->setDate(end);
    }
    // Runs after the guard's scope, so the term comes from the start and end just set.
    recomputeTerm();
}

void LeaseTermRows::showStoredDates()
{
    m_start->setDate(m_facts.ksrq);
    m_end->setDate(m_facts.dqrq);
    // The stored term days can lag behind dates changed since (a check-out stores its dates alone).
    const bool datesRead = m_facts.ksrq.isValid() && m_facts.dqrq.isValid();
    // When either stored date is invalid, the stored zqts is shown as it is.
    m_term->setText(QString::number(datesRead ? billing::leaseDays(m_facts.ksrq, m_facts.dqrq) : m_facts.zqts));
}

void LeaseTermRows::clearTermDays()
{
    // The textChanged this causes carries an empty text, which the handler in connectPeriod
    // ignores.
    m_term->clear();
}

void LeaseTermRows::forgetRoom()
{
    // Only these four boxes are cleared; the price, occupants, dates and term keep their text.
    for (QLineEdit *box : {m_fjbh, m_fjmc, m_tenant->name(), m_sgdh})
        box->clear();
}

void LeaseTermRows::setCountList(int last, const QString &count)
{
    // Clearing and refilling change the current text; the guard keeps each change from applying
    // the period.
    const FillingGuard filling(m_filling);
    m_count->clear();
    for (int n = 1; n <= last; ++n)
        m_count->addItem(QString::number(n));
    // Because the box is editable, this sets its edit text: choosing day mode gives the list 1–90
    // with "30" shown.
    m_count->setCurrentText(count);
}

LeaseUnit LeaseTermRows::unit() const
{
    // Neither choice made (a daily room as opened): the count is in the unit shown beside it, months.
    return m_dayMode->isChecked() ? LeaseUnit::ByDay : LeaseUnit::ByMonth;
}

void LeaseTermRows::choosePeriodMode(LeaseUnit unit)
{
    const bool byMonth = unit == LeaseUnit::ByMonth;
    (byMonth ? m_monthMode : m_dayMode)->setChecked(true);
    m_unit->setText(byMonth ? tr("月") : tr("天"));
    setCountList(byMonth ? MonthsOffered : DaysOffered, byMonth ? QStringLiteral("1") : QStringLiteral("30"));
    m_rentByMonth->setChecked(byMonth);
    m_price->setText((byMonth ? m_facts.monthlyPrice : m_facts.dailyPrice).toString());
    if (m_start->text().isEmpty())
        m_start->setDate(Clock::current().today());
    applyPeriod();
}

void LeaseTermRows::applyPeriod()
{
    const QString countText = m_count->currentText();
    if (m_start->text().isEmpty() || countText.isEmpty())
        return;
    const std::optional<int> count = textformat::parseInteger(countText);
    // A count that is no whole number, such as "1.5", is reported; an empty start or count above
    // returns without a word.
    if (!count) {
        showMessage(tr("数据格式不对！"));
        return;
    }
    const std::optional<QDate> start = m_start->date();
    // A start that cannot be read gives an invalid end, and the end box is then left as it was.
    const QDate end = start ? billing::leaseEnd(*start, *count, unit()) : QDate();
    if (!end.isValid())
        return;
    {
        // The guard stops the end box's dateChanged from giving the term; it is given once below
        // instead.
        const FillingGuard filling(m_filling);
        m_end->setDate(end);
    }
    recomputeTerm();
}

void LeaseTermRows::recomputeTerm()
{
    const std::optional<QDate> start = m_start->date();
    const std::optional<QDate> end = m_end->date();
    // While either date is missing, the term keeps its old text.
    if (start && end)
        m_term->setText(QString::number(billing::leaseDays(*start, *end)));
}

void LeaseTermRows::computeRent(QLineEdit *due)
{
    // A failed read has already told the operator; the due box is left untouched.
    if (!readRoom())
        return;
    // For daily rent an empty term counts as 0 days, so the rent due is 0 days times the daily
    // price; for monthly rent the term stays empty.
    if (m_term->text().isEmpty() && !m_rentByMonth->isChecked())
        m_term->setText(QStringLiteral("0"));
    const std::optional<int> count = textformat::parseInteger(m_count->currentText());
    const std::optional<int> days = textformat::parseInteger(m_term->text());
    // Only the figure the chosen basis needs must be a whole number: the count for monthly rent,
    // the days for daily rent.
    if ((m_rentByMonth->isChecked() && !count) || (!m_rentByMonth->isChecked() && !days))
        return;
    // The figure the basis does not use is passed as 0.
    const billing::RentBasis basis = billing::rentBasis(m_rentByMonth->isChecked(), count.value_or(0), days.value_or(0),
                                                        m_facts.monthlyPrice, m_facts.dailyPrice);
    // When rentDue gives nothing, the box keeps its text.
    if (const std::optional<Decimal> rent = billing::rentDue(basis))
        due->setText(rent->toString());
}

QString LeaseTermRows::roomNumber() const
{
    return m_fjbh->text();
}

QString LeaseTermRows::roomName() const
{
    return m_fjmc->text();
}

QString LeaseTermRows::tenantName() const
{
    return m_tenant->name()->text();
}

bool LeaseTermRows::rentByMonth() const
{
    return m_rentByMonth->isChecked();
}

std::optional<LeasePeriod> LeaseTermRows::readPeriod() const
{
    // Each field is read only after the one before it was read, so the operator is told about the
    // first bad text alone.
    const std::optional<int> occupants = readInteger(m_occupants, 1);
    const std::optional<int> count = occupants ? readInteger(m_count->lineEdit()) : std::nullopt;
    std::optional<LeasePeriod> period = count ? readDates() : std::nullopt;
    if (period) {
        period->occupants = *occupants;
        period->count = *count;
    }
    return period;
}

std::optional<LeasePeriod> LeaseTermRows::readDates() const
{
    const std::optional<QDate> start = readDate(m_start->lineEdit());
    // The end is read only after the start was read, for the same reason.
    const std::optional<QDate> end = start ? readDate(m_end->lineEdit()) : std::nullopt;
    if (!end)
        return std::nullopt;
    LeasePeriod period;
    period.start = *start;
    period.end = *end;
    return period;
}
