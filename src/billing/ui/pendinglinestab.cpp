/*
 * A tab that lists one room's pending lines in a QSqlQueryModel grid, with their total and the
 * count and sum that other workstations hold. All reading and writing goes through m_pending,
 * keyed by the room's fjbh. reopen re-runs the room statement, while refreshTotal and
 * refreshOtherWorkstations re-read the figures. settle prepares the lines through
 * billing::Settlement, runs the settlement dialog, and signals the charges window when the room is
 * freed or the letting is gone.
 */
#include "billing/ui/pendinglinestab.h"

#include "app/databaseconnections.h"
#include "billing/settlement.h"
#include "billing/ui/chargeswidgets.h"
#include "billing/ui/settlementdialog.h"
#include "platform/prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QVBoxLayout>

using namespace chargeswidgets;

PendingLinesTab::PendingLinesTab(const windowcatalogue::RoomArguments &room, QWidget *parent)
    : QWidget(parent), m_fjbh(room.fjbh), m_pending(databaseConnections()->bdado(), databaseConnections()->adoacccon())
{
    m_model = new QSqlQueryModel(this);
    m_grid = makeGrid(this, QStringLiteral("pendingGrid"), m_model, lineColumns(QStringLiteral("jzrq")));
    // Activating a row takes the same path as "删除", question included.
    connect(m_grid, &DataGrid::rowActivated, this, &PendingLinesTab::removeLine);
    auto *buttons = new QHBoxLayout;
    addPlainButtons(this, buttons,
                    {{tr("删除"), QStringLiteral("removeLine"), [this] { removeLine(); }},
                     {tr("收费结算收款"), QStringLiteral("settle"), [this] { settle(); }}});
    // The settle button is found by the object name given just above. settle and stopSettling use
    // it to disable the button.
    m_settle = findChild<QPushButton *>(QStringLiteral("settle"));
    m_total = addTotal(this, buttons, QStringLiteral("pendingTotal"));

    auto *others = new QHBoxLayout;
    others->addWidget(new QLabel(tr("其他工作站未结算："), this));
    m_others = new QLabel(this);
    m_others->setObjectName(QStringLiteral("otherLines"));
    others->addWidget(m_others, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(hint(tr("提示：收费单录入好后请单击“收费结算收款”"), this));
    layout->addWidget(hint(tr("没有结算的费用可以在欠费查询里查询到！"), this));
    layout->addLayout(others);
    layout->addLayout(buttons);
}

PendingLinesTab::~PendingLinesTab()
{
    m_model->clear();
}

void PendingLinesTab::dropOrphans()
{
    QString error;
    // When the drop fails, the error is shown and no restore is tried.
    const std::optional<int> dropped = m_pending.dropOrphans(m_fjbh, &error);
    if (!dropped) {
        showMessage(error);
        return;
    }
    if (*dropped > 0)
        showMessage(billing::Settlement::droppedLinesNotice(*dropped));
    // Restoring runs only after a successful drop, and each notice is shown only when its count is
    // above zero.
    const std::optional<int> restored = m_pending.restoreOwnCopies(m_fjbh, &error);
    if (!restored)
        showMessage(error);
    else if (*restored > 0)
        showMessage(billing::Settlement::restoredLinesNotice(*restored));
}

void PendingLinesTab::reopen()
{
    openGrid(m_model, m_grid, databaseConnections()->bdado(),
             {billing::PendingLines::roomStatement(), {{QStringLiteral("fjbh"), m_fjbh}}});
}

void PendingLinesTab::refreshTotal(bool emptyWhenNone)
{
    QString error;
    const std::optional<billing::LinesTotal> total = m_pending.total(m_fjbh, &error);
    // The last argument is !emptyWhenNone, so refreshTotal(true) after a settlement asks for no
    // figure rather than 0.
    showTotal(m_total, total, error, !emptyWhenNone);
}

void PendingLinesTab::refreshOtherWorkstations()
{
    QString error;
    const std::optional<billing::PendingLines::OtherLines> others = m_pending.ofOtherWorkstations(m_fjbh, &error);
    if (!others) {
        m_others->clear();
        showMessage(error);
        return;
    }
    m_others->setText(tr("%1条，合计%2").arg(others->count).arg(others->total.toString()));
    // Lines this workstation cannot settle would otherwise stay in the arrears unnoticed.
    m_others->setToolTip(
        others->count > 0
            ? tr("这些收费只能在录入它们的工作站结算；如那台工作站已不再使用，请管理员在欠费查询中核对删除。")
            : QString());
}

void PendingLinesTab::showNewLine()
{
    reopen();
    refreshTotal();
    refreshOtherWorkstations();
}

void PendingLinesTab::removeLine()
{
    // With no row selected, nothing happens.
    if (m_grid->currentRow() < 0)
        return;
    const int iid = m_grid->currentValue(QStringLiteral("iid")).toInt();
    const QString name = m_grid->currentValue(QStringLiteral("fymc")).toString();
    if (!askYesNo(tr("您确定要删除收费名称为：") + name + tr("记录吗？")))
        return;
    QString error;
    // On failure the message is shown, but the grid and the total are re-read anyway.
    if (!m_pending.remove(iid, &error))
        showMessage(tr("收费记录没有删除：%1").arg(error));
    reopen();
    refreshTotal();
}

void PendingLinesTab::settle()
{
    QString error;
    const billing::Settlement settlement(databaseConnections()->bdado(), databaseConnections()->adoacccon());
    const std::optional<billing::Settlement::Preparation> prepared = settlement.prepare(m_fjbh, &error);
    // The grid is reopened whatever prepare returned, so it shows the lines as prepare left them.
    reopen();
    if (!prepared) {
        showMessage(error);
        return;
    }
    if (prepared->dropped > 0)
        showMessage(billing::Settlement::droppedLinesNotice(prepared->dropped));
    if (prepared->restored > 0)
        showMessage(billing::Settlement::restoredLinesNotice(prepared->restored));
    // The total is re-read here only when prepare dropped or restored lines.
    if (prepared->dropped > 0 || prepared->restored > 0)
        refreshTotal();
    if (prepared->lines.isEmpty()) {
        showMessage(billing::Settlement::nothingToSettleMessage());
        return;
    }
    // The dialog is modal and receives the prepared lines and the amount due.
    SettlementDialog dialog(m_fjbh, prepared->lines, prepared->due, window());
    dialog.exec();
    // A gone letting is handled before the result is looked at, and it ends the method.
    if (dialog.lettingGone()) {
        // The lines' server copies went with the letting; they are dropped here as well.
        dropOrphans();
        showNewLine();
        emit lettingGone();
        return;
    }
    if (!dialog.settled())
        return;
    // Once check-out frees the room, the settle button stays disabled.
    if (dialog.settled()->roomFreed) {
        emit roomFreed();
        m_settle->setEnabled(false);
    }
    refreshTotal(true);
    reopen();
    showMessage(tr("收费成功！"));
}

void PendingLinesTab::stopSettling()
{
    m_settle->setEnabled(false);
}
