#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace billing {

// The value of every field a contract names, by field name.
using ContractValues = QHash<QString, QString>;

// The fields a contract template can name, in the order the template editor offers them.
const QStringList &contractFields();
// How a template names a field: 【房客姓名】. Brackets of the Chinese text rather than signs of HTML or of a word
// processor, so that a placeholder stays one run of plain text through the rich-text editor and the .odt.
QString contractPlaceholder(const QString &field);

// The template's HTML with every placeholder of a known field replaced by its value, escaped for HTML; a field
// without a value prints nothing. A bracketed text that names no field is the office's own wording and stays.
QString fillContract(const QString &templateHtml, const ContractValues &values);

// The length of a lease as a contract states it: "3个月" when it runs whole months (as a lease by month ends),
// otherwise its days, "45天". Empty for dates that make no period.
QString leaseTermText(const QDate &start, const QDate &end);

// Fills a contract's fields from a lease of the rental history, the room, the tenant, the print settings and the
// lease's rent and deposit lines on the server.
class LeaseContracts
{
    Q_DECLARE_TR_FUNCTIONS(LeaseContracts)
public:
    explicit LeaseContracts(QSqlDatabase server);

    // The lease of the history row zf_fjczbakb.iid; nothing, with the reason, when the row is gone or a read
    // fails.
    std::optional<ContractValues> forHistoryRow(int iid, QString *error = nullptr) const;
    // The lease just written for the room and tenant: the room's newest history row of that tenant.
    std::optional<ContractValues> forLatestLease(const QString &fjbh, int fkiid, QString *error = nullptr) const;

private:
    bool addOffice(ContractValues &values, QString *error) const;
    bool addRoom(ContractValues &values, const QString &fjbh, QString *error) const;
    bool addTenant(ContractValues &values, int fkiid, QString *error) const;
    bool addRent(ContractValues &values, const QString &fjbh, const QString &zdlsh, const QDate &start,
                 const QDate &end, QString *error) const;
    bool addDeposit(ContractValues &values, const QString &fjbh, int fkiid, const QDate &end, QString *error) const;

    QSqlDatabase m_db;
};

} // namespace billing
