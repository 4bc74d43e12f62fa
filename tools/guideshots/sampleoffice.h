#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// A small letting office for the guide's pictures: rooms by the month and by the day, tenants, leases (one near
// its end, one past it), settled documents, unsettled water, electricity and property fees, a reservation, cash
// book entries, a second operator and the receipt header. Written through the program's own services, as the
// windows would write it, so the pictures show what the program really keeps.
namespace sampleoffice {

// The day the pictures are taken on; every date of the sample is set around it.
QDate today();

// Fills the server database (and this workstation's local one with the pending lines); false with the reason.
bool seed(const QSqlDatabase &server, const QSqlDatabase &local, QString *error);

} // namespace sampleoffice
