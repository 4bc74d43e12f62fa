#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// One row of the audit trail zf_czrzb: who deleted or wrote off what, where and when.
struct AuditEntry
{
    QDateTime time;       // czsj
    QString operatorCode; // czy
    QString workstation;  // gzz
    QString action;       // czdz, such as "删除房间"
    QString fjbh;         // the room concerned, or empty
    QString zdlsh;        // the document concerned, or empty
    QString details;      // xq: enough to tell what was lost
};

// Writes the entry as part of the caller's transaction, which must be active: the row stands or falls with the
// change it records.
bool writeAudit(const QSqlDatabase &db, const AuditEntry &entry, QString *error = nullptr);
