#include "data/serverreach.h"

#include "data/query.h"

bool reachServer(QSqlDatabase db, QString *error)
{
    if (Transaction::isActiveOn(db)) {
        if (error)
            *error = QStringLiteral("数据库事务进行中，不能重新连接服务器");
        return false;
    }
    // Outside a transaction a statement reopens a broken connection and repeats a read once by itself.
    return scalar(db, QStringLiteral("select 1"), {}, error).isValid();
}
