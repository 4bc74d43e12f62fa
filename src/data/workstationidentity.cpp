#include "data/workstationidentity.h"

#include "data/query.h"

#include <QSysInfo>
#include <QUuid>

namespace {

// A program folder copied to a second machine brings the first one's local database along: the identity belongs to
// the machine it was made on, and another machine makes its own.
QString machine()
{
    return QSysInfo::machineHostName();
}

std::optional<QString> storedIdentity(const QSqlDatabase &local, QString *error)
{
    // The first row counts, should two starts ever have made one each.
    Query query(local, QStringLiteral("select gzzid from zf_gzzb where gzzid is not null and jsjm= :jsjm "
                                      "order by iid limit 1"));
    query.bind(QStringLiteral("jsjm"), machine());
    if (!query.exec(error))
        return std::nullopt;
    return query.next() ? query.text(QStringLiteral("gzzid")) : QString();
}

} // namespace

std::optional<QString> workstationIdentity(const QSqlDatabase &local, QString *error)
{
    const std::optional<QString> stored = storedIdentity(local, error);
    if (!stored || !stored->isEmpty())
        return stored;
    if (!execute(local, QStringLiteral("insert into zf_gzzb(gzzid,jsjm) values(:gzzid,:jsjm)"),
                 {{QStringLiteral("gzzid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                  {QStringLiteral("jsjm"), machine()}},
                 error))
        return std::nullopt;
    return storedIdentity(local, error);
}
