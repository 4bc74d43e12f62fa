#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// This workstation's identity: a random identifier made the first time it is asked for on this machine and kept in
// the local database (zf_gzzb), so that the server copies the workstation writes are known as its own afterwards.
// Nothing, with the reason, when the local database cannot be read or written.
std::optional<QString> workstationIdentity(const QSqlDatabase &local, QString *error = nullptr);
