#pragma once

#include "data/database.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The settlement number zdlsh: "SF" + yymmdd + the operator's 3-character user id + a 5-digit sequence
// per room, counted over the settled documents (zf_fjsfhzb) of that prefix and room.
// Returns nothing (with the reason in error) when the query fails, when the last number's sequence is not five
// digits, when the room's sequence is used up (99999 documents of one operator on one day: no number rather
// than a 17-character one) or when the user id is not 3 characters long.
std::optional<QString> NextDocumentNumber(const QSqlDatabase &db, const QString &fjbh, const QDate &today,
                                          const QString &operatorUserId, QString *error = nullptr);

// The number for a document about to be settled: drawn inside the caller's transaction (begun with
// Transaction::Mode::Immediate) after the room row is locked, so that no other workstation draws the same
// number for the room before this transaction ends; the unique index on zf_fjsfhzb (fjbh, zdlsh) refuses any
// that still would. Nothing, with the reason, outside such a transaction, for a room that is not in zf_fjb, and
// where NextDocumentNumber gives nothing.
std::optional<QString> drawDocumentNumber(const QSqlDatabase &db, const QString &fjbh, const QDate &today,
                                          const QString &operatorUserId, QString *error = nullptr);

// The statement that reads the room's last number of a prefix, with :fjbh, :low and :high: a range on the number,
// in byte order on both engines, that the unique index on (fjbh, zdlsh) serves.
QString lastDocumentNumberStatement(Engine engine);
