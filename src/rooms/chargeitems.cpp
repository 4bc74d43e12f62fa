/*
 * Reads and writes the charge items of zf_sfxmb through the query helpers on the database it was
 * given. save looks up an item by name inside a transaction and either updates the price or
 * inserts a row whose sflx repeats the name. remove refuses the four built-in names before
 * deleting by name.
 */
#include "rooms/chargeitems.h"

#include "data/query.h"
#include "data/schema.h"

namespace {
const QString ListSql = QStringLiteral("select * from zf_sfxmb order by iid ");
} // namespace

ChargeItems::ChargeItems(const QSqlDatabase &db) : m_db(db) {}

const QStringList &ChargeItems::builtInNames()
{
    static const QStringList names = {QStringLiteral("物业管理费"), QStringLiteral("电费"), QStringLiteral("水费"),
                                      QStringLiteral("房租租金")};
    return names;
}

bool ChargeItems::isBuiltIn(const QString &name)
{
    return builtInNames().contains(name);
}

QString ChargeItems::builtInMessage()
{
    return QStringLiteral("系统默认收费项目，不能删除！");
}

std::optional<Refusal> ChargeItems::checkRequired(const QString &name, const QString &priceText)
{
    // The name is checked before the price, so the first refusal points at sfmc when both are
    // empty.
    if (name.isEmpty())
        return Refusal{QStringLiteral("sfmc"), QStringLiteral("收费项目名称不能为空！")};
    if (priceText.isEmpty())
        return Refusal{QStringLiteral("dj"), QStringLiteral("单价不能为空！")};
    return std::nullopt;
}

Statement ChargeItems::list()
{
    return {ListSql, {}};
}

bool ChargeItems::openList(QSqlQueryModel *model, QString *error) const
{
    return openStatement(model, m_db, list(), error);
}

ChargeItems::Saved ChargeItems::save(const QString &name, const Decimal &price, QString *error) const
{
    // The count and the write share one transaction, so the choice between update and insert is
    // committed together with the write it led to.
    Transaction transaction(m_db);
    QString failure;
    const QVariant count = scalar(m_db, QStringLiteral("select count(*) as expr1001 from zf_sfxmb where sfmc= :sfmc "),
                                  {{QStringLiteral("sfmc"), name}}, &failure);
    if (!count.isValid()) {
        if (error)
            *error = failure;
        return Saved::Failed;
    }
    // Any non-zero count means update; with two rows of the same name, for example, both get the
    // new price.
    const bool exists = count.toInt() != 0;
    const bool ok = exists
                        ? execute(m_db, QStringLiteral("update zf_sfxmb set dj= :dj  where sfmc= :sfmc "),
                                  {{QStringLiteral("dj"), price.toVariant()}, {QStringLiteral("sfmc"), name}}, &failure)
                        : execute(m_db, schema::ChargeItemRow.insertStatement(),
                                  {{QStringLiteral("sfmc"), name},
                                   {QStringLiteral("sflx"), name},
                                   {QStringLiteral("dj"), price.toVariant()}},
                                  &failure);
    if (!ok || !transaction.commit(&failure)) {
        if (error)
            *error = failure;
        return Saved::Failed;
    }
    // The result tells the caller whether a row was added or an existing price changed.
    return exists ? Saved::PriceChanged : Saved::Added;
}

ChargeItems::Removed ChargeItems::remove(const QString &name, QString *error) const
{
    // Built-in names are refused before any database access, and the refusal text goes into error.
    if (isBuiltIn(name)) {
        if (error)
            *error = builtInMessage();
        return Removed::BuiltIn;
    }
    if (!execute(m_db, QStringLiteral("delete from zf_sfxmb where sfmc= :sfmc "), {{QStringLiteral("sfmc"), name}},
                 error))
        return Removed::Failed;
    return Removed::Removed;
}
