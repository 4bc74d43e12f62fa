/*
 * Lays out the arrears window as two tabs, each with a filter row, buttons, a grid and a status
 * bar of sums. The meter tab holds the base window's grid; the other tab holds m_otherGrid, which
 * is bound to the base window's model() too. Because the two tabs share that model, a tab or
 * meter-kind change clears the list and all three sums. Write-off, export and notices act on
 * currentGrid, chosen by the tab index.
 */
#include "reports/ui/arrearswindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "data/ui/gridexport.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "reports/arrears.h"
#include "reports/ui/noticeprinting.h"
#include "reports/ui/queryfields.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

using reports::ArrearsWriteOff;

namespace {
// The sum columns named to showList, paired in order with the sum labels: Expr1001 with the first
// label, Expr1002 with the second.
const QString Expr1001 = QStringLiteral("expr1001");
const QString Expr1002 = QStringLiteral("expr1002");
} // namespace

ArrearsWindow::ArrearsWindow(QWidget *parent) : SumsListWindow(QStringLiteral("qqfcx"), parent)
{
    setObjectName(QStringLiteral("ArrearsWindow"));
    setWindowTitle(tr("欠费查询"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildMeterTab(), tr("水电费欠费查询"));
    m_tabs->addTab(buildOtherTab(), tr("其它欠费查询"));
    // Since both tabs show the same model, switching tab empties the list and the sums rather than
    // leaving the other tab's result under this tab's buttons.
    connect(m_tabs, &QTabWidget::currentChanged, this, &ArrearsWindow::clearAll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_tabs);
    resize(1040, 580);

    // m_otherGrid is created in buildOtherTab, so the binding can only follow the two addTab
    // calls.
    m_otherGrid->bind(model(), {{QStringLiteral("zdlsh"), tr("自动流水号")},
                                {QStringLiteral("fjbh"), tr("房间编号")},
                                {QStringLiteral("fjmc"), tr("房间名称")},
                                {QStringLiteral("fjlx"), tr("房间类型")},
                                {QStringLiteral("fymc"), tr("收费名称")},
                                {QStringLiteral("dj"), tr("单价")},
                                {QStringLiteral("sl"), tr("数量")},
                                {QStringLiteral("ssje"), tr("金额")},
                                {QStringLiteral("jzrq"), tr("登记日期")},
                                {QStringLiteral("czy"), tr("操作员")},
                                {QStringLiteral("sgdh"), tr("手工单号")},
                                {QStringLiteral("nf"), tr("费用年份")},
                                {QStringLiteral("yf"), tr("费用月份")},
                                {QStringLiteral("sjhm"), tr("手机号码")}});
    // The other tab's date range opens as the 30 days up to today.
    const QDate today = Clock::current().today();
    m_from->setDate(today.addDays(-30));
    m_until->setDate(today);
    // fillRooms needs both room boxes, and meterKindChanged sets the meter grid's columns for the
    // radio button checked at start.
    fillRooms();
    meterKindChanged();
}

QComboBox *ArrearsWindow::roomChoice(const QString &name)
{
    auto *room = new QComboBox(this);
    room->setObjectName(name);
    room->setEditable(true);
    room->setMinimumWidth(120);
    // The text is a prefix of room numbers: the list only suggests, it never completes what was typed, and
    // Enter does not add the typed text to the list.
    room->setInsertPolicy(QComboBox::NoInsert);
    room->completer()->setCompletionMode(QCompleter::PopupCompletion);
    return room;
}

// Assembles one tab page. Each pair in sums holds a caption and the address of a label pointer
// member, which is set here, so callers can name those labels only after this returns. The button
// lambdas test the tab index when clicked.
QWidget *ArrearsWindow::tabPage(QLayout *filters, const QString &prefix, const QString &hint, DataGrid *tabGrid,
                                const QList<QPair<QString, QLabel **>> &sums)
{
    auto *page = new QWidget(m_tabs);
    auto *buttons = new QHBoxLayout;
    // The prefix keeps the object names of the two pages apart, as meterFind and otherFind.
    addButtons(buttons, {{tr("欠费查询"), prefix + QStringLiteral("Find"),
                          [this] { m_tabs->currentIndex() == 0 ? searchMeterArrears() : searchOtherArrears(); }},
                         {tr("导出Excel"), prefix + QStringLiteral("Export"), [this] { exportTab(); }},
                         {tr("删除"), prefix + QStringLiteral("Remove"), [this] { writeOff(); }},
                         {tr("打印催款单"), prefix + QStringLiteral("Notices"), [this] { printNotices(); }},
                         {tr("返回"), prefix + QStringLiteral("Back"), [this] { close(); }}});
    if (!hint.isEmpty())
        buttons->addWidget(queryfields::hint(page, hint));
    buttons->addStretch();

    auto *status = new QStatusBar(page);
    status->setSizeGripEnabled(false);
    for (const auto &[caption, label] : sums)
        *label = queryfields::statusSum(status, caption, QString());

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(tabGrid, 1);
    layout->addWidget(status);
    return page;
}

QWidget *ArrearsWindow::buildMeterTab()
{
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("year"));
    m_year->setEditable(true);
    // 0 heads the list, before the years 2011 to 2040; the months below run from 0 to 12.
    m_year->addItem(QStringLiteral("0"));
    for (int year = 2011; year <= 2040; ++year)
        m_year->addItem(QString::number(year));
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("month"));
    m_month->setEditable(true);
    for (int month = 0; month <= 12; ++month)
        m_month->addItem(QString::number(month));
    m_meterRoom = roomChoice(QStringLiteral("meterRoom"));
    std::tie(m_electricity, m_water) = queryfields::meterKinds(this);
    connect(m_electricity, &QRadioButton::clicked, this, &ArrearsWindow::meterKindChanged);
    connect(m_water, &QRadioButton::clicked, this, &ArrearsWindow::meterKindChanged);
    QHBoxLayout *filters = queryfields::filterRow(this, {{tr("年份"), m_year},
                                                         {tr("月份"), m_month},
                                                         {tr("房间号"), m_meterRoom},
                                                         {QString(), m_electricity},
                                                         {QString(), m_water}});
    QWidget *page = tabPage(filters, QStringLiteral("meter"), tr("注：不输入查询条件,则查询所有数据！"), grid(),
                            {{tr("合计应收"), &m_meterDue}, {tr("合计实收"), &m_meterReceived}});
    // The sum labels exist only once tabPage has run, so they are named afterwards.
    m_meterDue->setObjectName(QStringLiteral("meterDue"));
    m_meterReceived->setObjectName(QStringLiteral("meterReceived"));
    return page;
}

QWidget *ArrearsWindow::buildOtherTab()
{
    m_otherRoom = roomChoice(QStringLiteral("otherRoom"));
    const auto dateField = [this](const QString &name) {
        auto *field = new DateField(this);
        field->lineEdit()->setObjectName(name);
        field->lineEdit()->setMinimumWidth(96);
        field->setMaximumWidth(170);
        return field;
    };
    m_from = dateField(QStringLiteral("from"));
    m_until = dateField(QStringLiteral("until"));
    m_otherGrid = new DataGrid(this);
    m_otherGrid->setObjectName(QStringLiteral("otherGrid"));
    // Several rows, for the notices of their rooms.
    m_otherGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The base grid takes extended selection too, so the meter tab's notices can cover several
    // rooms.
    grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    QHBoxLayout *filters =
        queryfields::filterRow(this, {{tr("房间号"), m_otherRoom}, {tr("登记日期从"), m_from}, {tr("到"), m_until}});
    QWidget *page =
        tabPage(filters, QStringLiteral("other"), QString(), m_otherGrid, {{tr("合计实收"), &m_otherReceived}});
    m_otherReceived->setObjectName(QStringLiteral("otherReceived"));
    return page;
}

// Reads fjbh of every row of zf_fjb in iid order and offers the numbers to both room boxes; a
// failed query leaves them with no suggestions and shows nothing.
void ArrearsWindow::fillRooms()
{
    Query rooms(databaseConnections()->adoacccon(), QStringLiteral("select * from zf_fjb  order by iid"));
    QStringList numbers;
    if (rooms.exec()) {
        while (rooms.next())
            numbers << rooms.text(QStringLiteral("fjbh"));
    }
    for (QComboBox *room : {m_meterRoom, m_otherRoom}) {
        room->addItems(numbers);
        // Adding items to an empty combo box selects the first one, so the index and text are
        // reset, else the first search would be limited to the first room.
        room->setCurrentIndex(-1);
        room->setEditText(QString());
    }
}

DataGrid *ArrearsWindow::currentGrid()
{
    return m_tabs->currentIndex() == 0 ? grid() : m_otherGrid;
}

void ArrearsWindow::clearAll()
{
    clearList({m_meterDue, m_meterReceived, m_otherReceived});
}

void ArrearsWindow::meterKindChanged()
{
    // The grid's columns follow the kind chosen: meterLineColumns gets the water flag with the two
    // fixed column lists.
    setColumns(queryfields::meterLineColumns(m_water->isChecked(),
                                             {{QStringLiteral("zdlsh"), tr("自动流水号")},
                                              {QStringLiteral("fjbh"), tr("房间编号")},
                                              {QStringLiteral("fjmc"), tr("房间名称")},
                                              {QStringLiteral("fjlx"), tr("房间类型")},
                                              {QStringLiteral("sflx"), tr("收费类型")}},
                                             {{QStringLiteral("nf"), tr("年份")},
                                              {QStringLiteral("yf"), tr("月份")},
                                              {QStringLiteral("jzrq"), tr("登记日期")},
                                              {QStringLiteral("its"), tr("物业费天数")},
                                              {QStringLiteral("sjhm"), tr("手机号码")},
                                              {QStringLiteral("sgdh"), tr("手工单号")}}));
    // Rows read for the other kind are cleared, with their sums.
    clearAll();
}

void ArrearsWindow::searchMeterArrears()
{
    reports::MeterArrearsFilter filter;
    filter.room = m_meterRoom->currentText();
    filter.water = m_water->isChecked();
    const std::optional<int> year = readInteger(m_year->lineEdit());
    // The month is read only when the year was, so a refused year stops before the month box is
    // checked.
    const std::optional<int> month = year ? readInteger(m_month->lineEdit()) : std::nullopt;
    // Either value refused: the list and every sum are emptied, so no earlier result stays on
    // screen.
    if (!year || !month) {
        clearAll();
        return;
    }
    filter.year = *year;
    filter.month = *month;
    showList(filter.lines(), filter.totals(), {Expr1001, Expr1002}, {m_meterDue, m_meterReceived});
}

void ArrearsWindow::searchOtherArrears()
{
    reports::OtherArrearsFilter filter;
    filter.room = m_otherRoom->currentText();
    // The until date is read only when the from date was; a refusal empties the list and sums.
    if (!readOptionalDate(m_from->lineEdit(), &filter.from) || !readOptionalDate(m_until->lineEdit(), &filter.until)) {
        clearAll();
        return;
    }
    showList(filter.lines(), filter.total(), {Expr1001}, {m_otherReceived});
    m_otherGrid->refreshColumns();
    // A current row is set so writeOff has a row to read values from.
    if (m_otherGrid->rowCount() > 0)
        m_otherGrid->setCurrentRow(0);
}

void ArrearsWindow::exportTab()
{
    if (currentGrid()->rowCount() > 0)
        ExportGridToExcel(currentGrid());
}

// The rights check comes before any database access; after the write-off, the current tab is
// searched again so the list and sums drop the settled rows before the result message.
void ArrearsWindow::writeOff()
{
    DataGrid *rows = currentGrid();
    if (rows->rowCount() == 0)
        return;
    if (!currentOperator().isAdmin()) {
        showMessage(ArrearsWriteOff::notAdminMessage());
        return;
    }
    const auto value = [rows](const char *field) { return rows->currentValue(QLatin1String(field)).toString(); };
    const ArrearsWriteOff writeOff(databaseConnections()->adoacccon());
    QString error;
    // The document is found by zdlsh and fjbh of the current row; no value means the read failed,
    // with the reason in error.
    const std::optional<reports::ArrearsDocument> document = writeOff.document(value("zdlsh"), value("fjbh"), &error);
    if (!document) {
        showMessage(error);
        return;
    }
    // An empty document: its lines are gone since the list was read, so there is nothing to write
    // off.
    if (document->lines.isEmpty()) {
        showMessage(ArrearsWriteOff::goneMessage());
        return;
    }
    if (!askYesNo(ArrearsWriteOff::question(value("fjmc"), *document)))
        return;
    // The number of lines written off, or nothing with the reason when the write fails.
    const std::optional<int> lines = writeOff.writeOff(*document, &error);
    if (!lines) {
        showMessage(error);
        return;
    }
    m_tabs->currentIndex() == 0 ? searchMeterArrears() : searchOtherArrears();
    // 0 lines written means they were gone by the time of the write, which gets the same message
    // as an empty document.
    showMessage(*lines > 0 ? ArrearsWriteOff::doneMessage() : ArrearsWriteOff::goneMessage());
}

// Selected rows are sorted to follow the list, and each room is kept once, at its first row. For
// example rows 4, 1 and 2, where rows 1 and 4 hold room 101 and row 2 room 102, give 101 then 102.
QStringList ArrearsWindow::selectedRooms()
{
    DataGrid *rows = currentGrid();
    QSqlQueryModel *source = rows->sourceModel();
    // No model or no fjbh column gives -1 and an empty list.
    const int column = source ? source->record().indexOf(QStringLiteral("fjbh")) : -1;
    if (column < 0 || !rows->selectionModel())
        return {};
    QList<int> selected;
    for (const QModelIndex &index : rows->selectionModel()->selectedRows())
        selected << index.row();
    std::sort(selected.begin(), selected.end());
    QStringList rooms;
    for (const int row : std::as_const(selected)) {
        const QString room = source->data(source->index(row, column), Qt::EditRole).toString();
        if (!rooms.contains(room))
            rooms << room;
    }
    return rooms;
}

void ArrearsWindow::printNotices()
{
    const std::optional<NoticeRequest> request = NoticeDialog::ask(int(selectedRooms().size()), this);
    if (request)
        issueNotices(*request);
}

bool ArrearsWindow::issueNotices(const NoticeRequest &request)
{
    QStringList rooms;
    // When not limited to the selection, rooms stays empty; when limited, no selected row returns
    // false without issuing anything.
    if (request.selectedOnly) {
        rooms = selectedRooms();
        if (rooms.isEmpty())
            return false;
    }
    return noticeprinting::issue(this, databaseConnections()->adoacccon(), rooms, request);
}
