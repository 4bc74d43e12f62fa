/*
 * Tests the printing of arrears notices from the arrears window and from the notice dialog.
 * NoticeFixture seeds arrearsdata, registers rooms 10 and 210, stores the office details with a
 * small PNG, points printer output at a PDF file and fixes the clock on 2024-05-31. Each test
 * calls ArrearsWindow::issueNotices with a NoticeRequest for PDF, printer or preview. The
 * resulting file is read back page by page with the PDF reader, and the audit rows in zf_czrzb and
 * the prompts are counted. The dialog test checks the default room choice and the validation of
 * the pay-by date.
 */
#include "app/operatorcontext.h"
#include "billing/receipt.h"
#include "common/testclock.h"
#include "common/testregistry.h"
#include "common/ui/pdfreader.h"
#include "common/widgets.h"
#include "common/windowfixture.h"
#include "platform/ui/filechooser.h"
#include "platform/ui/printoutput.h"
#include "reports/arrearsdata.h"
#include "reports/noticebatch.h"
#include "reports/ui/arrearswindow.h"
#include "reports/ui/noticedialog.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// The arrears of arrearsdata with two rooms registered, the office's print settings with a picture, on
// 2024-05-31.
struct NoticeFixture : WindowFixture
{
    explicit NoticeFixture(Engine engine = Engine::Sqlite) : WindowFixture(engine)
    {
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        QString error;
        // The && chain stops at the first step that fails; printer output is redirected to
        // printer.pdf only when seeding, the folder and both statements succeeded.
        if (ready() && require(arrearsdata::seed(db(), &error), error) && require(dir.isValid(), "no folder") &&
            exec("insert into zf_fjb(fjbh,fjmc,fkxm) values('10','东区10号','张三'),('210','西区210号','王五')") &&
            exec("update zf_dyszb set gsmc='澜庭物业', gsdh='0571-88886666', gsdz='湖滨路1号', ckdtp=:p",
                 {{"p", QString::fromLatin1(png.toBase64())}}))
            PrintOutput::setPdfFile(path("printer.pdf"));
    }
    // Undoes the PDF redirection and any operator change, so later tests start from the defaults.
    ~NoticeFixture()
    {
        PrintOutput::setPdfFile(QString());
        resetOperator();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Each notice batch that went out writes one audit row with the action 打印催款单; previews and
    // empty batches write none.
    int issued() const { return count("select count(*) from zf_czrzb where czdz='打印催款单'"); }

    QTemporaryDir dir;
    // Fixing today at 2024-05-31 gives the notice date printed on each page and the dialog's
    // earliest allowed pay-by date.
    TestClock clock{QDateTime(QDate(2024, 5, 31), QTime(9, 0))};
};

// The pay-by date is a week after the fixture's today; braces fill selectedOnly, payBy and output
// in that order.
NoticeRequest request(NoticeRequest::Output output, bool selectedOnly = false)
{
    return {selectedOnly, QDate(2024, 6, 7), output};
}

// Gives 0 when the file cannot be read, because the error is dropped and an empty list is counted.
int pages(const QString &file)
{
    QString error;
    return int(readPdfPageSizes(file, &error).value_or(QList<QSizeF>()).size());
}

// Returns the reader's error text instead of the page, so a failed contains check prints why the
// page was missing.
QString pageText(const QString &file, int page)
{
    QString error;
    return readPdfPageText(file, page, &error).value_or(error);
}

} // namespace

// Arrears notices from the arrears window: a page per room that owes with everything the tenant must know, the
// rooms of the rows selected, the pay-by date checked, and an audit row only for notices that went out.
class TestArrearsNotices : public QObject
{
    Q_OBJECT

private slots:
    void everyRoomToPdf_data() { testdb::addEngineRows(); }

    void everyRoomToPdf()
    {
        LANTING_FETCH_ENGINE(engine);
        NoticeFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        ArrearsWindow window;
        const QString pdf = f.path("notices.pdf");
        // Answers the next save dialog in advance with this path.
        FileChooser::setNextFileName(pdf);
        QVERIFY(window.issueNotices(request(NoticeRequest::Output::Pdf)));

        QCOMPARE(pages(pdf), 4);
        const QString first = pageText(pdf, 1);
        // The first page must hold the office heading, the tenant, the pay-by and notice dates,
        // each line item and the total 1210.04 in both figures and capitals.
        for (const QString &expected :
             {QStringLiteral("澜庭物业"), QStringLiteral("催款通知单"), QStringLiteral("东区10号"),
              QStringLiteral("尊敬的张三"), QStringLiteral("请于2024-06-07前缴清"),
              QStringLiteral("通知日期：2024-05-31"), QStringLiteral("房租租金"), QStringLiteral("10.01"),
              QStringLiteral("1210.04元"), billing::amountInCapitals(*Decimal::parse("1210.04")),
              QStringLiteral("0571-88886666"), QStringLiteral("湖滨路1号")})
            QVERIFY2(first.contains(expected), qPrintable(expected + "\n" + first));
        QVERIFY2(pageText(pdf, 4).contains(QStringLiteral("西区210号")), qPrintable(pageText(pdf, 4)));
        QVERIFY(pageText(pdf, 4).contains(QStringLiteral("7.77元")));
        // The picture is kept once for every page.
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Four pages share the picture, yet the file holds a single image object.
        QCOMPARE(file.readAll().count("/Subtype /Image"), 1);

        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("催款单4张已输出，欠费合计1312.3元。\n"
                                                              "房间10%的未结算收费合计不大于零，没有催款单。")});
        // A single audit row covers the whole batch, and it lists each room with its amount, such
        // as 10 (1210.04).
        QCOMPARE(f.issued(), 1);
        QVERIFY(f.text("select xq from zf_czrzb").contains(QStringLiteral("10（1210.04）、101（43.49）")));
    }

    // The rows selected on the tab name the rooms, each once; the printer takes them.
    void selectedRoomsToThePrinter()
    {
        NoticeFixture f;
        QVERIFY2(f.ready(), f.failure());
        ArrearsWindow window;
        window.searchMeterArrears();
        DataGrid *rows = grid(window);
        // Room 10 owes on two lines, so it appears in two rows.
        QCOMPARE(rows->rowCount(), 4); // rooms 10, 101, 210, 10
        rows->selectionModel()->clearSelection();
        // Rows 3, 1 and 0 name rooms 10, 101 and 10; selectedRooms gives each room once, in
        // first-seen order.
        for (const int row : {3, 1, 0})
            rows->selectionModel()->select(rows->model()->index(row, 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(window.selectedRooms(), (QStringList{"10", "101"}));
        QVERIFY(window.issueNotices(request(NoticeRequest::Output::Printer, true)));
        // The fixture redirected the printer to printer.pdf, so two printed pages means two rooms.
        QCOMPARE(pages(f.path("printer.pdf")), 2);
        QVERIFY(pageText(f.path("printer.pdf"), 2).contains(QStringLiteral("43.49元")));
        QCOMPARE(f.issued(), 1);
        // 1210.04 + 43.49 = 1253.53, the arrears of the two selected rooms.
        QVERIFY(f.text("select xq from zf_czrzb").startsWith(QStringLiteral("催款单2张，欠费合计1253.53，")));
    }

    // Notices only looked at, not printed, and notices for nobody are not recorded as issued.
    void nothingIssuedNothingRecorded()
    {
        NoticeFixture f;
        QVERIFY2(f.ready(), f.failure());
        ArrearsWindow window;
        // A preview returns false and records nothing, even though it rendered all 4 pages into
        // the redirected printer file.
        QVERIFY(!window.issueNotices(request(NoticeRequest::Output::Preview)));
        QCOMPARE(pages(f.path("printer.pdf")), 4);
        QCOMPARE(f.issued(), 0);
        QVERIFY(f.prompt.texts().isEmpty());

        // With every positive line gone nobody owes, so issueNotices gives up before a save dialog
        // is shown.
        QVERIFY(f.exec("delete from zf_fjsfmxlsb where ssje > 0"));
        // No file is asked for.
        QVERIFY(!window.issueNotices(request(NoticeRequest::Output::Pdf)));
        QCOMPARE(f.prompt.texts(), QStringList{reports::ArrearsNotices::nothingOwedMessage()});
        QCOMPARE(f.issued(), 0);
    }

    void dialogChoices_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("payBy");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("messages");
        // selected is the count of selected rows: 0 disables the selected-rooms choice, 1 leaves
        // it off and more than 1 checks it.
        QTest::newRow("a week from today, every room") << 1 << QString() << true << QStringList();
        QTest::newRow("today, the rooms selected") << 3 << "2024-05-31" << true << QStringList();
        QTest::newRow("yesterday") << 0 << "2024-05-30" << false << QStringList{"缴费期限不能早于今天！"};
        // A date that matches the pattern but does not exist is refused as not a valid date.
        QTest::newRow("no date") << 0 << "2024-02-30" << false
                                 << QStringList{"“2024-02-30”不是有效的日期（格式：yyyy-mm-dd），请重新输入！"};
    }

    // Several rooms selected suggest those rooms; one (the current row) suggests every room.
    void dialogChoices()
    {
        QFETCH(int, selected);
        QFETCH(QString, payBy);
        QFETCH(bool, accepted);
        NoticeFixture f;
        QVERIFY2(f.ready(), f.failure());
        NoticeDialog dialog(selected, QDate(2024, 5, 31));
        QCOMPARE(child<QRadioButton>(dialog, "selectedRooms")->isEnabled(), selected > 0);
        QCOMPARE(child<QRadioButton>(dialog, "selectedRooms")->isChecked(), selected > 1);
        QCOMPARE(box(dialog, "payBy")->text(), QStringLiteral("2024-06-07"));
        if (!payBy.isEmpty())
            box(dialog, "payBy")->setText(payBy);
        QCOMPARE(dialog.choose(NoticeRequest::Output::Printer), accepted);
        QTEST(f.prompt.texts(), "messages");
        if (accepted) {
            QCOMPARE(dialog.request().selectedOnly, selected > 1);
            // The only typed date that is accepted in the data is 2024-05-31, so any non-empty
            // text expects that date.
            QCOMPARE(dialog.request().payBy, payBy.isEmpty() ? QDate(2024, 6, 7) : QDate(2024, 5, 31));
            QVERIFY(dialog.request().output == NoticeRequest::Output::Printer);
        }
    }
};

LANTING_TEST(TestArrearsNotices)
#include "tst_arrearsnotices.moc"
