/*
 * Fills the generic charge query window with what the summary needs: the buttons, the grid
 * columns, the statements for the rows and for the totals, the printed columns and the totals
 * printed under them. The constructor passes the tab widget from buildPages to buildLayout, so the
 * grid sits on the first tab and the income charts on the second. The protected members override
 * hooks of ChargeQueryWindow. This class adds no filter of its own. "收费明细" opens the lines of the
 * grid's current document in a modal dialog.
 */
#include "reports/ui/chargesummarywindow.h"

#include "app/databaseconnections.h"
#include "platform/prompt.h"
#include "reports/ui/documentlinesdialog.h"
#include "reports/ui/incomechartpage.h"

#include <QTabWidget>

using namespace reports;

ChargeSummaryWindow::ChargeSummaryWindow(QWidget *parent) : ChargeQueryWindow(QStringLiteral("qsfhz"), parent)
{
    setObjectName(QStringLiteral("ChargeSummaryWindow"));
    setWindowTitle(tr("收费汇总查询"));
    // buildPages runs while the arguments are evaluated, after the base constructor, so grid() can
    // already be put on the first tab.
    buildLayout(nullptr,
                {{tr("查询"), QStringLiteral("find"), [this] { search(); }},
                 {tr("收费明细"), QStringLiteral("detail"), [this] { showDocumentLines(); }},
                 {tr("打印报表"), QStringLiteral("print"), [this] { printReport(); }},
                 {tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }},
                 {tr("返回"), QStringLiteral("back"), [this] { close(); }}},
                buildPages());
    setGridColumns({{QStringLiteral("sgdh"), tr("手工单号"), 90},
                    {QStringLiteral("fjbh"), tr("房间号"), 72},
                    {QStringLiteral("fjmc"), tr("房间名称"), 100},
                    {QStringLiteral("fjlx"), tr("房间类型"), 72},
                    {QStringLiteral("fkxm"), tr("房客姓名"), 80},
                    {QStringLiteral("ysfje"), tr("应收金额"), 80},
                    {QStringLiteral("zkje"), tr("折扣金额"), 80},
                    {QStringLiteral("ssje"), tr("实收金额"), 80},
                    {QStringLiteral("czy"), tr("操作员"), 72},
                    {QStringLiteral("jzrq"), tr("收费日期"), 90}});
}

QWidget *ChargeSummaryWindow::buildPages()
{
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(grid(), tr("收费汇总"));
    auto *charts = new IncomeChartPage(pages);
    pages->addTab(charts, tr("收入与出租率图表"));
    // The figures are read when the page is first looked at, not with every opening of the window.
    connect(pages, &QTabWidget::currentChanged, this, [pages, charts] {
        // hasFigures stays false while m_figures is empty, so a refresh that failed or found no
        // months is tried again on the next visit to the tab.
        if (pages->currentWidget() == charts && !charts->hasFigures())
            charts->refresh();
    });
    return pages;
}

void ChargeSummaryWindow::showDocumentLines()
{
    // Without rows there is no current document to open.
    if (grid()->rowCount() == 0)
        return;
    DocumentLinesDialog lines(this);
    QString error;
    // The document is named by the zdlsh and fjbh of the current row; a failing statement shows
    // its error and the dialog is never opened.
    if (!lines.load(grid()->currentValue(QStringLiteral("zdlsh")).toString(),
                    grid()->currentValue(QStringLiteral("fjbh")).toString(), &error)) {
        showMessage(error);
        return;
    }
    // An empty result is reported with a message rather than an empty dialog.
    if (lines.rowCount() == 0) {
        showMessage(tr("没有您需要查询的数据！"));
        return;
    }
    // The dialog lives on the stack, so exec blocks until "返回" accepts it, and the dialog is
    // destroyed when this method returns.
    lines.exec();
}

Statement ChargeSummaryWindow::listStatement(const ChargeFilter &filter) const
{
    return chargequeries::documents(filter);
}

Statement ChargeSummaryWindow::totalsStatement(const ChargeFilter &filter) const
{
    return chargequeries::documentTotals(filter);
}

// Returns true and leaves the filter untouched.
bool ChargeSummaryWindow::readOwnFilters(ChargeFilter &)
{
    return true;
}

QString ChargeSummaryWindow::reportTitle() const
{
    return tr("收费汇总报表");
}

QList<ChargeQueryWindow::ReportColumn> ChargeSummaryWindow::reportColumns() const
{
    // The three money columns carry true, and they are the same three fields that reportTotal
    // answers for.
    return {{tr("手工单号"), QStringLiteral("sgdh"), 17},       {tr("房间编号"), QStringLiteral("fjbh"), 17},
            {tr("房间名称"), QStringLiteral("fjmc"), 22},       {tr("房间类型"), QStringLiteral("fjlx"), 17},
            {tr("房客姓名"), QStringLiteral("fkxm"), 17},       {tr("应收金额"), QStringLiteral("ysfje"), 18, true},
            {tr("扣折金额"), QStringLiteral("zkje"), 17, true}, {tr("实收金额"), QStringLiteral("ssje"), 18, true},
            {tr("操作员"), QStringLiteral("czy"), 15},          {tr("收费日期"), QStringLiteral("jzrq"), 21}};
}

// Maps a printed column's field to its total: ysfje to due, zkje to discount, ssje to received;
// any other field, such as "fjbh", gets std::nullopt.
std::optional<Decimal> ChargeSummaryWindow::reportTotal(const QString &field, const ChargeTotals &totals) const
{
    if (field == QLatin1String("ysfje"))
        return totals.due;
    if (field == QLatin1String("zkje"))
        return totals.discount;
    if (field == QLatin1String("ssje"))
        return totals.received;
    return std::nullopt;
}
