#pragma once

#include "data/ui/bandedreport.h"
#include "reports/noticebatch.h"

#include <memory>

// The printed arrears notices: a notice of its own pages for every room of the batch, A4 portrait, with the
// office's header, the room and its tenant, every unsettled line, the total in figures and in capitals, the
// pay-by date, the office's contact lines and, when the print settings hold one, the picture.
namespace noticereport {

std::unique_ptr<ReportBook> book(const reports::NoticeBatch &batch, const QDate &printed);

} // namespace noticereport
