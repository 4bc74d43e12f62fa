/*
 * Shows the files attached to one lease in a table beside a preview pane, and adds, opens, saves,
 * deletes and reorders them through a LeaseAttachments store on the adoacccon connection. The list
 * in m_attachments is the single source for the table rows: reload replaces it and rebuilds every
 * row, so any Attachment pointer from current() is stale after a reload and each action saves the
 * iid it needs first. Pictures are read from the store and drawn scaled into the preview, while
 * PDFs are written to a temporary file and handed to the desktop's viewer.
 */
#include "reports/ui/leaseattachmentsdialog.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "data/ui/buttonrow.h"
#include "platform/clock.h"
#include "platform/opener.h"
#include "platform/prompt.h"
#include "platform/ui/filechooser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

using reports::Attachment;
using reports::LeaseAttachments;

namespace {

// The order matches the header labels and the cells built in reload; only NameColumn is referred
// to by name, to stretch it.
enum Column { PageColumn, NameColumn, KindColumn, SizeColumn, OperatorColumn, AddedColumn };

// A PDF is handed to the desktop's viewer as a file that outlives the dialog (the viewer may read it later) and
// goes when the program ends.
QString temporaryCopyPath(const QString &fileName)
{
    // Created on first call and deleted, with the copies in it, when the program ends. If it could
    // not be made, the empty path returned is reported by openPdf as a write failure.
    static QTemporaryDir folder;
    return folder.isValid() ? folder.filePath(fileName) : QString();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Short-circuits on the first failed step; a write shorter than the data also counts as
    // failure. Empty data writes 0 of 0 bytes and succeeds.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

// Shows the busy cursor for its own lifetime, so it is restored on every way out of the scope;
// copying is deleted so each set is restored once.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

// The layout must exist before reload, which fills m_list.
LeaseAttachmentsDialog::LeaseAttachmentsDialog(const reports::LeaseOfHistory &lease, const QString &period,
                                               QWidget *parent)
    : QDialog(parent), m_lease(lease), m_store(databaseConnections()->adoacccon())
{
    setObjectName(QStringLiteral("LeaseAttachmentsDialog"));
    setWindowTitle(tr("合同附件"));
    buildLayout(period);
    reload();
}

void LeaseAttachmentsDialog::buildLayout(const QString &period)
{
    // The period is not part of the lease record, so the caller passes it in for the heading.
    auto *heading =
        new QLabel(tr("房间编号：%1    房客姓名：%2    租期：%3").arg(m_lease.fjbh, m_lease.fkxm, period), this);
    heading->setObjectName(QStringLiteral("lease"));

    m_list = new QTableWidget(0, 6, this);
    m_list->setObjectName(QStringLiteral("attachments"));
    m_list->setHorizontalHeaderLabels({tr("页码"), tr("文件名"), tr("类型"), tr("大小"), tr("添加人"), tr("添加时间")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    // Keeps the preview on the current row; reload blocks these signals and calls showPreview
    // itself.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this] { showPreview(); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { viewCurrent(); });

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(320, 420);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    addButtons(this, buttons,
               {{tr("添加"), QStringLiteral("add"), [this] { addFiles(); }},
                {tr("查看"), QStringLiteral("view"), [this] { viewCurrent(); }},
                {tr("另存为"), QStringLiteral("saveAs"), [this] { saveCurrent(); }},
                {tr("删除"), QStringLiteral("remove"), [this] { removeCurrent(); }},
                {tr("上移"), QStringLiteral("up"), [this] { moveCurrent(-1); }},
                {tr("下移"), QStringLiteral("down"), [this] { moveCurrent(1); }},
                {tr("返回"), QStringLiteral("back"), [this] { accept(); }}});
    buttons->addStretch();
    // Tells the operator the per-file limit in the store's own size wording.
    auto *hint = new QLabel(
        tr("可同时选择多个文件；每个文件不超过%1").arg(LeaseAttachments::sizeText(LeaseAttachments::MaxFileBytes)),
        this);
    hint->setStyleSheet(QStringLiteral("color: #0000d0;"));
    buttons->addWidget(hint);

    auto *body = new QHBoxLayout;
    body->addWidget(m_list, 3);
    body->addWidget(m_preview, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(1000, 560);
}

void LeaseAttachmentsDialog::reload()
{
    // Taken before m_attachments is replaced, because current() points into the old list. With no
    // current row the kept iid is 0.
    const int keep = current() ? current()->iid : 0;
    QString error;
    // On failure the warning is shown and the table is emptied rather than left showing the old
    // list.
    const std::optional<QList<Attachment>> attachments = m_store.list(m_lease.iid, &error);
    if (!attachments)
        showWarning(error);
    m_attachments = attachments.value_or(QList<Attachment>());
    // Without this each setCurrentCell during the rebuild would read and decode a preview;
    // showPreview runs once at the end instead.
    const QSignalBlocker quiet(m_list);
    m_list->setRowCount(int(m_attachments.size()));
    // Starts on the first row, or none when empty, and moves to the row of the kept iid if it is
    // still listed; for example the kept attachment now fourth gives row 3.
    int currentRow = m_attachments.isEmpty() ? -1 : 0;
    for (int row = 0; row < m_attachments.size(); ++row) {
        const Attachment &attachment = m_attachments.at(row);
        const QStringList cells = {
            QString::number(row + 1), attachment.fileName,
            attachment.kind,          LeaseAttachments::sizeText(attachment.size),
            attachment.operatorCode,  attachment.added.toString(QStringLiteral("yyyy-MM-dd HH:mm"))};
        for (int column = 0; column < cells.size(); ++column)
            m_list->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        if (attachment.iid == keep)
            currentRow = row;
    }
    // Fitting to contents resets the Name column's mode, so the stretch is set again.
    m_list->resizeColumnsToContents();
    m_list->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_list->setCurrentCell(currentRow, 0);
    showPreview();
}

const Attachment *LeaseAttachmentsDialog::current() const
{
    // Null while the layout is still being built; the pointer stays valid only until the next
    // reload.
    const int row = m_list ? m_list->currentRow() : -1;
    return row >= 0 && row < m_attachments.size() ? &m_attachments.at(row) : nullptr;
}

void LeaseAttachmentsDialog::addFiles()
{
    // An empty list means the chooser was cancelled.
    const QStringList paths = FileChooser::openFileNames(this, tr("添加合同附件"), LeaseAttachments::fileFilter());
    if (paths.isEmpty())
        return;
    QString error;
    bool attached = false;
    {
        // Scoped to the store call so the normal cursor is back before any warning box.
        WaitCursor wait;
        attached = m_store.attach(m_lease, paths, currentOperator().OperatorCode, Clock::current().now(), &error);
    }
    if (!attached) {
        showWarning(error);
        return;
    }
    reload();
    // Not signal-blocked, so the preview follows the newly selected last row, where the store's
    // order puts the new files.
    m_list->setCurrentCell(m_list->rowCount() - 1, 0);
}

void LeaseAttachmentsDialog::showPreview()
{
    const Attachment *attachment = current();
    // Cleared first so a later resize cannot redraw a previous attachment's picture.
    m_picture = QPixmap();
    m_pictureIid = 0;
    if (!attachment) {
        m_preview->setText(tr("该出租记录还没有合同附件，请点击“添加”。"));
        return;
    }
    if (!attachment->isPicture()) {
        m_preview->setText(tr("PDF文件“%1”\n请点击“查看”用系统的阅读程序打开。").arg(attachment->fileName));
        return;
    }
    QString error;
    const std::optional<QByteArray> bytes = m_store.content(attachment->iid, &error);
    // A store failure shows the store's error text; bytes that do not decode as an image show the
    // damaged-file text.
    if (!bytes || !m_picture.loadFromData(*bytes)) {
        m_preview->setText(bytes ? tr("图片“%1”无法显示，文件可能已损坏。").arg(attachment->fileName) : error);
        return;
    }
    m_pictureIid = attachment->iid;
    showPicture();
}

void LeaseAttachmentsDialog::showPicture()
{
    if (m_picture.isNull())
        return;
    // Scales the kept original each time, so shrinking and growing again loses no detail; aspect
    // ratio is kept within the pane's inner rectangle.
    m_preview->setPixmap(
        m_picture.scaled(m_preview->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void LeaseAttachmentsDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Runs after the base handler so the pane already has its new size.
    showPicture();
}

void LeaseAttachmentsDialog::viewCurrent()
{
    const Attachment *attachment = current();
    if (!attachment) {
        showMessage(tr("请先选择一个附件！"));
        return;
    }
    if (attachment->isPicture()) {
        // A picture is shown by re-reading it into the preview rather than opened outside.
        showPreview();
        return;
    }
    QString error;
    const std::optional<QByteArray> bytes = m_store.content(attachment->iid, &error);
    // A false return from openPdf means no program handles the file or opening it failed, hence
    // the hint to save it instead.
    if (!bytes)
        showWarning(error);
    else if (!openPdf(*attachment, *bytes))
        showMessage(tr("本机没有可以打开PDF文件的程序，请用“另存为”保存后再查看。"));
}

bool LeaseAttachmentsDialog::openPdf(const Attachment &attachment, const QByteArray &bytes)
{
    // Each page gets a name of its own, so that a viewer still showing one never finds it overwritten.
    const QString path = temporaryCopyPath(QStringLiteral("%1-%2").arg(attachment.iid).arg(attachment.fileName));
    if (path.isEmpty() || !writeFile(path, bytes)) {
        showWarning(tr("无法写入临时文件：%1").arg(QDir::toNativeSeparators(path)));
        // True after the warning so viewCurrent does not add the "no PDF program" message on top
        // of it.
        return true;
    }
    // The handler is checked before opening so a missing viewer is reported instead of failing
    // silently.
    return Opener::current().hasHandler(path) && Opener::current().open(path);
}

void LeaseAttachmentsDialog::saveCurrent()
{
    const Attachment *attachment = current();
    if (!attachment) {
        showMessage(tr("请先选择一个附件！"));
        return;
    }
    // The kept file's own extension, e.g. "scan.jpg" gives ".jpg", becomes the chooser's filter
    // and default suffix.
    const QString suffix = QLatin1Char('.') + QFileInfo(attachment->fileName).suffix();
    const QString path =
        FileChooser::newFileName(this, tr("附件另存为"), tr("%1文件(*%2)").arg(attachment->kind, suffix), suffix);
    // Asked before reading the content, so a cancel costs no read from the store.
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<QByteArray> bytes = m_store.content(attachment->iid, &error);
    if (!bytes)
        showWarning(error);
    else if (!writeFile(path, *bytes))
        showWarning(tr("无法保存文件%1").arg(QDir::toNativeSeparators(path)));
    else
        showMessage(tr("附件已保存到%1").arg(QDir::toNativeSeparators(path)));
}

void LeaseAttachmentsDialog::removeCurrent()
{
    const Attachment *attachment = current();
    if (!attachment) {
        showMessage(tr("请先选择一个附件！"));
        return;
    }
    if (!askYesNo(tr("确定要删除合同附件“%1”吗？删除后不能恢复！").arg(attachment->fileName)))
        return;
    QString error;
    // The list is reloaded even on failure so the table reflects what the store now holds; the
    // attachment pointer must not be used after reload.
    if (!m_store.remove(*attachment, m_lease, &error))
        showWarning(error);
    reload();
}

void LeaseAttachmentsDialog::moveCurrent(int step)
{
    const Attachment *attachment = current();
    if (!attachment)
        return;
    // Saved because reload invalidates the pointer.
    const int moved = attachment->iid;
    QString error;
    // Step -1 moves up and +1 down; a failed move still reloads and shows the order as stored.
    if (!m_store.move(m_lease.iid, moved, step, &error))
        showWarning(error);
    reload();
    // Finds the moved attachment by iid in the new order and makes its row current; this call is
    // not signal-blocked, so the preview follows.
    for (int row = 0; row < m_attachments.size(); ++row) {
        if (m_attachments.at(row).iid == moved)
            m_list->setCurrentCell(row, 0);
    }
}
