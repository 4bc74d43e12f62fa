#pragma once

#include "data/audittrail.h"

#include <QString>

// Who is logged in. Filled by the login; read by every window that stamps an operator column.
struct OperatorContext
{
    QString OperatorCode = QStringLiteral("admin");
    QString OperatorPassword;
    QString OperatorUserId;
    QString LoginCode;
    bool LoginOk = false;
    int FailedLogins = 0;
    bool LoginByButton = false;

    // The code typed may carry blanks; the reserved actions compare it trimmed and in capitals.
    bool isAdmin() const { return OperatorCode.trimmed().toUpper() == QLatin1String("ADMIN"); }
};

OperatorContext &currentOperator();
// Back to the state before any login (tests, a fresh login window).
void resetOperator();

// An audit trail entry stamped with the time now, the logged-in operator and this workstation's host name.
AuditEntry auditEntry(const QString &action, const QString &fjbh, const QString &details);
