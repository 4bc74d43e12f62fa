/*
 * Renews a lease by running the rent-out save path with a different server recheck.
 */
#include "billing/renewal.h"

#include "billing/leasefacts.h"

namespace billing {

bool RenewalSave::save(const Renewal &renewal, const QString &operatorCode, const QString &operatorUserId,
                       QString *error) const
{
    const LeaseFacts facts(m_server, renewal.lease.fjbh);
    return saveLease(
        renewal.lease, operatorCode, operatorUserId,
        [&facts, &renewal](QString *workError) {
            // Inside the rent line's server transaction, before any row is written, the room must
            // still be let until the end date the window saw; false here stops every write.
            return facts.requireStillLet(renewal.currentEnd, 0, tr("续租"), workError);
        },
        error);
}

QString RenewalSave::roomChangedMessage(const QString &fjbh)
{
    return LeaseFacts::roomChangedMessage(fjbh, tr("续租"));
}

} // namespace billing
