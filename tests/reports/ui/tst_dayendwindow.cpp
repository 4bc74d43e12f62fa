/*
 * Exercises the day-end report window against a seeded database under a clock fixed at 2024-05-31
 * 18:05:09. The fixture seeds the day's documents, adds the operator 'clerk' and sets the company
 * name, and sends printer output to printer.pdf in a temporary folder. Each test builds a window,
 * sets the operator and day, and runs search, print or savePdf. It then checks the on-screen
 * tables and totals, or the text read back from page 1 of the PDF. A test that changes
 * currentOperator must do so before the window is built, and the fixture's destructor resets it
 * afterwards.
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
#include "reports/dayenddata.h"
#include "reports/ui/dayendwindow.h"

#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

struct DayEndFixture : WindowFixture
{
    explicit DayEndFixture(Engine engine = Engine::Sqlite) : WindowFixture(engine)
    {
        QString error;
        // The steps are chained with && so a failed seed or a missing folder skips the rest, and
        // the printer is redirected only when every step succeeded.
        if (ready() && require(dayenddata::seed(db(), &error), error) && require(dir.isValid(), "no folder") &&
            exec("insert into userk(dm,loginuser,pd,userid) values('clerk','收款员','2','002')") &&
            exec("update zf_dyszb set gsmc='澜庭物业'"))
            PrintOutput::setPdfFile(path("printer.pdf"));
    }
    // Undoes the printer redirection and the operator change so the next test starts from the
    // defaults.
    ~DayEndFixture()
    {
        PrintOutput::setPdfFile(QString());
        resetOperator();
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    // The default day 2024-05-31 in the window and the printed time 18:05:09 both come from this
    // fixed clock.
    TestClock clock{QDateTime(QDate(2024, 5, 31), QTime(18, 5, 9))};
};

QString label(const QWidget &window, const char *name)
{
    return child<QLabel>(window, QLatin1String(name))->text();
}

QString pdfText(const QString &file)
{
    QString error;
    // When reading fails, the error message is returned in place of the text, so the contains
    // checks fail and print it.
    return readPdfPageText(file, 1, &error).value_or(error);
}

} // namespace

// The day-end report on screen and on paper: the administrator's choice of any operator and day, the counter
// operator's own day only, and a day that is no date.
class TestDayEndWindow : public QObject
{
    Q_OBJECT

private slots:
    void administratorPrintsAnyOperator_data() { testdb::addEngineRows(); }

    void administratorPrintsAnyOperator()
    {
        LANTING_FETCH_ENGINE(engine);
        DayEndFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        DayEndWindow window;
        QComboBox *who = choice(window, "operator");
        QVERIFY(who->isEnabled());
        QCOMPARE(who->currentText(), QStringLiteral("admin"));
        QCOMPARE(box(window, "day")->text(), QStringLiteral("2024-05-31"));
        who->setCurrentText(QStringLiteral("clerk"));
        QVERIFY(window.search());
        QCOMPARE(child<QTableWidget>(window, "documents")->rowCount(), 2);
        QCOMPARE(child<QTableWidget>(window, "items")->rowCount(), 3);
        // The totals agree with one another: 1245.51 due less 15.5 discount gives 1230.01
        // received, over 2 documents.
        QCOMPARE(QStringList({label(window, "documentCount"), label(window, "due"), label(window, "discount"),
                              label(window, "received")}),
                 (QStringList{"2", "1245.51", "15.5", "1230.01"}));

        // Queues the name the save dialog answers with, so savePdf writes into the temporary
        // folder.
        FileChooser::setNextFileName(f.path("dayend.pdf"));
        QVERIFY(window.savePdf());
        const QString text = pdfText(f.path("dayend.pdf"));
        for (const QString &expected :
             {QStringLiteral("澜庭物业"), QStringLiteral("日结报表"), QStringLiteral("操作员：clerk"),
              QStringLiteral("日期：2024-05-31"), QStringLiteral("打印时间：2024-05-31 18:05:09"),
              QStringLiteral("SF1"), QStringLiteral("东区102室"), QStringLiteral("单据数：2"),
              QStringLiteral("应收合计：1245.51"), QStringLiteral("折扣合计：15.5"),
              QStringLiteral("实收合计：1230.01"), billing::amountInCapitals(*Decimal::parse("1230.01")),
              QStringLiteral("房租租金"), QStringLiteral("收款人签字")})
            QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
        // The lines are summed by item, not listed.
        QVERIFY2(!text.contains(QStringLiteral("29.71")), qPrintable(text));
        // Neither the search nor the saving brought up any message.
        QVERIFY(f.prompt.texts().isEmpty());
    }

    // A counter operator has their own code only, and prints their day at the counter.
    void operatorPrintsOwnDay()
    {
        DayEndFixture f;
        QVERIFY2(f.ready(), f.failure());
        // Set before the window is built, so the operator list it fills reflects a counter
        // operator with the single code 'clerk'.
        currentOperator().OperatorCode = QStringLiteral("clerk");
        DayEndWindow window;
        QComboBox *who = choice(window, "operator");
        QVERIFY(!who->isEnabled());
        QCOMPARE(who->count(), 1);
        QCOMPARE(who->currentText(), QStringLiteral("clerk"));
        box(window, "day")->setText(QStringLiteral("2024-05-30"));
        QVERIFY(window.print());
        // print() writes to the fixture's printer.pdf rather than to a chosen file.
        const QString text = pdfText(f.path("printer.pdf"));
        for (const char *expected : {"操作员：clerk", "日期：2024-05-30", "SF0", "实收合计：50"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    }

    // A day that is no date is refused and leaves no figures of the day before on screen.
    void dayThatIsNoDate()
    {
        DayEndFixture f;
        QVERIFY2(f.ready(), f.failure());
        DayEndWindow window;
        choice(window, "operator")->setCurrentText(QStringLiteral("clerk"));
        // A successful search comes first, so the test can see that the bad day clears its
        // figures.
        QVERIFY(window.search());
        box(window, "day")->setText(QStringLiteral("2024-05-32"));
        // The day is checked by print itself, which returns false without printing.
        QVERIFY(!window.print());
        QCOMPARE(f.prompt.texts(),
                 QStringList{QStringLiteral("“2024-05-32”不是有效的日期（格式：yyyy-mm-dd），请重新输入！")});
        QCOMPARE(child<QTableWidget>(window, "documents")->rowCount(), 0);
        QCOMPARE(label(window, "received"), QString());
        QVERIFY(!window.shown());
    }
};

LANTING_TEST(TestDayEndWindow)
#include "tst_dayendwindow.moc"
