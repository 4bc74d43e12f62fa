/*
 * Queries electricity or water fee lines by room, tenant, year and month, and shows the total
 * amount received in the status bar. The two radio buttons choose the meter kind; clicking either
 * rebuilds the grid columns for that kind and searches again. search packs the filters into a
 * MeterFilter and passes its list and total statements to SumsListWindow::showList, which fills
 * m_total from the expr1001 column.
 */
#include "reports/ui/tformsdcx.h"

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

TFormsdcx::TFormsdcx(QWidget *parent) : SumsListWindow(QStringLiteral("qsdcx"), parent)
{
    setObjectName(QStringLiteral("Formsdcx"));
    setWindowTitle(tr("水电费查询"));
    buildLayout();
    // The year and month start at the current ones from Clock; the month is zero-padded to two
    // digits, for example 3 becomes "03".
    const QDate today = Clock::current().today();
    m_year->setText(QString::number(today.year()));
    m_month->setText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    // Electricity is checked by default, so the first columns are the electricity readings.
    showReadingColumns();
}

void TFormsdcx::buildLayout()
{
    m_room = queryfields::lineEdit(this, QStringLiteral("room"), 140);
    m_tenant = queryfields::lineEdit(this, QStringLiteral("tenant"), 100);
    m_year = queryfields::lineEdit(this, QStringLiteral("year"), 60);
    m_month = queryfields::lineEdit(this, QStringLiteral("month"), 40);
    m_electricity = new QRadioButton(tr("电费"), this);
    m_electricity->setObjectName(QStringLiteral("electricity"));
    m_electricity->setChecked(true);
    m_water = new QRadioButton(tr("水费"), this);
    m_water->setObjectName(QStringLiteral("water"));
    // Both buttons share one handler because it reads m_water. clicked fires on the operator's
    // click, not on setChecked, so the constructor triggers no search.
    for (QRadioButton *kind : {m_electricity, m_water}) {
        connect(kind, &QRadioButton::clicked, this, [this] {
            showReadingColumns();
            search();
        });
    }

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(tr("输入房间编号"), this));
    filters->addWidget(new QLabel(tr("或名称："), this));
    filters->addWidget(m_room);
    filters->addWidget(new QLabel(tr("房客姓名"), this));
    filters->addWidget(m_tenant);
    filters->addWidget(new QLabel(tr("年份"), this));
    filters->addWidget(m_year);
    filters->addWidget(new QLabel(tr("月份"), this));
    filters->addWidget(m_month);
    filters->addWidget(m_electricity);
    filters->addWidget(m_water);
    filters->addStretch();

    auto *buttons = new QHBoxLayout;
    addButtons(buttons, {{tr("查询"), QStringLiteral("find"), [this] { search(); }},
                         {tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }},
                         {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    buttons->addWidget(queryfields::hint(this, tr("提示:不输入条件则查询所有记录")));
    buttons->addStretch();

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_total = queryfields::statusSum(status, tr("实收金额合计："), QStringLiteral("total"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(grid(), 1);
    layout->addWidget(status);
    resize(1000, 560);
}

void TFormsdcx::showReadingColumns()
{
    // Five leading columns identify the slip, year, month and room, and the registration date
    // trails the meter columns.
    setColumns(queryfields::meterLineColumns(m_water->isChecked(), {{QStringLiteral("sgdh"), tr("手工单号")},
                                                                    {QStringLiteral("nf"), tr("年份")},
                                                                    {QStringLiteral("yf"), tr("月份")},
                                                                    {QStringLiteral("fjbh"), tr("房间编号")},
                                                                    {QStringLiteral("fjmc"), tr("房间名称")}},
                                             {{QStringLiteral("sfrq"), tr("登记日期")}}));
    grid()->refreshColumns();
}

void TFormsdcx::search()
{
    reports::MeterFilter filter;
    filter.room = m_room->text();
    filter.tenant = m_tenant->text();
    filter.water = m_water->isChecked();
    // If either year or month fails to read, the list and total are emptied instead of keeping
    // figures from an earlier search.
    if (!readOptionalInteger(m_year, &filter.year) || !readOptionalInteger(m_month, &filter.month)) {
        clearList({m_total});
        return;
    }
    // expr1001 is the column that filter.total() yields, and its single value goes into the one
    // total label.
    showList(filter.lines(), filter.total(), {QStringLiteral("expr1001")}, {m_total});
}
