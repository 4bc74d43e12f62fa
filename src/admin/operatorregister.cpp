/*
 * Keeps the operator table userk. Each add, change or delete runs in an immediate transaction that
 * also writes an audit row and commits only when every step has succeeded. check is the shared
 * gate: the window calls it before saving, and add and update call it again inside their
 * transaction, so a duplicate that appears in between is still caught. When a write fails,
 * writeFailure runs check once more, so that a duplicate it finds is reported in place of the raw
 * database error. Changing a code also moves the operator's yhqxb grants to the new code.
 */
#include "admin/operatorregister.h"

#include "app/operatorcontext.h"
#include "data/audittrail.h"
#include "data/refusal.h"
#include "data/schema.h"

namespace {
// Compared with the trimmed, upper-cased code, so "admin", " Admin " and "ADMIN" all match.
const QString Admin = QStringLiteral("ADMIN");
// Upper bound of passwordRefusal: "1234567" passes, "12345678" is refused.
constexpr int LongestPassword = 7;
} // namespace

OperatorRegister::OperatorRegister(QSqlDatabase db) : m_db(std::move(db)) {}

Statement OperatorRegister::allOperators()
{
    return {QStringLiteral("select * from userk order by iid"), {}};
}

bool OperatorRegister::isAdminCode(const QString &code)
{
    return code.trimmed().toUpper() == Admin;
}

std::optional<QString> OperatorRegister::passwordRefusal(const QString &password)
{
    if (password.isEmpty())
        return tr("密码不能为空！");
    // Only the characters 0 to 9 count, and the text itself is checked, not a number, so leading
    // zeros such as "0012" pass.
    const bool digitsOnly = std::all_of(password.cbegin(), password.cend(),
                                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!digitsOnly || password.size() > LongestPassword)
        return tr("密码必须为数字,且最长不超过7位！");
    return std::nullopt;
}

QString OperatorRegister::duplicateMessage()
{
    return tr("用户重复，请重新输入!");
}

QString OperatorRegister::modifyAdminMessage()
{
    return tr("超级用户不能修改！");
}

QString OperatorRegister::deleteAdminMessage()
{
    return tr("超级用户，不能删除!");
}

QString OperatorRegister::lastOperatorMessage()
{
    return tr("系统至少要有一条用户登录记录!");
}

bool OperatorRegister::duplicateHeld(const QString &sql, const QVariantMap &params, QString *error) const
{
    // A failed query gives an invalid value whose toInt is 0, so an error reads as no duplicate;
    // callers must test error afterwards.
    const QVariant count = scalar(m_db, sql, params, error);
    return count.toInt() > 0;
}

std::optional<Refusal> OperatorRegister::check(const OperatorTexts &texts, const QString &originalCode) const
{
    const QString code = QStringLiteral("dm");
    const QString id = QStringLiteral("userid");
    if (texts.dm.trimmed().isEmpty())
        return Refusal{code, tr("请输入用户代号!")};
    if (texts.loginuser.trimmed().isEmpty())
        return Refusal{QStringLiteral("loginuser"), tr("请输入用户姓名!")};
    if (texts.userid.trimmed().isEmpty())
        return Refusal{id, tr("请输入用户ID号!")};
    if (texts.userid.size() != 3)
        return Refusal{id, tr("输入用户ID号长度应为3位!")};

    // When an operator is changed, its own row does not count.
    const bool changing = !originalCode.isEmpty();
    // Appended to both duplicate queries so that, when an operator is changed, its own row under
    // the original code is not counted.
    const QString others = changing ? QStringLiteral(" and dm<>:original") : QString();
    QVariantMap params{{QStringLiteral("userid"), texts.userid}, {QStringLiteral("dm"), texts.dm.trimmed()}};
    if (changing)
        params.insert(QStringLiteral("original"), originalCode);
    QString error;
    if (duplicateHeld(QStringLiteral("select count(*) from userk where userid=:userid") + others, params, &error))
        return Refusal{id, tr("用户ID不能重复！")};
    // The error is tested only after a false result; a database error comes back as a refusal on
    // the userid field.
    if (!error.isEmpty())
        return Refusal{id, error};
    // A second "admin" in other letters would pass for the administrator wherever the code is compared in
    // capitals.
    if (isAdminCode(texts.dm) && !isAdminCode(originalCode))
        return Refusal{code, duplicateMessage()};
    // Compared on the trimmed code, because rowValues writes the code trimmed.
    if (duplicateHeld(QStringLiteral("select count(*) from userk where dm=:dm") + others, params, &error))
        return Refusal{code, duplicateMessage()};
    if (!error.isEmpty())
        return Refusal{code, error};
    return std::nullopt;
}

QString OperatorRegister::writeFailure(const OperatorTexts &texts, const QString &originalCode,
                                       const QString &error) const
{
    // Runs as a fresh check after the writing transaction's block has closed; if a duplicate now
    // shows, its message replaces the database error.
    const std::optional<Refusal> refusal = check(texts, originalCode);
    return refusal ? refusal->message : error;
}

namespace {
// The bound values of a row: the code is trimmed, name and ID are kept as typed, and pd holds the
// password.
QVariantMap rowValues(const OperatorTexts &texts, const QString &password)
{
    return {{QStringLiteral("dm"), texts.dm.trimmed()},
            {QStringLiteral("loginuser"), notNull(texts.loginuser)},
            {QStringLiteral("userid"), texts.userid},
            {QStringLiteral("pd"), password}};
}

QString describe(const OperatorTexts &texts)
{
    return QCoreApplication::translate("OperatorRegister", "用户代号：%1；用户姓名：%2；用户ID：%3")
        .arg(texts.dm.trimmed(), texts.loginuser, texts.userid);
}
} // namespace

bool OperatorRegister::add(const OperatorTexts &texts, const QString &password, QString *error)
{
    QString failure;
    // The password is checked before any transaction is opened.
    if (const std::optional<QString> refusal = passwordRefusal(password))
        return fail(error, *refusal);
    {
        Transaction transaction(m_db, Transaction::Mode::Immediate);
        // check is repeated inside the transaction so that the duplicate test and the insert see
        // the same data.
        if (const std::optional<Refusal> refusal = check(texts))
            return fail(error, refusal->message);
        if (execute(m_db, schema::OperatorRow.insertStatement(), rowValues(texts, password), &failure) &&
            writeAudit(m_db, auditEntry(tr("新增操作员"), QString(), describe(texts)), &failure) &&
            transaction.commit(&failure))
            return true;
    }
    return fail(error, writeFailure(texts, QString(), failure));
}

bool OperatorRegister::update(const QString &originalCode, const OperatorTexts &texts, const QString &password,
                              QString *error)
{
    // The administrator is refused by its original code, before any query, whatever the new fields
    // say.
    if (isAdminCode(originalCode))
        return fail(error, modifyAdminMessage());
    if (const std::optional<QString> refusal = passwordRefusal(password))
        return fail(error, *refusal);
    QString failure;
    {
        Transaction transaction(m_db, Transaction::Mode::Immediate);
        const QVariantMap original{{QStringLiteral("original"), originalCode}};
        // A missing row and a failed count both give 0; failure tells them apart, so the message
        // is either the query error or that the operator is gone.
        if (scalar(m_db, QStringLiteral("select count(*) from userk where dm=:original"), original, &failure).toInt() ==
            0)
            return fail(error,
                        failure.isEmpty() ? tr("操作员“%1”已不存在，请刷新后再试！").arg(originalCode) : failure);
        if (const std::optional<Refusal> refusal = check(texts, originalCode))
            return fail(error, refusal->message);
        QVariantMap values = rowValues(texts, password);
        // Adds :original to the row values so that the update finds the row by its old code.
        values.insert(original);
        QString details = describe(texts) + tr("；密码已更改");
        bool ok = execute(m_db,
                          QStringLiteral("update userk set dm=:dm,loginuser=:loginuser,userid=:userid,pd=:pd "
                                         "where dm=:original"),
                          values, &failure);
        // The grants belong to the operator, not to its former code.
        if (ok && texts.dm.trimmed() != originalCode) {
            // Runs only when the trimmed new code differs from originalCode; every yhqxb row of
            // the old code takes the new one, in the same transaction as the rename.
            ok = execute(m_db, QStringLiteral("update yhqxb set loginuser=:dm where loginuser=:original"),
                         {{QStringLiteral("dm"), texts.dm.trimmed()}, {QStringLiteral("original"), originalCode}},
                         &failure);
            details += tr("；原用户代号：%1，权限随之转移").arg(originalCode);
        }
        if (ok && writeAudit(m_db, auditEntry(tr("修改操作员"), QString(), details), &failure) &&
            transaction.commit(&failure))
            return true;
    }
    return fail(error, writeFailure(texts, originalCode, failure));
}

bool OperatorRegister::remove(const QString &code, QString *error)
{
    if (isAdminCode(code))
        return fail(error, deleteAdminMessage());
    Transaction transaction(m_db, Transaction::Mode::Immediate);
    QString failure;
    // Counts every operator: with one left, or none, the delete is refused even before the code is
    // looked up.
    const QVariant operators = scalar(m_db, QStringLiteral("select count(*) from userk"), {}, &failure);
    if (!operators.isValid())
        return fail(error, failure);
    if (operators.toInt() <= 1)
        return fail(error, lastOperatorMessage());
    // The row is read first so that the audit row describes the operator that was removed.
    Query row(m_db, QStringLiteral("select * from userk where dm=:dm"));
    row.bind(QStringLiteral("dm"), code);
    if (!row.exec(error))
        return false;
    // A code with no row counts as done: true comes back with no delete, no audit row and no
    // commit.
    if (!row.next())
        return true; // deleted elsewhere already
    const OperatorTexts texts{row.text(QStringLiteral("dm")), row.text(QStringLiteral("loginuser")),
                              row.text(QStringLiteral("userid"))};
    return (execute(m_db, QStringLiteral("delete from userk where dm=:dm"), {{QStringLiteral("dm"), code}}, error) &&
            writeAudit(m_db, auditEntry(tr("删除操作员"), QString(), describe(texts)), error) &&
            transaction.commit(error));
}

OperatorRegister::PasswordChange OperatorRegister::changePassword(const QString &code, const QString &oldPassword,
                                                                  const QString &newPassword, QString *error)
{
    if (const std::optional<QString> refusal = passwordRefusal(newPassword)) {
        fail(error, *refusal);
        return PasswordChange::Failed;
    }
    Transaction transaction(m_db, Transaction::Mode::Immediate);
    // Code and old password must match one row; no row, from a wrong code or a wrong password,
    // gives WrongOldPassword. Only the new password goes through passwordRefusal.
    Query current(m_db, QStringLiteral("select * from userk where dm= :sm and pd= :pd"));
    current.bind(QStringLiteral("sm"), code).bind(QStringLiteral("pd"), oldPassword);
    if (!current.exec(error))
        return PasswordChange::Failed;
    if (!current.next())
        return PasswordChange::WrongOldPassword;
    // The audit details name only the code, never either password.
    if (execute(m_db, QStringLiteral("update userk set pd=:aaspd where dm=:qdsm"),
                {{QStringLiteral("aaspd"), newPassword}, {QStringLiteral("qdsm"), code}}, error) &&
        writeAudit(m_db, auditEntry(tr("修改密码"), QString(), tr("用户代号：%1").arg(code)), error) &&
        transaction.commit(error))
        return PasswordChange::Changed;
    return PasswordChange::Failed;
}
