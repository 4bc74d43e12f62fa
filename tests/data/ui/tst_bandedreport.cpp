#include "common/testregistry.h"
#include "common/ui/pdfreader.h"
#include "data/ui/bandedreport.h"
#include "platform/ui/printoutput.h"

#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

const QString Title = QStringLiteral("收费汇总报表");

// Rows "A001 | 东区1号房 | 1", "A002 | 东区2号房 | 2", ...
std::unique_ptr<QStandardItemModel> roomRows(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, 3);
    for (int row = 0; row < rows; ++row) {
        const int number = row + 1;
        model->setItem(row, 0, new QStandardItem(QStringLiteral("A%1").arg(number, 3, 10, QLatin1Char('0'))));
        model->setItem(row, 1, new QStandardItem(QStringLiteral("东区%1号房").arg(number)));
        model->setItem(row, 2, new QStandardItem(QString::number(number)));
    }
    return model;
}

// A list report as the query windows print it. A4 portrait with 10 mm margins is 1122.5 px of paper less
// 75.6 px of margins; an 80 px page header and a 24 px page footer leave 942.9 px: 47 rows of 20 px a page.
std::unique_ptr<BandedReport> listReport(QStandardItemModel *model, const QString &total)
{
    auto report =
        std::make_unique<BandedReport>(Title, BandedReport::a4(QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
    const ReportTable table(0, {{QStringLiteral("房间编号"), 120, modelText(model, 0)},
                                {QStringLiteral("房间名称"), 200, modelText(model, 1)},
                                {QStringLiteral("实收金额"), 120, modelText(model, 2), Qt::AlignRight}});

    ReportBand &header = report->pageHeader();
    header.height = 80;
    header.add(ReportItem::label(QRectF(0, 0, table.width(), 0), Title, reportFont(15), Qt::AlignHCenter));
    header.add(table.rule(48));
    table.addHeads(header, 52);
    header.add(table.rule(76));

    ReportBand &detail = report->detail();
    detail.height = 20;
    table.addCells(detail, 2);
    detail.add(table.rule(19));

    ReportBand &summary = report->summary();
    summary.height = 40;
    summary.add(ReportItem::label(QRectF(0, 8, 120, 0), QStringLiteral("合计栏：")));
    summary.add(table.under(2, 8, [total](const ReportContext &) { return total; }));

    ReportBand &footer = report->pageFooter();
    footer.height = 24;
    footer.add(ReportItem::pageNumber(QRectF(0, 4, table.width(), 0), reportFont(), Qt::AlignRight));

    report->setModel(model);
    return report;
}

// The row numbers of the "东区n号房" names on a page.
QList<int> roomNumbers(const QString &text)
{
    static const QRegularExpression name(QStringLiteral("东区(\\d+)号房"));
    QList<int> numbers;
    for (const QRegularExpressionMatch &match : name.globalMatch(text))
        numbers << match.captured(1).toInt();
    return numbers;
}

QList<int> range(int first, int count)
{
    QList<int> numbers;
    for (int n = first; n < first + count; ++n)
        numbers << n;
    return numbers;
}

const PdfWord *findWord(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &word : words) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}

} // namespace

class TestBandedReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_error;

    QString pdf(const QString &name) const { return m_dir.filePath(name + QStringLiteral(".pdf")); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The page header on every page, the rows in order and each on one page only, the page number with the
    // page count, the summary once after the last row (on a page of its own when the last page is full).
    void paginatesAList_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("120 rows") << 120 << QList<int>{47, 47, 26};
        QTest::newRow("summary on a page of its own") << 141 << QList<int>{47, 47, 47, 0};
        QTest::newRow("no rows") << 0 << QList<int>{0};
    }

    void paginatesAList()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, rowsPerPage);
        const auto model = roomRows(rows);
        const QString total = QString::number(rows * (rows + 1) / 2);
        const auto report = listReport(model.get(), total);
        const QString file = pdf(QStringLiteral("list%1").arg(rows));
        QVERIFY(PrintOutput::savePdf(*report, file));

        const int pages = int(rowsPerPage.size());
        const auto sizes = readPdfPageSizes(file, &m_error);
        QVERIFY2(sizes, qPrintable(m_error));
        QCOMPARE(sizes->size(), pages);
        QCOMPARE(report->pageCount(), pages);

        static const QRegularExpression totalLine(QStringLiteral("合计栏：\\s+(\\d+)"));
        int firstRow = 1;
        for (int page = 1; page <= pages; ++page) {
            const auto text = readPdfPageText(file, page, &m_error);
            QVERIFY2(text, qPrintable(m_error));
            QVERIFY2(text->contains(Title), qPrintable(*text));
            QVERIFY(text->contains(QStringLiteral("房间编号")) && text->contains(QStringLiteral("实收金额")));
            QVERIFY2(text->contains(QStringLiteral("第%1页/共%2页").arg(page).arg(pages)), qPrintable(*text));
            const int count = rowsPerPage.at(page - 1);
            QCOMPARE(roomNumbers(*text), range(firstRow, count));
            firstRow += count;
            const QRegularExpressionMatch summary = totalLine.match(*text);
            QCOMPARE(summary.hasMatch(), page == pages);
            if (summary.hasMatch())
                QCOMPARE(summary.captured(1), total);
        }
        QCOMPARE(firstRow, rows + 1);
    }

    // The receipt font "宋体" is not on the machine; its stand-in is a serif CJK font, embedded.
    void chineseIsPrintedInTheSerifStandIn()
    {
        const auto model = roomRows(3);
        const auto report = listReport(model.get(), QStringLiteral("6"));
        const QString file = pdf(QStringLiteral("fonts"));
        QVERIFY(PrintOutput::savePdf(*report, file));
        const auto fonts = readPdfFonts(file, &m_error);
        QVERIFY2(fonts, qPrintable(m_error));
        QVERIFY2(!fonts->isEmpty(), "no font in the file: the texts were drawn as outlines");
        for (const QString &font : *fonts)
            QVERIFY2(font.contains(QLatin1String("NotoSerifCJK")), qPrintable(fonts->join(QLatin1Char(' '))));
    }

    void pageSize_data()
    {
        QTest::addColumn<QPageLayout>("page");
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<int>("pages");
        // 100 rows of 20 px below a 40 px header, 10 mm margins above and below: 42 rows a page on B5,
        // 50 on A4 portrait, 33 on A4 landscape.
        const QMarginsF margins(8, 10, 8, 10);
        QTest::newRow("JIS B5 portrait") << BandedReport::b5(QPageLayout::Portrait, margins) << QSizeF(515.91, 728.50)
                                         << 3;
        QTest::newRow("A4 portrait") << BandedReport::a4(QPageLayout::Portrait, margins) << QSizeF(595.28, 841.89) << 2;
        QTest::newRow("A4 landscape") << BandedReport::a4(QPageLayout::Landscape, margins) << QSizeF(841.89, 595.28)
                                      << 4;
    }

    // Every page has the paper of the report, and the rows run over as many pages as that paper needs.
    void pageSize()
    {
        QFETCH(QPageLayout, page);
        QFETCH(QSizeF, points);
        QFETCH(int, pages);
        const auto model = roomRows(100);
        BandedReport report(Title, page);
        report.pageHeader().height = 40;
        report.pageHeader().add(ReportItem::label(QRectF(0, 0, 300, 0), Title, reportFont(15)));
        report.detail().height = 20;
        report.detail().add(ReportItem::field(QRectF(0, 0, 200, 0), modelText(model.get(), 1)));
        report.setModel(model.get());
        const QString file = pdf(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '_'));
        QVERIFY(PrintOutput::savePdf(report, file));

        const auto sizes = readPdfPageSizes(file, &m_error);
        QVERIFY2(sizes, qPrintable(m_error));
        QCOMPARE(sizes->size(), pages);
        QCOMPARE(report.pageCount(), pages);
        // Qt writes the page size in whole points.
        for (const QSizeF &size : *sizes) {
            QVERIFY2(qAbs(size.width() - points.width()) < 0.6 && qAbs(size.height() - points.height()) < 0.6,
                     qPrintable(QStringLiteral("%1 x %2 pt").arg(size.width()).arg(size.height())));
        }
    }

    // A text wider than its box: only whole characters inside the box, or all of it running on.
    void textWiderThanItsBox_data()
    {
        QTest::addColumn<bool>("runsOn");
        QTest::addColumn<QString>("printed");
        QTest::newRow("cut at a whole character") << false << QStringLiteral("澜庭物业管理有限");
        QTest::newRow("running on") << true << QStringLiteral("澜庭物业管理有限公司");
    }

    void textWiderThanItsBox()
    {
        QFETCH(bool, runsOn);
        QFETCH(QString, printed);
        // Ten ideographs of 14 points (18.7 px each) in a box 154 px wide.
        BandedReport receipt(QStringLiteral("收费凭证表"),
                             BandedReport::b5(QPageLayout::Portrait, QMarginsF(10, 0, 0, 0)));
        const QRectF rect(16, 5, 154, 0);
        ReportItem title =
            ReportItem::label(rect, QStringLiteral("澜庭物业管理有限公司"), reportFont(14), Qt::AlignHCenter);
        title.runsOn = runsOn;
        receipt.pageHeader().height = 40;
        receipt.pageHeader().add(title);
        const QString file = pdf(QStringLiteral("title%1").arg(runsOn));
        QVERIFY(PrintOutput::savePdf(receipt, file));

        const auto words = readPdfWords(file, 1, &m_error);
        QVERIFY2(words, qPrintable(m_error));
        QCOMPARE(words->size(), 1);
        QCOMPARE(words->constFirst().text, printed);
        const qreal left = (reportunits::fromMillimetres(10) + rect.left()) * 0.75;
        const qreal right = left + rect.width() * 0.75;
        const QRectF printedBox = words->constFirst().box;
        QCOMPARE(left - 0.5 <= printedBox.left() && printedBox.right() <= right + 0.5, !runsOn);
    }

    // Positions count in pixels (96 an inch) from the paper's edge: the left margin, then the place in the
    // band; bands stack down from the top margin. The narrow receipt's left margin is a pixel count.
    void placesItemsFromThePaperEdge_data()
    {
        QTest::addColumn<int>("leftMargin");
        QTest::newRow("at the paper's edge") << 0;
        QTest::newRow("40 px in") << 40;
    }

    void placesItemsFromThePaperEdge()
    {
        QFETCH(int, leftMargin);
        const qreal top = reportunits::fromMillimetres(2.86);
        BandedReport receipt(QStringLiteral("收费凭证表"),
                             BandedReport::b5(QPageLayout::Portrait,
                                              QMarginsF(reportunits::toMillimetres(leftMargin), 2.86, 2.86, 5.5)));
        receipt.pageHeader().height = 152;
        receipt.pageHeader().add(ReportItem::label(QRectF(9, 65, 60, 0), QStringLiteral("房间编号:")));
        receipt.pageHeader().add(ReportItem::line(QPointF(4, 59), QPointF(178, 59)));
        receipt.detail().height = 24;
        receipt.detail().add(ReportItem::field(QRectF(8, 5, 81, 0), [](const ReportContext &context) {
            return QStringLiteral("名称%1").arg(context.row + 1);
        }));
        receipt.summary().height = 216;
        receipt.summary().add(ReportItem::label(QRectF(8, 6, 60, 0), QStringLiteral("应收金额:")));
        receipt.setRowCount(3);
        const QString file = pdf(QStringLiteral("receipt%1").arg(leftMargin));
        QVERIFY(PrintOutput::savePdf(receipt, file));

        const auto words = readPdfWords(file, 1, &m_error);
        QVERIFY2(words, qPrintable(m_error));
        const auto expectAt = [&](const QString &text, qreal x, qreal y) {
            const PdfWord *word = findWord(*words, text);
            QVERIFY2(word, qPrintable(text));
            const QPointF expected = QPointF(leftMargin + x, top + y) * 0.75;
            const QPointF offset = word->box.topLeft() - expected;
            QVERIFY2(qAbs(offset.x()) < 1.0 && qAbs(offset.y()) < 1.5,
                     qPrintable(QStringLiteral("%1 at %2, %3 pt; expected %4, %5")
                                    .arg(text)
                                    .arg(word->box.left())
                                    .arg(word->box.top())
                                    .arg(expected.x())
                                    .arg(expected.y())));
        };
        expectAt(QStringLiteral("房间编号:"), 9, 65);
        expectAt(QStringLiteral("名称1"), 8, 152 + 5);
        expectAt(QStringLiteral("名称3"), 8, 152 + 2 * 24 + 5);
        expectAt(QStringLiteral("应收金额:"), 8, 152 + 3 * 24 + 6);
    }
};

LANTING_TEST(TestBandedReport)
#include "tst_bandedreport.moc"
