#pragma once

#include "data/ui/bandedreport.h"

#include <memory>

class QSqlQueryModel;

// The printed reports of the rental queries over the window's result: a title and column heads on every page,
// a row per room or lease with a rule under it, the number of rows in the summary, "第n页/共m页" at the foot of
// every page.
namespace rentalreports {

std::unique_ptr<BandedReport> situation(QSqlQueryModel *model);
std::unique_ptr<BandedReport> history(QSqlQueryModel *model);

} // namespace rentalreports
