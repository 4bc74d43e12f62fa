#pragma once

#include "reports/ui/noticedialog.h"

#include <QSqlDatabase>
#include <QStringList>

class QWidget;

namespace noticeprinting {

// Reads the notices of the rooms (every room that owes when none is named), puts them where the request says and,
// once they were printed (from the printer or the preview's print button) or saved as a PDF, records in the audit
// trail that they were issued. True when they went out.
bool issue(QWidget *parent, const QSqlDatabase &server, const QStringList &rooms, const NoticeRequest &request);

} // namespace noticeprinting
