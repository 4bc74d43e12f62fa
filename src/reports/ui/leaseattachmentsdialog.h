#pragma once

#include "reports/leaseattachments.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTableWidget;

// "合同附件": the signed copy of one lease of the rental history, its pages in order, a picture shown beside the
// list. Adds several files at once, opens a PDF with the desktop's viewer, saves a file elsewhere, deletes one after
// asking, and moves a page up or down.
class LeaseAttachmentsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LeaseAttachmentsDialog(const reports::LeaseOfHistory &lease, const QString &period,
                                    QWidget *parent = nullptr);

    // Lists the lease's files again, keeping the current one where it can.
    void reload();
    // "添加": the files the operator chooses, after the lease's last page.
    void addFiles();
    // "查看": a picture in the preview, a PDF in the desktop's viewer.
    void viewCurrent();
    // "另存为"
    void saveCurrent();
    // "删除": after asking.
    void removeCurrent();
    // "上移" (-1), "下移" (+1)
    void moveCurrent(int step);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLayout(const QString &period);
    const reports::Attachment *current() const;
    void showPreview();
    void showPicture();
    bool openPdf(const reports::Attachment &attachment, const QByteArray &bytes);

    reports::LeaseOfHistory m_lease;
    reports::LeaseAttachments m_store;
    QList<reports::Attachment> m_attachments;
    QTableWidget *m_list = nullptr;
    QLabel *m_preview = nullptr;
    QPixmap m_picture;
    int m_pictureIid = 0;
};
