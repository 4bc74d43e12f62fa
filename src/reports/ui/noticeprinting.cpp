/*
 * Reads the arrears notices for a list of rooms, sends them to the preview, the printer or a PDF
 * file and then records in the log that they were issued. Recording happens only after output
 * returns true, so a cancelled print, preview or file choice leaves no log entry.
 */
#include "reports/ui/noticeprinting.h"

#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/ui/filechooser.h"
#include "platform/ui/printoutput.h"
#include "reports/noticebatch.h"
#include "reports/ui/noticereport.h"

#include <QCoreApplication>
#include <QDir>

namespace noticeprinting {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("noticeprinting", text);
}

bool output(QWidget *parent, const Printable &notices, NoticeRequest::Output where)
{
    // Preview and printer return PrintOutput's result; only the PDF case falls through to the file
    // chooser.
    switch (where) {
    case NoticeRequest::Output::Preview:
        return PrintOutput::preview(notices, parent);
    case NoticeRequest::Output::Printer:
        return PrintOutput::print(notices, parent);
    case NoticeRequest::Output::Pdf:
        break;
    }
    const QString fileName =
        FileChooser::newFileName(parent, tr("保存催款单"), tr("PDF文件(*.pdf)"), QStringLiteral(".pdf"));
    // A cancelled chooser counts as not issued.
    if (fileName.isEmpty())
        return false;
    if (PrintOutput::savePdf(notices, fileName))
        return true;
    showWarning(tr("无法写入文件%1。").arg(QDir::toNativeSeparators(fileName)));
    return false;
}

} // namespace

bool issue(QWidget *parent, const QSqlDatabase &server, const QStringList &rooms, const NoticeRequest &request)
{
    const reports::ArrearsNotices notices(server);
    QString error;
    const std::optional<reports::NoticeBatch> batch = notices.read(rooms, request.payBy, &error);
    if (!batch) {
        showMessage(error);
        return false;
    }
    // No room owes anything, so nothing is printed or recorded.
    if (batch->notices.isEmpty()) {
        showMessage(reports::ArrearsNotices::nothingOwedMessage());
        return false;
    }
    if (!output(parent, *noticereport::book(*batch, Clock::current().today()), request.output))
        return false;
    if (!notices.recordIssued(*batch, &error)) {
        showMessage(tr("催款单已输出，但没有记入操作日志：") + error);
        // Still true, since the notices did go out; only the log entry failed.
        return true;
    }
    showMessage(reports::ArrearsNotices::issuedMessage(*batch));
    return true;
}

} // namespace noticeprinting
