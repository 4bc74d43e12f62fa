#pragma once

#include <QString>

// Whether the operator confirmed a tenant in the tenant picker (TenantPickerDialog). The caller opens the shared query
// qdcfk on the tenants to choose from, sets the flag to false and shows the picker; afterwards, when the flag is
// true, it reads fkxm and iid of the current row of qdcfk. TenantPickerDialog::pickTenant() does all of it.
inline bool TenantPicked = false;

// The shared queries of the tenant windows.
namespace sharedquery {
inline const QString Tenants = QStringLiteral("qfkxx");      // the tenant list
inline const QString TenantChoice = QStringLiteral("qdcfk"); // the tenants the picker offers
} // namespace sharedquery
