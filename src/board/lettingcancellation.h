#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace board {

// "出租取消": takes a letting back as if it had never been made. In one server transaction, with the room row held
// and an audit row: the room's pending lines on both databases, the tenant's settled documents of the room with all
// their lines, the tenant's history rows of the room; the tenant no longer lodging (found by the room's tenant key);
// the room free with an empty tenant name and its warning date 900 days ahead.
class LettingCancellation
{
    Q_DECLARE_TR_FUNCTIONS(LettingCancellation)
public:
    enum class Outcome { Cancelled, RoomFree, NoSuchRoom, Failed };

    LettingCancellation(QSqlDatabase server, QSqlDatabase local);

    // The outcome; on Failed nothing has changed on either database and error holds the reason.
    Outcome cancel(const QString &fjbh, const QDate &today, QString *error = nullptr) const;

private:
    QSqlDatabase m_server;
    QSqlDatabase m_local;
};

} // namespace board
