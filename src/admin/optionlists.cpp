/*
 * Reads and edits the option entries of zf_fjfzszb: titles lists the distinct titles, list and
 * openList feed a model, add inserts one entry after a duplicate test, and remove deletes one
 * entry by iid.
 */
#include "admin/optionlists.h"

#include "data/query.h"
#include "data/schema.h"

OptionLists::OptionLists(const QSqlDatabase &db) : m_db(db) {}

QStringList OptionLists::titles(QString *error) const
{
    QStringList list;
    // distinct gives each title once, in no set order.
    Query query(m_db, QStringLiteral("select distinct fzbz from zf_fjfzszb "));
    if (!query.exec(error))
        return list;
    while (query.next())
        list << query.text(QStringLiteral("fzbz"));
    return list;
}

Statement OptionLists::list()
{
    // iid keeps the entries of one title in the order they were added, on either engine.
    return {QStringLiteral(" select * from zf_fjfzszb order by fzbz, iid "), {}};
}

bool OptionLists::openList(QSqlQueryModel *model, QString *error) const
{
    return openStatement(model, m_db, list(), error);
}

OptionLists::Added OptionLists::add(const QString &title, const QString &content, QString *error) const
{
    // The count and the insert share one transaction, so the duplicate test holds for the insert.
    Transaction transaction(m_db);
    QString failure;
    // The test is on fznr alone, so a text already listed under another title also gives
    // AlreadyListed.
    const QVariant count =
        scalar(m_db, QStringLiteral("select count(*) as expr1001 from zf_fjfzszb where fznr= :fznr "),
               {{QStringLiteral("fznr"), content}}, &failure);
    if (!count.isValid()) {
        if (error)
            *error = failure;
        return Added::Failed;
    }
    if (count.toInt() != 0)
        return Added::AlreadyListed;
    if (!execute(m_db, schema::OptionEntryRow.insertStatement(),
                 {{QStringLiteral("fzbz"), title}, {QStringLiteral("fznr"), content}}, &failure) ||
        !transaction.commit(&failure)) {
        if (error)
            *error = failure;
        return Added::Failed;
    }
    return Added::Added;
}

bool OptionLists::remove(const QVariant &iid, QString *error) const
{
    return execute(m_db, QStringLiteral("delete from zf_fjfzszb where iid= :iid  "), {{QStringLiteral("iid"), iid}},
                   error);
}
