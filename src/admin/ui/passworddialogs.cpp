/*
 * Provides two modal password dialogs, each opened through a static ask that returns an empty
 * optional unless the dialog is accepted. The input dialog takes one password; the change box
 * takes the old password, a new one and its confirmation. Both use masked fields limited to seven
 * characters with digit key handling, show the same red note, and leave the final rule on the
 * password's form to OperatorRegister::passwordRefusal before accepting.
 */
#include "admin/ui/passworddialogs.h"

#include "admin/operatorregister.h"
#include "data/ui/entryfields.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit *passwordField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    // Seven characters matches the limit stated in the note under the fields.
    field->setMaxLength(7);
    field->setMinimumWidth(160);
    attachNumericKeys(field, NumericKeys::Digits);
    return field;
}

QLabel *noteLabel(QWidget *parent)
{
    auto *note =
        new QLabel(QCoreApplication::translate("PasswordDialogs", "提示：密码为数字,且最长不超过7位！"), parent);
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    return note;
}

// Enter never presses a button of these boxes: the fields decide what it does.
QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}
} // namespace

PasswordInputDialog::PasswordInputDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("passwordInput"));
    setWindowTitle(tr("对话输入框"));
    m_password = passwordField(QStringLiteral("password"), this);
    QPushButton *ok = button(tr("确定"), QStringLiteral("ok"), this);
    QPushButton *cancel = button(tr("取消"), QStringLiteral("cancel"), this);
    connect(ok, &QPushButton::clicked, this, &PasswordInputDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in an empty field does nothing, while the OK button always runs confirm and so shows
    // the refusal.
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (!m_password->text().isEmpty())
            confirm();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("请输入密码"), this));
    layout->addWidget(m_password);
    layout->addWidget(noteLabel(this));
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

std::optional<QString> PasswordInputDialog::ask(QWidget *parent)
{
    // The dialog lives on the stack. exec blocks until it is accepted or rejected, and the text is
    // read before the dialog is destroyed.
    PasswordInputDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

QString PasswordInputDialog::password() const
{
    return m_password->text();
}

void PasswordInputDialog::confirm()
{
    // A refused password keeps the dialog open with the focus back in the field; only an accepted
    // password ends exec with Accepted.
    if (const std::optional<QString> refusal = OperatorRegister::passwordRefusal(password())) {
        showMessage(tr("提示"), *refusal);
        m_password->setFocus();
        return;
    }
    accept();
}

PasswordChangeBox::PasswordChangeBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("passwordChange"));
    setWindowTitle(tr("密码录入框"));
    m_old = passwordField(QStringLiteral("oldPassword"), this);
    m_new = passwordField(QStringLiteral("newPassword"), this);
    m_confirmation = passwordField(QStringLiteral("confirmation"), this);
    // Enter moves from old to new to confirmation, and Enter in the confirmation runs the same
    // checks as OK. The box has only an OK button; closing it or pressing Escape rejects it, which
    // ask turns into an empty result.
    connect(m_old, &QLineEdit::returnPressed, m_new, qOverload<>(&QWidget::setFocus));
    connect(m_new, &QLineEdit::returnPressed, m_confirmation, qOverload<>(&QWidget::setFocus));
    connect(m_confirmation, &QLineEdit::returnPressed, this, &PasswordChangeBox::confirm);
    QPushButton *ok = button(tr("确定"), QStringLiteral("ok"), this);
    connect(ok, &QPushButton::clicked, this, &PasswordChangeBox::confirm);

    auto *fields = new QGridLayout;
    fields->addWidget(fieldCaption(tr("请输入你的旧密码:"), this), 0, 0);
    fields->addWidget(m_old, 0, 1);
    fields->addWidget(fieldCaption(tr("请确认你的新密码:"), this), 1, 0);
    fields->addWidget(m_new, 1, 1);
    fields->addWidget(fieldCaption(tr("请确认你的新密码:"), this), 2, 0);
    fields->addWidget(m_confirmation, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(noteLabel(this));
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

std::optional<PasswordChangeBox::Passwords> PasswordChangeBox::ask(QWidget *parent)
{
    PasswordChangeBox box(parent);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.passwords();
}

PasswordChangeBox::Passwords PasswordChangeBox::passwords() const
{
    // Only the old and new passwords are returned, because the confirmation was already compared
    // in confirm.
    return {m_old->text(), m_new->text()};
}

void PasswordChangeBox::refuse(const QString &title, const QString &message, QLineEdit *field)
{
    showMessage(title, message);
    field->setFocus();
}

void PasswordChangeBox::confirm()
{
    const QString system = tr("系统");
    // Checks run in order and stop at the first failure, putting the focus on the field at fault:
    // empty old, empty new, empty confirmation, a mismatch, then the form of the new password. For
    // example, old "123", new "456" and confirmation "457" fail at the mismatch and focus the
    // confirmation field. The old password is not verified here.
    if (m_old->text().isEmpty())
        refuse(system, tr("请重输新密码！"), m_old);
    else if (m_new->text().isEmpty())
        refuse(system, tr("请输入新确认密码！"), m_new);
    else if (m_confirmation->text().isEmpty())
        refuse(system, tr("请重输确认密码！"), m_confirmation);
    else if (m_new->text() != m_confirmation->text())
        refuse(system, tr("新密码与确认密码不相符,请重输！"), m_confirmation);
    else if (const std::optional<QString> refusal = OperatorRegister::passwordRefusal(m_new->text()))
        refuse(system, *refusal, m_new);
    else
        accept();
}
