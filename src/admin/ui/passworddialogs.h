#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

// "对话输入框": the password of the operator being saved. Only "确定" with a password of 1 to 7 digits
// gives one; "取消", Escape or closing give none, and the save stops.
class PasswordInputDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordInputDialog(QWidget *parent = nullptr);

    static std::optional<QString> ask(QWidget *parent);
    QString password() const;
    // "确定" (also Enter in the field when it is not empty).
    void confirm();

private:
    QLineEdit *m_password = nullptr;
};

// "密码录入框": the old password, the new one and its confirmation.
class PasswordChangeBox : public QDialog
{
    Q_OBJECT
public:
    struct Passwords
    {
        QString oldPassword;
        QString newPassword;
    };

    explicit PasswordChangeBox(QWidget *parent = nullptr);

    // Nothing when the box was closed without passing its checks.
    static std::optional<Passwords> ask(QWidget *parent);
    Passwords passwords() const;
    // "确定" (also Enter in the confirmation): the checks in order, each message with the focus on its field.
    void confirm();

private:
    void refuse(const QString &title, const QString &message, QLineEdit *field);

    QLineEdit *m_old = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirmation = nullptr;
};
