#pragma once

#include "billing/meterreadingsheet.h"
#include "data/ui/bandedreport.h"

#include <memory>

// The blank sheet for walking the building: each room with its tenant and last readings, and empty boxes for this
// month's readings, on A4 through the program's report engine.
std::unique_ptr<BandedReport> blankMeterSheet(const QList<billing::SheetRoom> &rooms,
                                              const billing::SheetPeriod &period);
