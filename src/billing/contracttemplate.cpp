#include "billing/contracttemplate.h"

#include "data/query.h"
#include "data/refusal.h"
#include "platform/clock.h"

#include <QFile>

// The default template is a resource of the core library, which a static library must register itself.
static void registerContractResource()
{
    Q_INIT_RESOURCE(contract);
}

namespace billing {

ContractTemplate::ContractTemplate(QSqlDatabase server) : m_db(server) {}

QString ContractTemplate::defaultHtml()
{
    registerContractResource();
    QFile file(QStringLiteral(":/contract/default.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

std::optional<QString> ContractTemplate::load(QString *error) const
{
    Query query(m_db, QStringLiteral("select htnr from zf_htmb order by iid desc"));
    if (!query.exec(error))
        return std::nullopt;
    if (query.next() && !query.text(QStringLiteral("htnr")).trimmed().isEmpty())
        return query.text(QStringLiteral("htnr"));
    return defaultHtml();
}

bool ContractTemplate::save(const QString &html, const QString &operatorCode, QString *error) const
{
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return fail(error, transaction.errorText());
    // One row: a second workstation saving at the same time leaves its own, the newest, which load() reads.
    return execute(m_db, QStringLiteral("delete from zf_htmb"), {}, error) &&
           execute(m_db, QStringLiteral("insert into zf_htmb(htnr,czy,xgsj) values(:htnr,:czy,:xgsj)"),
                   {{QStringLiteral("htnr"), html},
                    {QStringLiteral("czy"), operatorCode},
                    {QStringLiteral("xgsj"), Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}},
                   error) &&
           transaction.commit(error);
}

} // namespace billing
