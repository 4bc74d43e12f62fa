#pragma once

#include "data/ui/bandedreport.h"
#include "reports/dayend.h"

#include <QDateTime>
#include <memory>

// The printed day-end report, A4 portrait: the office, the operator and the day on every page, a row per
// document settled, then the sums (received also in capitals), the totals by charge item and room for signatures.
namespace dayendreport {

std::unique_ptr<BandedReport> make(const reports::DayEnd &dayEnd, const QString &office, const QDateTime &printed);

} // namespace dayendreport
