#pragma once

#include "data/decimal.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSize>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace board {

// What a tile shows of its room. A reserved mark counts only on a free room whose reservation row is there; a let
// room with check-out lines waiting for settlement is leaving.
enum class TileState { Free, Let, Reserved, Leaving };

// One tile of the board: the room it stands for, its caption, its picture's state and the warning mark.
struct TileRow
{
    QString fjbh;    // as stored; every action of the board works on this room
    QString caption; // number and use, each without surrounding blanks
    TileState state = TileState::Free;
    bool warning = false; // a let room whose warning date has come

    bool operator==(const TileRow &) const = default;
};

// How many of the rooms shown are in each state, and how many of them carry the warning mark.
struct StateCounts
{
    int free = 0, let = 0, reserved = 0, leaving = 0;
    int warning = 0;

    int total() const { return free + let + reserved + leaving; }
    bool operator==(const StateCounts &) const = default;
};

StateCounts countStates(const QList<TileRow> &rows);
// The status line's figures: the rooms shown in each state, those at their warning date, and all of them.
QStringList countTexts(const StateCounts &counts);
QString caption(const QString &fjbh, const QString &fjyt);
TileState tileState(const QString &fjzt, const QString &fjydzt, bool reservationHeld, bool checkOutPending);
// The state's name in the status line: 空闲, 已租, 预定, 退租中.
QString stateName(TileState state);

// The room row as the board's pop-up and actions read it.
struct BoardRoom
{
    QString fjbh, fjmc, fjlx, fjyt, fjsb, fjzt, fjydzt, czlx, fkxm;
    QVariant fjmj, rzjg, yzjg, rs, ksrq, dqrq;
    int fkiid = 0;
    bool reservationHeld = false;

    bool isFree() const { return fjzt.trimmed() == QStringLiteral("空闲"); }
    // Reserved for the rent action: a free room marked and with its reservation row.
    bool isReserved() const { return tileState(fjzt, fjydzt, reservationHeld, false) == TileState::Reserved; }
};

// A reservation as the rent action asks about it.
struct ReservationNote
{
    QString tell, bz;
};

// The pop-up of a room: title, lines and the size it is designed for.
struct PopUpText
{
    QString title;
    QStringList lines;
    QSize size;

    QString text() const { return lines.join(QStringLiteral("\r\n")); }
};

// What the board shows in place of a figure it could not read.
QString readFailure(const QString &reason);

// "房间信息(已租)" for a let or leaving room, "房间信息(空闲)" for a free one, "房间信息(预订)" for a reserved one. A
// date is shown as date-time text, and as the time now when it is missing. A settled total that could not be read
// shows no figure but the reason.
PopUpText popUpFor(const BoardRoom &room, TileState state, const std::optional<Decimal> &settledTotal,
                   const QString &failure, const QDateTime &now);

// The rooms of the board on the server database: tiles, option entries, room rows.
class RoomBoard
{
    Q_DECLARE_TR_FUNCTIONS(RoomBoard)
public:
    explicit RoomBoard(QSqlDatabase server);

    // The tiles of every room (empty use: every room) or of the rooms of one use, in the order of entry. Reads only
    // what the tiles show. Nothing with the reason on a failure.
    std::optional<QList<TileRow>> tiles(const QString &use, const QDate &today, QString *error = nullptr) const;
    // The tile of the one room of that number; an empty list when there is none.
    std::optional<QList<TileRow>> tileOf(const QString &fjbh, const QDate &today, QString *error = nullptr) const;
    // The statement that reads the tiles, rooms narrowed by `condition` (a where clause or empty); it takes :today
    // and the condition's own value. For measuring it beside the server's own time.
    static QString tilesStatement(const QString &condition);

    // The entries of the option list "房间用途" and the room numbers, in the order of entry; nothing with the reason
    // on a failure.
    std::optional<QStringList> uses(QString *error = nullptr) const;
    std::optional<QStringList> roomNumbers(QString *error = nullptr) const;

    // The room of that number; nothing when there is none (or on a failure, with the reason).
    std::optional<BoardRoom> room(const QString &fjbh, QString *error = nullptr) const;
    // What the tenant paid for the room in settled documents, discounts taken off (0 without documents); nothing
    // with the reason on a failure.
    std::optional<Decimal> settledTotal(const QString &fjbh, int fkiid, QString *error = nullptr) const;
    // The pop-up of the room as it stands now. Nothing when the room cannot be read: error holds the reason, or
    // nothing when there is no such room. error also holds the reason when the pop-up's settled total could not
    // be read; the pop-up then says so in its place.
    std::optional<PopUpText> popUp(const QString &fjbh, const QDateTime &now, QString *error = nullptr) const;
    // The guest's note of the room's reservation (empty when the row has gone meanwhile), or nothing with the
    // reason when it cannot be read.
    std::optional<ReservationNote> reservation(const QString &fjbh, QString *error = nullptr) const;

private:
    std::optional<QList<TileRow>> readTiles(const QString &condition, const QString &name, const QString &value,
                                            const QDate &today, QString *error) const;

    QSqlDatabase m_server;
};

// Whether the room has entered check-out: its pending lines carry the check-out mark. Asked of the server
// copies, as the tiles are, it covers every workstation; asked of the local database, this one. Nothing with the
// reason on a failure.
std::optional<bool> checkOutPending(const QSqlDatabase &db, const QString &fjbh, QString *error = nullptr);

// Where a room's check-out waits for settlement. Its lines are in the local database of the workstation that
// checked the room out, so only that one can settle them.
enum class CheckOutPlace { None, Here, OtherWorkstation };
// Asks the server first and this workstation only for a room in check-out; nothing with the reason on a failure.
std::optional<CheckOutPlace> checkOutPlace(const QSqlDatabase &server, const QSqlDatabase &local, const QString &fjbh,
                                           QString *error = nullptr);

} // namespace board
