/*
 * Lists the settled electricity or water lines with their meter readings, filtered by room,
 * tenant, year and month, with the sum received shown in the status bar. It builds on
 * SumsListWindow under the key "qsdcx", which supplies the grid, the buttons, showList, clearList
 * and the Excel export. The grid's columns depend on the kind chosen, so they are set before any
 * search and set again whenever the kind changes.
 */
#include "reports/ui/meterquerywindow.h"

#include "data/ui/fieldcheck.h"
#include "platform/clock.h"
#include "reports/meterquery.h"
#include "reports/ui/queryfields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

MeterQueryWindow::MeterQueryWindow(QWidget *parent) : SumsListWindow(QStringLiteral("qsdcx"), parent)
{
    setObjectName(QStringLiteral("MeterQueryWindow"));
    setWindowTitle(tr("水电费查询"));
    buildLayout();
    const QDate today = Clock::current().today();
    m_year->setText(QString::number(today.year()));
    // The month is padded to two digits, so month 3 shows as "03".
    m_month->setText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    // The grid needs its columns before the first search can fill it.
    showReadingColumns();
}

void MeterQueryWindow::buildLayout()
{
    m_room = queryfields::lineEdit(this, QStringLiteral("room"), 140);
    m_tenant = queryfields::lineEdit(this, QStringLiteral("tenant"), 100);
    m_year = queryfields::lineEdit(this, QStringLiteral("year"), 60);
    m_month = queryfields::lineEdit(this, QStringLiteral("month"), 40);
    std::tie(m_electricity, m_water) = queryfields::meterKinds(this);
    for (QRadioButton *kind : {m_electricity, m_water}) {
        // Changing the kind swaps the reading columns first and then searches again, so the new
        // columns are filled with the new kind's lines.
        connect(kind, &QRadioButton::clicked, this, [this] {
            showReadingColumns();
            search();
        });
    }
    // The first entry puts the "or name" label as a widget after its caption, so the room field
    // reads as number or name.
    QHBoxLayout *filters = queryfields::filterRow(this, {{tr("输入房间编号"), new QLabel(tr("或名称："), this)},
                                                         {QString(), m_room},
                                                         {tr("房客姓名"), m_tenant},
                                                         {tr("年份"), m_year},
                                                         {tr("月份"), m_month},
                                                         {QString(), m_electricity},
                                                         {QString(), m_water}});

    auto *buttons = new QHBoxLayout;
    addButtons(buttons, {{tr("查询"), QStringLiteral("find"), [this] { search(); }},
                         {tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }},
                         {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    buttons->addWidget(queryfields::hint(this, tr("提示:不输入条件则查询所有记录")));
    buttons->addStretch();

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    // The label that holds the received total, kept in m_total for showList and clearList.
    m_total = queryfields::statusSum(status, tr("实收金额合计："), QStringLiteral("total"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(grid(), 1);
    layout->addWidget(status);
    resize(1000, 560);
}

void MeterQueryWindow::showReadingColumns()
{
    // The reading columns follow the water button, with the slip number, period and room columns
    // ahead of them and the entry date after them.
    setColumns(queryfields::meterLineColumns(m_water->isChecked(),
                                             {{QStringLiteral("sgdh"), tr("手工单号")},
                                              {QStringLiteral("nf"), tr("年份")},
                                              {QStringLiteral("yf"), tr("月份")},
                                              {QStringLiteral("fjbh"), tr("房间编号")},
                                              {QStringLiteral("fjmc"), tr("房间名称")}},
                                             {{QStringLiteral("sfrq"), tr("登记日期")}}));
    // The grid shows the new column set only after this refresh.
    grid()->refreshColumns();
}

void MeterQueryWindow::search()
{
    reports::MeterFilter filter;
    filter.room = m_room->text();
    filter.tenant = m_tenant->text();
    filter.water = m_water->isChecked();
    // An empty year or month passes and leaves that part of the filter unset; text that is not a
    // whole number stops the search with the list and the total cleared.
    if (!readOptionalInteger(m_year, &filter.year) || !readOptionalInteger(m_month, &filter.month)) {
        clearList({m_total});
        return;
    }
    // The filter's lines fill the grid and its total goes into m_total.
    showList(filter.lines(), filter.total(), {QStringLiteral("expr1001")}, {m_total});
}
