/*
 * Exercises the lease attachments dialog against the rental history seeded by rentaldata, under a
 * clock fixed at 2024-07-15 09:30. The fixture writes a white PNG page and a small PDF into a
 * temporary folder and identifies the lease of room A3. FileChooser is given the names the file
 * dialogs will answer with, and buttons are clicked by object name. Results are read from the
 * attachments table, the preview label, the files written or opened, prompt texts, and row counts
 * in zf_htfj and zf_czrzb. init resets the operator to admin before every test.
 */
#include "app/operatorcontext.h"
#include "common/recordingopener.h"
#include "common/testclock.h"
#include "common/testregistry.h"
#include "common/widgets.h"
#include "common/windowfixture.h"
#include "platform/ui/filechooser.h"
#include "reports/rentaldata.h"
#include "reports/ui/leaseattachmentsdialog.h"
#include "reports/ui/rentalhistorywindow.h"

#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using reports::LeaseOfHistory;

namespace {

// The rental history of rentaldata and a scanned page and a signed PDF on disk.
struct AttachmentFixture : WindowFixture
{
    explicit AttachmentFixture(Engine engine) : WindowFixture(engine)
    {
        QString error;
        // Stops at the first failure, leaving lease default-constructed and no files written.
        if (!ready() || !require(rentaldata::seed(db(), &error), error) || !require(dir.isValid(), "no folder"))
            return;
        // The lease is room A3 with tenant 王五; its id is read from zf_fjczbakb with count().
        lease = {count(QStringLiteral("select iid from zf_fjczbakb where fjbh='A3'")), QStringLiteral("A3"),
                 QStringLiteral("王五")};
        QImage page(400, 600, QImage::Format_RGB32);
        page.fill(Qt::white);
        require(page.save(path("第1页.png")), "the picture was not written");
        QFile pdf(path("签字页.pdf"));
        // write returns the number of bytes written, and comparing it with the size catches a
        // short write.
        require(pdf.open(QIODevice::WriteOnly) && pdf.write(pdfBytes) == pdfBytes.size(), "no pdf");
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTableWidget *list(const LeaseAttachmentsDialog &dialog) const
    {
        return child<QTableWidget>(dialog, QStringLiteral("attachments"));
    }
    QString cell(const LeaseAttachmentsDialog &dialog, int row, int column) const
    {
        return list(dialog)->item(row, column)->text();
    }

    QTemporaryDir dir;
    LeaseOfHistory lease;
    // The explicit length 30 keeps the embedded NUL and the bytes after it, which would otherwise
    // end the array at the NUL. The opened and saved copies are compared against exactly these
    // bytes.
    const QByteArray pdfBytes = QByteArray("%PDF-1.4\n\0\xff\x80 signed\n%%EOF\n", 30);
    TestClock clock{QDateTime(QDate(2024, 7, 15), QTime(9, 30))};
};

} // namespace

// "合同附件" as the operator uses it from the rental history: several files added at once and listed in order, a
// picture shown, a PDF handed to the desktop's viewer, a file too large refused by name and size, a file saved
// elsewhere byte for byte, deleting only after a yes.
class TestLeaseAttachmentsDialog : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, so each one starts as admin whatever an
    // earlier test set.
    void init() { currentOperator().OperatorCode = QStringLiteral("admin"); }

    void addedFilesAreListedShownAndOpened_data() { testdb::addEngineRows(); }
    void addedFilesAreListedShownAndOpened()
    {
        LANTING_FETCH_ENGINE(engine);
        AttachmentFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        LeaseAttachmentsDialog dialog(f.lease, QStringLiteral("2024-02-01 至 2024-02-29"));
        // Two names at once, so one click of add stores both, listed in the order given.
        FileChooser::setNextFileNames({f.path("第1页.png"), f.path("签字页.pdf")});
        button(dialog, "add")->click();
        QCOMPARE(f.prompt.shown().size(), 0);
        QCOMPARE(f.list(dialog)->rowCount(), 2);
        QCOMPARE(f.cell(dialog, 0, 1), QStringLiteral("第1页.png"));
        QCOMPARE(f.cell(dialog, 1, 2), QStringLiteral("PDF"));
        // Column 4 holds the operator who added the file and column 5 the fixed clock's time, to
        // the minute.
        QCOMPARE(f.cell(dialog, 1, 4), QStringLiteral("admin"));
        QCOMPARE(f.cell(dialog, 1, 5), QStringLiteral("2024-07-15 09:30"));

        // Selecting the picture's row fills the preview label.
        f.list(dialog)->setCurrentCell(0, 0);
        QVERIFY(!child<QLabel>(dialog, "preview")->pixmap().isNull());

        RecordingOpener opener;
        f.list(dialog)->setCurrentCell(1, 0);
        button(dialog, "view")->click();
        QCOMPARE(opener.opened.size(), 1);
        QVERIFY(opener.opened.constFirst().endsWith(QStringLiteral("签字页.pdf")));
        // The file handed to the opener holds the same 30 bytes, so the stored attachment comes
        // back unchanged.
        QFile opened(opener.opened.constFirst());
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(opened.readAll(), f.pdfBytes);

        // Another workstation sees them as well.
        LeaseAttachmentsDialog again(f.lease, QString());
        QCOMPARE(f.list(again)->rowCount(), 2);
    }

    void fileTooLargeIsRefusedByNameAndSize()
    {
        AttachmentFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        QFile large(f.path("整本合同.pdf"));
        // resize makes a 25 × 1024 × 1024 = 26214400-byte file, which the message reports as 25 MB
        // against the 20 MB limit.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(25 * 1024 * 1024));
        LeaseAttachmentsDialog dialog(f.lease, QString());
        FileChooser::setNextFileNames({f.path("第1页.png"), f.path("整本合同.pdf")});
        button(dialog, "add")->click();
        QCOMPARE(f.prompt.lastText(),
                 QStringLiteral("文件“整本合同.pdf”的大小是25 MB，超过了每个附件20 MB的限制，未保存。"
                                "请降低扫描分辨率或分页扫描后再添加。"));
        // The picture chosen with the large file is not stored either: there is no row in the list
        // and none in zf_htfj.
        QCOMPARE(f.list(dialog)->rowCount(), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from zf_htfj")), 0);
    }

    void savedCopyAndDeletingAfterYes()
    {
        AttachmentFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        LeaseAttachmentsDialog dialog(f.lease, QString());
        FileChooser::setNextFileNames({f.path("签字页.pdf")});
        button(dialog, "add")->click();

        // The name is given without an extension, and the copy appears as 另存.pdf.
        FileChooser::setNextFileName(f.path("另存"));
        button(dialog, "saveAs")->click();
        QFile saved(f.path("另存.pdf"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), f.pdfBytes);

        // The first answer is no, so the row stays; the second is yes, which removes the row and
        // writes one log row with the action 删除合同附件.
        f.prompt.answer({false});
        button(dialog, "remove")->click();
        QCOMPARE(f.prompt.lastText(), QStringLiteral("确定要删除合同附件“签字页.pdf”吗？删除后不能恢复！"));
        QCOMPARE(f.list(dialog)->rowCount(), 1);
        f.prompt.answer({true});
        button(dialog, "remove")->click();
        QCOMPARE(f.list(dialog)->rowCount(), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from zf_czrzb where czdz='删除合同附件'")), 1);
    }

    void historyAsksForALeaseFirst()
    {
        AttachmentFixture f(Engine::Sqlite);
        QVERIFY2(f.ready(), f.failure());
        // With no search run and no row chosen, the history window refuses to open the
        // attachments.
        RentalHistoryWindow window;
        button(window, "attachments")->click();
        QCOMPARE(f.prompt.lastText(), QStringLiteral("请先查询并选择一条出租记录！"));
    }
};

LANTING_TEST(TestLeaseAttachmentsDialog)
#include "tst_leaseattachmentsdialog.moc"
