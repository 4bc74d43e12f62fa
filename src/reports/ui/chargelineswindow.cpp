/*
 * Specialises the charge query base for one row per charge line: its own year, month and
 * charge-name filters sit in a second row, and the statements, report columns and report total
 * come from chargequeries and the lists here. The base calls readOwnFilters during search and
 * reportColumns and reportTotal while building the report.
 */
#include "reports/ui/chargelineswindow.h"

#include "app/databaseconnections.h"
#include "data/ui/numericedit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace reports;

ChargeLinesWindow::ChargeLinesWindow(QWidget *parent) : ChargeQueryWindow(QStringLiteral("qsfmx"), parent)
{
    setObjectName(QStringLiteral("ChargeLinesWindow"));
    setWindowTitle(tr("收费明细查询"));
    // buildOwnFilters creates m_year, m_month and m_item, so it runs before anything below touches
    // them.
    buildLayout(buildOwnFilters(),
                {{tr("查询"), QStringLiteral("find"), [this] { search(); }},
                 {tr("打印报表"), QStringLiteral("print"), [this] { printReport(); }},
                 {tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }},
                 {tr("返回"), QStringLiteral("back"), [this] { close(); }}},
                grid());
    // Stored by the base as well, so report columns are found in the grid by field name.
    setGridColumns({{QStringLiteral("nf"), tr("费用年份"), 72},
                    {QStringLiteral("yf"), tr("费用月份"), 72},
                    {QStringLiteral("fjbh"), tr("房间编号"), 72},
                    {QStringLiteral("fjmc"), tr("房间名称"), 100},
                    {QStringLiteral("fjlx"), tr("房间类型"), 72},
                    {QStringLiteral("fymc"), tr("费用名称"), 90},
                    {QStringLiteral("fkxm"), tr("房客姓名"), 80},
                    {QStringLiteral("dj"), tr("单价"), 72},
                    {QStringLiteral("sl"), tr("数量"), 60},
                    {QStringLiteral("ssje"), tr("金额"), 80},
                    {QStringLiteral("sfrq"), tr("收费日期"), 90},
                    {QStringLiteral("czy"), tr("操作员"), 72},
                    {QStringLiteral("sgdh"), tr("手工单号"), 90}});
    // The empty first entry is selected at opening, leaving filter.item empty.
    m_item->addItem(QString());
    m_item->addItems(chargequeries::chargeItemNames(databaseConnections()->adoacccon()));
}

QLayout *ChargeLinesWindow::buildOwnFilters()
{
    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("year"));
    m_year->setMaximumWidth(70);
    // Only digits can be typed in the year and month boxes.
    attachNumericKeys(m_year, NumericKeys::Digits);
    m_month = new QLineEdit(this);
    m_month->setObjectName(QStringLiteral("month"));
    m_month->setMaximumWidth(50);
    attachNumericKeys(m_month, NumericKeys::Digits);
    m_item = new QComboBox(this);
    m_item->setObjectName(QStringLiteral("item"));
    m_item->setMinimumWidth(130);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("费用所在年份"), this));
    row->addWidget(m_year);
    auto *hint = new QLabel(tr("(年份格式：2011，为0表示不属于哪个年份)"), this);
    hint->setStyleSheet(QStringLiteral("color: #0000d0;"));
    row->addWidget(hint);
    row->addWidget(new QLabel(tr("费用所在月份"), this));
    row->addWidget(m_month);
    row->addWidget(new QLabel(tr("费用名称"), this));
    row->addWidget(m_item);
    row->addStretch();
    return row;
}

Statement ChargeLinesWindow::listStatement(const ChargeFilter &filter) const
{
    return chargequeries::lines(filter);
}

Statement ChargeLinesWindow::totalsStatement(const ChargeFilter &filter) const
{
    return chargequeries::lineTotals(filter);
}

bool ChargeLinesWindow::readOwnFilters(ChargeFilter &filter)
{
    filter.item = m_item->currentText();
    // The month is read only when the year was; an empty box leaves its value unset and passes.
    // For example year 2012 and an empty month give year 2012, no month and true.
    return readOptionalInteger(m_year, filter.year) && readOptionalInteger(m_month, filter.month);
}

QString ChargeLinesWindow::reportTitle() const
{
    return tr("收费明细报表");
}

QList<ChargeQueryWindow::ReportColumn> ChargeLinesWindow::reportColumns() const
{
    // Widths are in millimetres; the three amount columns align right and each gains a 3 mm gap
    // column, so the table is 179 + 9 = 188 mm wide.
    return {{tr("房间编号"), QStringLiteral("fjbh"), 17}, {tr("房间名称"), QStringLiteral("fjmc"), 23},
            {tr("手工单号"), QStringLiteral("sgdh"), 17}, {tr("费用名称"), QStringLiteral("fymc"), 20},
            {tr("房客姓名"), QStringLiteral("fkxm"), 17}, {tr("单价"), QStringLiteral("dj"), 16, true},
            {tr("数量"), QStringLiteral("sl"), 14, true}, {tr("收费金额"), QStringLiteral("ssje"), 19, true},
            {tr("操作员"), QStringLiteral("czy"), 15},    {tr("收费日期"), QStringLiteral("sfrq"), 21}};
}

std::optional<Decimal> ChargeLinesWindow::reportTotal(const QString &field, const ChargeTotals &totals) const
{
    // Only the amount column gets a total, the received sum; every other column prints none.
    if (field == QLatin1String("ssje"))
        return totals.received;
    return std::nullopt;
}
