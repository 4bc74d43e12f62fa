/*
 * Checks the lease contract from two sides. First, the default template is filled with fixed
 * values, written as a PDF and as an OpenDocument text, and each is read back by outside tools.
 * Second, it drives the windows that edit the template, offer the contract after a rent-out and
 * print one from the rental history. The PDF is read through readPdfPageSizes and readPdfPageText
 * and the .odt through the unzip program, so each check rests on what another reader gets from the
 * file. Window tests queue prompt answers with f.prompt.answer and register the ContractDialog
 * handler with onNextDialog before the click that opens it.
 */
#include "admin/ui/contracttemplatewindow.h"
#include "billing/contracttemplate.h"
#include "billing/leasecontract.h"
#include "billing/ui/contractdialog.h"
#include "billing/ui/contractprintout.h"
#include "billing/ui/rentoutwindow.h"
#include "common/testregistry.h"
#include "common/ui/pdfreader.h"
#include "leasefixture.h"
#include "platform/ui/filechooser.h"
#include "reports/ui/rentalhistorywindow.h"

#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QtTest>

namespace {

// The tenant's name carries <, > and &, so each output must show them as text: as written in the
// PDF, as &lt; &gt; &amp; in content.xml. Fields left out of this map, such as 证件号码 and 联系电话, must
// come out blank.
const billing::ContractValues Tenant{{QStringLiteral("出租方"), QStringLiteral("澜庭公寓")},
                                     {QStringLiteral("房客姓名"), QStringLiteral("王<五>&子")},
                                     {QStringLiteral("房间编号"), QStringLiteral("A-101")},
                                     {QStringLiteral("租金"), QStringLiteral("3500")},
                                     {QStringLiteral("租金大写"), QStringLiteral("叁仟伍佰元整")}};

QString filledDefault(const billing::ContractValues &values)
{
    // Always the built-in default HTML, never a template stored in a database, so the output tests
    // need no fixture.
    return billing::fillContract(billing::ContractTemplate::defaultHtml(), values);
}

QString pdfText(const QString &file)
{
    QString error;
    const std::optional<QString> text = readPdfPageText(file, 1, &error);
    // On failure the reader's error comes back as the text, prefixed, so a later contains() check
    // fails with the reason in view rather than on an empty string.
    return text ? *text : QStringLiteral("unreadable: ") + error;
}

// A member of the .odt as another program reads it.
QByteArray unzipped(const QString &file, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    // Waits up to 30 seconds; on a timeout or a non-zero exit the returned bytes are the message
    // and stderr, so the comparisons that follow fail showing them.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return QByteArray("unzip failed: ") + unzip.readAllStandardError();
    return unzip.readAllStandardOutput();
}

} // namespace

// The filled contract on paper and as a word processor's file, read back by other programs.
class TestContractOutput : public QObject
{
    Q_OBJECT

private slots:
    void printsTheFilledContractToPdf()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("contract.pdf"));
        // Whether the save worked is judged only by what the PDF reader then gets from the file.
        QVERIFY(PrintOutput::savePdf(ContractPrintout(filledDefault(Tenant), QStringLiteral("合同")), pdf));

        QString error;
        const std::optional<QList<QSizeF>> pages = readPdfPageSizes(pdf, &error);
        QVERIFY2(pages && !pages->isEmpty(), qPrintable(error));
        QCOMPARE(qRound(pages->first().width()), 595); // A4 portrait
        QCOMPARE(qRound(pages->first().height()), 842);
        QString all;
        // The text of every page is joined and all whitespace removed, so a phrase the layout
        // breaks across lines or pages still matches as one string.
        for (int page = 1; page <= pages->size(); ++page)
            all += readPdfPageText(pdf, page, &error).value_or(QString());
        all.remove(QRegularExpression(QStringLiteral("\\s")));
        for (const char *text : {"房屋租赁合同", "出租方（甲方）：澜庭公寓", "承租方（乙方）：王<五>&子",
                                 "房间编号为A-101", "共计人民币3500元（大写：叁仟伍佰元整）", "第八条"})
            QVERIFY2(all.contains(QString::fromUtf8(text)), text);
        // Fields without a value print blank.
        QVERIFY(all.contains(QStringLiteral("证件号码：联系电话：")));
        // Markers are written as 【field】, as the template test inserts them, so no 【 left means
        // every marker was replaced, by a value or by nothing.
        QVERIFY(!all.contains(QStringLiteral("【")));
    }

    void savesAnOpenDocumentText()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip is not installed");
        QTemporaryDir dir;
        const QString odt = dir.filePath(QStringLiteral("contract.odt"));
        QVERIFY(ContractPrintout(filledDefault(Tenant), QStringLiteral("合同")).saveOdt(odt));

        // The mimetype member must hold exactly the OpenDocument text type, with nothing after it.
        QCOMPARE(unzipped(odt, QStringLiteral("mimetype")), QByteArray("application/vnd.oasis.opendocument.text"));
        const QString content = QString::fromUtf8(unzipped(odt, QStringLiteral("content.xml")));
        // The escaped entities show the name went into the XML as text; the first 400 characters
        // are printed when the check fails.
        QVERIFY2(content.contains(QStringLiteral("王&lt;五&gt;&amp;子")), qPrintable(content.left(400)));
        QVERIFY(content.contains(QStringLiteral("叁仟伍佰元整")));
        QVERIFY(!content.contains(QStringLiteral("【")));
    }
};

// Where the operator meets the contract: the template window, the question after a letting, the rental history.
class TestContractWindows : public QObject
{
    Q_OBJECT

private slots:
    void editsTheTemplateWithItsFields()
    {
        WindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        ContractTemplateWindow window;
        auto *editor = child<QTextEdit>(window, "htnr");
        QVERIFY(editor->toPlainText().contains(QStringLiteral("房屋租赁合同")));

        editor->setPlainText(QStringLiteral("本合同的乙方是"));
        editor->moveCursor(QTextCursor::End);
        auto *fields = child<QListWidget>(window, "fields");
        // The row is looked up in contractFields(), so the test follows that list's order rather
        // than a fixed index.
        fields->setCurrentRow(billing::contractFields().indexOf(QStringLiteral("房客姓名")));
        QTest::mouseClick(button(window, "insertField"), Qt::LeftButton);
        // Insert puts the marker 【name】 at the cursor, which was moved to the end of the typed
        // text first.
        QCOMPARE(editor->toPlainText(), QStringLiteral("本合同的乙方是【房客姓名】"));
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        QCOMPARE(f.prompt.lastText(), QStringLiteral("数据保存成功！"));

        const std::optional<QString> stored = billing::ContractTemplate(f.db()).load();
        QVERIFY(stored);
        // Filling the stored template and reading it back as plain text gives the name with <, >
        // and & intact, which holds only if the fill puts them into the HTML as text rather than
        // markup.
        QCOMPARE(QTextDocumentFragment::fromHtml(billing::fillContract(*stored, Tenant)).toPlainText(),
                 QStringLiteral("本合同的乙方是王<五>&子"));
        // The saved row also records the current operator's code in czy.
        QCOMPARE(f.text("select czy from zf_htmb"), currentOperator().OperatorCode);

        // The queued true confirms the question restoreDefault asks before it replaces the
        // editor's text.
        f.prompt.answer({true});
        QTest::mouseClick(button(window, "restoreDefault"), Qt::LeftButton);
        QVERIFY(editor->toPlainText().contains(QStringLiteral("房屋租赁合同")));
        QCOMPARE(billing::ContractTemplate(f.db()).load().value_or(QString()), *stored); // until it is saved
    }

    // Rent-out asks after the charges, and the contract holds the lease just written.
    void offersTheContractAfterALetting()
    {
        LeaseWindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        // The phone number is set so the contract's 联系电话 can be checked for it.
        QVERIFY(f.exec("update zf_fkxxb set sjhm='13900001111' where fkxm='李四'"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lease.pdf"));
        RentOutWindow window(LeaseWindowFixture::argumentsOf(FreeRoom));
        window.show();
        typeInto(window, "sgdh", "NO.1");
        pickTenant(window, QStringLiteral("李四"));
        typeInto(window, "yfsl", "3");
        // Two yes answers: the first to settling and printing after the save, the second to
        // printing the contract, as the prompt texts checked below show.
        f.prompt.answer({true, true});
        bool seen = false;
        // Registered before the click that opens the dialog; the handler presets the file
        // chooser's next name, presses the PDF button and sets seen so the test knows the dialog
        // appeared.
        onNextDialog<ContractDialog>(
            [&pdf](ContractDialog *dialog) {
                FileChooser::setNextFileName(pdf);
                QTest::mouseClick(button(*dialog, "pdf"), Qt::LeftButton);
            },
            &seen);
        QTest::mouseClick(button(window, "save"), Qt::LeftButton);

        QCOMPARE(f.prompt.texts(),
                 (QStringList{"数据录入成功,您确定要结算和打印单据吗？", "您确定要打印租赁合同吗？"}));
        QVERIFY(seen);
        QString text = pdfText(pdf);
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        // Three months from the start 2024-05-06 end on 2024-08-05, the day before the same date
        // three months on.
        for (const char *shown : {"承租方（乙方）：李四", "联系电话：13900001111", "B-202（西区202室）",
                                  "租赁期限为3个月，自2024-05-06至2024-08-05"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
    }

    void printsTheContractOfAPastLease()
    {
        WindowFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Two past leases of A-101; row 1 of the history grid must be 钱七's, the later one, as the
        // checks on the .odt then show.
        QVERIFY(f.exec("insert into zf_fjczbakb(fjbh,fjmc,fjlx,ksrq,dqrq,fkxm,fkiid,rs) "
                       "values('A-101','东区101室','单间','2023-01-01','2023-12-31','赵六',3,1)"));
        QVERIFY(f.exec("insert into zf_fjczbakb(fjbh,fjmc,fjlx,ksrq,dqrq,fkxm,fkiid,rs) "
                       "values('A-101','东区101室','单间','2024-01-01','2024-01-10','钱七',4,1)"));
        QTemporaryDir dir;
        const QString odt = dir.filePath(QStringLiteral("past.odt"));
        RentalHistoryWindow window;
        window.show();
        window.search();
        grid(window)->selectRow(1);
        bool seen = false;
        onNextDialog<ContractDialog>(
            [&odt](ContractDialog *dialog) {
                FileChooser::setNextFileName(odt);
                QTest::mouseClick(button(*dialog, "odt"), Qt::LeftButton);
            },
            &seen);
        QTest::mouseClick(button(window, "printContract"), Qt::LeftButton);
        QVERIFY(seen);
        // The skip comes after the dialog, so the printing path still runs where unzip is not
        // installed.
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip is not installed");
        const QString content = QString::fromUtf8(unzipped(odt, QStringLiteral("content.xml")));
        QVERIFY(content.contains(QStringLiteral("钱七")));
        // 2024-01-01 to 2024-01-10, counted with both ends, is 10 days.
        QVERIFY(content.contains(QStringLiteral("10天")));
        // The earlier lease of the same room must not appear in this contract.
        QVERIFY(!content.contains(QStringLiteral("赵六")));
    }
};

LANTING_TEST(TestContractOutput)
LANTING_TEST(TestContractWindows)

#include "tst_contract.moc"
