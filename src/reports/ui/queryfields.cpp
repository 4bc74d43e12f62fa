/*
 * Helpers that build the filter widgets, hint labels, status-bar sums and meter-line columns
 * shared by the query windows. Each widget is created with the given window as parent and named
 * for lookup, while the layouts returned are left for the caller to place.
 */
#include "reports/ui/queryfields.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>

namespace queryfields {

QLineEdit *lineEdit(QWidget *window, const QString &name, int width)
{
    auto *edit = new QLineEdit(window);
    edit->setObjectName(name);
    // The width is a minimum, so the field can still grow with the row.
    edit->setMinimumWidth(width);
    return edit;
}

QLabel *hint(QWidget *window, const QString &text)
{
    auto *label = new QLabel(text, window);
    label->setStyleSheet(QStringLiteral("color: #0000d0;"));
    return label;
}

QHBoxLayout *filterRow(QWidget *window, const QList<std::pair<QString, QWidget *>> &fields)
{
    auto *row = new QHBoxLayout;
    for (const auto &[caption, field] : fields) {
        // An empty caption adds the field alone, without a label before it.
        if (!caption.isEmpty())
            row->addWidget(new QLabel(caption, window));
        row->addWidget(field);
    }
    // The trailing stretch keeps the fields packed to the left.
    row->addStretch();
    return row;
}

std::pair<QRadioButton *, QRadioButton *> meterKinds(QWidget *window)
{
    auto *electricity = new QRadioButton(QCoreApplication::translate("queryfields", "电费"), window);
    electricity->setObjectName(QStringLiteral("electricity"));
    // Both buttons have the window as parent, so as auto-exclusive radio buttons only one stays
    // checked, starting on electricity.
    electricity->setChecked(true);
    auto *water = new QRadioButton(QCoreApplication::translate("queryfields", "水费"), window);
    water->setObjectName(QStringLiteral("water"));
    return {electricity, water};
}

QLabel *statusSum(QStatusBar *status, const QString &caption, const QString &name)
{
    status->addWidget(new QLabel(caption, status));
    auto *sum = new QLabel(status);
    sum->setObjectName(name);
    // Keeps the sum's space when it is empty or short.
    sum->setMinimumWidth(110);
    status->addWidget(sum);
    return sum;
}

QList<DataGrid::Column> meterLineColumns(bool water, const QList<DataGrid::Column> &leading,
                                         const QList<DataGrid::Column> &trailing)
{
    const auto title = [](const char *text) { return QCoreApplication::translate("queryfields", text); };
    // Order: the caller's leading columns, the charge name, the two readings of the chosen kind,
    // quantity, price, amounts and operator, then the trailing ones.
    QList<DataGrid::Column> columns = leading;
    columns.append({QStringLiteral("fymc"), title("费用名称")});
    if (water) {
        columns.append({QStringLiteral("scsbsl"), title("上次水表数"), 80});
        columns.append({QStringLiteral("bcsbsl"), title("本次水表数"), 80});
    } else {
        columns.append({QStringLiteral("scdbsl"), title("上次电表数"), 80});
        columns.append({QStringLiteral("bcdbsl"), title("本次电表数"), 80});
    }
    columns.append({{QStringLiteral("sl"), title("数量")},
                    {QStringLiteral("dj"), title("单价")},
                    {QStringLiteral("ysfje"), title("应收金额")},
                    {QStringLiteral("zkje"), title("折扣金额")},
                    {QStringLiteral("ssje"), title("实收金额")},
                    {QStringLiteral("czy"), title("操作员")}});
    columns.append(trailing);
    return columns;
}

} // namespace queryfields
