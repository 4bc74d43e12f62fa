#include "billing/ui/receiptreports.h"

#include "app/programsettings.h"
#include "platform/ui/printoutput.h"

#include <QFontMetricsF>
#include <QImage>
#include <QObject>
#include <memory>

namespace {

// Default margins of the receipt paper, in millimetres; the left one comes from the print settings.
constexpr qreal TopMargin = 2.86;
constexpr qreal BottomMargin = 5.50;
constexpr qreal RightMargin = 2.86;
constexpr qreal BodyPoints = 9;
constexpr qreal TitlePoints = 14;
// A figure is never cut: however long, it is printed small enough to fit (this only stops the search).
constexpr qreal MinimumPoints = 1;
constexpr qreal ColumnGap = 3;

using Data = std::shared_ptr<const billing::Receipt>;
using Line = billing::ReceiptLine;

QPageLayout receiptPage(const billing::Receipt &receipt)
{
    const qreal left = reportunits::toMillimetres(qMax(0, receipt.leftMargin));
    return BandedReport::b5(QPageLayout::Portrait, QMarginsF(left, TopMargin, RightMargin, BottomMargin));
}

QString title()
{
    return QObject::tr("收费凭证表");
}

// The font at most that size in which every one of the texts fits the width (layout pixels), so that a long
// figure is printed smaller rather than run into its neighbour or lose a digit.
QFont fittingFont(qreal points, const QStringList &texts, qreal width)
{
    // Measured as the report draws (no shaping), on a 96-dpi image, leaving a gap before the next column that
    // also covers the printer's finer metrics.
    static const QImage ruler = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(reportunits::PixelsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(reportunits::PixelsPerInch / 0.0254));
        return image;
    }();
    QFont font = unshaped(reportFont(points));
    const auto widest = [&texts, &font] {
        const QFontMetricsF metrics(font, &ruler);
        qreal widest = 0;
        for (const QString &text : texts)
            widest = qMax(widest, metrics.horizontalAdvance(text));
        return widest;
    };
    const qreal room = width - ColumnGap;
    for (qreal size = points; widest() > room && size > MinimumPoints;) {
        size = qMax(MinimumPoints, qMin(size - 0.25, size * room / widest()));
        font.setPointSizeF(size);
    }
    return font;
}

// A figure of the receipt's data at a place, made smaller where it is wider than its box.
ReportItem value(qreal left, qreal top, qreal width, const Data &data,
                 const std::function<QString(const billing::Receipt &)> &text, qreal points = BodyPoints)
{
    const QString shown = text(*data);
    return ReportItem::label(QRectF(left, top, width, 0), shown, fittingFont(points, {shown}, width));
}

// A text of the receipt's data at a place; what does not fit its box is left off.
ReportItem clippedValue(qreal left, qreal top, qreal width, const Data &data,
                        const std::function<QString(const billing::Receipt &)> &text)
{
    return ReportItem::label(QRectF(left, top, width, 0), text(*data), reportFont(BodyPoints));
}

ReportItem caption(qreal left, qreal top, const QString &text)
{
    ReportItem item = ReportItem::label(QRectF(left, top, 0, 0), text, reportFont(BodyPoints));
    item.runsOn = true;
    return item;
}

// A column of the detail band. A figure is printed smaller on the line where it is too wide for the column (one
// item per size that the lines need, each printing the lines of its size); a text leaves off what does not fit.
enum class Cell { Figure, Text };
void addLineValues(ReportBand &band, qreal left, qreal width, qreal top, const Data &data,
                   const std::function<QString(const Line &)> &text, Cell cell = Cell::Figure)
{
    QStringList texts;
    QList<QFont> fonts;
    for (const Line &line : data->lines) {
        texts << text(line);
        fonts << (cell == Cell::Figure ? fittingFont(BodyPoints, {texts.constLast()}, width) : reportFont(BodyPoints));
    }
    QList<QFont> sizes;
    for (const QFont &font : std::as_const(fonts)) {
        if (!sizes.contains(font))
            sizes << font;
    }
    if (sizes.isEmpty())
        sizes << reportFont(BodyPoints);
    for (const QFont &size : std::as_const(sizes)) {
        const auto shown = [texts, fonts, size](const ReportContext &context) {
            return fonts.value(context.row) == size ? texts.value(context.row) : QString();
        };
        band.add(ReportItem::field(QRectF(left, top, width, 0), shown, size));
    }
}

// The company title and the heading, centred in their boxes (a long title printed smaller to fit its box), with
// the reprint mark beside the heading.
void addHeadings(ReportBand &header, const Data &data, const QRectF &titleBox, qreal headingLeft)
{
    ReportItem company = value(
        titleBox.left(), titleBox.top(), titleBox.width(), data,
        [](const billing::Receipt &r) { return r.companyTitle; }, TitlePoints);
    company.alignment = Qt::AlignHCenter | Qt::AlignTop;
    header.add(company);
    header.add(ReportItem::label(QRectF(headingLeft, 28, 96, 0), title(), reportFont(TitlePoints),
                                 Qt::AlignHCenter | Qt::AlignTop));
    if (data->reprint)
        header.add(caption(headingLeft + 98, 33, QObject::tr("补打")));
}

QString plain(const Decimal &value)
{
    return value.toString();
}

} // namespace

ReceiptReport::ReceiptReport(const billing::Receipt &receipt) : BandedReport(title(), receiptPage(receipt))
{
    const Data data = std::make_shared<const billing::Receipt>(receipt);

    ReportBand &header = pageHeader();
    header.height = 152;
    addHeadings(header, data, QRectF(16, 5, 154, 0), 43);
    header.add(ReportItem::line(QPointF(4, 59), QPointF(178, 59)));
    header.add(caption(9, 65, tr("房间编号:")));
    header.add(clippedValue(73, 65, 127, data, [](const billing::Receipt &r) { return r.fjbh; }));
    header.add(caption(9, 87, tr("房间名称:")));
    header.add(clippedValue(73, 87, 127, data, [](const billing::Receipt &r) { return r.fjmc; }));
    header.add(caption(9, 108, tr("房客姓名:")));
    header.add(clippedValue(73, 108, 127, data, [](const billing::Receipt &r) { return r.fkxm; }));
    header.add(caption(9, 130, tr("名称")));
    header.add(caption(85, 130, tr("单价")));
    header.add(caption(118, 130, tr("数量")));
    header.add(caption(147, 130, tr("金额")));

    ReportBand &lines = detail();
    lines.height = 24;
    addLineValues(
        lines, 8, 81, 5, data, [](const Line &l) { return l.fymc; }, Cell::Text);
    addLineValues(lines, 92, 28, 5, data, [](const Line &l) { return plain(l.dj); });
    addLineValues(lines, 120, 23, 5, data, [](const Line &l) { return plain(l.sl); });
    addLineValues(lines, 143, 57, 5, data, [](const Line &l) { return l.ssje.toReceiptString(); });
    setRowCount(int(receipt.lines.size()));

    ReportBand &totals = summary();
    totals.height = 240;
    totals.add(caption(8, 6, tr("应收金额:")));
    totals.add(value(69, 6, 131, data, [](const billing::Receipt &r) { return r.due; }));
    totals.add(caption(8, 27, tr("折扣金额:")));
    totals.add(value(69, 27, 131, data, [](const billing::Receipt &r) { return r.discount; }));
    totals.add(caption(8, 47, tr("实收金额:")));
    totals.add(value(69, 47, 131, data, [](const billing::Receipt &r) { return r.received; }));
    totals.add(caption(9, 68, tr("手工单号:")));
    totals.add(value(70, 68, 130, data, [](const billing::Receipt &r) { return r.sgdh; }));
    totals.add(caption(19, 89, tr("操作员:")));
    totals.add(value(67, 89, 133, data, [](const billing::Receipt &r) { return r.operatorCode; }));
    totals.add(caption(8, 109, tr("打印时间:")));
    totals.add(value(68, 110, 132, data, [](const billing::Receipt &r) { return r.printTime(); }));
    totals.add(clippedValue(8, 129, 190, data, [](const billing::Receipt &r) { return r.remark; }));
    totals.add(clippedValue(8, 153, 190, data, [](const billing::Receipt &r) { return r.phone; }));
    totals.add(clippedValue(8, 173, 190, data, [](const billing::Receipt &r) { return r.address; }));
    totals.add(clippedValue(8, 198, 190, data, [](const billing::Receipt &r) { return r.other; }));
    totals.add(caption(8, 218, tr("大写金额:")));
    totals.add(value(69, 218, 131, data, [](const billing::Receipt &r) { return r.receivedInCapitals; }));
}

ReadingsReceiptReport::ReadingsReceiptReport(const billing::Receipt &receipt)
    : BandedReport(title(), receiptPage(receipt))
{
    const Data data = std::make_shared<const billing::Receipt>(receipt);
    static constexpr qreal Columns[] = {1, 101, 131, 163, 215, 294, 374, 455, 540};

    ReportBand &header = pageHeader();
    header.height = 106;
    // On the wide receipt the title may take the width of the table, centred where the designed box is.
    addHeadings(header, data, QRectF(62, 5, 478, 0), 251);
    header.add(caption(9, 61, tr("房间编号:")));
    header.add(clippedValue(73, 61, 80, data, [](const billing::Receipt &r) { return r.fjbh; }));
    header.add(caption(153, 61, tr("房间名称:")));
    header.add(clippedValue(217, 61, 80, data, [](const billing::Receipt &r) { return r.fjmc; }));
    header.add(caption(297, 61, tr("房客姓名:")));
    header.add(clippedValue(361, 61, 179, data, [](const billing::Receipt &r) { return r.fkxm; }));
    const QList<QPair<qreal, QString>> heads = {
        {33, tr("名称")},          {104, tr("单价")},         {133, tr("数量")},         {181, tr("金额")},
        {218, tr("上月水表度数")}, {297, tr("本月水表度数")}, {380, tr("上月电表度数")}, {458, tr("本月电表度数")}};
    for (const auto &[left, text] : heads)
        header.add(caption(left, 84, text));
    header.add(ReportItem::line(QPointF(1, 80), QPointF(540, 80)));
    header.add(ReportItem::line(QPointF(1, 103), QPointF(540, 103)));
    for (const qreal x : Columns)
        header.add(ReportItem::line(QPointF(x, 80), QPointF(x, 103)));

    ReportBand &lines = detail();
    lines.height = 22;
    addLineValues(
        lines, 5, 93, 2, data, [](const Line &l) { return l.fymc; }, Cell::Text);
    addLineValues(lines, 105, 26, 2, data, [](const Line &l) { return plain(l.dj); });
    addLineValues(lines, 135, 28, 2, data, [](const Line &l) { return plain(l.sl); });
    addLineValues(lines, 166, 49, 2, data, [](const Line &l) { return l.ssje.toReceiptString(); });
    addLineValues(lines, 237, 57, 2, data, [](const Line &l) { return plain(l.scsbsl); });
    addLineValues(lines, 309, 65, 2, data, [](const Line &l) { return plain(l.bcsbsl); });
    addLineValues(lines, 387, 68, 2, data, [](const Line &l) { return plain(l.scdbsl); });
    addLineValues(lines, 459, 81, 2, data, [](const Line &l) { return plain(l.bcdbsl); });
    lines.add(ReportItem::line(QPointF(0, 18), QPointF(543, 18)));
    // The cell borders reach up to the rule above (the row before, or the column heads), so that the table has no
    // gaps between its rows.
    for (const qreal x : Columns)
        lines.add(ReportItem::line(QPointF(x, -4), QPointF(x, 18)));
    setRowCount(int(receipt.lines.size()));

    ReportBand &totals = summary();
    totals.height = 130;
    totals.add(caption(8, 6, tr("应收金额:")));
    totals.add(value(69, 6, 75, data, [](const billing::Receipt &r) { return r.due; }));
    totals.add(caption(144, 6, tr("折扣金额:")));
    totals.add(value(205, 6, 75, data, [](const billing::Receipt &r) { return r.discount; }));
    totals.add(caption(280, 6, tr("实收金额:")));
    totals.add(value(341, 6, 199, data, [](const billing::Receipt &r) { return r.received; }));
    totals.add(caption(9, 29, tr("手工单号:")));
    totals.add(value(70, 29, 77, data, [](const billing::Receipt &r) { return r.sgdh; }));
    totals.add(caption(147, 29, tr("操作员:")));
    totals.add(value(195, 29, 46, data, [](const billing::Receipt &r) { return r.operatorCode; }));
    totals.add(caption(241, 29, tr("打印时间:")));
    totals.add(value(301, 29, 239, data, [](const billing::Receipt &r) { return r.printTime(); }));
    totals.add(clippedValue(8, 54, 190, data, [](const billing::Receipt &r) { return r.remark; }));
    totals.add(caption(280, 54, tr("大写金额:")));
    totals.add(value(341, 54, 199, data, [](const billing::Receipt &r) { return r.receivedInCapitals; }));
    totals.add(clippedValue(8, 74, 190, data, [](const billing::Receipt &r) { return r.phone; }));
    totals.add(clippedValue(8, 92, 190, data, [](const billing::Receipt &r) { return r.address; }));
    totals.add(clippedValue(8, 111, 190, data, [](const billing::Receipt &r) { return r.other; }));
}

namespace receipts {

bool withMeterReadings()
{
    const ProgramSettings *settings = ProgramSettings::instance();
    return settings && settings->strdysd != QLatin1String("0");
}

std::unique_ptr<BandedReport> make(const billing::Receipt &receipt, bool meterReadings)
{
    if (meterReadings)
        return std::make_unique<ReadingsReceiptReport>(receipt);
    return std::make_unique<ReceiptReport>(receipt);
}

void preview(const billing::Receipt &receipt, QWidget *parent)
{
    PrintOutput::preview(*make(receipt, withMeterReadings()), parent);
}

bool print(const billing::Receipt &receipt, QWidget *parent)
{
    return PrintOutput::print(*make(receipt, withMeterReadings()), parent);
}

} // namespace receipts
