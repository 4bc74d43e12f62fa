/*
 * Keeps one operator record for the whole process, resets it by assigning a fresh default, and
 * builds audit entries stamped with the time now, that operator's code and this host's name.
 */
#include "app/operatorcontext.h"

#include "platform/clock.h"

#include <QSysInfo>

OperatorContext &currentOperator()
{
    static OperatorContext context;
    return context;
}

void resetOperator()
{
    // Assigning a default-constructed context puts OperatorCode back to its initial value and
    // clears the login flags and counter.
    currentOperator() = OperatorContext();
}

AuditEntry auditEntry(const QString &action, const QString &fjbh, const QString &details)
{
    AuditEntry entry;
    entry.time = Clock::current().now();
    entry.operatorCode = currentOperator().OperatorCode;
    entry.workstation = QSysInfo::machineHostName();
    entry.action = action;
    entry.fjbh = fjbh;
    entry.details = details;
    return entry;
}
