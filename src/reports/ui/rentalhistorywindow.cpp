/*
 * Lists past leases filtered by room and tenant text, and from the listed rows prints a report,
 * prints the contract of the selected lease or opens its attachments. ListWindow, built with the
 * query name given here, owns the grid and its model. search fills that model through open. The
 * print and attachment actions read either the whole model or the grid's current row, so the
 * contract and attachment actions need a row to be selected first.
 */
#include "reports/ui/rentalhistorywindow.h"

#include "billing/ui/contractdialog.h"
#include "data/textformat.h"
#include "platform/prompt.h"
#include "platform/ui/printoutput.h"
#include "reports/rentalqueries.h"
#include "reports/ui/leaseattachmentsdialog.h"
#include "reports/ui/rentalreports.h"
#include "rooms/ui/roomcolumns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using reports::RentalQueries;

RentalHistoryWindow::RentalHistoryWindow(QWidget *parent) : ListWindow(QStringLiteral("qczls"), parent)
{
    setObjectName(QStringLiteral("RentalHistoryWindow"));
    setWindowTitle(tr("房间出租历史查询"));
    buildLayout();
    // roomcolumns supplies the seven room and lease fields by name, and the tenant name and
    // headcount follow them, giving nine columns in this order.
    QList<DataGrid::Column> columns = roomcolumns::columns({"fjbh", "fjmc", "fjlx", "dbds", "sbds", "ksrq", "dqrq"});
    columns.append({QStringLiteral("fkxm"), tr("房客姓名")});
    columns.append({QStringLiteral("rs"), tr("住户人数")});
    setColumns(columns);
}

void RentalHistoryWindow::buildLayout()
{
    m_room = new QLineEdit(this);
    m_room->setObjectName(QStringLiteral("room"));
    m_room->setMinimumWidth(160);
    m_tenant = new QLineEdit(this);
    m_tenant->setObjectName(QStringLiteral("tenant"));
    m_tenant->setMinimumWidth(120);
    auto *hint = new QLabel(tr("提示:不输入条件则查询所有记录"), this);
    hint->setStyleSheet(QStringLiteral("color: #0000d0;"));

    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(tr("房间编号\n房间名称"), this));
    strip->addWidget(m_room);
    strip->addWidget(new QLabel(tr("房客姓名"), this));
    strip->addWidget(m_tenant);
    addButtons(strip, {{tr("查询"), QStringLiteral("find"), [this] { search(); }},
                       {tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }},
                       {tr("打印报表"), QStringLiteral("print"), [this] { printReport(); }},
                       {tr("打印合同"), QStringLiteral("printContract"), [this] { printContract(); }},
                       {tr("合同附件"), QStringLiteral("attachments"), [this] { showAttachments(); }},
                       {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    strip->addWidget(hint);
    strip->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(strip);
    layout->addWidget(grid(), 1);
    resize(960, 520);
}

void RentalHistoryWindow::search()
{
    // The no-leases message appears only when the query opened and returned nothing; when open
    // fails, no such message is shown here.
    if (open(RentalQueries::history(m_room->text(), m_tenant->text())) && grid()->rowCount() == 0)
        showMessage(RentalQueries::noLeasesMessage());
}

void RentalHistoryWindow::printReport()
{
    // With no rows there is nothing to preview, so the action does nothing and tells the operator
    // nothing.
    if (grid()->rowCount() == 0)
        return;
    PrintOutput::preview(*rentalreports::history(model()), this);
}

void RentalHistoryWindow::printContract()
{
    // currentRow is negative when no row is selected, which includes the state after a search that
    // found nothing.
    if (grid()->currentRow() < 0) {
        showMessage(tr("请先查询并选择一条出租记录！"));
        return;
    }
    // The contract is found by the iid value of the current row, not by anything typed in the
    // filters.
    ContractDialog::showForHistoryRow(this, grid()->currentValue(QStringLiteral("iid")).toInt());
}

void RentalHistoryWindow::showAttachments()
{
    if (grid()->currentRow() < 0) {
        showMessage(tr("请先查询并选择一条出租记录！"));
        return;
    }
    // The dialog gets the lease id, room number and tenant name of the current row, plus the
    // period built from the same row's start and end dates joined by "至". exec makes it modal
    // until it is closed.
    const reports::LeaseOfHistory lease{grid()->currentValue(QStringLiteral("iid")).toInt(),
                                        grid()->currentValue(QStringLiteral("fjbh")).toString(),
                                        grid()->currentValue(QStringLiteral("fkxm")).toString()};
    const QString period = tr("%1 至 %2")
                               .arg(textformat::date(grid()->currentValue(QStringLiteral("ksrq"))),
                                    textformat::date(grid()->currentValue(QStringLiteral("dqrq"))));
    LeaseAttachmentsDialog dialog(lease, period, this);
    dialog.exec();
}
