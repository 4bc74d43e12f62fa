/*
 * Builds the banded day-end report from one DayEnd. The page header holds the office, the title,
 * the operator, the day, the print time and the column heads. The detail band is drawn once per
 * document, and the summary holds the sums, the totals by charge item and the signature lines. The
 * footer carries the page number. The documents are copied once into a shared list that every cell
 * function captures, so the table reads its rows by context.row without needing the caller's
 * DayEnd after make returns.
 */
#include "reports/ui/dayendreport.h"

#include "billing/receipt.h"
#include "data/textformat.h"

#include <QCoreApplication>

namespace dayendreport {
namespace {

// The span of the header texts, and the span whose right end the page number is aligned against.
constexpr qreal Width = 680;
// The step between rows in the table of charge items.
constexpr qreal ItemRow = 20;

// A namespace has no QObject::tr, so texts are translated under the context "dayendreport".
QString tr(const char *text)
{
    return QCoreApplication::translate("dayendreport", text);
}

using Documents = std::shared_ptr<const QList<reports::DayEndDocument>>;
using D = reports::DayEndDocument;

// The returned function gives the document's text only for a row inside the list; for example,
// context.row -1 or a row equal to the size gives an empty string. Holding the shared_ptr keeps
// the list alive for as long as the function is kept.
ReportItem::Text cell(const Documents &documents, QString (*text)(const D &))
{
    return [documents, text](const ReportContext &context) {
        return context.row >= 0 && context.row < documents->size() ? text(documents->at(context.row)) : QString();
    };
}

// The column widths add up to Width: 118+70+70+100+80+80+76+86 = 680.
ReportTable documentsTable(const Documents &documents)
{
    const Qt::Alignment figure = Qt::AlignRight;
    return ReportTable(
        0, {{tr("自动流水号"), 118, cell(documents, [](const D &d) { return d.zdlsh; })},
            {tr("手工单号"), 70, cell(documents, [](const D &d) { return d.sgdh; })},
            {tr("房间编号"), 70, cell(documents, [](const D &d) { return d.fjbh; })},
            {tr("房间名称"), 100, cell(documents, [](const D &d) { return d.fjmc; })},
            {tr("房客姓名"), 80, cell(documents, [](const D &d) { return d.fkxm; })},
            {tr("应收金额"), 80, cell(documents, [](const D &d) { return d.due.toString(); }), figure},
            {tr("折扣金额"), 76, cell(documents, [](const D &d) { return d.discount.toString(); }), figure},
            {tr("实收金额"), 86, cell(documents, [](const D &d) { return d.received.toString(); }), figure}});
}

// The rectangle is given a height of 0. Unless told otherwise, a text is drawn left aligned in
// reportFont(10).
ReportItem text(qreal left, qreal top, qreal width, const QString &value, const QFont &font = reportFont(10),
                Qt::Alignment alignment = Qt::AlignLeft)
{
    return ReportItem::label(QRectF(left, top, width, 0), value, font, alignment);
}

// The first row at 8 puts count, due and discount at 0, 200 and 440, whose widths 200+240+240 also
// add up to 680. The second row at 32 holds the received total in bold and, beside it, the same
// amount in capitals.
void addSums(ReportBand &summary, const reports::DayEnd &dayEnd)
{
    summary.add(text(0, 8, 200, tr("单据数：%1").arg(dayEnd.documents.size())));
    summary.add(text(200, 8, 240, tr("应收合计：%1").arg(dayEnd.due.toString())));
    summary.add(text(440, 8, 240, tr("折扣合计：%1").arg(dayEnd.discount.toString())));
    summary.add(text(0, 32, 300, tr("实收合计：%1").arg(dayEnd.received.toString()), reportFont(11, true)));
    summary.add(text(300, 32, 380, tr("大写：%1").arg(billing::amountInCapitals(dayEnd.received)), reportFont(10.5)));
}

// The totals by charge item under the sums, as a small table of their own.
qreal addItems(ReportBand &summary, const reports::DayEnd &dayEnd, qreal top)
{
    // Worked from top 66: the heading is at 66, a rule at 92, the heads at 95 and a rule at 114.
    // Two items are drawn at 117 and 137, the closing rule falls at 156, and the function returns
    // 162.
    summary.add(text(0, top, 300, tr("按收费项目合计"), reportFont(10.5, true)));
    top += 26;
    summary.add(ReportItem::line(QPointF(0, top), QPointF(400, top)));
    summary.add(text(4, top + 3, 200, tr("收费项目"), reportFont(9, true)));
    summary.add(text(200, top + 3, 80, tr("笔数"), reportFont(9, true), Qt::AlignRight));
    summary.add(text(290, top + 3, 106, tr("金额"), reportFont(9, true), Qt::AlignRight));
    top += ItemRow + 2;
    summary.add(ReportItem::line(QPointF(0, top), QPointF(400, top)));
    for (const reports::DayEndItem &item : dayEnd.items) {
        summary.add(text(4, top + 3, 196, item.fymc, reportFont(9)));
        summary.add(text(200, top + 3, 80, QString::number(item.lines), reportFont(9), Qt::AlignRight));
        summary.add(text(290, top + 3, 106, item.amount.toString(), reportFont(9), Qt::AlignRight));
        top += ItemRow;
    }
    summary.add(ReportItem::line(QPointF(0, top + 2), QPointF(400, top + 2)));
    // Returns 8 below the last row, leaving room under the closing rule drawn 2 below it.
    return top + 8;
}

} // namespace

// The caller owns the returned report; printed is used only as text in the header.
std::unique_ptr<BandedReport> make(const reports::DayEnd &dayEnd, const QString &office, const QDateTime &printed)
{
    auto report = std::make_unique<BandedReport>(tr("日结报表"),
                                                 BandedReport::a4(QPageLayout::Portrait, QMarginsF(15, 12, 15, 12)));
    // The closures hold this copy, not the caller's dayEnd, so they do not depend on that
    // reference once make returns.
    const Documents documents = std::make_shared<const QList<reports::DayEndDocument>>(dayEnd.documents);
    const ReportTable table = documentsTable(documents);

    ReportBand &header = report->pageHeader();
    header.height = 118;
    header.add(text(0, 0, Width, office, reportFont(14, true), Qt::AlignHCenter));
    header.add(text(0, 28, Width, tr("日结报表"), reportFont(18, true), Qt::AlignHCenter));
    header.add(text(0, 68, 220, tr("操作员：%1").arg(dayEnd.czy)));
    header.add(text(220, 68, 200, tr("日期：%1").arg(textformat::date(dayEnd.day))));
    header.add(text(420, 68, 260,
                    tr("打印时间：%1")
                        .arg(textformat::date(printed.date()) + QLatin1Char(' ') +
                             printed.time().toString(QStringLiteral("H:mm:ss")))));
    // The two rules at 92 and 116 frame the column heads at 96, inside a header 118 high.
    header.add(table.rule(92));
    table.addHeads(header, 96, reportFont(9, true));
    header.add(table.rule(116));

    ReportBand &detail = report->detail();
    detail.height = 22;
    // Cells start 3 below the band's top, and the rule at 21 falls inside the band's height of 22.
    table.addCells(detail, 3, reportFont(9));
    detail.add(table.rule(21));
    // The report draws the detail band this many times, and the cell functions index the same list
    // by those rows.
    report->setRowCount(int(documents->size()));

    ReportBand &summary = report->summary();
    addSums(summary, dayEnd);
    // With two items the table returns 162, so the signatures go at 178 and the summary is 208
    // high.
    const qreal signatures = addItems(summary, dayEnd, 66) + 16;
    summary.add(text(0, signatures, 300, tr("收款人签字：")));
    summary.add(text(340, signatures, 300, tr("复核人签字：")));
    summary.height = signatures + 30;

    ReportBand &footer = report->pageFooter();
    footer.height = 24;
    // The page number is right aligned within the last 140 of Width.
    footer.add(ReportItem::pageNumber(QRectF(Width - 140, 4, 140, 0), reportFont(9), Qt::AlignRight));
    return report;
}

} // namespace dayendreport
