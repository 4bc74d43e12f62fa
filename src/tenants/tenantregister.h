#pragma once

#include "data/query.h"
#include "data/refusal.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace tenants {

// The fields of the new-tenant and modify dialogs, as typed. sfrz is the modify dialog's "是否入住".
struct TenantTexts
{
    QString fkxm, mz, zjlx, zjhm, xb, fkhj, dhhm, sjhm, zy, zzdw, bzsm, sfrz;

    bool operator==(const TenantTexts &) const = default;
};

// A tenant to be written by the new-tenant dialog or an import.
struct NewTenant
{
    TenantTexts texts;
    QDate djrq;      // the day of entry
    QString picpath; // the photo read from the identity card, or empty
};

inline const QString Living = QStringLiteral("是");
inline const QString NotLiving = QStringLiteral("否");

// The tenant register zf_fkxxb: the statements of the tenant list and the picker, and every write.
//
// Texts are stored as typed, an empty one as an empty text (never null), so that every search finds them.
// Searches match the beginning of a column, without regard to letter case on either engine, and a "%" or "_"
// the operator types is a plain character.
class TenantRegister
{
    Q_DECLARE_TR_FUNCTIONS(TenantRegister)
public:
    explicit TenantRegister(QSqlDatabase db);

    // The tenant list.
    static Statement allTenants();
    // Name, mobile or telephone beginning with the text, and when livingFilter is not empty its sfrz.
    static Statement search(const QString &text, const QString &livingFilter);
    // The picker: tenants not living in a room; a search by the beginning of the name or of its initials.
    static Statement tenantsToPick();
    static Statement searchToPick(const QString &text);

    // Tenants in the register, whatever a list shows.
    std::optional<int> count(QString *error) const;

    // Writes the tenant with sfrz "否" and the initials of the name. A picpath that names no file is stored
    // empty.
    bool add(const NewTenant &tenant, QString *error);
    // Several tenants, all or none (an import).
    bool add(const QList<NewTenant> &tenants, QString *error);
    // Changes every field of the modify dialog, the initials recomputed; djrq and picpath stay.
    bool update(int iid, const TenantTexts &texts, QString *error);

    // Why the tenant may not be deleted: living in a room (sfrz "是"), or the tenant of a room that is let
    // (whatever sfrz says). Nothing when it may go.
    static QString livingRefusedMessage();
    static QString letRoomRefusedMessage(const QStringList &rooms);
    static QString deleteQuestion(const QString &name);
    // The rooms let to the tenant (fjzt "已租" with the tenant's key in fkiid).
    std::optional<QStringList> roomsLetTo(int iid, QString *error) const;
    // Deletes the tenant and records it in the audit trail, in one transaction; refused with the messages above
    // when the tenant has meanwhile moved in. A tenant deleted already is no error. The photo file stays.
    bool remove(int iid, QString *error);

    // The fixed entries of the three option lists of the entry dialogs, in the order offered.
    static const QStringList &nations();
    static const QStringList &documentKinds();
    static const QStringList &sexes();
    // The fixed entries followed by the other values stored in the column ("mz", "zjlx" or "xb"), so that a
    // value typed once (or read from a card) is offered from then on.
    std::optional<QStringList> optionList(const QString &column, const QStringList &fixed, QString *error) const;

private:
    QSqlDatabase m_db;
};

// A warning for an 18-character identity number (17 digits and a digit or X) whose check character or birth
// date is wrong; empty for any other text. It does not stop a save.
QString idNumberWarning(const QString &number);
// The warning as a question, asked before the tenant is saved, while the form still shows the number.
QString idNumberQuestion(const QString &number);

// Why a new tenant is not saved: a name that is empty or blanks only. Nothing when it may be saved.
std::optional<Refusal> newTenantRefusal(const TenantTexts &texts);

} // namespace tenants
