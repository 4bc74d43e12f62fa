/*
 * Builders and helpers shared by the charges window: column lists for the line and meter grids,
 * small factories for number boxes, kind choices, totals, buttons and red hints, and two routines
 * that run a query into a grid or show a total. Each factory creates its widget with the given
 * page or parent as Qt parent, so the object tree owns it, and returns the pointer for the caller
 * to lay out or connect. The meter column list and showMeterColumns depend on each other, because
 * the columns hidden are counted from the list's order.
 */
#include "billing/ui/chargeswidgets.h"

#include "billing/roomcharges.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace chargeswidgets {

// The twelve columns in display order; only the date column's field name comes from the caller, so
// the pending and settled lists share one layout.
QList<DataGrid::Column> lineColumns(const QString &dateField)
{
    return {{QStringLiteral("fjbh"), QObject::tr("房间编号")}, {QStringLiteral("fjmc"), QObject::tr("房间名称")},
            {QStringLiteral("fjlx"), QObject::tr("房间类型")}, {QStringLiteral("fymc"), QObject::tr("收费名称")},
            {QStringLiteral("dj"), QObject::tr("单价")},       {QStringLiteral("sl"), QObject::tr("数量")},
            {QStringLiteral("ssje"), QObject::tr("金额")},     {dateField, QObject::tr("收费日期")},
            {QStringLiteral("czy"), QObject::tr("操作员")},    {QStringLiteral("sgdh"), QObject::tr("手工单号")},
            {QStringLiteral("nf"), QObject::tr("费用年份")},   {QStringLiteral("yf"), QObject::tr("费用月份")}};
}

// Order matters: scdbsl and bcdbsl are entries 6 and 7, scsbsl and bcsbsl entries 8 and 9, and
// showMeterColumns hides them by position.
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

void showMeterColumns(DataGrid *grid, const QString &kind)
{
    // "序号" comes first: the electricity readings are grid columns 7 and 8, the water readings 9 and 10.
    const bool electricity = kind == billing::Electricity;
    // For the electricity kind, columns 7 and 8 are shown and 9 and 10 hidden; any other kind
    // string hides the electricity pair and shows the water pair.
    for (int column : {7, 8})
        grid->setColumnHidden(column, !electricity);
    for (int column : {9, 10})
        grid->setColumnHidden(column, electricity);
}

QLineEdit *numberBox(QWidget *parent, NumericKeys keys)
{
    auto *box = new QLineEdit(parent);
    attachNumericKeys(box, keys);
    return box;
}

QString twoDigits(int value)
{
    // Zero-padded to width 2 in base 10: 5 gives "05" and 12 stays "12"; a value over 99 is not
    // cut.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QRadioButton *addKindChoice(QWidget *page, QBoxLayout *layout, const QString &prefix)
{
    auto *electricity = new QRadioButton(billing::Electricity, page);
    // Each object name is the prefix plus the kind, so two choices on one window get distinct
    // names.
    electricity->setObjectName(prefix + QStringLiteral("Electricity"));
    auto *water = new QRadioButton(billing::Water, page);
    water->setObjectName(prefix + QStringLiteral("Water"));
    // Electricity starts checked; the caller keeps the returned button because chosenKind reads
    // only that one.
    electricity->setChecked(true);
    layout->addWidget(electricity);
    layout->addWidget(water);
    return electricity;
}

QString chosenKind(const QRadioButton *electricity)
{
    // With the two buttons of one choice, not electricity means water.
    return electricity->isChecked() ? billing::Electricity : billing::Water;
}

DataGrid *makeGrid(QWidget *page, const QString &name, QSqlQueryModel *model, const QList<DataGrid::Column> &columns)
{
    auto *grid = new DataGrid(page);
    grid->setObjectName(name);
    grid->bind(model, columns);
    return grid;
}

QLabel *addTotal(QWidget *page, QBoxLayout *layout, const QString &name)
{
    // The stretch pushes the caption and the figure to the right end of the row.
    layout->addStretch();
    layout->addWidget(new QLabel(QObject::tr("总金额"), page));
    auto *total = new QLabel(page);
    total->setObjectName(name);
    total->setMinimumWidth(100);
    layout->addWidget(total);
    return total;
}

void addPlainButtons(QWidget *page, QBoxLayout *layout, const QList<ButtonEntry> &buttons)
{
    // Without auto-default, Enter in a field does not press any of these buttons.
    for (QPushButton *button : addButtons(page, layout, buttons))
        button->setAutoDefault(false);
}

QLabel *hint(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #d00000;"));
    return label;
}

bool openGrid(QSqlQueryModel *model, DataGrid *grid, const QSqlDatabase &db, const Statement &statement)
{
    QString error;
    const bool ok = openStatement(model, db, statement, &error);
    // Columns are refreshed even after a failed run, so the grid matches what the model now holds;
    // the error is shown after that.
    grid->refreshColumns();
    if (!ok)
        showMessage(error);
    return ok;
}

void showTotal(QLabel *label, const std::optional<billing::LinesTotal> &total, const QString &error, bool zeroWhenNone)
{
    // No total at all: the label is emptied and the reason shown.
    if (!total) {
        label->clear();
        showMessage(error);
        return;
    }
    // A total over no lines shows "0" only when zeroWhenNone is set; otherwise the label stays
    // empty.
    label->setText(total->anyLines || zeroWhenNone ? total->amount.toString() : QString());
}

} // namespace chargeswidgets
