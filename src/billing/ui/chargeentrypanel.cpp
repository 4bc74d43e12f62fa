/*
 * Lets the user enter one charge line at a time for a room and save it as a pending line. The item
 * combo picks one of two stacked panels. On the ordinary panel the amount follows from price and
 * quantity. On the meter panel consumption follows from two readings and the amount from
 * consumption and price, with LiveComputation objects filling these fields and a hint telling why
 * one stays empty. saveLine checks the item and reads the tenant, builds a PendingLine through
 * ChargeLine and confirms an unusual consumption, then draws a document number and hands the line
 * to m_pending with a check that the room is still let. A letting found gone closes the panel to
 * further saves through m_closed and emits lettingGone.
 */
#include "billing/ui/chargeentrypanel.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "app/programsettings.h"
#include "billing/ui/chargeswidgets.h"
#include "billing/ui/livecomputation.h"
#include "data/documentnumber.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using billing::ChargeLine;
using billing::PendingLine;
using namespace billing::chargefields;
using namespace chargeswidgets;

namespace {

// Returns true when there is no settings object; otherwise only when strmj is exactly the text
// shown. chooseOrdinaryItem asks it only for the property fee.
bool perAreaPropertyFee()
{
    // Per area unless the settings say otherwise, as the settings' own default has it.
    const ProgramSettings *settings = ProgramSettings::instance();
    return !settings || settings->strmj == QStringLiteral("是");
}

} // namespace

// m_charges reads this room's items, tenant, area and readings on adoacccon. m_pending is given
// bdado and adoacccon, and writeLine also draws numbers and checks the letting on adoacccon.
ChargeEntryPanel::ChargeEntryPanel(const windowcatalogue::RoomArguments &room, QWidget *parent)
    : QGroupBox(tr("收费项目录入后，再点收费结算收款"), parent), m_room(room),
      m_charges(databaseConnections()->adoacccon(), room.fjbh),
      m_pending(databaseConnections()->bdado(), databaseConnections()->adoacccon())
{
    auto *buttons = new QHBoxLayout;
    addPlainButtons(this, buttons,
                    {{tr("返回"), QStringLiteral("back"), [this] { emit backPressed(); }},
                     {tr("保存>>"), QStringLiteral("save"), [this] { saveLine(); }}});
    // Found by the object name passed to addPlainButtons; takeNoMoreLines disables this button.
    m_save = findChild<QPushButton *>(QStringLiteral("save"));

    // Editable without insertion, so typed names never join the list, while chooseItem still runs
    // on every change of the text, typed changes included.
    m_item = new QComboBox(this);
    m_item->setObjectName(Item);
    m_item->setEditable(true);
    m_item->setInsertPolicy(QComboBox::NoInsert);
    m_item->setMaxVisibleItems(26);
    connect(m_item, &QComboBox::currentTextChanged, this, &ChargeEntryPanel::chooseItem);
    // Picking the item shown again fills its price again, after a save has cleared it.
    connect(m_item, &QComboBox::textActivated, this, [this](const QString &name) {
        if (name == m_item->currentText())
            chooseItem(name);
    });
    auto *item = new QHBoxLayout;
    item->addWidget(fieldCaption(tr("项目名称"), this));
    item->addWidget(m_item, 1);

    m_panels = new QStackedWidget(this);
    m_panels->setObjectName(QStringLiteral("panels"));
    // Index 0 is the ordinary panel and index 1 the meter panel; showMeterPanel and
    // meterPanelShown depend on this order.
    m_panels->addWidget(buildOrdinaryPanel());
    m_panels->addWidget(buildMeterPanel());
    m_figureHint = hint(QString(), this);
    m_figureHint->setObjectName(QStringLiteral("figureHint"));
    m_figureHint->setWordWrap(true);
    // Called after both panels are built, since it looks their fields up by name.
    connectComputations();
    // Switching panels refreshes the hint, so the hint follows the panel shown.
    connect(m_panels, &QStackedWidget::currentChanged, this, &ChargeEntryPanel::showFigureHint);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(item);
    layout->addWidget(m_panels);
    layout->addWidget(m_figureHint);
    layout->addStretch();
    setFixedWidth(330);
}

QWidget *ChargeEntryPanel::buildOrdinaryPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("ordinaryPanel"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 6, 0, 0);
    using Texts = billing::OrdinaryTexts;
    // Each entry gives a field name, its caption and the OrdinaryTexts member it is added with;
    // the rows follow this order.
    const QList<std::tuple<QString, QString, QString Texts::*>> fields = {
        {Sgdh, tr("手工单号"), &Texts::sgdh},     {Price, tr("单价"), &Texts::price},
        {Quantity, tr("数量"), &Texts::quantity}, {Amount, tr("金额"), &Texts::amount},
        {Year, tr("费用所属年份"), &Texts::year}, {Month, tr("费用所属月份"), &Texts::month}};
    for (int row = 0; row < fields.size(); ++row) {
        const auto &[name, caption, member] = fields.at(row);
        // Every field except the manual number and the month gets a numberBox; those two get a
        // plain QLineEdit.
        const bool filtered = name != Sgdh && name != Month;
        grid->addWidget(fieldCaption(caption, panel), row, 0);
        grid->addWidget(m_ordinary.add(name, filtered ? numberBox(panel) : new QLineEdit(panel), member), row, 1);
        if (name == Year || name == Month)
            grid->addWidget(new QLabel(tr("(可不填)"), panel), row, 2);
    }
    // The meter panel is taller; these fields stay together at the top.
    grid->setRowStretch(int(fields.size()), 1);
    // Called after all six fields are added, so the Enter walk covers them in the order added.
    m_ordinary.walkEnter();
    return panel;
}

QWidget *ChargeEntryPanel::buildMeterPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("meterPanel"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 6, 0, 0);
    // Created first so it can stand at the top, but it joins m_meter only after the other fields.
    auto *year = numberBox(panel);
    // The month stays out of the Enter walk; meterTexts() reads it.
    m_meterMonth = numberBox(panel);
    m_meterMonth->setObjectName(MeterMonth);
    auto *lastButton = new QPushButton(tr("上月度数"), panel);
    lastButton->setObjectName(QStringLiteral("lastReading"));
    // Keeps the button from becoming the one Enter presses.
    lastButton->setAutoDefault(false);
    connect(lastButton, &QPushButton::clicked, this, &ChargeEntryPanel::fillLastReading);
    grid->addWidget(fieldCaption(tr("费用所属年份"), panel), 0, 0);
    grid->addWidget(year, 0, 1);
    grid->addWidget(fieldCaption(tr("费用所属月份"), panel), 1, 0);
    grid->addWidget(m_meterMonth, 1, 1);
    grid->addWidget(lastButton, 2, 1);

    using Texts = billing::MeterTexts;
    const QList<std::tuple<QString, QString, QString Texts::*>> fields = {
        {MeterSgdh, tr("手工单号"), &Texts::sgdh},
        {LastReading, tr("上月度数"), &Texts::lastReading},
        {ThisReading, tr("本月度数"), &Texts::thisReading},
        {Consumption, tr("实际用量"), &Texts::consumption},
        {MeterPrice, tr("单价"), &Texts::price},
        {MeterAmount, tr("金额"), &Texts::amount}};
    for (int row = 0; row < fields.size(); ++row) {
        const auto &[name, caption, member] = fields.at(row);
        // Rows start at 3, below the year, the month and the button.
        grid->addWidget(fieldCaption(caption, panel), row + 3, 0);
        grid->addWidget(m_meter.add(name, name == MeterSgdh ? new QLineEdit(panel) : numberBox(panel), member), row + 3,
                        1);
    }
    // Enter ends at the year, which comes last in the walk although it stands first.
    m_meter.add(MeterYear, year, &Texts::year);
    m_meter.walkEnter();
    return panel;
}

void ChargeEntryPanel::connectComputations()
{
    const auto ordinary = [this](const QString &name) { return m_ordinary.field<QLineEdit>(name); };
    const auto meter = [this](const QString &name) { return m_meter.field<QLineEdit>(name); };
    // Computes the ordinary amount from price and quantity, consumption from the two readings, and
    // the meter amount from consumption and price. m_meterAmount is also given m_consumption,
    // whose output field is one of its inputs.
    m_amount = new LiveComputation({ordinary(Price), ordinary(Quantity)}, ordinary(Price), ordinary(Quantity),
                                   &ChargeLine::amount, ordinary(Amount));
    m_consumption = new LiveComputation({meter(LastReading), meter(ThisReading)}, meter(LastReading),
                                        meter(ThisReading), &ChargeLine::consumption, meter(Consumption));
    m_meterAmount = new LiveComputation({meter(Consumption), meter(MeterPrice)}, meter(Consumption), meter(MeterPrice),
                                        &ChargeLine::meterAmount, meter(MeterAmount), m_consumption);
    // Each computation sends changes in what it could not keep to the hint.
    for (const LiveComputation *computation : {m_amount, m_consumption, m_meterAmount})
        connect(computation, &LiveComputation::notKeptChanged, this, &ChargeEntryPanel::showFigureHint);
}

// Why the panel shown has no amount, beside it: a save says the same.
void ChargeEntryPanel::showFigureHint()
{
    // On the meter panel, m_consumption is given to firstNotKept before m_meterAmount.
    m_figureHint->setText(meterPanelShown() ? firstNotKept({m_consumption, m_meterAmount}) : m_amount->notKept());
}

void ChargeEntryPanel::fillItems()
{
    // On failure the combo keeps its items and the message is shown.
    QString error;
    const std::optional<QStringList> names = m_charges.itemNames(&error);
    if (!names) {
        showMessage(error);
        return;
    }
    // Blocked so that clearing and refilling run no chooseItem; index -1 leaves no item chosen.
    const QSignalBlocker blocker(m_item);
    m_item->clear();
    m_item->addItems(*names);
    m_item->setCurrentIndex(-1);
}

void ChargeEntryPanel::start()
{
    const QDate today = Clock::current().today();
    m_ordinary.setText(Year, QString::number(today.year()));
    m_ordinary.setText(Month, twoDigits(today.month()));
    m_meter.setText(MeterYear, QString::number(today.year()));
    m_meterMonth->setText(twoDigits(today.month()));
    // Setting the edit text runs chooseItem through currentTextChanged. The quantity of 1 is set
    // after that call, so it stands whatever the item filled in, and the ordinary panel is shown
    // last.
    m_item->setEditText(billing::Deposit);
    m_ordinary.setText(Quantity, QStringLiteral("1"));
    showMeterPanel(false);
}

void ChargeEntryPanel::showMeterPanel(bool meter)
{
    m_panels->setCurrentIndex(meter ? 1 : 0);
}

bool ChargeEntryPanel::meterPanelShown() const
{
    return m_panels->currentIndex() == 1;
}

billing::MeterTexts ChargeEntryPanel::meterTexts() const
{
    // The month widget is not among m_meter's fields, so it is read here; showLastReading,
    // fillLastReading and readLine use these texts.
    billing::MeterTexts texts = m_meter.texts();
    texts.month = m_meterMonth->text();
    return texts;
}

void ChargeEntryPanel::chooseItem(const QString &name)
{
    // An empty text changes nothing.
    if (name.isEmpty())
        return;
    // The panel follows the item: a meter item fills its last reading and price, and any other
    // item fills its price.
    const bool meter = billing::isMeterItem(name);
    showMeterPanel(meter);
    if (meter)
        showLastReading(name);
    else
        chooseOrdinaryItem(name);
}

void ChargeEntryPanel::chooseOrdinaryItem(const QString &name)
{
    const std::optional<billing::ChargeItem> item = m_charges.item(name);
    // An unknown name leaves every field as it was.
    if (!item)
        return;
    m_ordinary.setText(Price, item->dj.toString());
    // Only the property fee, priced per area, takes the floor area as its quantity; with no area
    // known, the quantity stays as it was.
    if (name == billing::PropertyFee && perAreaPropertyFee()) {
        // The amount follows from the price and the area as the quantity.
        if (const std::optional<Decimal> area = m_charges.floorArea())
            m_ordinary.setText(Quantity, area->toString());
    }
}

void ChargeEntryPanel::showLastReading(const QString &name)
{
    // The year comes from the meter panel's texts; without one, no reading is looked up.
    const std::optional<int> year = ChargeLine::readingYear(meterTexts());
    if (!year)
        return;
    const std::optional<billing::LastReading> last = m_charges.lastReading(name, *year);
    if (!last)
        return;
    const billing::LastReadingTexts texts = ChargeLine::lastReadingTexts(*last);
    m_meter.setText(LastReading, texts.reading);
    // The price is filled only when the last reading carries one; otherwise the typed price stays.
    if (texts.price)
        m_meter.setText(MeterPrice, *texts.price);
}

void ChargeEntryPanel::fillLastReading()
{
    if (!billing::isMeterItem(m_item->currentText()))
        return;
    // A bad reading period is refused with its field focused, before chooseItem runs again to
    // refill the reading.
    if (const std::optional<Refusal> refusal = ChargeLine::checkReadingPeriod(meterTexts()))
        return refuse(*refusal);
    chooseItem(m_item->currentText());
}

bool ChargeEntryPanel::saveLine()
{
    // Set by takeNoMoreLines once the letting is gone, so no line is saved after that, whatever
    // calls this.
    if (!m_closed.isEmpty()) {
        showMessage(m_closed);
        return false;
    }
    const QString name = m_item->currentText();
    if (const std::optional<Refusal> refusal = ChargeLine::checkItemName(name)) {
        refuse(*refusal);
        return false;
    }
    QString error;
    const std::optional<billing::ChargeItem> item = m_charges.item(name, &error);
    // The tenant is read only when the item lookup reported no error. An empty item with no error
    // still goes on to readLine.
    const std::optional<QString> tenant = error.isEmpty() ? m_charges.tenantName(&error) : std::nullopt;
    if (!tenant) {
        showMessage(error);
        return false;
    }
    const std::optional<PendingLine> line = readLine(name, item);
    if (!line || !writeLine(*line, *tenant))
        return false;
    // The entry is cleared and lineSaved emitted only after the line is written; any refusal keeps
    // the typed values.
    clearEntry();
    emit lineSaved();
    return true;
}

std::optional<PendingLine> ChargeEntryPanel::readLine(const QString &name,
                                                      const std::optional<billing::ChargeItem> &item)
{
    // The panel shown, not the item name, decides how the line is read.
    if (!meterPanelShown())
        return accepted(ChargeLine::readOrdinary(name, item, m_ordinary.texts()));
    const std::optional<PendingLine> line = accepted(ChargeLine::readMeter(name, meterTexts()));
    // A meter line needs the user's yes to an unusual consumption; a no returns empty and nothing
    // is saved.
    if (!line || !confirmConsumption(*line))
        return std::nullopt;
    return line;
}

std::optional<PendingLine> ChargeEntryPanel::accepted(const std::variant<PendingLine, Refusal> &read) const
{
    if (const auto *refusal = std::get_if<Refusal>(&read)) {
        refuse(*refusal);
        return std::nullopt;
    }
    return std::get<PendingLine>(read);
}

// A consumption far above the room's recent ones asks first.
bool ChargeEntryPanel::confirmConsumption(const PendingLine &line) const
{
    QString error;
    const auto recent = m_charges.recentConsumption(line.sflx, &error);
    // An empty result with an error stops the save. An empty result without one goes on to
    // consumptionQuestion as having no recent consumption.
    if (!recent && !error.isEmpty()) {
        showMessage(error);
        return false;
    }
    const std::optional<QString> question = ChargeLine::consumptionQuestion(line, recent);
    // No question means no confirmation is needed.
    return !question || askYesNo(*question);
}

bool ChargeEntryPanel::writeLine(PendingLine line, const QString &tenant)
{
    const OperatorContext &by = currentOperator();
    QString error;
    // Each saved line draws its own number on adoacccon for today's date and the operator's user
    // id.
    const std::optional<QString> number = NextDocumentNumber(databaseConnections()->adoacccon(), m_room.fjbh,
                                                             Clock::current().today(), by.OperatorUserId, &error);
    if (!number) {
        showMessage(error);
        return false;
    }
    line.zdlsh = *number;
    line.fjbh = m_room.fjbh;
    line.fjmc = m_room.fjmc;
    line.fjlx = m_room.fjlx;
    line.czy = by.OperatorCode;
    line.jzrq = Clock::current().today();
    line.fkiid = m_room.fkiid;
    line.fkxm = tenant;
    // Another workstation may have cancelled the letting, or ended it, since the window opened.
    bool gone = false;
    // Handed to m_pending.add together with the line; gone tells a gone letting apart from other
    // failures.
    const billing::ServerWork stillLet = [this, &gone](QString *reason) {
        return billing::RoomCharges::lettingHolds(databaseConnections()->adoacccon(), m_room.fjbh, m_room.fkiid, reason,
                                                  &gone);
    };
    if (m_pending.add({line}, stillLet, &error))
        return true;
    // Any other failure keeps the panel open and shows the error after a note that the line was
    // not saved.
    if (!gone) {
        showMessage(tr("收费记录没有保存：%1").arg(error));
        return false;
    }
    showMessage(error);
    // A gone letting shows its reason, closes the panel to further saves and tells the owner
    // through lettingGone.
    takeNoMoreLines(error);
    emit lettingGone();
    return false;
}

void ChargeEntryPanel::clearEntry()
{
    // The manual numbers, the years, both months and the meter month are kept for the next line.
    // The quantity is cleared too, not reset to 1.
    for (const QString &name : {Price, Quantity, Amount})
        m_ordinary.setText(name, QString());
    for (const QString &name : {LastReading, ThisReading, Consumption, MeterPrice, MeterAmount})
        m_meter.setText(name, QString());
}

void ChargeEntryPanel::takeNoMoreLines(const QString &why)
{
    // The reason is kept so that a later saveLine shows it again.
    m_closed = why;
    m_save->setEnabled(false);
}

void ChargeEntryPanel::refuse(const Refusal &refusal) const
{
    showMessage(refusal.message);
    // The widget is found by its object name; when no widget has that name, only the message is
    // shown.
    auto *field = findChild<QWidget *>(refusal.field);
    if (!field)
        return;
    field->setFocus();
    // A text that is no number is selected, ready to be typed over.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
}
