/*
 * Draws the next document number for a room, and hands a room over to the charges window
 * registered under ChargesKey once a count of the room's rows in zf_fjsfmxlsb shows there is
 * something to settle. Both functions use the running application's connections and operator.
 */
#include "billing/ui/leasedocument.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "data/documentnumber.h"
#include "data/query.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QCoreApplication>

namespace leasedocument {

QString drawNumber(const QString &fjbh)
{
    // The error text is never shown; a failed draw only leaves the number empty.
    QString error;
    const std::optional<QString> number = NextDocumentNumber(
        databaseConnections()->adoacccon(), fjbh, Clock::current().today(), currentOperator().OperatorUserId, &error);
    return number.value_or(QString());
}

void handOverToCharges(QWidget *window, const windowcatalogue::RoomArguments &room)
{
    const int pending = scalar(databaseConnections()->bdado(),
                               QStringLiteral("select count(*) as expr1001 from zf_fjsfmxlsb where fjbh= :fjbh "),
                               {{QStringLiteral("fjbh"), room.fjbh}})
                            .toInt();
    // With no rows for the room, only the message shows and no window opens.
    if (pending == 0) {
        showMessage(QCoreApplication::translate("LeaseDocument", "没有收费记录要结算！"));
        return;
    }
    // When nothing is registered under ChargesKey, the call does nothing and shows no message.
    if (const windowcatalogue::RoomWindow charges = windowcatalogue::roomWindow(windowcatalogue::ChargesKey))
        charges(window, {room.fjbh, room.fjmc, room.fjlx, room.fkiid});
}

} // namespace leasedocument
