#include "billing/faultinjection.h"
#include "billing/ui/chargesfixture.h"
#include "billing/ui/meterreadingmodel.h"
#include "billing/ui/meterreadingsheetwindow.h"
#include "common/recordingopener.h"
#include "common/sheetreader.h"
#include "common/testregistry.h"
#include "common/ui/pdfreader.h"
#include "data/ui/importpreview.h"
#include "platform/ui/filechooser.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>

namespace {

using Model = MeterReadingModel;

// The charges window's world with a second let room, a free one and the water and electricity prices.
struct SheetFixture : ChargesFixture
{
    explicit SheetFixture(Engine engine = Engine::Sqlite) : ChargesFixture(engine)
    {
        if (!ready())
            return;
        exec("insert into zf_fjb(fjbh,fjmc,fjzt,fkiid,fkxm,dbds,sbds) "
             "values('A-102','东区102室','已租',8,'李四',500,40),"
             "('A-103','东区103室','空闲',0,'',0,0)");
        exec("insert into zf_sfxmb(sfmc,sflx,dj) values('水费','水费',3.5),('电费','电费',0.6)");
    }
    int lines(const QSqlDatabase &db) const
    {
        return scalar(db, QStringLiteral("select count(*) from zf_fjsfmxlsb")).toInt();
    }
};

QString cell(const MeterReadingSheetWindow &window, int row, int column)
{
    return window.model()->index(row, column).data().toString();
}

// The editor of the cell being typed into; a closed one is hidden until it goes.
QLineEdit *openEditor(const QTableView *grid)
{
    for (QLineEdit *editor : grid->findChildren<QLineEdit *>(QStringLiteral("readingEditor"))) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// Types the readings into a column from its first row, each followed by Enter, as an operator walks it: the first
// key opens the cell, Enter takes the reading and opens the cell below.
void typeColumn(MeterReadingSheetWindow &window, int column, const QStringList &readings)
{
    window.show();
    auto *grid = window.findChild<QTableView *>(QStringLiteral("grid"));
    grid->setFocus();
    grid->setCurrentIndex(window.model()->index(0, column));
    for (const QString &reading : readings) {
        QLineEdit *editor = openEditor(grid);
        QString rest = reading;
        if (!editor) {
            QTest::keyClick(grid, reading.at(0).toLatin1());
            editor = openEditor(grid);
            rest = reading.mid(1);
        }
        QVERIFY(editor);
        QTest::keyClicks(editor, rest);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate takes the text and closes the editor once the key press is done.
        QCoreApplication::processEvents();
    }
}

} // namespace

// The meter-reading sheet as the operator walks it: readings typed down a column or imported, the figures shown as
// they come, the whole sheet saved or nothing, a blank sheet printed and the sheet exported.
class TestMeterReadingSheetWindow : public QObject
{
    Q_OBJECT

private slots:
    void typedReadingsGoDownTheColumnAndSaveAsPendingLines_data() { testdb::addEngineRows(); }
    void typedReadingsGoDownTheColumnAndSaveAsPendingLines()
    {
        LANTING_FETCH_ENGINE(engine);
        SheetFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        MeterReadingSheetWindow window;
        window.show();
        QCOMPARE(window.model()->rowCount(), 2);
        QCOMPARE(cell(window, 1, Model::Tenant), QStringLiteral("李四"));
        QCOMPARE(cell(window, 0, Model::LastWater), QStringLiteral("20"));
        QCOMPARE(cell(window, 0, Model::Month), QStringLiteral("05"));

        typeColumn(window, Model::ThisWater, {"35", "41.5"});
        typeColumn(window, Model::ThisElectricity, {"250", "500"});
        QCOMPARE(cell(window, 0, Model::WaterUse), QStringLiteral("15"));
        QCOMPARE(cell(window, 0, Model::WaterAmount), QStringLiteral("52.5"));
        QCOMPARE(cell(window, 1, Model::WaterAmount), QStringLiteral("5.25"));
        QCOMPARE(cell(window, 0, Model::ElectricityAmount), QStringLiteral("90"));
        QCOMPARE(cell(window, 1, Model::ElectricityUse), QStringLiteral("0"));
        QVERIFY(child<QLabel>(window, "totals")->text().contains(QStringLiteral("金额合计：147.75")));

        QTest::mouseClick(button(window, "save"), Qt::LeftButton);
        QCOMPARE(f.prompt.lastText(), QStringLiteral("已为2间房保存了4条水电费待结算记录。"));
        QCOMPARE(f.lines(f.db()), 4);
        QCOMPARE(f.lines(f.local()), 4);
        QCOMPARE(f.text("select fkxm from zf_fjsfmxlsb where fjbh='A-102' and sflx='水费'"), QStringLiteral("李四"));
        QCOMPARE(f.text("select czy from zf_fjsfmxlsb where fjbh='A-101' and sflx='电费'"), QStringLiteral("clerk"));
        QCOMPARE(cell(window, 0, Model::ThisWater), QString());
    }

    // A statement failing midway leaves nothing on either side and the sheet as typed; saving again writes it.
    void aFailedSaveKeepsTheSheetAsTyped_data() { testdb::addEngineRows(); }
    void aFailedSaveKeepsTheSheetAsTyped()
    {
        LANTING_FETCH_ENGINE(engine);
        SheetFixture f(engine);
        QVERIFY2(f.ready(), f.failure());
        MeterReadingSheetWindow window;
        typeColumn(window, Model::ThisWater, {"35", "41"});
        typeColumn(window, Model::ThisElectricity, {"250", "520"});
        QVERIFY(faults::at(f.db(), QStringLiteral("zf_fjsfmxlsb"), QStringLiteral("insert"), 3));

        QVERIFY(!window.saveSheet());
        QVERIFY2(f.prompt.lastText().startsWith(QStringLiteral("抄表单没有保存：")), qPrintable(f.prompt.lastText()));
        QCOMPARE(std::pair(f.lines(f.db()), f.lines(f.local())), std::pair(0, 0));
        QCOMPARE(cell(window, 1, Model::ThisElectricity), QStringLiteral("520"));

        QVERIFY(faults::clear(f.db(), QStringLiteral("zf_fjsfmxlsb")));
        QVERIFY(window.saveSheet());
        QCOMPARE(std::pair(f.lines(f.db()), f.lines(f.local())), std::pair(4, 4));
    }

    // A reading below the last is refused on its cell; a consumption far above the room's usual is asked once for
    // the whole sheet.
    void theMeterChecksApplyPerRow()
    {
        SheetFixture f;
        QVERIFY2(f.ready(), f.failure());
        for (int month = 1; month <= 3; ++month)
            QVERIFY(f.exec("insert into zf_fjsfmxb(zdlsh,fjbh,sflx,fymc,bcdbsl,sl,dj,ssje,nf,yf,fkiid) "
                           "values('SF1','A-101','电费','电费',:r,10,0.6,6,2024,:m,7)",
                           {{"r", 100 + 10 * month}, {"m", month}}));
        MeterReadingSheetWindow window;
        QCOMPARE(cell(window, 0, Model::LastElectricity), QStringLiteral("130"));
        typeColumn(window, Model::ThisWater, {"30", "50"});
        typeColumn(window, Model::ThisElectricity, {"129", "600"});
        QVERIFY(!window.saveSheet());
        QCOMPARE(f.prompt.lastText(), QStringLiteral("房间A-101的电表：本月度数不能小于上月度数，请核对表数！"));
        auto *grid = window.findChild<QTableView *>(QStringLiteral("grid"));
        QCOMPARE(grid->currentIndex(), window.model()->index(0, Model::ThisElectricity));

        QVERIFY(window.model()->setReading(QStringLiteral("A-101"), billing::Electricity, QStringLiteral("200")));
        f.prompt.answer({false});
        QVERIFY(!window.saveSheet());
        QCOMPARE(f.prompt.shown().size(), 2);
        QVERIFY(f.prompt.lastText().contains(QStringLiteral("房间A-101 电费：本次用量70，最近3期平均10")));
        QVERIFY(!f.prompt.lastText().contains(QStringLiteral("A-102")));
        QCOMPARE(f.lines(f.db()), 0);
        f.prompt.answer({true});
        QVERIFY(window.saveSheet());
        QCOMPARE(f.lines(f.db()), 4);
    }

    // Readings from a file go through the import preview; a room the sheet does not list is a problem of its row.
    void importedReadingsFillTheSheet()
    {
        SheetFixture f;
        QVERIFY2(f.ready(), f.failure());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("readings.csv"));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("房间编号,本月水表数,本月电表数\nA-101,35,250\nA-103,1,1\nA-102,45,\n");
        csv.close();
        MeterReadingSheetWindow window;

        QStringList problems;
        onNextDialog<ImportPreviewDialog>([&problems](ImportPreviewDialog *preview) {
            const auto *table = child<QTableWidget>(*preview, "preview");
            for (int row = 0; row < table->rowCount(); ++row)
                problems << table->item(row, 1)->text();
            child<QCheckBox>(*preview, "leaveOut")->setChecked(true);
            QTest::mouseClick(button(*preview, "confirm"), Qt::LeftButton);
        });
        FileChooser::setNextFileName(file);
        QCOMPARE(window.importReadings(), 2);
        QCOMPARE(problems.size(), 3);
        QVERIFY2(problems.at(1).contains(QStringLiteral("房间编号“A-103”不在抄表单中")), qPrintable(problems.at(1)));
        QCOMPARE(problems.at(2), QString());
        QCOMPARE(cell(window, 0, Model::ThisWater), QStringLiteral("35"));
        QCOMPARE(cell(window, 0, Model::ThisElectricity), QStringLiteral("250"));
        QCOMPARE(cell(window, 1, Model::ThisWater), QStringLiteral("45"));
        QCOMPARE(cell(window, 1, Model::ThisElectricity), QString());
    }

    // The blank sheet for walking the building, and the export of the sheet, read back by other programs.
    void printsTheBlankSheetAndExportsTheSheet()
    {
        SheetFixture f;
        QVERIFY2(f.ready(), f.failure());
        MeterReadingSheetWindow window;
        typeColumn(window, Model::ThisWater, {"35"});

        window.printBlankSheet();
        QString error;
        const std::optional<QString> page = readPdfPageText(f.receiptFile(), 1, &error);
        QVERIFY2(page, qPrintable(error));
        for (const char *text :
             {"抄表单（2024年05月）", "上月水表数", "本月电表数", "A-101", "张三", "A-102", "李四", "500"})
            QVERIFY2(page->contains(QString::fromUtf8(text)), text);
        QVERIFY(!page->contains(QStringLiteral("A-103")));

        RecordingOpener opener;
        const QString xls = f.pdfDir.filePath(QStringLiteral("sheet.xls"));
        FileChooser::setNextFileName(xls);
        QVERIFY(window.exportSheet());
        const std::optional<Sheet> sheet = readSheet(xls, &error);
        QVERIFY2(sheet, qPrintable(error));
        const QStringList rows = sheet->lines(6);
        QCOMPARE(rows.value(0), QStringLiteral("房间编号|房间名称|房客姓名|上月水表数|本月水表数|用水量"));
        QCOMPARE(rows.value(1), QStringLiteral("A-101|东区101室|张三|20|35|15"));
    }
};

LANTING_TEST(TestMeterReadingSheetWindow)
#include "tst_meterreadingsheetwindow.moc"
