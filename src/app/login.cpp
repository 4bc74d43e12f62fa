/*
 * Runs one login as a fixed sequence of checks, returning the first outcome that applies: empty
 * server, empty code or password, server connection and schema, the property fee charge item, a
 * numeric password, then the operator row. Results are written into the shared operator context
 * and, when settings are given, into the program settings. lastError keeps the database error text
 * of connection failures. The static helpers query the same database for the login window.
 */
#include "app/login.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "app/programsettings.h"
#include "data/decimal.h"
#include "data/query.h"
#include "data/schema.h"

LoginService::LoginService(DatabaseConnections &data, ProgramSettings *settings) : m_data(data), m_settings(settings) {}

bool LoginService::reachedOperatorCheck(LoginOutcome outcome)
{
    // Only these three outcomes come after the operator row was looked up.
    return outcome == LoginOutcome::UnknownOperator || outcome == LoginOutcome::WrongPassword ||
           outcome == LoginOutcome::Success;
}

QString LoginService::message(LoginOutcome outcome)
{
    switch (outcome) {
    case LoginOutcome::ServerEmpty:
        return QStringLiteral("服务器名称或IP不能为空！");
    case LoginOutcome::CredentialsEmpty:
        return QStringLiteral("请输和用户名和密码");
    case LoginOutcome::ConnectionFailed:
        return QStringLiteral("SQL数据库连接不对！");
    case LoginOutcome::DatabaseTooNew:
        return QStringLiteral("数据库的版本比本程序新，本程序不能使用它");
    case LoginOutcome::PasswordNotNumber:
        return QStringLiteral("密码必须为数字值！");
    case LoginOutcome::UnknownOperator:
        return QStringLiteral("用户或密码输入不对！");
    case LoginOutcome::WrongPassword:
        return QStringLiteral("口令错误!,请核对后重新输入！");
    // Success has no message; the empty string returned below tells the caller there is nothing to
    // show.
    case LoginOutcome::Success:
        break;
    }
    return QString();
}

bool LoginService::adminHasInitialPassword(const QSqlDatabase &db)
{
    Query query(db, QStringLiteral("select * from userk where dm=:dm"));
    query.bind(QStringLiteral("dm"), QStringLiteral("admin"));
    // A missing admin row or a failed query counts as no initial password.
    if (!query.exec() || !query.next())
        return false;
    return query.text(QStringLiteral("pd")) == QLatin1String(schema::InitialAdminPassword);
}

bool LoginService::ensurePropertyFeeItem(const QSqlDatabase &db, QString *error)
{
    const QString name = QStringLiteral("物业管理费");
    const QVariant count = scalar(db, QStringLiteral("select count(*) as expr1001 from zf_sfxmb where sfmc= :sfmc "),
                                  {{QStringLiteral("sfmc"), name}}, error);
    // An invalid count means the query failed, and error holds the reason.
    if (!count.isValid())
        return false;
    if (count.toInt() > 0)
        return true;
    // The item is inserted with dj 8 only when none of that name exists, so repeated logins add it
    // once.
    return execute(db, schema::ChargeItemRow.insertStatement(),
                   {{QStringLiteral("sfmc"), name},
                    {QStringLiteral("sflx"), name},
                    {QStringLiteral("dj"), Decimal(8).toVariant()}},
                   error);
}

QStringList LoginService::grantedFunctions(const QSqlDatabase &db, const QString &operatorCode)
{
    QStringList names;
    Query query(db, QStringLiteral("select * from yhqxb where loginuser=:tjq1 order by iid"));
    query.bind(QStringLiteral("tjq1"), operatorCode);
    // A failed query yields an empty list, the same as an operator with no grants.
    if (!query.exec())
        return names;
    while (query.next())
        names << query.text(QStringLiteral("funcename"));
    return names;
}

static bool isWholeNumber(const QString &text)
{
    bool ok = false;
    // The text is trimmed before toInt, so " 123 " passes while "12a", "1.5" and values beyond the
    // int range fail.
    text.trimmed().toInt(&ok);
    return ok;
}

LoginOutcome LoginService::attempt(const LoginRequest &request)
{
    OperatorContext &context = currentOperator();
    if (request.server.isEmpty())
        return LoginOutcome::ServerEmpty;
    if (request.password.isEmpty() || request.code.isEmpty())
        return LoginOutcome::CredentialsEmpty;
    if (m_settings)
        m_settings->str_pass = QStringLiteral("580947");

    m_error.clear();
    if (!m_data.connectServer(ConnectionTarget::fromServerField(request.server), &m_error)) {
        // connectServer fails both when it cannot connect and when the database is too new, so the
        // version check is run again on an open connection to tell the two apart.
        const bool tooNew = m_data.adoacccon().isOpen() && !schema::newerVersionRefusal(m_data.adoacccon()).isEmpty();
        return tooNew ? LoginOutcome::DatabaseTooNew : LoginOutcome::ConnectionFailed;
    }
    const QSqlDatabase db = m_data.adoacccon();
    // This runs before the password format check, so a non-numeric password is reported only after
    // the connection and the item check succeed.
    if (!ensurePropertyFeeItem(db, &m_error))
        return LoginOutcome::ConnectionFailed;

    if (!isWholeNumber(request.password))
        return LoginOutcome::PasswordNotNumber;

    // LoginOk is cleared before the lookup, so an earlier success does not survive a failing
    // attempt.
    context.LoginOk = false;
    context.LoginByButton = true;

    LoginOutcome outcome = LoginOutcome::Success;
    Query query(db, QStringLiteral("select * from userk where dm=:tj1 "));
    query.bind(QStringLiteral("tj1"), request.code);
    if (!query.exec()) {
        m_error = query.errorText();
        return LoginOutcome::ConnectionFailed;
    }
    if (query.next()) {
        context.OperatorPassword = query.text(QStringLiteral("pd"));
        context.OperatorCode = query.text(QStringLiteral("dm"));
        context.OperatorUserId = query.text(QStringLiteral("userid"));
        // The server is remembered once an operator row is found, even when the password then
        // turns out wrong.
        if (m_settings)
            m_settings->str_server = request.server;
        // This is an exact string comparison: the whole-number check above accepts " 12", but the
        // stored pd must equal the typed text including its spaces.
        if (context.OperatorPassword != request.password)
            outcome = LoginOutcome::WrongPassword;
    } else {
        outcome = LoginOutcome::UnknownOperator;
    }
    // Only an unknown operator or a wrong password adds to FailedLogins; the earlier failures
    // return before this point.
    if (outcome != LoginOutcome::Success)
        ++context.FailedLogins;
    // LoginCode is set from the trimmed code on every attempt that gets this far, whether it
    // succeeded or not.
    context.LoginCode = request.code.trimmed();
    context.LoginOk = outcome == LoginOutcome::Success;
    return outcome;
}
