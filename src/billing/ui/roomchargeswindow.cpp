/*
 * A modal charges dialog for one room, with the entry panel on the left and five tabs of lines on
 * the right. buildLayout creates the panel and the tabs and wires their signals. Saved lines show
 * in the pending tab, a freed room stops entry, and a letting that is gone stops both entry and
 * settling. openWindow then loads items and pending lines and starts the panel. The public actions
 * only forward to the panel or to a tab, and m_roomFreed records that the check-out was settled.
 */
#include "billing/ui/roomchargeswindow.h"

#include "billing/roomcharges.h"
#include "billing/ui/chargeentrypanel.h"
#include "billing/ui/leasetab.h"
#include "billing/ui/pendinglinestab.h"
#include "billing/ui/pendingmetertab.h"
#include "billing/ui/settledlinestab.h"
#include "billing/ui/settledmetertab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The tabs in their order.
enum TabIndex { PendingIndex, PendingMeterIndex, SettledIndex, SettledMeterIndex, LeaseIndex };

} // namespace

RoomChargesWindow::RoomChargesWindow(const windowcatalogue::RoomArguments &room, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("出租收费管理"));
    setModal(true);
    buildLayout(room);
    openWindow();
}

void RoomChargesWindow::open(QWidget *parent, const windowcatalogue::RoomArguments &room)
{
    RoomChargesWindow window(room, parent);
    window.exec();
}

void RoomChargesWindow::buildLayout(const windowcatalogue::RoomArguments &room)
{
    m_entry = new ChargeEntryPanel(room, this);
    connect(m_entry, &ChargeEntryPanel::backPressed, this, &QDialog::reject);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_entry);
    // Stretch 1 gives the lines group all the extra width. buildLinesGroup also creates m_pending,
    // so the connections to it have to come after this call.
    layout->addWidget(buildLinesGroup(room), 1);
    connect(m_entry, &ChargeEntryPanel::lineSaved, m_pending, &PendingLinesTab::showNewLine);
    connect(m_pending, &PendingLinesTab::roomFreed, this, &RoomChargesWindow::freeRoom);
    connect(m_entry, &ChargeEntryPanel::lettingGone, this, &RoomChargesWindow::endCharges);
    connect(m_pending, &PendingLinesTab::lettingGone, this, &RoomChargesWindow::endCharges);
    resize(1180, 620);
}

QGroupBox *RoomChargesWindow::buildLinesGroup(const windowcatalogue::RoomArguments &room)
{
    // Opened from the board, the group names the room; otherwise it tells how to delete a line.
    auto *group =
        new QGroupBox(room.fromBoard ? tr("房间号为") + room.fjbh + QLatin1Char(' ') + room.fjmc + tr("的收费明细表")
                                     : tr("收费明细表(双击可删除一条记录)"),
                      this);
    group->setObjectName(QStringLiteral("linesGroup"));
    m_tabs = new QTabWidget(group);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // The tabs are created without a parent; addTab reparents them to the tab widget.
    m_pending = new PendingLinesTab(room);
    m_pendingMeters = new PendingMeterTab(room.fjbh);
    m_settled = new SettledLinesTab(room);
    m_settledMeters = new SettledMeterTab(room.fjbh, room.fkiid);
    m_lease = new LeaseTab(room.fjbh);
    m_tabs->addTab(m_pending, tr("收费明细表"));
    m_tabs->addTab(m_pendingMeters, tr("水电收费明细表"));
    m_tabs->addTab(m_settled, tr("已结算明细"));
    m_tabs->addTab(m_settledMeters, tr("已结算水电收费明细表"));
    m_tabs->addTab(m_lease, tr("用户入住信息"));
    // Connected only after the tabs are added, so adding the first tab does not trigger tabChosen.
    connect(m_tabs, &QTabWidget::currentChanged, this, &RoomChargesWindow::tabChosen);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_tabs);
    return group;
}

// The order matters: items are filled and pending lines cleaned and reopened first. Then every
// line edit in the window, panel and tabs alike, is cleared before the panel starts and the totals
// are refreshed.
void RoomChargesWindow::openWindow()
{
    m_entry->fillItems();
    m_pending->dropOrphans();
    m_pending->reopen();
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->clear();
    m_entry->start();
    m_pending->refreshTotal();
    m_pending->refreshOtherWorkstations();
}

void RoomChargesWindow::tabChosen(int index)
{
    // Each tab refreshes only when chosen. The pending tab, index 0, is refreshed elsewhere and
    // needs nothing here.
    switch (index) {
    case PendingMeterIndex:
        m_pendingMeters->showElectricity();
        break;
    case SettledIndex:
        m_settled->showAll();
        break;
    case SettledMeterIndex:
        m_settledMeters->showThisMonth();
        break;
    case LeaseIndex:
        m_lease->showLease();
        break;
    default:
        break;
    }
}

void RoomChargesWindow::freeRoom()
{
    // The flag is set before entry is blocked, so roomFreed reports true from this point on.
    m_roomFreed = true;
    m_entry->takeNoMoreLines(tr("此房间的退租收费已结算，房间已空闲，不能再录入收费项目！"));
}

void RoomChargesWindow::endCharges()
{
    const QString why = billing::RoomCharges::lettingGoneMessage(m_pending->room());
    m_entry->takeNoMoreLines(why);
    // Beyond blocking new lines, the pending tab also stops taking settlements.
    m_pending->stopSettling();
}

void RoomChargesWindow::chooseItem(const QString &name)
{
    m_entry->chooseItem(name);
}

void RoomChargesWindow::fillLastReading()
{
    m_entry->fillLastReading();
}

bool RoomChargesWindow::saveLine()
{
    return m_entry->saveLine();
}

void RoomChargesWindow::removeLine()
{
    m_pending->removeLine();
}

void RoomChargesWindow::settle()
{
    m_pending->settle();
}

void RoomChargesWindow::querySettled()
{
    m_settled->query();
}

void RoomChargesWindow::querySettledMeters()
{
    m_settledMeters->query();
}

void RoomChargesWindow::deleteDocument()
{
    m_settled->deleteDocument();
}

void RoomChargesWindow::reprintDocument()
{
    m_settled->reprintDocument();
}
