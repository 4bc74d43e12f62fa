/*
 * Builds the printable arrears notices: for each room of the batch one A4 portrait report,
 * gathered into a single book. Each report has a page header with the office's name, the room, the
 * tenant, the pay-by sentence and the table heads, a detail band repeated once per unsettled line,
 * a summary with the total, the contact lines and an optional picture, and a page-number footer.
 * The column texts are closures over a shared copy of the room's lines, looked up by the row being
 * printed.
 */
#include "reports/ui/noticereport.h"

#include "billing/receipt.h"
#include "data/textformat.h"

#include <QCoreApplication>
#include <tuple>

namespace noticereport {
namespace {

constexpr qreal Width = 680; // A4 less margins of 15 mm, in layout pixels
// The picture is drawn as a square of this side in the summary's right corner.
constexpr qreal PictureSide = 150;

QString tr(const char *text)
{
    return QCoreApplication::translate("noticereport", text);
}

QString period(const reports::NoticeLine &line)
{
    // No year gives an empty cell, a year alone gives the year, and a year with month pads the
    // month, so month 5 shows as "05".
    if (line.nf <= 0)
        return QString();
    if (line.yf <= 0)
        return QString::number(line.nf);
    return QStringLiteral("%1-%2").arg(line.nf).arg(line.yf, 2, 10, QLatin1Char('0'));
}

QString reading(const std::optional<Decimal> &value)
{
    // A line with no reading prints an empty cell.
    return value ? value->toString() : QString();
}

using Lines = std::shared_ptr<const QList<reports::NoticeLine>>;

ReportItem::Text lineText(const Lines &lines, QString (*text)(const reports::NoticeLine &))
{
    // The closure holds the shared list, so the lines live as long as the report's items; a row
    // outside the list prints empty.
    return [lines, text](const ReportContext &context) {
        return context.row >= 0 && context.row < lines->size() ? text(lines->at(context.row)) : QString();
    };
}

ReportTable linesTable(const Lines &lines)
{
    using L = reports::NoticeLine;
    const Qt::Alignment figure = Qt::AlignRight;
    // The widths 130+70+86+80+80+74+70+90 add up to 680, the full Width.
    return ReportTable(
        0,
        {{tr("费用名称"), 130, lineText(lines, [](const L &l) { return l.fymc; })},
         {tr("费用年月"), 70, lineText(lines, [](const L &l) { return period(l); }), Qt::AlignHCenter},
         {tr("登记日期"), 86, lineText(lines, [](const L &l) { return textformat::date(l.jzrq); }), Qt::AlignHCenter},
         {tr("上次读数"), 80, lineText(lines, [](const L &l) { return reading(l.lastReading); }), figure},
         {tr("本次读数"), 80, lineText(lines, [](const L &l) { return reading(l.reading); }), figure},
         {tr("单价"), 74, lineText(lines, [](const L &l) { return l.dj.toString(); }), figure},
         {tr("数量"), 70, lineText(lines, [](const L &l) { return l.sl.toString(); }), figure},
         {tr("金额"), 90, lineText(lines, [](const L &l) { return l.ssje.toString(); }), figure}});
}

ReportItem caption(qreal left, qreal top, const QString &text, const QFont &font = reportFont(10))
{
    ReportItem item = ReportItem::label(QRectF(left, top, 0, 0), text, font);
    item.runsOn = true;
    return item;
}

void addHeader(ReportBand &header, const reports::NoticeBatch &batch, const reports::ArrearsNotice &notice,
               const QDate &printed, const ReportTable &table)
{
    // The table heads sit between the rules at 190 and 214, at the foot of the 216-high band, so
    // every page's lines start under them.
    header.height = 216;
    header.add(ReportItem::label(QRectF(0, 0, Width, 0), batch.office.gsmc, reportFont(16, true), Qt::AlignHCenter));
    header.add(ReportItem::label(QRectF(0, 32, Width, 0), tr("催款通知单"), reportFont(20, true), Qt::AlignHCenter));
    const QList<std::tuple<qreal, qreal, QString, QString>> fields = {
        {0, 82, tr("房间编号："), notice.fjbh},
        {240, 82, tr("房间名称："), notice.fjmc},
        {480, 82, tr("通知日期："), textformat::date(printed)},
        {0, 106, tr("房客姓名："), notice.fkxm},
        {240, 106, tr("缴费期限："), textformat::date(batch.payBy)}};
    // Two rows of fields at 82 and 106, in columns at 0, 240 and 480, each 236 wide.
    for (const auto &[left, top, head, value] : fields)
        header.add(ReportItem::label(QRectF(left, top, 236, 0), head + value, reportFont(10)));
    header.add(ReportItem::label(QRectF(0, 138, Width, 0), tr("尊敬的%1：").arg(notice.fkxm), reportFont(10.5)));
    header.add(ReportItem::label(
        QRectF(28, 162, Width - 28, 0),
        tr("您租用的房间有以下费用尚未结清，请于%1前缴清。如已缴纳，请忽略本通知。").arg(textformat::date(batch.payBy)),
        reportFont(10.5)));
    header.add(table.rule(190));
    table.addHeads(header, 194, reportFont(9, true));
    header.add(table.rule(214));
}

void addSummary(ReportBand &summary, const reports::NoticeBatch &batch, const reports::ArrearsNotice &notice,
                const QImage &picture)
{
    summary.add(caption(0, 10, tr("欠费合计："), reportFont(11, true)));
    summary.add(ReportItem::label(QRectF(90, 10, 200, 0), notice.total.toString() + tr("元"), reportFont(11, true)));
    summary.add(caption(0, 36, tr("大写金额："), reportFont(10.5)));
    summary.add(ReportItem::label(QRectF(90, 36, 420, 0), billing::amountInCapitals(notice.total), reportFont(10.5)));
    // With a picture the text keeps off its area: 680 - 150 - 20 = 510.
    const qreal text = picture.isNull() ? Width : Width - PictureSide - 20;
    const QList<QPair<QString, QString>> contacts = {
        {tr("联系电话："), batch.office.gsdh}, {tr("地址："), batch.office.gsdz}, {QString(), batch.office.gsqt}};
    qreal top = 70;
    for (const auto &[head, value] : contacts) {
        // Blank contact values are skipped and the lines below move up.
        if (value.trimmed().isEmpty())
            continue;
        summary.add(ReportItem::label(QRectF(0, top, text, 0), head + value, reportFont(10)));
        top += 24;
    }
    summary.add(ReportItem::label(QRectF(0, top + 16, text, 0), batch.office.gsmc, reportFont(10), Qt::AlignRight));
    // With all three contact lines, top ends at 142 and the height is 190; with a picture it
    // becomes max(190, 64 + 150 + 8) = 222.
    summary.height = qMax(top + 48, 70.0);
    if (!picture.isNull()) {
        summary.add(ReportItem::picture(QRectF(Width - PictureSide, 64, PictureSide, PictureSide), picture));
        summary.height = qMax(summary.height, 64 + PictureSide + 8);
    }
}

std::unique_ptr<BandedReport> notice(const reports::NoticeBatch &batch, const reports::ArrearsNotice &notice,
                                     const QDate &printed, const QImage &picture)
{
    auto report = std::make_unique<BandedReport>(tr("催款通知单"),
                                                 BandedReport::a4(QPageLayout::Portrait, QMarginsF(15, 15, 15, 15)));
    // One shared copy of the room's lines serves every column's closure.
    const Lines lines = std::make_shared<const QList<reports::NoticeLine>>(notice.lines);
    const ReportTable table = linesTable(lines);
    addHeader(report->pageHeader(), batch, notice, printed, table);

    ReportBand &detail = report->detail();
    detail.height = 22;
    // The cells sit 3 below the band's top and a rule closes each 22-high row at 21.
    table.addCells(detail, 3);
    detail.add(table.rule(21));
    // The detail band is printed once per line of the room.
    report->setRowCount(int(lines->size()));

    addSummary(report->summary(), batch, notice, picture);

    // A room with more lines than a page holds goes on over pages of its own.
    ReportBand &footer = report->pageFooter();
    footer.height = 24;
    footer.add(ReportItem::pageNumber(QRectF(Width - 140, 4, 140, 0), reportFont(9), Qt::AlignRight));
    return report;
}

} // namespace

std::unique_ptr<ReportBook> book(const reports::NoticeBatch &batch, const QDate &printed)
{
    auto notices = std::make_unique<ReportBook>(tr("催款通知单"));
    // One image for every page, so that the PDF holds the picture once.
    const QImage picture = QImage::fromData(batch.office.picture);
    for (const reports::ArrearsNotice &room : batch.notices)
        notices->append(notice(batch, room, printed, picture));
    return notices;
}

} // namespace noticereport
