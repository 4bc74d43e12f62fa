#pragma once

#include <QSqlDatabase>
#include <QString>

// Holds a room row of zf_fjb until the caller's transaction ends, so that two workstations acting on one room
// (drawing its next document number, reserving it, deleting it) take turns: "select … for update" on
// PostgreSQL; on SQLite the transaction must have begun immediate (Transaction::Mode::Immediate), which holds
// the whole file already. Fails outside such a transaction, and with a message naming the room when another
// workstation holds it past the session's lock timeout.
enum class RoomLock { Locked, NoSuchRoom, Failed };
RoomLock lockRoom(const QSqlDatabase &db, const QString &fjbh, QString *error = nullptr);
