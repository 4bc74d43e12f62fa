#include "app/programsettings.h"
#include "billing/ui/receiptreports.h"
#include "billing/ui/settlementdialog.h"
#include "chargesfixture.h"
#include "common/testregistry.h"
#include "common/ui/pdfreader.h"

#include <QFile>

namespace {

constexpr qreal PointsPerPixel = 0.75;
constexpr qreal TopMarginPoints = 2.86 * 72 / 25.4;

billing::ReceiptLine receiptLine(const char *name, const char *price, const char *quantity, const char *amount,
                                 const QList<int> &readings = {0, 0, 0, 0})
{
    const auto number = [](const char *text) { return *Decimal::parse(QString::fromLatin1(text)); };
    return {QString::fromUtf8(name), number(price),           number(quantity),        number(amount),
            Decimal(readings.at(0)), Decimal(readings.at(1)), Decimal(readings.at(2)), Decimal(readings.at(3))};
}

// A receipt as a settlement fills it: the rent, a deposit of 5, water 3 × 2.5 with its readings.
billing::Receipt sampleReceipt(int leftMargin)
{
    billing::Receipt receipt;
    receipt.companyTitle = QStringLiteral("澜庭公寓");
    receipt.phone = QStringLiteral("电话：0571-88886666");
    receipt.address = QStringLiteral("地址：西湖路1号");
    receipt.other = QStringLiteral("谢谢惠顾");
    receipt.leftMargin = leftMargin;
    receipt.fjbh = QStringLiteral("A-101");
    receipt.fjmc = QStringLiteral("东区101室");
    receipt.fkxm = QStringLiteral("张三");
    receipt.due = QStringLiteral("1212.5");
    receipt.discount = QStringLiteral("12.5");
    receipt.received = QStringLiteral("1200");
    receipt.receivedInCapitals = billing::amountInCapitals(Decimal(1200));
    receipt.sgdh = QStringLiteral("NO.88");
    receipt.operatorCode = QStringLiteral("clerk");
    receipt.printedAt = QDateTime(QDate(2024, 5, 6), QTime(10, 30, 15));
    receipt.lines = {receiptLine("房租租金", "1200", "1", "1200"), receiptLine("押金", "5", "1", "5"),
                     receiptLine("水费", "2.5", "3", "7.5", {20, 23, 0, 0}),
                     receiptLine("电费", "0.85", "100", "85", {0, 0, 1200, 1300})};
    return receipt;
}

const PdfWord *wordOf(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &word : words) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}

// Where a word begins on the paper, in layout pixels from the paper's left edge and from the top margin.
QPointF placeOf(const PdfWord &word)
{
    return {word.box.left() / PointsPerPixel, (word.box.top() - TopMarginPoints) / PointsPerPixel};
}

// The word of that text on the line at that height (a glyph box sits a little inside its text line).
const PdfWord *wordAt(const QList<PdfWord> &words, const QString &text, qreal top)
{
    for (const PdfWord &word : words) {
        if (word.text == text && qAbs(placeOf(word).y() - top) < 5)
            return &word;
    }
    return nullptr;
}

} // namespace

// The two receipts on paper: JIS B5, the designed positions and patterns, the left margin of the print settings, the
// meter columns; what the preview shows is what the printout shows.
class TestReceipts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    std::optional<QList<PdfWord>> print(const BandedReport &report, const QString &name, QString *error)
    {
        const QString file = m_dir.filePath(name + QStringLiteral(".pdf"));
        if (!PrintOutput::savePdf(report, file)) {
            *error = QStringLiteral("no PDF");
            return std::nullopt;
        }
        const auto sizes = readPdfPageSizes(file, error);
        if (!sizes || sizes->size() != 1 || qAbs(sizes->first().width() - 515.9) > 1 ||
            qAbs(sizes->first().height() - 728.5) > 1) {
            *error = QStringLiteral("not one page of JIS B5");
            return std::nullopt;
        }
        return readPdfWords(file, 1, error);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Captions and values where the layout places them, amounts in their patterns, everything within the leftmost
    // 200 pixels, and no caption for an empty remark.
    void narrowReceipt()
    {
        QString error;
        const auto words = print(ReceiptReport(sampleReceipt(0)), QStringLiteral("narrow"), &error);
        QVERIFY2(words, qPrintable(error));
        const QList<std::tuple<QString, qreal, qreal>> places = {
            {"收费凭证表", 43, 28},      {"房间编号:", 9, 65},
            {"A-101", 73, 65},           {"房间名称:", 9, 87},
            {"东区101室", 73, 87},       {"房客姓名:", 9, 108},
            {"张三", 73, 108},           {"名称", 9, 130},
            {"单价", 85, 130},           {"数量", 118, 130},
            {"金额", 147, 130},          {"房租租金", 8, 157},
            {"1200.00", 143, 157},       {"05.00", 143, 181},
            {"0.85", 92, 229},           {"应收金额:", 8, 254},
            {"1212.5", 69, 254},         {"折扣金额:", 8, 275},
            {"12.5", 69, 275},           {"实收金额:", 8, 295},
            {"1200", 69, 295},           {"手工单号:", 9, 316},
            {"NO.88", 70, 316},          {"操作员:", 19, 337},
            {"clerk", 67, 337},          {"打印时间:", 8, 357},
            {"2024-05-06", 68, 358},     {"电话：0571-88886666", 8, 401},
            {"地址：西湖路1号", 8, 421}, {"谢谢惠顾", 8, 446},
            {"大写金额:", 8, 466},       {"壹仟贰佰元整", 69, 466}};
        for (const auto &[text, left, top] : places) {
            const PdfWord *word = wordAt(*words, text, top);
            QVERIFY2(word, qPrintable(text));
            // The heading is centred in its box; the others begin at its left edge.
            const qreal x = placeOf(*word).x();
            if (text != QStringLiteral("收费凭证表"))
                QVERIFY2(qAbs(x - left) < 3, qPrintable(QStringLiteral("%1 at x %2").arg(text).arg(x)));
        }
        for (const PdfWord &word : *words)
            QVERIFY2(word.box.right() / PointsPerPixel < 200, qPrintable(word.text));
        QVERIFY(wordOf(*words, QStringLiteral("07.50")));
        QVERIFY(!wordOf(*words, QStringLiteral("备注")));
        QVERIFY(!wordOf(*words, QStringLiteral("补打")));
    }

    // zleft 0 puts the receipt at the paper's edge; a larger margin shifts every band by as many pixels.
    void leftMarginShiftsEveryBand()
    {
        QString error;
        const auto edge = print(ReceiptReport(sampleReceipt(0)), QStringLiteral("edge"), &error);
        const auto shifted = print(ReceiptReport(sampleReceipt(40)), QStringLiteral("shifted"), &error);
        QVERIFY2(edge && shifted, qPrintable(error));
        for (const char *text : {"房间编号:", "1200.00", "实收金额:", "谢谢惠顾"}) {
            const PdfWord *a = wordOf(*edge, QString::fromUtf8(text));
            const PdfWord *b = wordOf(*shifted, QString::fromUtf8(text));
            QVERIFY(a && b);
            QVERIFY2(qAbs(placeOf(*b).x() - placeOf(*a).x() - 40) < 1, text);
        }
    }

    // The receipt with meter readings: the eight columns, the readings of each line (0 on a rent line), a reprint
    // marked as such.
    void meterReceipt()
    {
        billing::Receipt receipt = sampleReceipt(0);
        receipt.reprint = true;
        QString error;
        const auto words = print(ReadingsReceiptReport(receipt), QStringLiteral("meter"), &error);
        QVERIFY2(words, qPrintable(error));
        const QList<std::tuple<QString, qreal, qreal>> places = {
            {"房间编号:", 9, 61},      {"房间名称:", 153, 61},    {"房客姓名:", 297, 61},    {"名称", 33, 84},
            {"单价", 104, 84},         {"数量", 133, 84},         {"金额", 181, 84},         {"上月水表度数", 218, 84},
            {"本月水表度数", 297, 84}, {"上月电表度数", 380, 84}, {"本月电表度数", 458, 84}, {"1200.00", 166, 108},
            {"应收金额:", 8, 200},     {"折扣金额:", 144, 200},   {"实收金额:", 280, 200},   {"手工单号:", 9, 223},
            {"操作员:", 147, 223},     {"打印时间:", 241, 223},   {"大写金额:", 280, 248},   {"谢谢惠顾", 8, 305}};
        for (const auto &[text, left, top] : places) {
            const PdfWord *word = wordAt(*words, text, top);
            QVERIFY2(word, qPrintable(text));
            QVERIFY2(qAbs(placeOf(*word).x() - left) < 3, qPrintable(text));
        }
        // The water line's readings in the water columns, the electricity line's in theirs.
        const auto cellsOfRow = [&words](qreal top) {
            QStringList cells;
            for (const PdfWord &word : *words) {
                if (qAbs(placeOf(word).y() - top) < 5)
                    cells << word.text;
            }
            return cells;
        };
        QCOMPARE(cellsOfRow(108), (QStringList{"房租租金", "1200", "1", "1200.00", "0", "0", "0", "0"}));
        QCOMPARE(cellsOfRow(152), (QStringList{"水费", "2.5", "3", "07.50", "20", "23", "0", "0"}));
        QCOMPARE(cellsOfRow(174), (QStringList{"电费", "0.85", "100", "85.00", "0", "0", "1200", "1300"}));
        QVERIFY(wordOf(*words, QStringLiteral("补打")));
    }

    // Long figures are printed smaller, each inside its own column: a quantity never runs into the amount
    // beside it, and the amount in capitals of a received figure below the fen states that very figure.
    void figuresKeepToTheirColumns_data()
    {
        using Bounds = QList<std::tuple<QString, qreal, qreal>>;
        QTest::addColumn<bool>("meterColumns");
        QTest::addColumn<Bounds>("bounds");
        const QString capitals = QStringLiteral("壹佰贰拾叁万肆仟陆佰伍拾捌元壹角捌分伍厘");
        QTest::newRow("narrow")
            << false << Bounds{{"0.6", 92, 120},        {"150.5", 120, 143},      {"90.30", 143, 200},
                               {"12345.678", 92, 120},  {"99999.5", 120, 143},    {"1234567.89", 143, 200},
                               {"1234658.19", 69, 200}, {"1234658.185", 69, 200}, {"NO.2024-05-06-0001", 70, 200},
                               {capitals, 69, 200}};
        QTest::newRow("with meter readings")
            << true << Bounds{{"0.6", 105, 131},         {"150.5", 135, 163},
                              {"90.30", 166, 215},       {"12345.678", 105, 131},
                              {"99999.5", 135, 163},     {"1234567.89", 166, 215},
                              {"123456789", 237, 294},   {"123499999", 309, 374},
                              {"1234658.185", 341, 540}, {"NO.2024-05-06-0001", 70, 147},
                              {capitals, 341, 540}};
    }
    void figuresKeepToTheirColumns()
    {
        using Bounds = QList<std::tuple<QString, qreal, qreal>>;
        QFETCH(bool, meterColumns);
        QFETCH(Bounds, bounds);
        billing::Receipt receipt = sampleReceipt(0);
        receipt.lines = {receiptLine("电费", "0.6", "150.5", "90.3"),
                         receiptLine("水费", "12345.678", "99999.5", "1234567.89", {123456789, 123499999, 0, 0})};
        receipt.due = QStringLiteral("1234658.19");
        receipt.discount = QStringLiteral("0.005");
        receipt.received = QStringLiteral("1234658.185");
        receipt.receivedInCapitals = billing::amountInCapitals(*Decimal::parse(receipt.received));
        receipt.sgdh = QStringLiteral("NO.2024-05-06-0001");
        QString error;
        const auto words = print(*receipts::make(receipt, meterColumns), QTest::currentDataTag(), &error);
        QVERIFY2(words, qPrintable(error));
        for (const auto &[text, left, right] : bounds) {
            const PdfWord *word = wordOf(*words, text);
            QVERIFY2(word, qPrintable(text));
            const qreal from = word->box.left() / PointsPerPixel;
            const qreal to = word->box.right() / PointsPerPixel;
            QVERIFY2(from >= left - 1 && to <= right,
                     qPrintable(QStringLiteral("%1 from %2 to %3").arg(text).arg(from).arg(to)));
        }
        if (!meterColumns) {
            for (const PdfWord &word : *words)
                QVERIFY2(word.box.right() / PointsPerPixel < 200, qPrintable(word.text));
        }
    }

    // The print option chooses the layout; the receipt previewed from the dialog before "确定" is the one printed
    // after it, with the hand-written number the document stores (that of the last line).
    void previewAndPrintoutAgree_data()
    {
        QTest::addColumn<QString>("strdysd");
        QTest::addColumn<bool>("meterColumns");
        QTest::newRow("narrow") << "0" << false;
        QTest::newRow("with meter readings") << "1" << true;
    }
    void previewAndPrintoutAgree()
    {
        QFETCH(QString, strdysd);
        QFETCH(bool, meterColumns);
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        ProgramSettings settings(m_dir.filePath(QStringLiteral("lanting")));
        settings.strdysd = strdysd;
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        for (const char *number : {"NO.1", "NO.2"}) {
            box(window, "sgdh")->setText(QString::fromLatin1(number));
            QVERIFY(window.saveLine());
            choice(window, "xmmc")->setEditText(QStringLiteral("卫生费"));
            box(window, "sl")->setText(QStringLiteral("1"));
        }
        QString previewed;
        f.prompt.answer({true});
        onNextDialog<SettlementDialog>([&](SettlementDialog *dialog) {
            box(*dialog, "zkje")->setText(QStringLiteral("15"));
            dialog->preview();
            QString error;
            previewed = readPdfPageText(f.receiptFile(), 1, &error).value_or(error);
            QFile::remove(f.receiptFile());
            dialog->confirm();
        });
        window.settle();
        QString error;
        const auto printed = readPdfPageText(f.receiptFile(), 1, &error);
        QVERIFY2(printed, qPrintable(error));
        QCOMPARE(*printed, previewed);
        QVERIFY(printed->contains(QStringLiteral("NO.2")));
        QVERIFY(!printed->contains(QStringLiteral("NO.1")));
        QCOMPARE(f.text("select sgdh from zf_fjsfhzb"), QStringLiteral("NO.2"));
        QCOMPARE(printed->contains(QStringLiteral("上月电表度数")), meterColumns);
        QVERIFY(printed->contains(QStringLiteral("伍佰元整")));
    }

    // Settled as a clerk would: 0.85 × 150.5 is due and received as 127.925, and the capitals say so to the 厘
    // rather than round to a figure the receipt does not print.
    void capitalsStateTheReceivedFigure()
    {
        ChargesFixture f;
        QVERIFY2(f.ready(), f.failure());
        ProgramSettings settings(m_dir.filePath(QStringLiteral("lanting")));
        settings.strdysd = QStringLiteral("0");
        RoomChargesWindow window(ChargesFixture::room());
        window.show();
        choice(window, "xmmc")->setEditText(QStringLiteral("卫生费"));
        box(window, "dj")->setText(QStringLiteral("0.85"));
        box(window, "sl")->setText(QStringLiteral("150.5"));
        QVERIFY(window.saveLine());
        f.prompt.answer({true});
        onNextDialog<SettlementDialog>([](SettlementDialog *dialog) {
            box(*dialog, "zkje")->setText(QStringLiteral("0"));
            dialog->confirm();
        });
        window.settle();
        QString error;
        const auto printed = readPdfPageText(f.receiptFile(), 1, &error);
        QVERIFY2(printed, qPrintable(error));
        QVERIFY2(printed->contains(QStringLiteral("127.925")), qPrintable(*printed));
        QVERIFY2(printed->contains(QStringLiteral("壹佰贰拾柒元玖角贰分伍厘")), qPrintable(*printed));
        QVERIFY2(printed->contains(QStringLiteral("150.5")), qPrintable(*printed));
        QVERIFY2(!printed->contains(QStringLiteral("150.5127")), qPrintable(*printed));
    }
};

LANTING_TEST(TestReceipts)
#include "tst_receipts.moc"
