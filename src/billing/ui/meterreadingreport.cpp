/*
 * Builds the blank meter-reading sheet as a banded report: a page header with the title, a rule
 * and the column heads, one detail row per room filled from a copy of the room list, a summary
 * with the room count and blanks for the reader and the date, and a page number in the footer. The
 * boxes lambda draws a vertical rule at the left edge and after every column, plus a bottom rule,
 * for whatever band and height it is given. Applied to the header (50 to 80) and to each detail
 * row (0 to 30), these rules join into a grid. The row count is set last from the room list, and
 * it decides how many detail rows print.
 */
#include "billing/ui/meterreadingreport.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MeterReadingReport", text);
}

// Takes only the reading part of the texts that ChargeLine gives for the meter's last reading.
QString lastReading(const billing::SheetMeter &meter)
{
    return billing::ChargeLine::lastReadingTexts(meter.last).reading;
}

} // namespace

std::unique_ptr<BandedReport> blankMeterSheet(const QList<billing::SheetRoom> &rooms,
                                              const billing::SheetPeriod &period)
{
    // The rooms are copied into the cells, so that the report outlives the sheet it was made from.
    const auto cell = [rooms](auto text) {
        // context.row indexes the copied list, which stays in range because setRowCount is given
        // rooms.size() at the end.
        return [rooms, text](const ReportContext &context) { return text(rooms.at(context.row)); };
    };
    // The columns for this month's readings and the remarks are left blank, to be filled in by
    // hand.
    const auto empty = [](const ReportContext &) { return QString(); };
    using Room = const billing::SheetRoom &;
    const QList<ReportTable::Column> columns = {
        {tr("房间编号"), 80, cell([](Room r) { return r.fjbh; })},
        {tr("房间名称"), 120, cell([](Room r) { return r.fjmc; })},
        {tr("房客姓名"), 90, cell([](Room r) { return r.fkxm; })},
        {tr("上月水表数"), 95, cell([](Room r) { return lastReading(r.water); }), Qt::AlignHCenter},
        {tr("本月水表数"), 95, empty},
        {tr("上月电表数"), 95, cell([](Room r) { return lastReading(r.electricity); }), Qt::AlignHCenter},
        {tr("本月电表数"), 95, empty},
        {tr("备注"), 60, empty}};
    // The texts stand a little inside their boxes.
    const ReportTable table(4, columns);
    // The month is padded to two digits, so year 2024 and month 3 give "抄表单（2024年03月）".
    const QString title = tr("抄表单（%1年%2月）").arg(period.year).arg(period.month, 2, 10, QLatin1Char('0'));
    auto report =
        std::make_unique<BandedReport>(title, BandedReport::a4(QPageLayout::Portrait, QMarginsF(8, 10, 8, 10)));

    // Every cell boxed, so that a reading is written by hand into its own box.
    const auto boxes = [&columns](ReportBand &band, qreal top, qreal bottom) {
        // The rules start at x 0 and advance by each column's width, so they fall on the column
        // edges. The eight columns give nine vertical rules, the last at 80+120+90+95·4+60 = 730.
        qreal left = 0;
        band.add(ReportItem::line(QPointF(left, top), QPointF(left, bottom)));
        for (const ReportTable::Column &column : columns) {
            left += column.width;
            band.add(ReportItem::line(QPointF(left, top), QPointF(left, bottom)));
        }
        // This bottom rule closes each box. In the header the top comes from the rule at 50, and
        // each detail row's top is the bottom rule of the band above it.
        band.add(ReportItem::line(QPointF(0, bottom), QPointF(left, bottom)));
    };

    ReportBand &header = report->pageHeader();
    header.height = 80;
    header.add(ReportItem::label(QRectF(0, 8, table.width(), 0), title, reportFont(15, true), Qt::AlignHCenter));
    header.add(ReportItem::line(QPointF(0, 50), QPointF(table.width(), 50)));
    // The heads sit at 56, inside the header boxes that run from 50 to 80.
    table.addHeads(header, 56);
    boxes(header, 50, 80);

    // Rows tall enough to write a reading by hand.
    ReportBand &detail = report->detail();
    detail.height = 30;
    // The cells stand 7 down in each 30-high row.
    table.addCells(detail, 7);
    boxes(detail, 0, 30);

    ReportBand &summary = report->summary();
    summary.height = 60;
    // The count comes from the list passed in, the same list that sets the row count.
    summary.add(ReportItem::label(QRectF(0, 14, 300, 0), tr("共%1间房").arg(rooms.size())));
    summary.add(ReportItem::label(QRectF(table.width() - 360, 14, 360, 0),
                                  tr("抄表人：____________  日期：____________"), reportFont(), Qt::AlignRight));

    ReportBand &footer = report->pageFooter();
    footer.height = 26;
    footer.add(ReportItem::pageNumber(QRectF(table.width() - 140, 6, 140, 0), reportFont(), Qt::AlignRight));

    report->setRowCount(int(rooms.size()));
    return report;
}
