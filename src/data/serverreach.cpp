#include "data/serverreach.h"

#include "data/database.h"
#include "data/query.h"

#include <QSqlError>

namespace {

bool answers(const QSqlDatabase &db, QString *error)
{
    return db.isOpen() && scalar(db, QStringLiteral("select 1"), {}, error).isValid();
}

} // namespace

bool reachServer(QSqlDatabase db, QString *error)
{
    if (Transaction::isActiveOn(db)) {
        if (error)
            *error = QStringLiteral("数据库事务进行中，不能重新连接服务器");
        return false;
    }
    if (answers(db, error))
        return true;
    // A SQLite file does not break like a network connection, and opening it again would lose the functions
    // installed on its handle.
    if (engineOf(db) != Engine::Postgres)
        return false;
    db.close();
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return answers(db, error);
}
