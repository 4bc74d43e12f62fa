/*
 * Runs the operator list: a grid of operators beside three fields for code, name and ID, with a
 * mode that decides whether those fields accept typing. In browsing the fields follow the grid's
 * current row; adding and modifying unlock them until save or cancel returns to browsing. Saving
 * checks the texts through OperatorRegister, always asks for a password, then adds or updates and
 * reselects the saved row. The built-in admin operator is guarded throughout: its code field stays
 * read-only, and it is neither modified nor deleted here.
 */
#include "admin/ui/operatorwindow.h"

#include "admin/ui/passworddialogs.h"
#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Column names of the operator rows, used for the grid columns, the field names and the
// current-row lookups.
const QString OperatorsQuery = QStringLiteral("quser");
const QString Code = QStringLiteral("dm");
const QString Name = QStringLiteral("loginuser");
const QString Id = QStringLiteral("userid");

QString notice()
{
    return QCoreApplication::translate("OperatorWindow", "提示");
}
} // namespace

OperatorWindow::OperatorWindow(QWidget *parent) : ListWindow(OperatorsQuery, parent)
{
    setObjectName(QStringLiteral("userfm"));
    setWindowTitle(tr("用户管理"));
    buildLayout();
    setColumns({{Code, tr("用户代码"), 90}, {Name, tr("用户姓名"), 110}, {Id, tr("用户ID"), 70}});
    grid()->setSelectionBehavior(QAbstractItemView::SelectRows);
    open(OperatorRegister::allOperators());
    // Each move of the current row refreshes the remembered code. The fields follow only in
    // browsing, so moving through the grid while editing keeps what was typed.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        m_selectedCode = grid()->currentValue(Code).toString().trimmed().toUpper();
        if (m_mode == Mode::Browsing)
            showCurrentRow();
    });
    // The code is set once here for the first row, because the connection above fires only on
    // later changes.
    m_selectedCode = grid()->currentValue(Code).toString().trimmed().toUpper();
    setMode(Mode::Browsing);
}

void OperatorWindow::buildLayout()
{
    // Each field is registered under its column name and bound to a member of OperatorTexts, so
    // the three fields can be read and filled as one OperatorTexts value.
    auto field = [this](const QString &name, int length, QString OperatorTexts::*member) {
        auto *edit = m_fields.add(name, new QLineEdit(this), member);
        edit->setMaxLength(length);
        edit->setMinimumWidth(150);
        return edit;
    };
    // Maximum lengths are 7 characters for the code, 10 for the name and 3 for the ID, and the ID
    // field also gets numeric key handling.
    QLineEdit *code = field(Code, 7, &OperatorTexts::dm);
    QLineEdit *name = field(Name, 10, &OperatorTexts::loginuser);
    QLineEdit *id = field(Id, 3, &OperatorTexts::userid);
    attachNumericKeys(id, NumericKeys::Number);
    // Enter walks from code to name to ID, and Enter in the ID field saves, as the note under the
    // fields tells the operator.
    connect(code, &QLineEdit::returnPressed, name, qOverload<>(&QWidget::setFocus));
    connect(name, &QLineEdit::returnPressed, id, qOverload<>(&QWidget::setFocus));
    connect(id, &QLineEdit::returnPressed, this, &OperatorWindow::saveOperator);

    auto *fields = new QGridLayout;
    fields->addWidget(fieldCaption(tr("用户代号:"), this), 0, 0);
    fields->addWidget(code, 0, 1);
    fields->addWidget(fieldCaption(tr("用户姓名:"), this), 1, 0);
    fields->addWidget(name, 1, 1);
    fields->addWidget(fieldCaption(tr("用户ID"), this), 2, 0);
    fields->addWidget(id, 2, 1);
    auto *notes = new QVBoxLayout;
    for (const QString &text :
         {tr("注：用户ID号不能有重复！"), tr("admin用户是系统默认用户,用户代号不能删除和修改，密码可以修改"),
          tr("输入用户ID后请直接回车或点上面的“保存”按钮！"), tr("添加一个操作员请先点击“新增”按钮")}) {
        auto *note = new QLabel(text, this);
        note->setStyleSheet(QStringLiteral("color: #c00000;"));
        notes->addWidget(note);
    }
    fields->addLayout(notes, 3, 0, 1, 2);
    fields->setRowStretch(4, 1);

    auto *buttons = new QHBoxLayout;
    addButtons(buttons, {{tr("新增"), QStringLiteral("add"), [this] { addOperator(); }},
                         {tr("修改"), QStringLiteral("modify"), [this] { modifyOperator(); }},
                         {tr("删除"), QStringLiteral("remove"), [this] { deleteOperator(); }},
                         {tr("取消"), QStringLiteral("cancel"), [this] { cancelEdit(); }},
                         {tr("保存"), QStringLiteral("save"), [this] { saveOperator(); }},
                         {tr("密码修改"), QStringLiteral("password"), [this] { changePassword(); }},
                         {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    buttons->addStretch();

    auto *passwordEntry = new QAction(tr("密码修改"), this);
    passwordEntry->setObjectName(QStringLiteral("passwordMenu"));
    connect(passwordEntry, &QAction::triggered, this, &OperatorWindow::changePassword);
    // The password change can also be reached from the window's right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(passwordEntry);

    grid()->setMinimumSize(330, 240);
    auto *body = new QHBoxLayout;
    body->addLayout(fields);
    body->addWidget(grid(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(buttons);
    layout->addLayout(body, 1);
}

void OperatorWindow::setMode(Mode mode)
{
    m_mode = mode;
    const bool editing = mode != Mode::Browsing;
    for (const QString &name : {Code, Name, Id})
        m_fields.field<QLineEdit>(name)->setReadOnly(!editing);
    // The built-in operator's code is never typed over.
    if (OperatorRegister::isAdminCode(m_fields.text(Code)))
        m_fields.field<QLineEdit>(Code)->setReadOnly(true);
    // Returning to browsing refills the fields from the current row, which discards any typed
    // text.
    if (!editing)
        showCurrentRow();
}

void OperatorWindow::showCurrentRow()
{
    m_fields.setTexts({grid()->currentValue(Code).toString(), grid()->currentValue(Name).toString(),
                       grid()->currentValue(Id).toString()});
    // The lock is worked out again because the texts have just changed. In browsing the code field
    // is always locked; while editing it is locked only when the shown code is the admin code.
    m_fields.field<QLineEdit>(Code)->setReadOnly(m_mode == Mode::Browsing ||
                                                 OperatorRegister::isAdminCode(m_fields.text(Code)));
}

void OperatorWindow::refuse(const Refusal &refusal)
{
    showMessage(notice(), refusal.message);
    m_fields.focus(refusal.field);
}

void OperatorWindow::addOperator()
{
    m_original.clear();
    m_fields.setTexts({});
    setMode(Mode::Adding);
    m_fields.focus(Code);
}

void OperatorWindow::modifyOperator()
{
    // Both the shown code and the selected row are checked, so admin is refused when either one
    // shows it.
    if (OperatorRegister::isAdminCode(m_fields.text(Code)) || m_selectedCode == QLatin1String("ADMIN")) {
        m_fields.field<QLineEdit>(Code)->setReadOnly(true);
        showMessage(notice(), OperatorRegister::modifyAdminMessage());
        return;
    }
    if (grid()->rowCount() == 0)
        return;
    // m_original keeps the row's code as it was before editing, so the update can still find the
    // row after the code has been typed over.
    m_original = grid()->currentValue(Code).toString();
    setMode(Mode::Modifying);
    m_fields.focus(Code);
}

void OperatorWindow::cancelEdit()
{
    setMode(Mode::Browsing);
}

bool OperatorWindow::saveOperator()
{
    // Save does nothing in browsing, and that includes Enter pressed in the read-only ID field.
    if (m_mode == Mode::Browsing)
        return false;
    const OperatorTexts texts = m_fields.texts();
    OperatorRegister operators(databaseConnections()->adoacccon());
    // check receives m_original, which is empty when adding and holds the old code when modifying.
    if (const std::optional<Refusal> refusal = operators.check(texts, m_original)) {
        refuse(*refusal);
        return false;
    }
    // Without a password the operator could never log in: no password, no save.
    const std::optional<QString> password = PasswordInputDialog::ask(this);
    // Cancelling the password dialog drops the save but leaves the window in its editing mode with
    // the typed texts.
    if (!password)
        return false;
    QString error;
    const bool saved = m_mode == Mode::Adding ? operators.add(texts, *password, &error)
                                              : operators.update(m_original, texts, *password, &error);
    if (!saved) {
        showMessage(notice(), error);
        return false;
    }
    // Browsing is set first so that the row changes caused by reopening and reselecting refresh
    // the fields. The final setMode then locks the fields and shows the saved operator.
    m_mode = Mode::Browsing;
    reopen();
    grid()->selectRowWhere(Code, texts.dm.trimmed());
    setMode(Mode::Browsing);
    return true;
}

void OperatorWindow::deleteOperator()
{
    // m_selectedCode is trimmed and in capitals, so an admin row matches however its code was
    // stored.
    if (m_selectedCode == QLatin1String("ADMIN")) {
        m_fields.field<QLineEdit>(Code)->setReadOnly(true);
        showMessage(notice(), tr("超级用户不能删除！"));
        return;
    }
    // One remaining operator is never deleted. This check comes before the empty check, so a
    // one-row grid gets the last-operator message.
    if (grid()->rowCount() == 1) {
        showMessage(notice(), OperatorRegister::lastOperatorMessage());
        return;
    }
    if (grid()->rowCount() == 0) {
        showMessage(notice(), tr("没有数据记录可删除了!"));
        return;
    }
    if (!askYesNo(tr("您确定要删除该记录吗？!")))
        return;
    QString error;
    if (!OperatorRegister(databaseConnections()->adoacccon()).remove(grid()->currentValue(Code).toString(), &error))
        showMessage(notice(), error);
    // The list is reopened even after a failed removal, so the grid shows what the table now
    // holds.
    reopen();
    setMode(Mode::Browsing);
}

void OperatorWindow::changePassword()
{
    const std::optional<PasswordChangeBox::Passwords> passwords = PasswordChangeBox::ask(this);
    if (!passwords)
        return;
    // The password changed belongs to the code in the fields, which need not be the logged-in
    // operator. The in-memory password is updated only when the two codes match.
    const QString code = m_fields.text(Code);
    QString error;
    switch (OperatorRegister(databaseConnections()->adoacccon())
                .changePassword(code, passwords->oldPassword, passwords->newPassword, &error)) {
    case OperatorRegister::PasswordChange::Changed:
        if (code == currentOperator().OperatorCode)
            currentOperator().OperatorPassword = passwords->newPassword;
        showMessage(notice(), tr("密码成功更改！"));
        break;
    case OperatorRegister::PasswordChange::WrongOldPassword:
        showMessage(notice(), tr("原密码输入不对！"));
        break;
    case OperatorRegister::PasswordChange::Failed:
        showMessage(notice(), error);
        break;
    }
}
