#include "billing/ui/receiptreports.h"

#include "app/programsettings.h"
#include "platform/ui/printoutput.h"

#include <QObject>
#include <memory>

namespace {

// Default margins of the receipt paper, in millimetres; the left one comes from the print settings.
constexpr qreal TopMargin = 2.86;
constexpr qreal BottomMargin = 5.50;
constexpr qreal RightMargin = 2.86;
constexpr qreal BodyPoints = 9;
constexpr qreal TitlePoints = 14;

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

// A text of the receipt's data at a place; numbers run on rather than lose a digit.
ReportItem value(qreal left, qreal top, qreal width, const Data &data,
                 const std::function<QString(const billing::Receipt &)> &text, bool runsOn = true)
{
    ReportItem item = ReportItem::field(
        QRectF(left, top, width, 0), [data, text](const ReportContext &) { return text(*data); },
        reportFont(BodyPoints));
    item.runsOn = runsOn;
    return item;
}

ReportItem caption(qreal left, qreal top, const QString &text)
{
    ReportItem item = ReportItem::label(QRectF(left, top, 0, 0), text, reportFont(BodyPoints));
    item.runsOn = true;
    return item;
}

ReportItem lineValue(qreal left, qreal width, qreal top, const Data &data,
                     const std::function<QString(const Line &)> &text, bool runsOn = true)
{
    ReportItem item = ReportItem::field(
        QRectF(left, top, width, 0),
        [data, text](const ReportContext &context) {
            return context.row >= 0 && context.row < data->lines.size() ? text(data->lines.at(context.row)) : QString();
        },
        reportFont(BodyPoints));
    item.runsOn = runsOn;
    return item;
}

// The company title and the heading, centred in their boxes, with the reprint mark beside the heading.
void addHeadings(ReportBand &header, const Data &data, qreal titleLeft, qreal headingLeft)
{
    ReportItem company = ReportItem::field(
        QRectF(titleLeft, 5, 154, 0), [data](const ReportContext &) { return data->companyTitle; },
        reportFont(TitlePoints), Qt::AlignHCenter | Qt::AlignTop);
    company.runsOn = true;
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
    addHeadings(header, data, 16, 43);
    header.add(ReportItem::line(QPointF(4, 59), QPointF(178, 59)));
    header.add(caption(9, 65, tr("房间编号:")));
    header.add(value(
        73, 65, 127, data, [](const billing::Receipt &r) { return r.fjbh; }, false));
    header.add(caption(9, 87, tr("房间名称:")));
    header.add(value(
        73, 87, 127, data, [](const billing::Receipt &r) { return r.fjmc; }, false));
    header.add(caption(9, 108, tr("房客姓名:")));
    header.add(value(
        73, 108, 127, data, [](const billing::Receipt &r) { return r.fkxm; }, false));
    header.add(caption(9, 130, tr("名称")));
    header.add(caption(85, 130, tr("单价")));
    header.add(caption(118, 130, tr("数量")));
    header.add(caption(147, 130, tr("金额")));

    ReportBand &lines = detail();
    lines.height = 24;
    lines.add(lineValue(
        8, 81, 5, data, [](const Line &l) { return l.fymc; }, false));
    lines.add(lineValue(92, 28, 5, data, [](const Line &l) { return plain(l.dj); }));
    lines.add(lineValue(120, 23, 5, data, [](const Line &l) { return plain(l.sl); }));
    lines.add(lineValue(143, 57, 5, data, [](const Line &l) { return l.ssje.toReceiptString(); }));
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
    totals.add(value(
        8, 129, 190, data, [](const billing::Receipt &r) { return r.remark; }, false));
    totals.add(value(
        8, 153, 190, data, [](const billing::Receipt &r) { return r.phone; }, false));
    totals.add(value(
        8, 173, 190, data, [](const billing::Receipt &r) { return r.address; }, false));
    totals.add(value(
        8, 198, 190, data, [](const billing::Receipt &r) { return r.other; }, false));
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
    addHeadings(header, data, 224, 251);
    header.add(caption(9, 61, tr("房间编号:")));
    header.add(value(
        73, 61, 80, data, [](const billing::Receipt &r) { return r.fjbh; }, false));
    header.add(caption(153, 61, tr("房间名称:")));
    header.add(value(
        217, 61, 80, data, [](const billing::Receipt &r) { return r.fjmc; }, false));
    header.add(caption(297, 61, tr("房客姓名:")));
    header.add(value(
        361, 61, 179, data, [](const billing::Receipt &r) { return r.fkxm; }, false));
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
    lines.add(lineValue(
        5, 93, 2, data, [](const Line &l) { return l.fymc; }, false));
    lines.add(lineValue(105, 26, 2, data, [](const Line &l) { return plain(l.dj); }));
    lines.add(lineValue(135, 28, 2, data, [](const Line &l) { return plain(l.sl); }));
    lines.add(lineValue(166, 49, 2, data, [](const Line &l) { return l.ssje.toReceiptString(); }));
    lines.add(lineValue(237, 57, 2, data, [](const Line &l) { return plain(l.scsbsl); }));
    lines.add(lineValue(309, 65, 2, data, [](const Line &l) { return plain(l.bcsbsl); }));
    lines.add(lineValue(387, 68, 2, data, [](const Line &l) { return plain(l.scdbsl); }));
    lines.add(lineValue(459, 81, 2, data, [](const Line &l) { return plain(l.bcdbsl); }));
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
    totals.add(value(
        70, 29, 77, data, [](const billing::Receipt &r) { return r.sgdh; }, false));
    totals.add(caption(147, 29, tr("操作员:")));
    totals.add(value(195, 29, 46, data, [](const billing::Receipt &r) { return r.operatorCode; }));
    totals.add(caption(241, 29, tr("打印时间:")));
    totals.add(value(301, 29, 239, data, [](const billing::Receipt &r) { return r.printTime(); }));
    totals.add(value(
        8, 54, 190, data, [](const billing::Receipt &r) { return r.remark; }, false));
    totals.add(caption(280, 54, tr("大写金额:")));
    totals.add(value(341, 54, 199, data, [](const billing::Receipt &r) { return r.receivedInCapitals; }));
    totals.add(value(
        8, 74, 190, data, [](const billing::Receipt &r) { return r.phone; }, false));
    totals.add(value(
        8, 92, 190, data, [](const billing::Receipt &r) { return r.address; }, false));
    totals.add(value(
        8, 111, 190, data, [](const billing::Receipt &r) { return r.other; }, false));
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
