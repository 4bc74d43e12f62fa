/*
 * Locks one room row for the rest of the caller's transaction and reports whether it was locked,
 * missing, or the call failed.
 */
#include "data/roomlock.h"

#include "data/database.h"
#include "data/query.h"

RoomLock lockRoom(const QSqlDatabase &db, const QString &fjbh, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const bool pg = engineOf(db) == Engine::Postgres;
    *error = Transaction::refusalOn(db.connectionName());
    // A refusal recorded for this connection ends the call before any statement runs.
    if (!error->isEmpty())
        return RoomLock::Failed;
    if (!(pg ? Transaction::isActiveOn(db) : Transaction::isImmediateOn(db))) {
        *error =
            QStringLiteral("锁定房间“%1”需要一个进行中的%2事务").arg(fjbh, pg ? QString() : QStringLiteral("立即"));
        return RoomLock::Failed;
    }
    // SQLite needs no row lock here, because the immediate transaction already holds the whole
    // file.
    Query query(db, pg ? QStringLiteral("select fjbh from zf_fjb where fjbh= :fjbh for update")
                       : QStringLiteral("select fjbh from zf_fjb where fjbh= :fjbh"));
    query.bind(QStringLiteral("fjbh"), fjbh);
    if (!query.exec()) {
        // The lock timeout of the session ends the wait for a workstation that holds the room too long.
        *error = query.failure() == DatabaseFailure::LockTimeout ? heldElsewhereMessage(QStringLiteral("房间") + fjbh)
                                                                 : query.errorText();
        return RoomLock::Failed;
    }
    // An empty result means no such room, so nothing was locked.
    if (!query.next()) {
        *error = QStringLiteral("系统中没有房间编号为：%1 的房间").arg(fjbh);
        return RoomLock::NoSuchRoom;
    }
    return RoomLock::Locked;
}
