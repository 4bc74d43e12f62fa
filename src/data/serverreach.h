#pragma once

#include <QSqlDatabase>
#include <QString>

// Whether the server answers on the connection, for finding out what became of a commit whose reply was lost; a
// broken connection is opened again on the way. Only outside any transaction on it. False,
// with the reason, when the server cannot be reached.
bool reachServer(QSqlDatabase db, QString *error = nullptr);
