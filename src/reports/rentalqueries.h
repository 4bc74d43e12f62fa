#pragma once

#include "data/query.h"

#include <QCoreApplication>

namespace reports {

// The rooms in one state, and the leases of the rental history.
class RentalQueries
{
    Q_DECLARE_TR_FUNCTIONS(RentalQueries)
public:
    static inline const QString Free = QStringLiteral("空闲");
    static inline const QString Let = QStringLiteral("已租");
    static inline const QString Reserved = QStringLiteral("预定");

    // "空闲" and "已租" are room states; anything else typed lists the reserved rooms.
    static bool isRoomState(const QString &state) { return state == Free || state == Let; }

    // Rooms whose number or name begins with the text, in the state chosen, in the order they were created.
    static Statement situation(const QString &roomText, const QString &state);
    // Leases of the rooms whose number begins with the text, of one tenant when a name is given, by room and
    // start.
    static Statement history(const QString &roomText, const QString &tenant);

    static QString stateMissingMessage() { return tr("房间状态不能为空！"); }
    static QString noRoomsMessage() { return tr("没有查询到您需要的数据！"); }
    static QString noLeasesMessage() { return tr("没有您需要查询的数据！"); }
};

} // namespace reports
