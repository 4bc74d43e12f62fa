#include "billing/ui/roomchargeswindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "app/programsettings.h"
#include "billing/receipt.h"
#include "billing/settlement.h"
#include "billing/ui/livecomputation.h"
#include "billing/ui/receiptreports.h"
#include "billing/ui/settlementdialog.h"
#include "data/documentnumber.h"
#include "data/textformat.h"
#include "data/ui/buttonrow.h"
#include "data/ui/datagrid.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "data/ui/numericedit.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using billing::PendingLine;

namespace {

// Fields of the ordinary panel.
const QString Sgdh = QStringLiteral("sgdh");
const QString Price = QStringLiteral("dj");
const QString Quantity = QStringLiteral("sl");
const QString Amount = QStringLiteral("je");
const QString Year = QStringLiteral("nf");
const QString Month = QStringLiteral("yf");
// Fields of the meter panel.
const QString MeterSgdh = QStringLiteral("meterSgdh");
const QString LastReading = QStringLiteral("scds");
const QString ThisReading = QStringLiteral("bcds");
const QString Consumption = QStringLiteral("sjyl");
const QString MeterPrice = QStringLiteral("meterDj");
const QString MeterAmount = QStringLiteral("meterJe");
const QString MeterYear = QStringLiteral("meterNf");
const QString MeterMonth = QStringLiteral("meterYf");

enum Tab { PendingTab, PendingMeterTab, SettledTab, SettledMeterTab, LeaseTab };

QList<DataGrid::Column> lineColumns(const QString &dateField)
{
    return {{QStringLiteral("fjbh"), QObject::tr("房间编号")}, {QStringLiteral("fjmc"), QObject::tr("房间名称")},
            {QStringLiteral("fjlx"), QObject::tr("房间类型")}, {QStringLiteral("fymc"), QObject::tr("收费名称")},
            {QStringLiteral("dj"), QObject::tr("单价")},       {QStringLiteral("sl"), QObject::tr("数量")},
            {QStringLiteral("ssje"), QObject::tr("金额")},     {dateField, QObject::tr("收费日期")},
            {QStringLiteral("czy"), QObject::tr("操作员")},    {QStringLiteral("sgdh"), QObject::tr("手工单号")},
            {QStringLiteral("nf"), QObject::tr("费用年份")},   {QStringLiteral("yf"), QObject::tr("费用月份")}};
}

// The meter tabs; the electricity readings are columns 6 and 7, the water readings 8 and 9.
QList<DataGrid::Column> meterColumns(const QString &dateField)
{
    return {{QStringLiteral("sgdh"), QObject::tr("手工单号")},
            {QStringLiteral("fjbh"), QObject::tr("房间编号")},
            {QStringLiteral("fjmc"), QObject::tr("房间名称")},
            {QStringLiteral("fjlx"), QObject::tr("房间类型")},
            {QStringLiteral("sflx"), QObject::tr("收费类型")},
            {QStringLiteral("fymc"), QObject::tr("费用名称")},
            {QStringLiteral("scdbsl"), QObject::tr("上次电表数")},
            {QStringLiteral("bcdbsl"), QObject::tr("本次电表数")},
            {QStringLiteral("scsbsl"), QObject::tr("上次水表数")},
            {QStringLiteral("bcsbsl"), QObject::tr("本次水表数")},
            {QStringLiteral("sl"), QObject::tr("数量")},
            {QStringLiteral("dj"), QObject::tr("单价")},
            {QStringLiteral("ysfje"), QObject::tr("应收金额")},
            {QStringLiteral("zkje"), QObject::tr("折扣金额")},
            {QStringLiteral("ssje"), QObject::tr("实收金额")},
            {QStringLiteral("czy"), QObject::tr("操作员")},
            {QStringLiteral("nf"), QObject::tr("年份")},
            {QStringLiteral("yf"), QObject::tr("月份")},
            {dateField, QObject::tr("登记日期")}};
}

QLineEdit *numberBox(QWidget *parent, NumericKeys keys = NumericKeys::Number)
{
    auto *box = new QLineEdit(parent);
    attachNumericKeys(box, keys);
    return box;
}

bool perAreaPropertyFee()
{
    // Per area unless the settings say otherwise, as the settings' own default has it.
    const ProgramSettings *settings = ProgramSettings::instance();
    return !settings || settings->strmj == QStringLiteral("是");
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// "电费" and "水费", electricity chosen; the electricity button.
QRadioButton *addKindChoice(QWidget *page, QBoxLayout *layout, const QString &prefix)
{
    auto *electricity = new QRadioButton(billing::Electricity, page);
    electricity->setObjectName(prefix + QStringLiteral("Electricity"));
    auto *water = new QRadioButton(billing::Water, page);
    water->setObjectName(prefix + QStringLiteral("Water"));
    electricity->setChecked(true);
    layout->addWidget(electricity);
    layout->addWidget(water);
    return electricity;
}

DataGrid *makeGrid(QWidget *page, const QString &name, QSqlQueryModel *model, const QList<DataGrid::Column> &columns)
{
    auto *grid = new DataGrid(page);
    grid->setObjectName(name);
    grid->bind(model, columns);
    return grid;
}

// "总金额" and the label that shows it, at the right of the layout.
QLabel *addTotal(QWidget *page, QBoxLayout *layout, const QString &name)
{
    layout->addStretch();
    layout->addWidget(new QLabel(QObject::tr("总金额"), page));
    auto *total = new QLabel(page);
    total->setObjectName(name);
    total->setMinimumWidth(100);
    layout->addWidget(total);
    return total;
}

// Buttons that Enter never presses: Enter belongs to the fields.
void addPlainButtons(QWidget *page, QBoxLayout *layout, const QList<ButtonEntry> &buttons)
{
    for (QPushButton *button : addButtons(page, layout, buttons))
        button->setAutoDefault(false);
}

QLabel *hint(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #d00000;"));
    return label;
}

} // namespace

RoomChargesWindow::RoomChargesWindow(const windowcatalogue::RoomArguments &room, QWidget *parent)
    : QDialog(parent), m_fjbh(room.fjbh), m_fjmc(room.fjmc), m_fjlx(room.fjlx), m_fkiid(room.fkiid),
      m_charges(databaseConnections()->adoacccon(), room.fjbh),
      m_pending(databaseConnections()->bdado(), databaseConnections()->adoacccon())
{
    setWindowTitle(tr("出租收费管理"));
    setModal(true);
    m_pendingModel = new QSqlQueryModel(this);
    m_pendingMeterModel = new QSqlQueryModel(this);
    m_settledModel = new QSqlQueryModel(this);
    m_settledMeterModel = new QSqlQueryModel(this);
    buildLayout(room);
    openWindow();
}

RoomChargesWindow::~RoomChargesWindow()
{
    for (QSqlQueryModel *model : {m_pendingModel, m_pendingMeterModel, m_settledModel, m_settledMeterModel})
        model->clear();
}

void RoomChargesWindow::open(QWidget *parent, const windowcatalogue::RoomArguments &room)
{
    RoomChargesWindow window(room, parent);
    window.exec();
}

void RoomChargesWindow::buildLayout(const windowcatalogue::RoomArguments &room)
{
    m_linesGroup =
        new QGroupBox(room.fromBoard ? tr("房间号为") + room.fjbh + QLatin1Char(' ') + room.fjmc + tr("的收费明细表")
                                     : tr("收费明细表(双击可删除一条记录)"),
                      this);
    m_linesGroup->setObjectName(QStringLiteral("linesGroup"));
    m_tabs = new QTabWidget(m_linesGroup);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildPendingTab(), tr("收费明细表"));
    m_tabs->addTab(buildPendingMeterTab(), tr("水电收费明细表"));
    m_tabs->addTab(buildSettledTab(), tr("已结算明细"));
    m_tabs->addTab(buildSettledMeterTab(), tr("已结算水电收费明细表"));
    m_tabs->addTab(buildLeaseTab(), tr("用户入住信息"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &RoomChargesWindow::tabChosen);
    auto *linesLayout = new QVBoxLayout(m_linesGroup);
    linesLayout->addWidget(m_tabs);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(buildEntryGroup());
    layout->addWidget(m_linesGroup, 1);
    connectComputations();
    resize(1180, 620);
}

QWidget *RoomChargesWindow::buildEntryGroup()
{
    auto *group = new QGroupBox(tr("收费项目录入后，再点收费结算收款"), this);
    auto *buttons = new QHBoxLayout;
    addPlainButtons(group, buttons,
                    {{tr("返回"), QStringLiteral("back"), [this] { reject(); }},
                     {tr("保存>>"), QStringLiteral("save"), [this] { saveLine(); }}});

    m_item = new QComboBox(group);
    m_item->setObjectName(QStringLiteral("xmmc"));
    m_item->setEditable(true);
    m_item->setInsertPolicy(QComboBox::NoInsert);
    m_item->setMaxVisibleItems(26);
    connect(m_item, &QComboBox::currentTextChanged, this, &RoomChargesWindow::chooseItem);
    // Picking the item shown again fills its price again, after a save has cleared it.
    connect(m_item, &QComboBox::textActivated, this, [this](const QString &name) {
        if (name == m_item->currentText())
            chooseItem(name);
    });
    auto *item = new QHBoxLayout;
    item->addWidget(fieldCaption(tr("项目名称"), group));
    item->addWidget(m_item, 1);

    m_panels = new QStackedWidget(group);
    m_panels->setObjectName(QStringLiteral("panels"));
    m_panels->addWidget(buildOrdinaryPanel());
    m_panels->addWidget(buildMeterPanel());

    auto *layout = new QVBoxLayout(group);
    layout->addLayout(buttons);
    layout->addLayout(item);
    layout->addWidget(m_panels);
    layout->addStretch();
    group->setFixedWidth(330);
    return group;
}

QWidget *RoomChargesWindow::buildOrdinaryPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("ordinaryPanel"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 6, 0, 0);
    const QList<QPair<QString, QString>> fields = {{Sgdh, tr("手工单号")},     {Price, tr("单价")},
                                                   {Quantity, tr("数量")},     {Amount, tr("金额")},
                                                   {Year, tr("费用所属年份")}, {Month, tr("费用所属月份")}};
    for (int row = 0; row < fields.size(); ++row) {
        const QString &name = fields.at(row).first;
        const bool filtered = name != Sgdh && name != Month;
        grid->addWidget(fieldCaption(fields.at(row).second, panel), row, 0);
        grid->addWidget(m_ordinary.add(name, filtered ? numberBox(panel) : new QLineEdit(panel)), row, 1);
        if (name == Year || name == Month)
            grid->addWidget(new QLabel(tr("(可不填)"), panel), row, 2);
    }
    // The meter panel is taller; these fields stay together at the top.
    grid->setRowStretch(int(fields.size()), 1);
    m_ordinary.walkEnter();
    return panel;
}

QWidget *RoomChargesWindow::buildMeterPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("meterPanel"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 6, 0, 0);
    auto *year = numberBox(panel);
    m_meterMonth = numberBox(panel);
    m_meterMonth->setObjectName(MeterMonth);
    auto *lastButton = new QPushButton(tr("上月度数"), panel);
    lastButton->setObjectName(QStringLiteral("lastReading"));
    lastButton->setAutoDefault(false);
    connect(lastButton, &QPushButton::clicked, this, &RoomChargesWindow::fillLastReading);
    grid->addWidget(fieldCaption(tr("费用所属年份"), panel), 0, 0);
    grid->addWidget(year, 0, 1);
    grid->addWidget(fieldCaption(tr("费用所属月份"), panel), 1, 0);
    grid->addWidget(m_meterMonth, 1, 1);
    grid->addWidget(lastButton, 2, 1);

    const QList<QPair<QString, QString>> fields = {{MeterSgdh, tr("手工单号")},   {LastReading, tr("上月度数")},
                                                   {ThisReading, tr("本月度数")}, {Consumption, tr("实际用量")},
                                                   {MeterPrice, tr("单价")},      {MeterAmount, tr("金额")}};
    for (int row = 0; row < fields.size(); ++row) {
        const QString &name = fields.at(row).first;
        grid->addWidget(fieldCaption(fields.at(row).second, panel), row + 3, 0);
        grid->addWidget(m_meter.add(name, name == MeterSgdh ? new QLineEdit(panel) : numberBox(panel)), row + 3, 1);
    }
    // Enter ends at the year, which comes last in the walk although it stands first.
    m_meter.add(MeterYear, year);
    m_meter.walkEnter();
    return panel;
}

QWidget *RoomChargesWindow::buildPendingTab()
{
    auto *page = new QWidget;
    m_pendingGrid = makeGrid(page, QStringLiteral("pendingGrid"), m_pendingModel, lineColumns(QStringLiteral("jzrq")));
    connect(m_pendingGrid, &DataGrid::rowActivated, this, &RoomChargesWindow::removeLine);
    auto *buttons = new QHBoxLayout;
    addPlainButtons(page, buttons,
                    {{tr("删除"), QStringLiteral("removeLine"), [this] { removeLine(); }},
                     {tr("收费结算收款"), QStringLiteral("settle"), [this] { settle(); }}});
    m_pendingTotal = addTotal(page, buttons, QStringLiteral("pendingTotal"));

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_pendingGrid, 1);
    layout->addWidget(hint(tr("提示：收费单录入好后请单击“收费结算收款”"), page));
    layout->addWidget(hint(tr("没有结算的费用可以在欠费查询里查询到！"), page));
    layout->addLayout(buttons);
    return page;
}

QWidget *RoomChargesWindow::buildPendingMeterTab()
{
    auto *page = new QWidget;
    auto *kinds = new QHBoxLayout;
    m_pendingElectricity = addKindChoice(page, kinds, QStringLiteral("pending"));
    kinds->addStretch();
    connect(m_pendingElectricity, &QRadioButton::toggled, this, &RoomChargesWindow::showPendingMeters);
    m_pendingMeterGrid =
        makeGrid(page, QStringLiteral("pendingMeterGrid"), m_pendingMeterModel, meterColumns(QStringLiteral("jzrq")));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(kinds);
    layout->addWidget(m_pendingMeterGrid, 1);
    return page;
}

QWidget *RoomChargesWindow::buildSettledTab()
{
    auto *page = new QWidget;
    m_settledFrom = new DateField(page);
    m_settledFrom->setObjectName(QStringLiteral("settledFrom"));
    m_settledTo = new DateField(page);
    m_settledTo->setObjectName(QStringLiteral("settledTo"));
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(tr("收费日期从"), page));
    filter->addWidget(m_settledFrom);
    filter->addWidget(new QLabel(tr("到"), page));
    filter->addWidget(m_settledTo);
    addPlainButtons(page, filter,
                    {{tr("查询"), QStringLiteral("settledQuery"), [this] { querySettled(); }},
                     {tr("删除整张收费单据"), QStringLiteral("deleteDocument"), [this] { deleteDocument(); }},
                     {tr("补打单据"), QStringLiteral("reprint"), [this] { reprintDocument(); }}});
    filter->addStretch();

    m_settledGrid = makeGrid(page, QStringLiteral("settledGrid"), m_settledModel, lineColumns(QStringLiteral("sfrq")));
    auto *total = new QHBoxLayout;
    m_settledTotal = addTotal(page, total, QStringLiteral("settledTotal"));

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(filter);
    layout->addWidget(m_settledGrid, 1);
    layout->addLayout(total);
    return page;
}

QWidget *RoomChargesWindow::buildSettledMeterTab()
{
    auto *page = new QWidget;
    auto *filter = new QHBoxLayout;
    m_settledElectricity = addKindChoice(page, filter, QStringLiteral("settled"));
    connect(m_settledElectricity, &QRadioButton::toggled, this, &RoomChargesWindow::clearSettledMeters);
    m_settledYear = numberBox(page, NumericKeys::Digits);
    m_settledYear->setObjectName(QStringLiteral("settledYear"));
    m_settledMonth = numberBox(page, NumericKeys::Digits);
    m_settledMonth->setObjectName(QStringLiteral("settledMonth"));
    filter->addWidget(new QLabel(tr("年份"), page));
    filter->addWidget(m_settledYear);
    filter->addWidget(new QLabel(tr("月份"), page));
    filter->addWidget(m_settledMonth);
    addPlainButtons(page, filter,
                    {{tr("查询"), QStringLiteral("settledMeterQuery"), [this] { querySettledMeters(); }}});
    filter->addStretch();
    m_settledMeterGrid =
        makeGrid(page, QStringLiteral("settledMeterGrid"), m_settledMeterModel, meterColumns(QStringLiteral("sfrq")));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(filter);
    layout->addWidget(m_settledMeterGrid, 1);
    return page;
}

QWidget *RoomChargesWindow::buildLeaseTab()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    const QList<QPair<QString, QString>> fields = {{QStringLiteral("leaseFjbh"), tr("房间编号")},
                                                   {QStringLiteral("leaseFjmc"), tr("房间名称")},
                                                   {QStringLiteral("zj"), tr("租价")},
                                                   {QStringLiteral("leaseFkxm"), tr("房客姓名")},
                                                   {QStringLiteral("rs"), tr("房客人数")},
                                                   {QStringLiteral("ksrq"), tr("合同起始")},
                                                   {QStringLiteral("dqrq"), tr("结束日期")},
                                                   {QStringLiteral("zqts"), tr("租期天数")},
                                                   {QStringLiteral("dbds"), tr("开租时电表度数")},
                                                   {QStringLiteral("sbds"), tr("开租时水表度数")},
                                                   {QStringLiteral("bzsm"), tr("单据备注")}};
    for (int i = 0; i < fields.size(); ++i) {
        const int row = i / 2;
        const int column = i % 2 * 2;
        grid->addWidget(fieldCaption(fields.at(i).second, page), row, column);
        grid->addWidget(m_lease.add(fields.at(i).first, new QLineEdit(page)), row, column + 1);
    }
    auto *byMonth = new QCheckBox(tr("按月租"), page);
    byMonth->setObjectName(QStringLiteral("czlx"));
    grid->addWidget(byMonth, int(fields.size()) / 2 + 1, 1);
    m_lease.add(QStringLiteral("yj"), new QLineEdit(page))->hide();
    grid->setRowStretch(int(fields.size()) / 2 + 2, 1);
    return page;
}

void RoomChargesWindow::connectComputations()
{
    const auto ordinary = [this](const QString &name) { return m_ordinary.field<QLineEdit>(name); };
    const auto meter = [this](const QString &name) { return m_meter.field<QLineEdit>(name); };
    computeOnChange({ordinary(Price), ordinary(Quantity)}, ordinary(Price), ordinary(Quantity), Operation::Product,
                    ordinary(Amount));
    computeOnChange({meter(LastReading), meter(ThisReading)}, meter(ThisReading), meter(LastReading),
                    Operation::Difference, meter(Consumption));
    computeOnChange({meter(Consumption), meter(MeterPrice)}, meter(Consumption), meter(MeterPrice), Operation::Product,
                    meter(MeterAmount));
}

void RoomChargesWindow::openWindow()
{
    fillItems();
    dropOrphans();
    reopenPending();
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->clear();
    const QDate today = Clock::current().today();
    m_ordinary.setText(Year, QString::number(today.year()));
    m_ordinary.setText(Month, twoDigits(today.month()));
    m_meter.setText(MeterYear, QString::number(today.year()));
    m_meterMonth->setText(twoDigits(today.month()));
    m_item->setEditText(billing::Deposit);
    m_ordinary.setText(Quantity, QStringLiteral("1"));
    showMeterPanel(false);
    refreshPendingTotal();
}

void RoomChargesWindow::fillItems()
{
    QString error;
    const std::optional<QStringList> names = m_charges.itemNames(&error);
    if (!names) {
        showMessage(error);
        return;
    }
    const QSignalBlocker blocker(m_item);
    m_item->clear();
    m_item->addItems(*names);
    m_item->setCurrentIndex(-1);
}

void RoomChargesWindow::showMeterPanel(bool meter)
{
    m_panels->setCurrentIndex(meter ? 1 : 0);
}

bool RoomChargesWindow::meterPanelShown() const
{
    return m_panels->currentIndex() == 1;
}

QString RoomChargesWindow::meterKind() const
{
    return m_item->currentText() == billing::Water ? billing::Water : billing::Electricity;
}

void RoomChargesWindow::chooseItem(const QString &name)
{
    if (name.isEmpty())
        return;
    if (billing::isMeterItem(name)) {
        showMeterPanel(true);
        if (const std::optional<int> year = textformat::parseInteger(m_meter.text(MeterYear))) {
            QString error;
            if (const std::optional<billing::LastReading> last = m_charges.lastReading(name, *year, &error)) {
                m_meter.setText(LastReading, last->reading ? last->reading->toString() : QString());
                if (last->price || !last->reading)
                    m_meter.setText(MeterPrice, last->price ? last->price->toString() : QString());
            }
        }
        return;
    }
    showMeterPanel(false);
    const std::optional<billing::ChargeItem> item = m_charges.item(name);
    if (!item)
        return;
    m_ordinary.setText(Price, item->dj.toString());
    if (name == billing::PropertyFee && perAreaPropertyFee()) {
        // The amount follows from the price and the area as the quantity.
        if (const std::optional<Decimal> area = m_charges.floorArea())
            m_ordinary.setText(Quantity, area->toString());
    }
}

void RoomChargesWindow::fillLastReading()
{
    if (!billing::isMeterItem(m_item->currentText()))
        return;
    if (m_meter.text(MeterYear).isEmpty())
        return refuse(m_meter, MeterYear, tr("年份不能为空！"));
    if (m_meterMonth->text().isEmpty()) {
        showMessage(tr("月份不能为空！"));
        m_meterMonth->setFocus();
        return;
    }
    if (!readInteger(m_meter.field<QLineEdit>(MeterYear)))
        return;
    chooseItem(m_item->currentText());
}

void RoomChargesWindow::refuse(const EntryFields &fields, const QString &field, const QString &message) const
{
    fields.refuse({field, message});
}

std::optional<PendingLine> RoomChargesWindow::ordinaryLine()
{
    if (m_ordinary.text(Price).isEmpty()) {
        refuse(m_ordinary, Price, tr("单价不能为空！"));
        return std::nullopt;
    }
    if (m_ordinary.text(Amount).isEmpty()) {
        refuse(m_ordinary, Amount, tr("金额 不能为空！"));
        return std::nullopt;
    }
    const auto box = [this](const QString &name) { return m_ordinary.field<QLineEdit>(name); };
    const std::optional<Decimal> price = readNumber(box(Price));
    const std::optional<Decimal> quantity = price ? readNumber(box(Quantity), Decimal(1)) : std::nullopt;
    const std::optional<Decimal> amount = quantity ? readNumber(box(Amount)) : std::nullopt;
    const std::optional<int> year = amount ? readInteger(box(Year)) : std::nullopt;
    const std::optional<int> month = year ? readInteger(box(Month)) : std::nullopt;
    if (!month)
        return std::nullopt;
    PendingLine line;
    line.sgdh = m_ordinary.text(Sgdh);
    line.sl = *quantity;
    line.dj = *price;
    line.ysfje = *amount;
    line.ssje = *amount;
    line.nf = *year;
    line.yf = *month;
    return line;
}

std::optional<PendingLine> RoomChargesWindow::meterLine()
{
    const QList<QPair<QString, QString>> required = {
        {LastReading, tr("上月度数不能为空！")}, {MeterYear, tr("年份不能为空！")},
        {MeterMonth, tr("月份不能为空！")},      {ThisReading, tr("本月度数不能为空！")},
        {Consumption, tr("实际用量不能为空！")}, {MeterPrice, tr("单价不能为空！")},
        {MeterAmount, tr("金额不能为空！")}};
    for (const auto &[name, message] : required) {
        if (name == MeterMonth) {
            if (m_meterMonth->text().isEmpty()) {
                showMessage(message);
                m_meterMonth->setFocus();
                return std::nullopt;
            }
        } else if (m_meter.text(name).isEmpty()) {
            refuse(m_meter, name, message);
            return std::nullopt;
        }
    }
    const auto box = [this](const QString &name) { return m_meter.field<QLineEdit>(name); };
    const std::optional<Decimal> last = readNumber(box(LastReading));
    const std::optional<int> year = last ? readInteger(box(MeterYear)) : std::nullopt;
    const std::optional<int> month = year ? readInteger(m_meterMonth) : std::nullopt;
    const std::optional<Decimal> current = month ? readNumber(box(ThisReading)) : std::nullopt;
    const std::optional<Decimal> used = current ? readNumber(box(Consumption)) : std::nullopt;
    const std::optional<Decimal> price = used ? readNumber(box(MeterPrice)) : std::nullopt;
    const std::optional<Decimal> amount = price ? readNumber(box(MeterAmount)) : std::nullopt;
    if (!amount)
        return std::nullopt;
    PendingLine line;
    const bool electricity = meterKind() == billing::Electricity;
    line.sgdh = m_meter.text(MeterSgdh);
    (electricity ? line.scdbsl : line.scsbsl) = *last;
    (electricity ? line.bcdbsl : line.bcsbsl) = *current;
    line.sl = *used;
    line.dj = *price;
    line.ysfje = *amount;
    line.ssje = *amount;
    line.nf = *year;
    line.yf = *month;
    return line;
}

// A reading below the last one is refused; a consumption far above the room's recent ones asks first.
bool RoomChargesWindow::confirmMeterReading(const PendingLine &line)
{
    const bool electricity = meterKind() == billing::Electricity;
    if ((electricity ? line.bcdbsl : line.bcsbsl) < (electricity ? line.scdbsl : line.scsbsl)) {
        refuse(m_meter, ThisReading, billing::RoomCharges::readingBelowLastMessage());
        return false;
    }
    QString error;
    const auto recent = m_charges.recentConsumption(meterKind(), &error);
    if (!recent) {
        if (!error.isEmpty())
            showMessage(error);
        return error.isEmpty();
    }
    const std::optional<QString> question = billing::RoomCharges::unusualConsumptionQuestion(line.sl, *recent);
    return !question || askYesNo(*question);
}

bool RoomChargesWindow::saveLine()
{
    if (m_roomFreed) {
        showMessage(tr("此房间的退租收费已结算，房间已空闲，不能再录入收费项目！"));
        return false;
    }
    const QString name = m_item->currentText();
    if (name.isEmpty()) {
        showMessage(tr("项目名称不能为空！"));
        m_item->setFocus();
        return false;
    }
    QString error;
    const std::optional<billing::ChargeItem> item = m_charges.item(name, &error);
    const std::optional<QString> tenant = error.isEmpty() ? m_charges.tenantName(&error) : std::nullopt;
    if (!tenant) {
        showMessage(error);
        return false;
    }
    const bool meter = meterPanelShown();
    std::optional<PendingLine> line = meter ? meterLine() : ordinaryLine();
    if (!line || (meter && !confirmMeterReading(*line)))
        return false;

    const OperatorContext &by = currentOperator();
    const std::optional<QString> number = NextDocumentNumber(databaseConnections()->adoacccon(), m_fjbh,
                                                             Clock::current().today(), by.OperatorUserId, &error);
    if (!number) {
        showMessage(error);
        return false;
    }
    line->zdlsh = *number;
    line->fjbh = m_fjbh;
    line->fjmc = m_fjmc;
    line->fjlx = m_fjlx;
    // Water and electricity lines always carry their kind, so that the next month finds their reading.
    line->sflx = meter ? meterKind() : (item ? item->sflx : QString());
    line->fymc = name;
    line->czy = by.OperatorCode;
    line->jzrq = Clock::current().today();
    line->fkiid = m_fkiid;
    line->fkxm = *tenant;
    if (!m_pending.add(*line, &error)) {
        showMessage(tr("收费记录没有保存：%1").arg(error));
        return false;
    }
    reopenPending();
    clearEntry();
    refreshPendingTotal();
    return true;
}

void RoomChargesWindow::clearEntry()
{
    for (const QString &name : {Price, Quantity, Amount})
        m_ordinary.setText(name, QString());
    for (const QString &name : {LastReading, ThisReading, Consumption, MeterPrice, MeterAmount})
        m_meter.setText(name, QString());
}

void RoomChargesWindow::removeLine()
{
    const int row = m_pendingGrid->currentRow();
    if (row < 0)
        return;
    const int iid = m_pendingGrid->currentValue(QStringLiteral("iid")).toInt();
    const QString name = m_pendingGrid->currentValue(QStringLiteral("fymc")).toString();
    if (!askYesNo(tr("您确定要删除收费名称为：") + name + tr("记录吗？")))
        return;
    QString error;
    if (!m_pending.remove(iid, &error))
        showMessage(tr("收费记录没有删除：%1").arg(error));
    reopenPending();
    refreshPendingTotal();
}

void RoomChargesWindow::dropOrphans()
{
    QString error;
    const std::optional<int> dropped = m_pending.dropOrphans(m_fjbh, &error);
    if (!dropped)
        showMessage(error);
    else if (*dropped > 0)
        showMessage(billing::Settlement::droppedLinesNotice(*dropped));
}

void RoomChargesWindow::reopenPending()
{
    openGrid(m_pendingModel, m_pendingGrid, databaseConnections()->bdado(),
             {billing::PendingLines::roomStatement(), {{QStringLiteral("fjbh"), m_fjbh}}});
}

void RoomChargesWindow::refreshPendingTotal(bool emptyWhenNone)
{
    QString error;
    const QVariant sum = scalar(databaseConnections()->bdado(),
                                QStringLiteral("select sum(ssje) as expr1001 from zf_fjsfmxlsb where fjbh= :fjbh  "),
                                {{QStringLiteral("fjbh"), m_fjbh}}, &error);
    if (!error.isEmpty()) {
        showMessage(error);
        return;
    }
    m_pendingTotal->setText(sum.isNull() && emptyWhenNone ? QString() : Decimal::fromVariant(sum).toString());
}

bool RoomChargesWindow::openGrid(QSqlQueryModel *model, DataGrid *grid, const QSqlDatabase &db,
                                 const Statement &statement)
{
    QString error;
    const bool ok = openStatement(model, db, statement, &error);
    grid->refreshColumns();
    if (!ok)
        showMessage(error);
    return ok;
}

void RoomChargesWindow::settle()
{
    QString error;
    const billing::Settlement settlement(databaseConnections()->bdado(), databaseConnections()->adoacccon());
    const std::optional<billing::Settlement::Preparation> prepared = settlement.prepare(m_fjbh, &error);
    reopenPending();
    if (!prepared) {
        showMessage(error);
        return;
    }
    if (prepared->dropped > 0) {
        showMessage(billing::Settlement::droppedLinesNotice(prepared->dropped));
        refreshPendingTotal();
    }
    if (prepared->lines.isEmpty()) {
        showMessage(billing::Settlement::nothingToSettleMessage());
        return;
    }
    SettlementDialog dialog(m_fjbh, prepared->lines, prepared->due, this);
    dialog.exec();
    if (!dialog.settled())
        return;
    if (dialog.settled()->roomFreed) {
        m_roomFreed = true;
        for (const char *name : {"save", "settle"})
            findChild<QPushButton *>(QLatin1String(name))->setEnabled(false);
    }
    refreshPendingTotal(true);
    reopenPending();
    showMessage(tr("收费成功！"));
}

void RoomChargesWindow::tabChosen(int index)
{
    switch (index) {
    case PendingMeterTab:
        if (m_pendingElectricity->isChecked())
            showPendingMeters();
        else
            m_pendingElectricity->setChecked(true);
        break;
    case SettledTab:
        openSettledTab();
        break;
    case SettledMeterTab: {
        const QDate today = Clock::current().today();
        m_settledYear->setText(QString::number(today.year()));
        m_settledMonth->setText(twoDigits(today.month()));
        break;
    }
    case LeaseTab:
        showLease();
        break;
    default:
        break;
    }
}

void RoomChargesWindow::showMeterColumns(DataGrid *grid, const QString &kind)
{
    // "序号" comes first: the electricity readings are grid columns 7 and 8, the water readings 9 and 10.
    const bool electricity = kind == billing::Electricity;
    for (int column : {7, 8})
        grid->setColumnHidden(column, !electricity);
    for (int column : {9, 10})
        grid->setColumnHidden(column, electricity);
}

void RoomChargesWindow::showPendingMeters()
{
    const QString kind = m_pendingElectricity->isChecked() ? billing::Electricity : billing::Water;
    openGrid(m_pendingMeterModel, m_pendingMeterGrid, databaseConnections()->bdado(),
             {QStringLiteral("select * from zf_fjsfmxlsb where fjbh= :fjbh and sflx= :sflx order by iid "),
              {{QStringLiteral("fjbh"), m_fjbh}, {QStringLiteral("sflx"), kind}}});
    showMeterColumns(m_pendingMeterGrid, kind);
}

void RoomChargesWindow::clearSettledMeters()
{
    m_settledMeterModel->clear();
    m_settledMeterGrid->refreshColumns();
    showMeterColumns(m_settledMeterGrid, m_settledElectricity->isChecked() ? billing::Electricity : billing::Water);
}

void RoomChargesWindow::openSettledTab()
{
    const QDate today = Clock::current().today();
    m_settledFrom->setDate(today);
    m_settledTo->setDate(today);
    m_settledStatement = m_charges.settledLines(m_fkiid);
    m_settledTotalStatement = m_charges.settledTotal(m_fkiid);
    showSettledTotal(m_settledTotalStatement);
    openGrid(m_settledModel, m_settledGrid, databaseConnections()->adoacccon(), m_settledStatement);
}

void RoomChargesWindow::showSettledTotal(const Statement &statement)
{
    QString error;
    const QVariant sum = scalar(databaseConnections()->adoacccon(), statement.sql, statement.params, &error);
    if (!error.isEmpty())
        showMessage(error);
    m_settledTotal->setText(textformat::amount(sum));
}

void RoomChargesWindow::querySettled()
{
    const std::optional<QDate> from = readDate(m_settledFrom->lineEdit());
    const std::optional<QDate> to = from ? readDate(m_settledTo->lineEdit()) : std::nullopt;
    if (!to)
        return;
    m_settledStatement = m_charges.settledLines(m_fkiid, *from, *to);
    m_settledTotalStatement = m_charges.settledTotal(m_fkiid, *from, *to);
    openGrid(m_settledModel, m_settledGrid, databaseConnections()->adoacccon(), m_settledStatement);
    showSettledTotal(m_settledTotalStatement);
}

void RoomChargesWindow::querySettledMeters()
{
    const auto optionalInteger = [](QLineEdit *edit) -> std::optional<std::optional<int>> {
        if (edit->text().trimmed().isEmpty())
            return std::optional<int>();
        const std::optional<int> value = readInteger(edit);
        if (!value)
            return std::nullopt;
        return value;
    };
    const auto year = optionalInteger(m_settledYear);
    const auto month = year ? optionalInteger(m_settledMonth) : std::nullopt;
    if (!month)
        return;
    const QString kind = m_settledElectricity->isChecked() ? billing::Electricity : billing::Water;
    openGrid(m_settledMeterModel, m_settledMeterGrid, databaseConnections()->adoacccon(),
             m_charges.settledMeterLines(kind, *year, *month, m_fkiid));
    showMeterColumns(m_settledMeterGrid, kind);
}

void RoomChargesWindow::deleteDocument()
{
    if (m_settledGrid->currentRow() < 0)
        return;
    if (!currentOperator().isAdmin()) {
        showMessage(billing::RoomCharges::notAdminMessage());
        return;
    }
    const QString zdlsh = m_settledGrid->currentValue(QStringLiteral("zdlsh")).toString();
    const QString fjbh = m_settledGrid->currentValue(QStringLiteral("fjbh")).toString();
    if (!askYesNo(billing::RoomCharges::deleteDocumentQuestion(fjbh, m_fjmc, zdlsh)))
        return;
    QString error;
    if (!billing::RoomCharges(databaseConnections()->adoacccon(), fjbh).deleteDocument(zdlsh, &error)) {
        showMessage(tr("收费单据没有删除：%1").arg(error));
        return;
    }
    openGrid(m_settledModel, m_settledGrid, databaseConnections()->adoacccon(), m_settledStatement);
    showSettledTotal(m_settledTotalStatement);
    showMessage(tr("整张收费单据已删除成功！"));
}

void RoomChargesWindow::reprintDocument()
{
    if (m_settledGrid->currentRow() < 0)
        return;
    QString error;
    const std::optional<billing::Receipt> receipt =
        billing::Receipts(databaseConnections()->adoacccon())
            .reprint(m_settledGrid->currentValue(QStringLiteral("fjbh")).toString(),
                     m_settledGrid->currentValue(QStringLiteral("zdlsh")).toString(), &error);
    if (!receipt) {
        showMessage(error);
        return;
    }
    receipts::preview(*receipt, this);
}

void RoomChargesWindow::showLease()
{
    QString error;
    const std::optional<billing::LeaseInfo> lease = m_charges.leaseInfo(&error);
    if (!lease) {
        showMessage(error);
        return;
    }
    findChild<QCheckBox *>(QStringLiteral("czlx"))->setChecked(lease->byMonth);
    const QList<QPair<QString, QString>> texts = {{QStringLiteral("leaseFjbh"), lease->fjbh},
                                                  {QStringLiteral("leaseFjmc"), lease->fjmc},
                                                  {QStringLiteral("zj"), lease->price.toString()},
                                                  {QStringLiteral("leaseFkxm"), lease->fkxm},
                                                  {QStringLiteral("rs"), QString::number(lease->rs)},
                                                  {QStringLiteral("ksrq"), textformat::date(lease->ksrq)},
                                                  {QStringLiteral("dqrq"), textformat::date(lease->dqrq)},
                                                  {QStringLiteral("zqts"), QString::number(lease->zqts)},
                                                  {QStringLiteral("dbds"), lease->dbds.toString()},
                                                  {QStringLiteral("sbds"), lease->sbds.toString()},
                                                  {QStringLiteral("bzsm"), lease->bzsm},
                                                  {QStringLiteral("yj"), lease->reservationDeposit.toString()}};
    for (const auto &[name, text] : texts)
        m_lease.setText(name, text);
}
