#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// A grantable function: a menu or menu entry by component name, with its caption.
struct GrantableFunction
{
    QString ename;
    QString cname;

    bool operator==(const GrantableFunction &) const = default;
};

// The grants of yhqxb against the catalogue of fcd (menus) and scd (entries). An operator holds each function at
// most once; every change runs in one transaction with its audit row and goes only to an operator that exists.
// The login reads the grants, so a change takes effect at the operator's next login.
class GrantRegister
{
    Q_DECLARE_TR_FUNCTIONS(GrantRegister)
public:
    explicit GrantRegister(QSqlDatabase db);

    // Every operator code, in order of entry.
    std::optional<QStringList> operatorCodes(QString *error = nullptr) const;
    // The name of the first operator whose code begins with the text; empty when there is none.
    QString operatorName(const QString &codeText) const;

    std::optional<QList<GrantableFunction>> mainFunctions(QString *error = nullptr) const;
    std::optional<QList<GrantableFunction>> subFunctions(const QString &mainFunction, QString *error = nullptr) const;
    std::optional<QList<GrantableFunction>> currentFunctions(const QString &code, QString *error = nullptr) const;

    // The menu with every entry of it.
    bool grantMain(const QString &code, const QString &mainFunction, QString *error);
    // The entry, and its menu with it.
    bool grantSub(const QString &code, const QString &mainFunction, const QString &subFunction, QString *error);
    // Every menu and entry of the catalogue, in place of what the operator held.
    bool grantAll(const QString &code, QString *error);
    // Refused for the administrator's grants of the administration entries, so that the office can never lock
    // itself out of granting.
    bool revoke(const QString &code, const QString &function, QString *error);
    // Refused for the administrator.
    bool revokeAll(const QString &code, QString *error);

    static bool isAdminCode(const QString &code);
    // The administrator's grants that nothing may revoke.
    static bool isProtected(const QString &code, const QString &function);
    static QString adminRefusal();

private:
    bool operatorExists(const QString &code, QString *error) const;
    bool grantFunctions(const QString &code, const QList<GrantableFunction> &functions, const QString &action,
                        QString *error);
    std::optional<GrantableFunction> menu(const QString &name, QString *error) const;
    std::optional<GrantableFunction> entry(const QString &name, QString *error) const;

    QSqlDatabase m_db;
};
