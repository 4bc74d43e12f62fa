#pragma once

#include "data/query.h"
#include "data/refusal.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The fields of the operator window, as typed.
struct OperatorTexts
{
    QString dm;        // 用户代号
    QString loginuser; // 用户姓名
    QString userid;    // 用户ID
};

// The operators of userk: adding, changing and deleting them, and their passwords. Every change runs in one
// transaction with its audit row; no password is ever written to the audit trail.
class OperatorRegister
{
    Q_DECLARE_TR_FUNCTIONS(OperatorRegister)
public:
    explicit OperatorRegister(QSqlDatabase db);

    static Statement allOperators();
    // The built-in operator, whatever the letter case and blanks.
    static bool isAdminCode(const QString &code);

    // Why a password cannot be set: it must be 1 to 7 digits, so that the login, which takes only a whole number,
    // accepts it. Nothing when it is sound.
    static std::optional<QString> passwordRefusal(const QString &password);

    // The checks of "保存" before the password is asked, in order: code, name, ID given; ID three characters;
    // ID not held by another operator; code not held by another operator, nor "admin" in another letter case or
    // with blanks. originalCode is the code of the operator being changed, empty for a new one. A database error
    // comes back as the refusal's message.
    std::optional<Refusal> check(const OperatorTexts &texts, const QString &originalCode = QString()) const;

    // Writes a new operator (the code without its blanks).
    bool add(const OperatorTexts &texts, const QString &password, QString *error);
    // Changes the operator of originalCode: code, name, ID and password. Its grants follow a changed code.
    bool update(const QString &originalCode, const OperatorTexts &texts, const QString &password, QString *error);
    // Deletes the operator; refused for admin and for the last operator. Its grants stay.
    bool remove(const QString &code, QString *error);

    enum class PasswordChange { Changed, WrongOldPassword, Failed };
    PasswordChange changePassword(const QString &code, const QString &oldPassword, const QString &newPassword,
                                  QString *error);

    static QString duplicateMessage();
    static QString modifyAdminMessage();
    static QString deleteAdminMessage();
    static QString lastOperatorMessage();

private:
    bool duplicateHeld(const QString &sql, const QVariantMap &params, QString *error) const;
    // The refusal of a write that the database turned down: the duplicate when there is one, else the error.
    QString writeFailure(const OperatorTexts &texts, const QString &originalCode, const QString &error) const;

    QSqlDatabase m_db;
};
