/*
 * The frame: a navigation panel on the left, the MDI client area, a menu bar built from the menu
 * catalogue, and a status bar with operator and date. On first showing it queues startUp(), which
 * prepares the program folder and opens the local database. A second later it runs the login
 * dialog. The dialog's signals apply the operator's grants to the menus and fill the status bar,
 * and a further timer then runs the after-login expiry action. Menu entries and navigation buttons
 * end in openWindow(), which closes the other child windows before showing the one the window
 * catalogue makes, or in runAction() for catalogue actions.
 */
#include "app/ui/mainwindow.h"

#include "app/databaseconnections.h"
#include "app/login.h"
#include "app/operatorcontext.h"
#include "app/paths.h"
#include "app/programfolder.h"
#include "app/ui/childplacement.h"
#include "app/ui/helpwindow.h"
#include "app/ui/logindialog.h"
#include "app/ui/supportdialog.h"
#include "app/ui/windowcatalogue.h"
#include "data/menucatalogue.h"
#include "data/textformat.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The client area with its background picture, stretched over the whole area. Painted where it shows rather than
// kept as a picture of the area: a maximised frame's picture would be megabytes held for nothing.
class FrameArea : public QMdiArea
{
public:
    explicit FrameArea(QWidget *parent = nullptr) : QMdiArea(parent) {}

protected:
    // The gradient spans the whole viewport while only the exposed rectangle is filled, so pieces
    // repainted separately still match.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(viewport());
        const QRect area = viewport()->rect();
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, QColor(0x2f, 0x5d, 0x8a));
        gradient.setColorAt(1, QColor(0xa9, 0xc8, 0xe2));
        painter.fillRect(event->rect(), gradient);
        QFont font = painter.font();
        // Scales with the area: 700 px high gives 50 px text, while 200 px high gives 14, raised
        // to the minimum 18.
        font.setPixelSize(qMax(18, area.height() / 14));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, 90));
        // Drawn 40 px in from the right and bottom edges, in translucent white (alpha 90 of 255).
        painter.drawText(area.adjusted(0, 0, -40, -40), Qt::AlignRight | Qt::AlignBottom, applicationTitle());
    }
};

} // namespace

MainWindow::MainWindow(DatabaseConnections &data, ProgramSettings *settings, QWidget *parent)
    : QMainWindow(parent), m_data(data), m_settings(settings)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(applicationTitle());
    // Minimise and maximise, no close button: the program ends through "退出".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);

    m_area = new FrameArea(this);
    m_area->setObjectName(QStringLiteral("clientArea"));
    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildNavigationPanel());
    layout->addWidget(m_area, 1);
    setCentralWidget(central);

    buildMenu();
    buildStatusBar();

    // One second after start-up the login runs once.
    m_loginTimer.setSingleShot(true);
    m_loginTimer.setInterval(1000);
    connect(&m_loginTimer, &QTimer::timeout, this, &MainWindow::runLogin);
    // Restarted by every finished attempt, so the expiry action runs 1.5 s after the last one.
    m_expiryTimer.setSingleShot(true);
    m_expiryTimer.setInterval(1500);
    connect(&m_expiryTimer, &QTimer::timeout, this, [this] { runAction(windowcatalogue::ExpiryAfterLoginKey); });
}

void MainWindow::buildMenu()
{
    // Menus appear in catalogue order; grantableMenus() relies on the help menu being last.
    for (const MenuDefinition &definition : menuCatalogue()) {
        QMenu *menu = menuBar()->addMenu(definition.caption);
        menu->setObjectName(definition.name);
        // The menu-bar action shares the menu's name, so it can also be found by that name.
        menu->menuAction()->setObjectName(definition.name);
        for (const MenuEntryDefinition &entry : definition.entries) {
            QAction *action = entry.separator ? menu->addSeparator() : menu->addAction(entry.caption);
            action->setObjectName(entry.name);
            action->setVisible(!entry.hidden);
            if (!entry.shortcut.isEmpty())
                action->setShortcut(QKeySequence(entry.shortcut));
            // Entries are enabled by the login; the help menu is always usable.
            action->setEnabled(!definition.grantable && !entry.separator);
            const QString name = entry.name;
            // The name is captured by value, since entry goes out of scope after the loop.
            connect(action, &QAction::triggered, this, [this, name] { menuEntryChosen(name); });
        }
    }
}

const QList<MainWindow::NavigationButton> &MainWindow::navigationButtons()
{
    // Built once. Each entry holds a UTF-8 caption, the menu entry whose enabled state grants the
    // button (empty: no menu check) and the catalogue key. Captions serve as lookup keys in
    // pressNavigationButton(), so a repeated caption would reach only its first entry.
    static const QList<NavigationButton> buttons = {
        {"房间信息管理", QStringLiteral("s_fjxxgl"), QStringLiteral("s_fjxxgl")},
        {"出租续租管理", QStringLiteral("s_czxzgl"), QStringLiteral("s_czxzgl")},
        {"房客信息登记", QStringLiteral("s_fkxxdj"), QStringLiteral("s_fkxxdj")},
        {"收费名称设置", QStringLiteral("s_sfmcsz"), QStringLiteral("s_sfmcsz")},
        {"到期报警信息", QStringLiteral("s_bjxx"), windowcatalogue::ExpiryByWarningDateKey},
        {"收费汇总查询", QStringLiteral("s_sfhzcx"), QStringLiteral("s_sfhzcx")},
        {"收费明细查询", QStringLiteral("s_sfmxcx"), QStringLiteral("s_sfmxcx")},
        {"房间出租情况", QStringLiteral("s_fjczqkcx"), QStringLiteral("s_fjczqkcx")},
        {"房间出租历史", QStringLiteral("s_fjczlscx"), QStringLiteral("s_fjczlscx")},
        {"水电费查询", QStringLiteral("s_sdcx"), QStringLiteral("s_sdcx")},
        {"财务收支管理", QString(), windowcatalogue::FinanceKey},
        {"欠费明细查询", QString(), windowcatalogue::ArrearsKey},
    };
    return buttons;
}

QWidget *MainWindow::buildNavigationPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("navigationPanel"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto *header = new QToolButton(panel);
    header->setObjectName(QStringLiteral("navigationHeader"));
    header->setText(QStringLiteral("导航向导"));
    // The checked header shows the buttons below it; unchecking hides them and turns the arrow to
    // the right.
    header->setCheckable(true);
    header->setChecked(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(Qt::DownArrow);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(header);

    auto *body = new QWidget(panel);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(6);
    for (const NavigationButton &definition : navigationButtons()) {
        const QString caption = QString::fromUtf8(definition.caption);
        auto *button = new QPushButton(caption, body);
        button->setObjectName(QStringLiteral("nav_") + definition.key);
        button->setMinimumHeight(40);
        button->setMinimumWidth(130);
        // The caption, not the key, is passed on; pressNavigationButton() finds the entry again by
        // it.
        connect(button, &QPushButton::clicked, this, [this, caption] { pressNavigationButton(caption); });
        bodyLayout->addWidget(button);
    }
    layout->addWidget(body);
    layout->addStretch();
    connect(header, &QToolButton::toggled, this, [header, body](bool open) {
        body->setVisible(open);
        header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    return panel;
}

void MainWindow::buildStatusBar()
{
    auto add = [this](const QString &name, const QString &text, int minimumWidth) {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        label->setMinimumWidth(minimumWidth);
        statusBar()->addWidget(label);
        return label;
    };
    // Caption labels have no minimum width; the value labels keep at least 120 px, so an empty one
    // still holds its place.
    add(QStringLiteral("statusOperatorCaption"), QStringLiteral("当前操作员："), 0);
    m_operatorLabel = add(QStringLiteral("statusOperator"), QString(), 120);
    add(QStringLiteral("statusDateCaption"), QStringLiteral("日期："), 0);
    m_dateLabel = add(QStringLiteral("statusDate"), QString(), 120);
}

QString MainWindow::statusOperator() const
{
    return m_operatorLabel->text();
}

QString MainWindow::statusDate() const
{
    return m_dateLabel->text();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Minimising and restoring show the frame again; only the first showing starts up.
    if (m_started)
        return;
    m_started = true;
    // Queued, so start-up and its messages run from the event loop after the show event returns.
    QTimer::singleShot(0, this, &MainWindow::startUp);
}

void MainWindow::startUp()
{
    // Without a usable local database the frame closes and no login is offered.
    if (!openLocalDatabases()) {
        close();
        return;
    }
    m_loginTimer.start();
}

bool MainWindow::openLocalDatabases()
{
    QString error;
    if (!prepareProgramFolder(programFolder(), sharedDataFolder(), &error)) {
        showMessage(error);
        return false;
    }
    const QString file = localDatabasePath();
    // Both steps must succeed. The detailed error goes to the log, while the operator sees a
    // message naming the file.
    if (!m_data.openLocal(file, &error) || !m_data.openMainOnLocal(file, &error)) {
        qCInfo(lcPrompt).noquote() << "local database" << file << error;
        showMessage(localDatabaseUnusableMessage(file));
        return false;
    }
    return true;
}

void MainWindow::runLogin()
{
    // Stopped in case runLogin() is reached other than by the timer.
    m_loginTimer.stop();
    LoginDialog login(m_data, m_settings, this);
    connect(&login, &LoginDialog::operatorChecked, this, [this] {
        // Runs on every checked attempt, with the grants of the operator code just tried.
        applyPermissions(LoginService::grantedFunctions(m_data.adoacccon(), currentOperator().OperatorCode));
    });
    connect(&login, &LoginDialog::attemptFinished, this, &MainWindow::afterLoginAttempt);
    login.exec();
    // The frame closes when the dialog ends without a successful login: by 退出, a failed connection
    // or too many failed attempts.
    if (!currentOperator().LoginOk)
        close();
}

void MainWindow::afterLoginAttempt()
{
    m_expiryTimer.start();
    m_operatorLabel->setText(currentOperator().OperatorCode);
    m_dateLabel->setText(textformat::date(today()));
}

QList<QMenu *> MainWindow::grantableMenus() const
{
    QList<QMenu *> menus;
    const QList<QAction *> actions = menuBar()->actions();
    // With five menus in the bar, indexes 0 to 3 are taken and 4, the help menu, is skipped.
    for (int i = 0; i + 1 < actions.size(); ++i) { // every menu but the last one, "帮助"
        if (QMenu *menu = actions.at(i)->menu())
            menus << menu;
    }
    return menus;
}

void MainWindow::applyPermissions(const QStringList &grantedFunctions)
{
    // Every entry is disabled first, even when the operator holds no grant at all: otherwise the grants
    // applied after a failed attempt with another operator's code would stay with the next operator.
    const QList<QMenu *> menus = grantableMenus();
    for (QMenu *menu : menus) {
        for (QAction *entry : menu->actions())
            entry->setEnabled(false);
    }
    // A grant naming a menu enables that menu's title, and one naming an entry enables that entry.
    for (const QString &function : grantedFunctions) {
        for (QMenu *menu : menus) {
            if (function == menu->objectName())
                menu->menuAction()->setEnabled(true);
            for (QAction *entry : menu->actions()) {
                if (!entry->isSeparator() && function == entry->objectName())
                    entry->setEnabled(true);
            }
        }
    }
}

bool MainWindow::isPermitted(const QString &menuEntryName) const
{
    // Searches the menu bar's descendants by object name; an unknown name counts as not permitted.
    const QAction *entry = menuBar()->findChild<QAction *>(menuEntryName);
    return entry && entry->isEnabled();
}

void MainWindow::menuEntryChosen(const QString &name)
{
    // N9 opens the guide, N4 the support dialog, and N2 closes the frame; every other name goes to
    // the window catalogue unless it is the expiry key.
    if (name == QLatin1String("N9")) {
        showHelp();
    } else if (name == QLatin1String("N4")) {
        SupportDialog dialog(this);
        dialog.exec();
    } else if (name == QLatin1String("N2")) {
        close();
    } else if (name == windowcatalogue::ExpiryMenuKey) {
        runAction(windowcatalogue::ExpiryMenuKey);
    } else {
        openWindow(name);
    }
}

void MainWindow::pressNavigationButton(const QString &caption)
{
    // Linear search by caption; an unknown caption does nothing.
    for (const NavigationButton &button : navigationButtons()) {
        if (caption != QString::fromUtf8(button.caption))
            continue;
        // Finance asks for the admin operator whatever the menu grants; the other buttons check
        // only their menu entry, if they name one.
        if (button.key == windowcatalogue::FinanceKey) {
            if (!currentOperator().isAdmin()) {
                showMessage(QStringLiteral("您不是admin用户没有此权限！"));
                return;
            }
        } else if (!button.permission.isEmpty() && !isPermitted(button.permission)) {
            showMessage(QStringLiteral("您没有此操作权限"));
            return;
        }
        if (button.key == windowcatalogue::ExpiryByWarningDateKey)
            runAction(button.key);
        else
            openWindow(button.key);
        return;
    }
}

void MainWindow::runAction(const QString &key)
{
    // An unknown key does nothing.
    if (const windowcatalogue::Action action = windowcatalogue::action(key))
        action(*this);
}

void MainWindow::closeOtherWindows()
{
    // A window that refuses to close stays open beside the next one.
    for (QMdiSubWindow *window : m_area->subWindowList()) {
        // Closed windows are gone at once, so that the next one is always a fresh instance.
        if (window->close())
            delete window;
    }
}

void MainWindow::openWindow(const QString &key)
{
    const windowcatalogue::WindowFactory factory = windowcatalogue::window(key);
    // An unknown key returns before anything is closed.
    if (!factory)
        return;
    closeOtherWindows();
    // Already closed above, hence false.
    showChild(factory(), false);
}

QMdiSubWindow *MainWindow::showChild(QWidget *window, bool closeOthers)
{
    if (closeOthers)
        closeOtherWindows();
    // Both the window and its frame are deleted when closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself ("返回", or its work done) takes its frame along rather than leave it empty on
    // screen. Queued, so that nothing is asked of a frame that is itself going and deleting the window.
    connect(window, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    childplacement::show(sub);
    return sub;
}

void MainWindow::showHelp()
{
    // The result is not used; a missing guide is reported inside showGuide().
    HelpWindow::showGuide(this);
}
