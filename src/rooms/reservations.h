#pragma once

#include "rooms/roomregister.h"

#include <QDate>

namespace rooms {

// The entry fields of the reservation window, as typed.
struct ReservationTexts
{
    QString fjbh, fjmc, ksrq, jsrq, yj, tell, bz;
};

// A reservation row of zf_ydb, converted for writing.
struct Reservation
{
    QString fjbh, fjmc;
    QDate ksrq, jsrq;
    Decimal yj;
    QString tell, bz;
    QDate djrq;
    QString czy;
};

inline const QString Reserved = QStringLiteral("预定");

// Reservations of zf_ydb and the reservation mark fjydzt of their rooms.
class Reservations
{
    Q_DECLARE_TR_FUNCTIONS(Reservations)
public:
    explicit Reservations(QSqlDatabase db);

    static Statement all();
    // The rooms to reserve: those whose number begins with the text, or every room.
    static Statement roomsBeginningWith(const QString &text);
    static Statement allRooms();
    static QString noRoomFoundMessage();
    static QString deleteQuestion();

    // The checks of "保存" before the deposit is read, in their order: room number, start date, end date, the
    // dates, the end not before the start, the phone; then (after an empty deposit became "0") a reservation
    // already held for the number, and a number that names no room. On success the dates are filled in.
    // A database error comes back as the refusal's message. Nothing is written.
    std::optional<Refusal> check(ReservationTexts &texts, Reservation *reservation) const;

    // Writes the reservation and marks its room "预定", in one transaction, after checking again with the room
    // row held that no other workstation reserved the room meanwhile.
    bool add(const Reservation &reservation, QString *error);
    // Deletes the reservation row, returns its room's mark to "空闲" and records the deletion in the audit trail,
    // in one transaction.
    bool remove(int iid, const QString &fjbh, QString *error);

private:
    // Why a reservation for the number cannot be saved: one is held already, or no room has that number. A
    // database error comes back as the message.
    std::optional<QString> numberRefusal(const QString &fjbh) const;

    QSqlDatabase m_db;
};

} // namespace rooms
