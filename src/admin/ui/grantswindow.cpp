/*
 * Manages one operator's grants in three lists: main functions, the sub functions of the selected
 * main function, and the functions the operator holds now. Each item shows its cname and keeps its
 * ename in UserRole for the GrantRegister calls. The operator is typed or picked in an editable
 * code box, and each change of its text refreshes the name and the held list. Focus on a list
 * makes it the active list through the event filter, which enables either the grant buttons or the
 * revoke buttons and marks its label red. Every grant or revoke goes through report, which shows
 * any failure and rereads the held list.
 */
#include "admin/ui/grantswindow.h"

#include "app/databaseconnections.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// How long a list's tooltip stays on screen.
constexpr int HintMilliseconds = 4000;

QString notice()
{
    return QCoreApplication::translate("GrantsWindow", "提示");
}

// The list is cleared first, so a failed query leaves it empty and shows the error. The ename kept
// in UserRole is what selectedName returns.
void fill(QListWidget *list, const std::optional<QList<GrantableFunction>> &functions, const QString &error)
{
    list->clear();
    if (!functions) {
        showMessage(notice(), error);
        return;
    }
    for (const GrantableFunction &function : *functions) {
        auto *item = new QListWidgetItem(function.cname, list);
        item->setData(Qt::UserRole, function.ename);
    }
}

// Gives an empty name when the list has no current item, and the GrantRegister calls then receive
// that empty name.
QString selectedName(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}
} // namespace

GrantsWindow::GrantsWindow(QWidget *parent) : QWidget(parent), m_grants(databaseConnections()->adoacccon())
{
    setObjectName(QStringLiteral("yhsqglfm"));
    setWindowTitle(tr("用户授权管理"));
    buildLayout();
    fillMainFunctions();
    fillOperators();
    m_code->setFocus();
}

QWidget *GrantsWindow::listColumn(const QString &caption, const QString &hint, QListWidget *list, QLabel **label)
{
    auto *column = new QWidget(this);
    *label = new QLabel(caption, column);
    (*label)->setObjectName(list->objectName().replace(QStringLiteral("Functions"), QStringLiteral("Label")));
    list->setParent(column);
    list->setToolTip(hint);
    list->setToolTipDuration(HintMilliseconds);
    list->setMinimumSize(170, 260);
    // The filter watches focus on each list to choose the active list.
    list->installEventFilter(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(*label);
    layout->addWidget(list, 1);
    return column;
}

void GrantsWindow::buildLayout()
{
    auto *heading = new QLabel(tr("用户授权管理"), this);
    QFont font = heading->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);

    m_code = new QComboBox(this);
    m_code->setObjectName(QStringLiteral("operatorCode"));
    m_code->setEditable(true);
    // Typed codes are never added to the list, and a code is at most 8 characters long.
    m_code->setInsertPolicy(QComboBox::NoInsert);
    m_code->lineEdit()->setMaxLength(8);
    m_code->setMinimumWidth(130);
    // The filter also watches the code's line edit: leaving it with a code rereads the held
    // functions.
    m_code->lineEdit()->installEventFilter(this);
    // editTextChanged fires on every keystroke and on picks from the list, so the name and held
    // list follow each change of the text.
    connect(m_code, &QComboBox::editTextChanged, this, &GrantsWindow::operatorChosen);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("operatorName"));
    m_name->setReadOnly(true);
    m_name->setMinimumWidth(130);
    auto *who = new QHBoxLayout;
    who->addWidget(new QLabel(tr("代号"), this));
    who->addWidget(m_code);
    who->addSpacing(16);
    who->addWidget(new QLabel(tr("姓名"), this));
    who->addWidget(m_name);
    who->addStretch();

    m_main = new QListWidget(this);
    m_main->setObjectName(QStringLiteral("mainFunctions"));
    m_sub = new QListWidget(this);
    m_sub->setObjectName(QStringLiteral("subFunctions"));
    m_current = new QListWidget(this);
    m_current->setObjectName(QStringLiteral("currentFunctions"));
    // Connected before fillMainFunctions runs, so its setCurrentRow(0) also fills the sub list.
    connect(m_main, &QListWidget::currentRowChanged, this, &GrantsWindow::fillSubFunctions);
    connect(m_main, &QListWidget::itemDoubleClicked, this, &GrantsWindow::grantMainByDoubleClick);
    connect(m_sub, &QListWidget::itemDoubleClicked, this, &GrantsWindow::grantSubByDoubleClick);
    connect(m_current, &QListWidget::itemDoubleClicked, this, &GrantsWindow::revokeByDoubleClick);
    auto *lists = new QHBoxLayout;
    lists->addWidget(listColumn(tr("主要功能"), tr("双击此框一项，此功能所有子项被选中"), m_main, &m_mainLabel));
    lists->addWidget(listColumn(tr("相关子功能"), tr("双击此框一项，该功能即被选择"), m_sub, &m_subLabel));
    lists->addWidget(listColumn(tr("当前使用功能"), tr("双击此框一项，该功能既被撤消"), m_current, &m_currentLabel));

    auto *buttons = new QVBoxLayout;
    auto button = [this, buttons](const QString &caption, const QString &name, void (GrantsWindow::*action)()) {
        auto *pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(name);
        pushButton->setMinimumWidth(110);
        connect(pushButton, &QPushButton::clicked, this, action);
        buttons->addWidget(pushButton);
        return pushButton;
    };
    // The & marks the Alt shortcut letter of each button.
    m_grant = button(tr("&S  授 权 "), QStringLiteral("grant"), &GrantsWindow::grantSelected);
    m_revoke = button(tr(" 撤 消   &Q"), QStringLiteral("revoke"), &GrantsWindow::revokeSelected);
    m_revokeAll = button(tr("全部撤消 &N"), QStringLiteral("revokeAll"), &GrantsWindow::revokeAll);
    m_grantAll = button(tr("&A 全部授权"), QStringLiteral("grantAll"), &GrantsWindow::grantAll);
    auto *closeButton = new QPushButton(tr("关闭[&C]"), this);
    closeButton->setObjectName(QStringLiteral("close"));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(closeButton);
    buttons->addStretch();
    lists->addLayout(buttons);

    auto *note = new QLabel(tr("注：权限设置好后，请重新登录系统！"), this);
    note->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(heading);
    layout->addLayout(who);
    layout->addLayout(lists, 1);
    layout->addWidget(note);
}

QString GrantsWindow::operatorCode() const
{
    return m_code->currentText().trimmed();
}

void GrantsWindow::fillOperators()
{
    QString error;
    const std::optional<QStringList> codes = m_grants.operatorCodes(&error);
    if (!codes)
        showMessage(notice(), error);
    // Blocked so that refilling does not call operatorChosen. The box ends with no selection and
    // empty text.
    const QSignalBlocker blocker(m_code);
    m_code->clear();
    m_code->addItems(codes.value_or(QStringList()));
    m_code->setCurrentIndex(-1);
    m_code->setEditText(QString());
}

void GrantsWindow::fillMainFunctions()
{
    QString error;
    fill(m_main, m_grants.mainFunctions(&error), error);
    if (m_main->count() > 0)
        m_main->setCurrentRow(0);
}

void GrantsWindow::fillSubFunctions()
{
    QString error;
    fill(m_sub, m_grants.subFunctions(selectedName(m_main), &error), error);
}

void GrantsWindow::operatorChosen(const QString &text)
{
    // An empty code clears both the held list and the name.
    if (text.trimmed().isEmpty()) {
        m_current->clear();
        m_name->clear();
        return;
    }
    readCurrentFunctions();
    m_name->setText(m_grants.operatorName(text.trimmed()));
}

void GrantsWindow::readCurrentFunctions()
{
    if (operatorCode().isEmpty()) {
        m_current->clear();
        return;
    }
    QString error;
    fill(m_current, m_grants.currentFunctions(operatorCode(), &error), error);
}

bool GrantsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_main)
            activate(ActiveList::Main);
        else if (watched == m_sub)
            activate(ActiveList::Sub);
        else if (watched == m_current)
            activate(ActiveList::Current);
    } else if (event->type() == QEvent::FocusOut && watched == m_code->lineEdit() && !operatorCode().isEmpty()) {
        // Rereads the held list when focus leaves the code box and a code is present.
        readCurrentFunctions();
    }
    return QWidget::eventFilter(watched, event);
}

void GrantsWindow::activate(ActiveList list)
{
    // Main and sub lists grant; the held list revokes.
    const bool granting = list == ActiveList::Main || list == ActiveList::Sub;
    // With no code, focus on main or sub changes nothing, so the buttons and the active list stay
    // as they were. The held list can still become active.
    if (granting && operatorCode().isEmpty())
        return;
    m_active = list;
    m_grant->setEnabled(granting);
    m_grantAll->setEnabled(granting);
    m_revoke->setEnabled(!granting);
    m_revokeAll->setEnabled(!granting);
    const QList<QPair<QLabel *, ActiveList>> labels = {
        {m_mainLabel, ActiveList::Main}, {m_subLabel, ActiveList::Sub}, {m_currentLabel, ActiveList::Current}};
    for (const auto &[label, which] : labels)
        label->setStyleSheet(which == list ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

// The held list is reread after success and after failure alike, and done is passed back to the
// caller.
bool GrantsWindow::report(bool done, const QString &error)
{
    if (!done)
        showMessage(notice(), error);
    readCurrentFunctions();
    return done;
}

bool GrantsWindow::grantMain()
{
    // A disabled grant button means the held list was the last one active, so granting is refused
    // with a warning.
    if (!m_main->currentItem() || !m_grant->isEnabled()) {
        Prompt::current().message(notice(), tr("没有选择权限等级，操作无效!"), Prompt::Kind::Warning);
        return false;
    }
    QString error;
    return report(m_grants.grantMain(operatorCode(), selectedName(m_main), &error), error);
}

bool GrantsWindow::grantSub()
{
    if (!m_main->currentItem() || !m_sub->currentItem() || !m_grant->isEnabled()) {
        Prompt::current().message(notice(), tr("没有选择权限等级，操作无效!"), Prompt::Kind::Warning);
        return false;
    }
    QString error;
    return report(m_grants.grantSub(operatorCode(), selectedName(m_main), selectedName(m_sub), &error), error);
}

void GrantsWindow::grantSelected()
{
    // Acts on whichever list was last active; the held list being active gives the warning.
    if (m_active == ActiveList::Sub)
        grantSub();
    else if (m_active == ActiveList::Main)
        grantMain();
    else
        Prompt::current().message(notice(), tr("没有选择权限等级，操作无效!"), Prompt::Kind::Warning);
}

void GrantsWindow::grantMainByDoubleClick()
{
    grantMain();
}

void GrantsWindow::grantSubByDoubleClick()
{
    grantSub();
}

bool GrantsWindow::revoke(bool wholeAdminRefused)
{
    // Only the "撤消" button passes true, so a double-click on the held list skips the admin
    // refusal.
    if (wholeAdminRefused && GrantRegister::isAdminCode(operatorCode())) {
        showMessage(notice(), GrantRegister::adminRefusal());
        return false;
    }
    // Returns false without a message when nothing is held or nothing is selected.
    if (m_current->count() == 0 || !m_current->currentItem())
        return false;
    QString error;
    return report(m_grants.revoke(operatorCode(), selectedName(m_current), &error), error);
}

void GrantsWindow::revokeSelected()
{
    revoke(true);
}

void GrantsWindow::revokeByDoubleClick()
{
    revoke(false);
}

void GrantsWindow::revokeAll()
{
    QString error;
    // The success message appears only when the register reports the revocation done.
    if (report(m_grants.revokeAll(operatorCode(), &error), error))
        showMessage(notice(), tr("用户权限删除成功！"));
}

void GrantsWindow::grantAll()
{
    QString error;
    // Success shows no message beyond the reread held list.
    report(m_grants.grantAll(operatorCode(), &error), error);
}
