/*
 * Manages which functions each operator may use: operators come from userk, menus from fcd, their
 * entries from scd, and each operator's grants are rows of yhqxb whose loginuser holds the
 * operator's code. Lookups return std::nullopt, with the reason in error, when a query fails. Each
 * change opens its own Transaction, writes one audit entry and reaches commit only when every step
 * before it succeeded. Granting a menu also grants its entries, and every grant deletes any
 * existing row for that operator and function before inserting. The code ADMIN, in any case or
 * padding, cannot lose all its grants nor any of the administration entries.
 */
#include "admin/grantregister.h"

#include "app/operatorcontext.h"
#include "data/audittrail.h"
#include "data/query.h"
#include "data/refusal.h"
#include "data/schema.h"

namespace {
// What the administrator needs to manage operators and grants.
const QStringList AdministrationEntries = {QStringLiteral("m_xtwh"), QStringLiteral("s_czygl"),
                                           QStringLiteral("s_sqgl")};

// Runs sql with params and builds one function per row from the columns named by ename and cname.
// This lets one helper read fcd's owner columns and the func columns of scd and yhqxb. A query
// that finds no row gives an empty list; only a failed query gives nullopt.
std::optional<QList<GrantableFunction>> readFunctions(const QSqlDatabase &db, const QString &sql,
                                                      const QVariantMap &params, const QString &ename,
                                                      const QString &cname, QString *error)
{
    Query query(db, sql);
    query.bind(params);
    if (!query.exec(error))
        return std::nullopt;
    QList<GrantableFunction> functions;
    while (query.next())
        functions.append({query.text(ename), query.text(cname)});
    return functions;
}

// The one function a catalogue lookup found.
std::optional<GrantableFunction> onlyOne(const std::optional<QList<GrantableFunction>> &found, QString *error)
{
    // A failed lookup keeps the reason its query already wrote into error.
    if (!found)
        return std::nullopt;
    // A lookup that matched no row is refused. When several rows match, the first one returned is
    // taken.
    if (found->isEmpty()) {
        fail(error, QCoreApplication::translate("GrantRegister", "没有选择权限等级，操作无效!"));
        return std::nullopt;
    }
    return found->constFirst();
}

QString captions(const QList<GrantableFunction> &functions)
{
    QStringList list;
    for (const GrantableFunction &function : functions)
        list << function.cname;
    // Builds the audit text from the captions: functions captioned "A" and "B" give "A、B", and an
    // empty list gives an empty string.
    return list.join(QStringLiteral("、"));
}
} // namespace

GrantRegister::GrantRegister(QSqlDatabase db) : m_db(std::move(db)) {}

std::optional<QStringList> GrantRegister::operatorCodes(QString *error) const
{
    // Only dm is read, so the list holds codes, ordered by iid.
    Query query(m_db, QStringLiteral("select loginuser,dm from userk order by iid"));
    if (!query.exec(error))
        return std::nullopt;
    QStringList codes;
    while (query.next())
        codes << query.text(QStringLiteral("dm"));
    return codes;
}

QString GrantRegister::operatorName(const QString &codeText) const
{
    // This is a prefix match: "ab" finds both "ab" and "abc", and the first by iid wins. Empty
    // text matches every operator. A failed query or no match gives an empty name, with no reason.
    Query query(m_db, QStringLiteral("select loginuser,dm from userk where dm like :tj order by iid"));
    query.bind(QStringLiteral("tj"), codeText + QLatin1Char('%'));
    if (!query.exec() || !query.next())
        return QString();
    return query.text(QStringLiteral("loginuser"));
}

std::optional<QList<GrantableFunction>> GrantRegister::mainFunctions(QString *error) const
{
    return readFunctions(m_db, QStringLiteral("select * from fcd order by iid"), {}, QStringLiteral("ownerename"),
                         QStringLiteral("ownercname"), error);
}

std::optional<QList<GrantableFunction>> GrantRegister::subFunctions(const QString &mainFunction, QString *error) const
{
    return readFunctions(m_db, QStringLiteral("select * from scd where ownerename=:o order by iid"),
                         {{QStringLiteral("o"), mainFunction}}, QStringLiteral("funcename"),
                         QStringLiteral("funccname"), error);
}

std::optional<QList<GrantableFunction>> GrantRegister::currentFunctions(const QString &code, QString *error) const
{
    return readFunctions(m_db, QStringLiteral("select * from yhqxb where loginuser= :tj order by iid"),
                         {{QStringLiteral("tj"), code}}, QStringLiteral("funcename"), QStringLiteral("funccname"),
                         error);
}

bool GrantRegister::isAdminCode(const QString &code)
{
    // Trimmed and upper-cased first, so " admin " counts as the administrator too.
    return code.trimmed().toUpper() == QLatin1String("ADMIN");
}

bool GrantRegister::isProtected(const QString &code, const QString &function)
{
    // Only the pairing of ADMIN with one of the three administration entries is protected. Other
    // operators may lose these entries, and ADMIN may lose any other function.
    return isAdminCode(code) && AdministrationEntries.contains(function);
}

QString GrantRegister::adminRefusal()
{
    return tr("超级用户不能修改!");
}

bool GrantRegister::operatorExists(const QString &code, QString *error) const
{
    // A blank code is refused before any query runs.
    if (code.trimmed().isEmpty())
        return fail(error, tr("请先选择要授权的用户代号！"));
    QString failure;
    const QVariant count = scalar(m_db, QStringLiteral("select count(*) from userk where dm=:dm"),
                                  {{QStringLiteral("dm"), code}}, &failure);
    // An invalid count means the query failed, and its reason is passed on unchanged.
    if (!count.isValid())
        return fail(error, failure);
    // The comparison is exact and uses the code untrimmed, unlike isAdminCode.
    return count.toInt() > 0 || fail(error, tr("用户代号“%1”不存在，不能授权！").arg(code));
}

std::optional<GrantableFunction> GrantRegister::menu(const QString &name, QString *error) const
{
    return onlyOne(readFunctions(m_db, QStringLiteral("select * from fcd where ownerename=:n"),
                                 {{QStringLiteral("n"), name}}, QStringLiteral("ownerename"),
                                 QStringLiteral("ownercname"), error),
                   error);
}

std::optional<GrantableFunction> GrantRegister::entry(const QString &name, QString *error) const
{
    return onlyOne(readFunctions(m_db, QStringLiteral("select * from scd where funcename=:n"),
                                 {{QStringLiteral("n"), name}}, QStringLiteral("funcename"),
                                 QStringLiteral("funccname"), error),
                   error);
}

bool GrantRegister::grantFunctions(const QString &code, const QList<GrantableFunction> &functions,
                                   const QString &action, QString *error)
{
    // Checked before any row is touched, so an unknown code leaves yhqxb as it was.
    if (!operatorExists(code, error))
        return false;
    for (const GrantableFunction &function : functions) {
        const QVariantMap grant{{QStringLiteral("loginuser"), code},
                                {QStringLiteral("funcename"), function.ename},
                                {QStringLiteral("funccname"), function.cname}};
        // Removed before it is added, so that no operator holds a function twice.
        if (!execute(m_db, QStringLiteral("delete from yhqxb where funcename=:fdde and loginuser= :user"),
                     {{QStringLiteral("user"), code}, {QStringLiteral("fdde"), function.ename}}, error) ||
            !execute(m_db, schema::GrantRow.insertStatement(), grant, error))
            return false;
    }
    // Writes one audit entry for the whole list, not one per function.
    return writeAudit(m_db, auditEntry(action, QString(), tr("用户代号：%1；功能：%2").arg(code, captions(functions))),
                      error);
}

bool GrantRegister::grantMain(const QString &code, const QString &mainFunction, QString *error)
{
    Transaction transaction(m_db);
    const std::optional<GrantableFunction> granted = menu(mainFunction, error);
    // The entries are read only when the menu was found; otherwise the menu's refusal stays in
    // error. The menu itself comes first in the granted list.
    const std::optional<QList<GrantableFunction>> entries = granted ? subFunctions(mainFunction, error) : std::nullopt;
    return entries && grantFunctions(code, QList<GrantableFunction>{*granted} + *entries, tr("授权"), error) &&
           transaction.commit(error);
}

bool GrantRegister::grantSub(const QString &code, const QString &mainFunction, const QString &subFunction,
                             QString *error)
{
    Transaction transaction(m_db);
    const std::optional<GrantableFunction> grantedMenu = menu(mainFunction, error);
    // The entry is looked up only after its menu is found, and both are granted together in a
    // single audit entry.
    const std::optional<GrantableFunction> grantedEntry = grantedMenu ? entry(subFunction, error) : std::nullopt;
    return grantedEntry && grantFunctions(code, {*grantedMenu, *grantedEntry}, tr("授权"), error) &&
           transaction.commit(error);
}

bool GrantRegister::grantAll(const QString &code, QString *error)
{
    Transaction transaction(m_db);
    const std::optional<QList<GrantableFunction>> menus = mainFunctions(error);
    const std::optional<QList<GrantableFunction>> entries =
        menus ? readFunctions(m_db, QStringLiteral("select * from scd order by iid"), {}, QStringLiteral("funcename"),
                              QStringLiteral("funccname"), error)
              : std::nullopt;
    // operatorExists runs before the delete, so an unknown code loses nothing. Because every
    // existing grant is deleted first, grantAll replaces the operator's grants rather than adding
    // to them.
    return entries && operatorExists(code, error) &&
           execute(m_db, QStringLiteral("delete from yhqxb where loginuser=:swqdqq"),
                   {{QStringLiteral("swqdqq"), code}}, error) &&
           grantFunctions(code, *menus + *entries, tr("全部授权"), error) && transaction.commit(error);
}

bool GrantRegister::revoke(const QString &code, const QString &function, QString *error)
{
    // Refused before a transaction is opened or any query runs.
    if (isProtected(code, function))
        return fail(error, adminRefusal());
    Transaction transaction(m_db);
    const std::optional<QList<GrantableFunction>> held =
        readFunctions(m_db, QStringLiteral("select * from yhqxb where loginuser=:user and funcename=:f"),
                      {{QStringLiteral("user"), code}, {QStringLiteral("f"), function}}, QStringLiteral("funcename"),
                      QStringLiteral("funccname"), error);
    if (!held)
        return false;
    // With nothing held there is nothing to delete: this returns success with no audit entry and
    // no commit.
    if (held->isEmpty())
        return true; // revoked elsewhere already
    return execute(m_db, QStringLiteral("delete from yhqxb where loginuser=:user and funcename=:f"),
                   {{QStringLiteral("user"), code}, {QStringLiteral("f"), function}}, error) &&
           writeAudit(m_db,
                      auditEntry(tr("撤消权限"), QString(), tr("用户代号：%1；功能：%2").arg(code, captions(*held))),
                      error) &&
           transaction.commit(error);
}

bool GrantRegister::revokeAll(const QString &code, QString *error)
{
    // Any ADMIN code is refused outright, unlike revoke, which refuses ADMIN only for the
    // administration entries.
    if (isAdminCode(code))
        return fail(error, adminRefusal());
    Transaction transaction(m_db);
    // Read before the delete so that the audit entry can name what was removed. An operator with
    // no grants still passes, and the audit then lists nothing.
    const std::optional<QList<GrantableFunction>> held = currentFunctions(code, error);
    return held &&
           execute(m_db, QStringLiteral("delete from yhqxb where loginuser=:ssw2"), {{QStringLiteral("ssw2"), code}},
                   error) &&
           writeAudit(
               m_db, auditEntry(tr("全部撤消权限"), QString(), tr("用户代号：%1；功能：%2").arg(code, captions(*held))),
               error) &&
           transaction.commit(error);
}
