#pragma once

#include "app/roomwindows.h"
#include "board/lettingcancellation.h"
#include "board/roomboard.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

namespace board {

// The actions of the board on the selected room. A double click on a tile asks for the charges with a message of
// its own.
enum class RoomAction { Rent, Renew, CheckOut, Charges, ChargesByDoubleClick };

// What the board does for an action on a room: the messages it shows, in this order, then the room window it
// opens (none when the key is empty) with the room handed over. A reserved room is let only after the operator
// has said that its guest has come.
struct Decision
{
    QStringList messages;
    QString windowKey;
    windowcatalogue::RoomArguments arguments;
    bool asksForReservedGuest = false;

    bool operator==(const Decision &) const = default;
};

// The checks of the board's actions, from the room as it stands to what the board shows, asks or opens.
class RoomActions
{
    Q_DECLARE_TR_FUNCTIONS(RoomActions)
public:
    // Whether the action stops before it looks at a room: nothing when a room is selected; otherwise the message
    // to show, empty when the action stops without one.
    static std::optional<QString> withoutRoom(RoomAction action, bool roomSelected);

    // The action on the room read afresh. Renting, renewing and checking out a room in check-out settle it first
    // in its charges window, which only the workstation that checked it out can do; the charges ignore the place.
    static Decision decide(RoomAction action, CheckOutPlace place, const BoardRoom &room);

    // Asked before a reserved room is let: is this the guest who reserved it?
    static QString reservedGuestQuestion(const ReservationNote &note);

    // What the board hands over to a room window it opens from the board.
    static windowcatalogue::RoomArguments argumentsFor(const BoardRoom &room);

    // The message of a room that could not be read: the reason, or that there is no such room.
    static QString roomNotRead(const QString &fjbh, const QString &error);
    static QString noSuchRoom(const QString &fjbh);
    // "快速查询" with an empty room number.
    static QString emptyRoomNumber();

    // "出租取消": the refusal before the question (no room selected, an operator other than admin), or nothing.
    static std::optional<QString> cancelRefusal(bool roomSelected, bool isAdmin);
    static QString cancelQuestion(const QString &caption);
    // The message after the cancellation; empty when it was done.
    static QString cancelOutcome(LettingCancellation::Outcome outcome, const QString &fjbh, const QString &error);
};

} // namespace board
