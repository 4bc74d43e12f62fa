/*
 * Turns a board action and the room as it was just read into what the board shows, asks or opens,
 * and builds the board's lookup and cancellation messages. Every function is static and reads no
 * database; callers pass in the room, its check-out place and the outcomes. `decide` first handles
 * a lease action on a room in check-out. It refuses if another workstation holds the room, and
 * otherwise hands over to the charges decision. Only after that does each action check the room's
 * own status.
 */
#include "board/roomactions.h"

namespace board {
namespace {

Decision say(const QString &message)
{
    return Decision{{message}, QString(), {}, false};
}

Decision open(const QString &key, const BoardRoom &room)
{
    return Decision{{}, key, RoomActions::argumentsFor(room), false};
}

} // namespace

std::optional<QString> RoomActions::withoutRoom(RoomAction action, bool roomSelected)
{
    // With no room selected, the charges actions stop with an empty message, so the board stops
    // without showing anything.
    if (roomSelected)
        return std::nullopt;
    switch (action) {
    case RoomAction::Rent:
    case RoomAction::Renew:
    case RoomAction::CheckOut:
        return tr("请您先选择一个房间！");
    case RoomAction::Charges:
    case RoomAction::ChargesByDoubleClick:
        break;
    }
    return QString();
}

Decision RoomActions::decide(RoomAction action, CheckOutPlace place, const BoardRoom &room)
{
    const bool leaseAction =
        action == RoomAction::Rent || action == RoomAction::Renew || action == RoomAction::CheckOut;
    if (leaseAction && place == CheckOutPlace::OtherWorkstation)
        return say(tr("此房间已在其他工作站办理退租，需在那台工作站进行退租结算处理！"));
    // The nested call cannot come back here, because Charges is not a lease action. For example,
    // Renew on a let room in check-out here opens the charges window, after the extra message that
    // is put first.
    if (leaseAction && place == CheckOutPlace::Here) {
        Decision charges = decide(RoomAction::Charges, place, room);
        if (action != RoomAction::CheckOut)
            charges.messages.prepend(tr("此房间已进入退租状态，需先进行退租结算处理"));
        return charges;
    }
    switch (action) {
    case RoomAction::Rent:
        if (!room.isFree())
            return say(tr("此房间已租,请进行续租操作！"));
        // Opens the rent window too, but `asksForReservedGuest` makes the board first ask
        // `reservedGuestQuestion` and wait for the operator to confirm.
        if (room.isReserved())
            return Decision{{}, windowcatalogue::RentOutKey, argumentsFor(room), true};
        return open(windowcatalogue::RentOutKey, room);
    case RoomAction::Renew:
        return room.isFree() ? say(tr("此房间还没有出租，不能续租！")) : open(windowcatalogue::RenewalKey, room);
    case RoomAction::CheckOut:
        // Compares with the exact let status rather than using `isFree`, so any status other than
        // free and let is refused as well.
        return room.fjzt.trimmed() != QStringLiteral("已租") ? say(tr("此房间不是已租状态，不能退租！"))
                                                             : open(windowcatalogue::CheckOutKey, room);
    case RoomAction::Charges:
        return room.isFree() ? say(tr("此房间还没有出租，不能收费！")) : open(windowcatalogue::ChargesKey, room);
    case RoomAction::ChargesByDoubleClick:
        return room.isFree() ? say(tr("此房间还没有出租，不能收费,请先进行出租操作！"))
                             : open(windowcatalogue::ChargesKey, room);
    }
    // Reached only for a value outside the enum; the empty `Decision` shows nothing and opens
    // nothing.
    return {};
}

QString RoomActions::reservedGuestQuestion(const ReservationNote &note)
{
    return tr("此房间被预订了，请您确定是否是预订的客人来租房,预定客人信息电话：") + note.tell + QStringLiteral("  ") +
           note.bz;
}

windowcatalogue::RoomArguments RoomActions::argumentsFor(const BoardRoom &room)
{
    return windowcatalogue::RoomArguments{room.fjbh, room.fjmc, room.fjlx, room.fkiid, true};
}

QString RoomActions::roomNotRead(const QString &fjbh, const QString &error)
{
    // `RoomBoard::room` reports a missing row with an empty reason, so an empty error here means
    // there is no such room, not that the read failed.
    return error.isEmpty() ? noSuchRoom(fjbh) : error;
}

QString RoomActions::noSuchRoom(const QString &fjbh)
{
    return tr("没有找到房间号为：%1 的房间！").arg(fjbh);
}

QString RoomActions::emptyRoomNumber()
{
    return tr("房间号不能为空！");
}

std::optional<QString> RoomActions::cancelRefusal(bool roomSelected, bool isAdmin)
{
    if (!roomSelected)
        return tr("请您先选择一个房间编号！");
    if (!isAdmin)
        return tr("您不是admin用户不能使用本功能！");
    return std::nullopt;
}

QString RoomActions::cancelQuestion(const QString &caption)
{
    return tr("您确定要取消房间号为：") + caption + tr("的出租吗");
}

QString RoomActions::cancelOutcome(LettingCancellation::Outcome outcome, const QString &fjbh, const QString &error)
{
    // Cancelled falls through to the empty string at the end, which tells the board there is
    // nothing to show.
    switch (outcome) {
    case LettingCancellation::Outcome::Cancelled:
        break;
    case LettingCancellation::Outcome::RoomFree:
        return tr("此房间号是空闲状态，不用取消！");
    case LettingCancellation::Outcome::NoSuchRoom:
        return noSuchRoom(fjbh);
    case LettingCancellation::Outcome::Failed:
        return tr("出租取消没有完成，数据没有改动：") + error;
    }
    return QString();
}

} // namespace board
