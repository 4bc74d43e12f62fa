/*
 * Shows the lines of one settled document in a DataGrid bound to a QSqlQueryModel. load runs the
 * lines statement on the model and refreshes the grid's columns. rowCount reports the grid's rows,
 * so the caller can check the result before calling exec. load must be called before exec.
 */
#include "reports/ui/documentlinesdialog.h"

#include "app/databaseconnections.h"
#include "data/ui/buttonrow.h"
#include "data/ui/datagrid.h"
#include "reports/chargequeries.h"

#include <QHBoxLayout>
#include <QSqlQueryModel>
#include <QVBoxLayout>

DocumentLinesDialog::DocumentLinesDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DocumentLinesDialog"));
    setWindowTitle(tr("收费明细查询"));
    setModal(true);
    resize(980, 420);
    m_lines = new QSqlQueryModel(this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    // Each column names a field that the statement from linesOfDocument must return, along with
    // its caption and width.
    m_grid->bind(m_lines, {{QStringLiteral("nf"), tr("费用年份"), 72},
                           {QStringLiteral("yf"), tr("费用月份"), 72},
                           {QStringLiteral("fjbh"), tr("房间编号"), 72},
                           {QStringLiteral("fjmc"), tr("房间名称"), 100},
                           {QStringLiteral("fjlx"), tr("房间类型"), 72},
                           {QStringLiteral("fymc"), tr("收费名称"), 90},
                           {QStringLiteral("dj"), tr("单价"), 72},
                           {QStringLiteral("sl"), tr("数量"), 60},
                           {QStringLiteral("ssje"), tr("金额"), 80},
                           {QStringLiteral("sfrq"), tr("收费日期"), 90},
                           {QStringLiteral("czy"), tr("操作员"), 72},
                           {QStringLiteral("sgdh"), tr("手工单号"), 90}});
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // "返回" accepts the dialog, which ends exec.
    addButtons(this, buttons, {{tr("返回"), QStringLiteral("back"), [this] { accept(); }}});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

bool DocumentLinesDialog::load(const QString &zdlsh, const QString &fjbh, QString *error)
{
    const bool ok = openStatement(m_lines, databaseConnections()->adoacccon(),
                                  reports::chargequeries::linesOfDocument(zdlsh, fjbh), error);
    // The grid is refreshed even when the statement failed, so it shows whatever the model holds
    // then.
    m_grid->refreshColumns();
    return ok;
}

// The count comes from the grid, so it is read after load has refreshed it.
int DocumentLinesDialog::rowCount() const
{
    return m_grid->rowCount();
}
