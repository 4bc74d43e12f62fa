/*
 * Stores and reads the contract attachments in zf_htfj, each row tied to a rental history row by
 * bakiid and ordered by xh. refusalOf checks every path before anything is written. attach then,
 * in one immediate transaction, confirms the lease row still exists, numbers the new pages after
 * the highest xh, and inserts each file through insert, which reads the file only then. remove
 * deletes a row and writes its audit entry in the same transaction, and move swaps two pages and
 * renumbers them. list reads only the metadata, and content fetches the bytes of one row.
 */
#include "reports/leaseattachments.h"

#include "app/operatorcontext.h"
#include "data/audittrail.h"
#include "data/query.h"
#include "data/refusal.h"

#include <QFile>
#include <QFileInfo>

namespace reports {
namespace {

// The same format writes tjsj in insert, parses it back in timeOf and prints it in describe.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// PostgreSQL hands a timestamp, SQLite the text it keeps.
QDateTime timeOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    // Text that does not match the format yields an invalid QDateTime.
    return QDateTime::fromString(value.toString(), TimeFormat);
}

QString describe(const Attachment &attachment)
{
    // The first arg call fills %1 to %3 with strings, the next fills %4 with the page number, and
    // the last fills %5 and %6.
    return LeaseAttachments::tr("文件：%1；类型：%2；大小：%3；第%4页；添加人：%5；添加时间：%6")
        .arg(attachment.fileName, attachment.kind, LeaseAttachments::sizeText(attachment.size))
        .arg(attachment.xh)
        .arg(attachment.operatorCode, attachment.added.toString(TimeFormat));
}

} // namespace

bool Attachment::isPicture() const
{
    return kind == LeaseAttachments::Picture;
}

QString LeaseAttachments::kindOf(const QString &fileName)
{
    static const QStringList pictures = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                         QStringLiteral("bmp")};
    // Only the last suffix counts, lower-cased. So "SCAN.JPG" is a picture, "a.tar.pdf" is a PDF,
    // and "note.txt" gives an empty kind, which refusalOf refuses.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (pictures.contains(suffix))
        return Picture;
    return suffix == QLatin1String("pdf") ? Pdf : QString();
}

QString LeaseAttachments::fileFilter()
{
    return tr("合同扫描件(*.jpg *.jpeg *.png *.bmp *.pdf);;图片(*.jpg *.jpeg *.png *.bmp);;PDF文件(*.pdf)");
}

QString LeaseAttachments::sizeText(qint64 bytes)
{
    // Sizes of 1 MB or more get one decimal, with a trailing ".0" dropped: 3 MB exactly shows "3
    // MB", 1.5 MB shows "1.5 MB".
    if (bytes >= 1024 * 1024) {
        QString megabytes = QString::number(double(bytes) / (1024 * 1024), 'f', 1);
        if (megabytes.endsWith(QLatin1String(".0")))
            megabytes.chop(2);
        return megabytes + QStringLiteral(" MB");
    }
    // Kilobytes round up, so 1536 bytes shows "2 KB" and any non-empty file shows at least "1 KB".
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

std::optional<QList<Attachment>> LeaseAttachments::list(int leaseIid, QString *error) const
{
    // The iid tie-break gives rows with equal xh a fixed order, which move relies on when it
    // renumbers.
    Query rows(m_db, QStringLiteral("select iid, xh, wjm, wjlx, wjdx, czy, tjsj from zf_htfj where bakiid=:bakiid "
                                    "order by xh, iid"));
    rows.bind(QStringLiteral("bakiid"), leaseIid);
    if (!rows.exec(error))
        return std::nullopt;
    QList<Attachment> attachments;
    while (rows.next()) {
        attachments.append({rows.number(QStringLiteral("iid")), rows.number(QStringLiteral("xh")),
                            rows.text(QStringLiteral("wjm")), rows.text(QStringLiteral("wjlx")),
                            rows.value(QStringLiteral("wjdx")).toLongLong(), rows.text(QStringLiteral("czy")),
                            timeOf(rows.value(QStringLiteral("tjsj")))});
    }
    return attachments;
}

std::optional<QByteArray> LeaseAttachments::content(int iid, QString *error) const
{
    Query row(m_db, QStringLiteral("select nr from zf_htfj where iid=:iid"));
    row.bind(QStringLiteral("iid"), iid);
    if (!row.exec(error))
        return std::nullopt;
    // A row deleted from elsewhere after listing is told apart from a failed statement.
    if (!row.next()) {
        fail(error, tr("该附件已被删除，请刷新后再试。"));
        return std::nullopt;
    }
    return row.value(QStringLiteral("nr")).toByteArray();
}

QString LeaseAttachments::refusalOf(const QStringList &paths)
{
    // The checks run in order: type, then existence and readability, then emptiness, then size.
    // The first refused file ends the loop, so later files are not checked. An empty list counts
    // as fit.
    for (const QString &path : paths) {
        const QFileInfo file(path);
        if (kindOf(path).isEmpty())
            return tr("文件“%1”不是图片(jpg、png、bmp)或PDF文件，不能作为合同附件！").arg(file.fileName());
        if (!file.isFile() || !file.isReadable())
            return tr("文件“%1”不存在或无法读取！").arg(path);
        if (file.size() == 0)
            return tr("文件“%1”是空文件，不能作为合同附件！").arg(file.fileName());
        if (file.size() > MaxFileBytes)
            return tr("文件“%1”的大小是%2，超过了每个附件%3的限制，未保存。请降低扫描分辨率或分页扫描后再添加。")
                .arg(file.fileName(), sizeText(file.size()), sizeText(MaxFileBytes));
    }
    return QString();
}

bool LeaseAttachments::attach(const LeaseOfHistory &lease, const QStringList &paths, const QString &operatorCode,
                              const QDateTime &now, QString *error)
{
    const QString refusal = refusalOf(paths);
    if (!refusal.isEmpty())
        return fail(error, refusal);
    // Every early return below leaves the transaction uncommitted. Only the final commit makes the
    // batch stand.
    Transaction transaction(m_db, Transaction::Mode::Immediate);
    // The lease may have gone since the history was listed (a cancelled letting): its pages would be lost.
    Query leaseRow(m_db, QStringLiteral("select count(*) as n from zf_fjczbakb where iid=:iid"));
    leaseRow.bind(QStringLiteral("iid"), lease.iid);
    if (!leaseRow.exec(error) || !leaseRow.next())
        return false;
    if (leaseRow.number(QStringLiteral("n")) == 0)
        return fail(error, tr("该出租记录已不存在，不能添加附件！"));
    Query last(m_db, QStringLiteral("select max(xh) as xh from zf_htfj where bakiid=:bakiid"));
    last.bind(QStringLiteral("bakiid"), lease.iid);
    if (!last.exec(error) || !last.next())
        return false;
    // Numbering continues after the highest page: with pages 1 to 3, two new files get 4 and 5.
    int xh = last.number(QStringLiteral("xh"));
    for (const QString &path : paths) {
        if (!insert(lease, path, ++xh, operatorCode, now, error))
            return false;
    }
    return transaction.commit(error);
}

// One file is read only when it is stored, so that a batch never holds more than one file in memory.
bool LeaseAttachments::insert(const LeaseOfHistory &lease, const QString &path, int xh, const QString &operatorCode,
                              const QDateTime &now, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, tr("文件“%1”无法读取！").arg(path));
    // Reading one byte past the limit reveals a file that grew after refusalOf checked it. An
    // empty or oversized read refuses this file and with it the whole batch.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.isEmpty() || bytes.size() > MaxFileBytes || file.error() != QFileDevice::NoError)
        return fail(error, tr("文件“%1”在读取时发生变化或无法读取，未保存。").arg(path));
    return execute(m_db,
                   QStringLiteral("insert into zf_htfj(bakiid,fjbh,xh,wjm,wjlx,wjdx,nr,czy,tjsj) "
                                  "values(:bakiid,:fjbh,:xh,:wjm,:wjlx,:wjdx,:nr,:czy,:tjsj)"),
                   {{QStringLiteral("bakiid"), lease.iid},
                    {QStringLiteral("fjbh"), notNull(lease.fjbh)},
                    {QStringLiteral("xh"), xh},
                    {QStringLiteral("wjm"), QFileInfo(path).fileName()},
                    {QStringLiteral("wjlx"), kindOf(path)},
                    {QStringLiteral("wjdx"), qlonglong(bytes.size())},
                    {QStringLiteral("nr"), bytes},
                    {QStringLiteral("czy"), notNull(operatorCode)},
                    {QStringLiteral("tjsj"), now.toString(TimeFormat)}},
                   error);
}

bool LeaseAttachments::remove(const Attachment &attachment, const LeaseOfHistory &lease, QString *error)
{
    Transaction transaction(m_db, Transaction::Mode::Immediate);
    Query removed(m_db, QStringLiteral("delete from zf_htfj where iid=:iid"));
    removed.bind(QStringLiteral("iid"), attachment.iid);
    if (!removed.exec(error))
        return false;
    // No row deleted means the attachment was already gone. The audit entry is then not written.
    if (removed.raw().numRowsAffected() == 0)
        return fail(error, tr("该附件已被删除，请刷新后再试。"));
    const QString details = tr("房客：%1；出租记录：%2；%3").arg(lease.fkxm).arg(lease.iid).arg(describe(attachment));
    // The audit row is written inside the transaction, so the deletion and its record commit
    // together or not at all.
    return writeAudit(m_db, auditEntry(tr("删除合同附件"), lease.fjbh, details), error) && transaction.commit(error);
}

bool LeaseAttachments::move(int leaseIid, int iid, int step, QString *error)
{
    Transaction transaction(m_db, Transaction::Mode::Immediate);
    // The pages are listed inside the transaction, so the order that is rewritten is the one just
    // read.
    const std::optional<QList<Attachment>> pages = list(leaseIid, error);
    if (!pages)
        return false;
    qsizetype at = -1;
    for (qsizetype i = 0; i < pages->size(); ++i) {
        if (pages->at(i).iid == iid)
            at = i;
    }
    const qsizetype other = at + step;
    // An unknown iid, or a step past either end, returns success without writing anything.
    if (at < 0 || other < 0 || other >= pages->size())
        return true;
    // The pages are renumbered from 1 in their new order, so that equal numbers left by older rows sort apart too.
    QList<Attachment> ordered = *pages;
    ordered.swapItemsAt(at, other);
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        // Only rows whose number changes are updated. For example, pages a, b, c numbered 1, 1, 2:
        // moving c by -1 gives a, c, b, so a keeps 1, c becomes 2 and b becomes 3.
        if (ordered.at(i).xh != i + 1 &&
            !execute(m_db, QStringLiteral("update zf_htfj set xh=:xh where iid=:iid"),
                     {{QStringLiteral("xh"), int(i + 1)}, {QStringLiteral("iid"), ordered.at(i).iid}}, error))
            return false;
    }
    return transaction.commit(error);
}

} // namespace reports
