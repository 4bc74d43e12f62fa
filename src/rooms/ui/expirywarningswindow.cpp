/*
 * Shows the rooms of the warning result in a list window with an export button, bound to the
 * Warnings shared query. It also ties the Alarms query to its own lifetime. openIn lets the expiry
 * checks find an instance already open in the frame and refresh it instead of adding another.
 */
#include "rooms/ui/expirywarningswindow.h"

#include "app/databaseconnections.h"
#include "app/ui/mainwindow.h"
#include "rooms/ui/roomcolumns.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

ExpiryWarningsWindow::ExpiryWarningsWindow(QWidget *parent) : ListWindow(sharedquery::Warnings, parent)
{
    setObjectName(QStringLiteral("ExpiryWarningsWindow"));
    setWindowTitle(tr("房间到期预警/报警信息"));
    // The alarm result has no grid here; it is only released together with the warning one when
    // the window goes.
    releaseWithWindow(sharedquery::Alarms);

    auto *group = new QGroupBox(tr("预警房间"), this);
    auto *inner = new QVBoxLayout(group);
    inner->addWidget(grid(), 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    for (QPushButton *button :
         addButtons(actions, {{tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }}}))
        button->setMinimumWidth(90);
    inner->addLayout(actions);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(group);
    resize(1000, 600);

    // Eighteen fields: unlike the room list, the two meter readings are shown and the warning days
    // are not.
    setColumns(roomcolumns::columns({"fjbh", "fjmc", "fjlx", "fjmj", "fjzxqk", "fjsb", "fjyt", "ksrq", "dqrq", "rzjg",
                                     "yzjg", "dbds", "sbds", "czlx", "fjzt", "bzsm", "yfsl", "zqts"}));
    // The rows appear at once on construction; for a window already open, the expiry checks call
    // the same reopen.
    reopen();
}

ExpiryWarningsWindow *ExpiryWarningsWindow::openIn(const MainWindow &frame)
{
    // The first visible match wins; a hidden one is skipped as explained below.
    for (QMdiSubWindow *sub : frame.clientArea()->subWindowList()) {
        auto *window = qobject_cast<ExpiryWarningsWindow *>(sub->widget());
        // A window closed a moment ago waits hidden for its deletion.
        if (window && !sub->isHidden())
            return window;
    }
    return nullptr;
}
