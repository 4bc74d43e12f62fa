/*
 * Builds the printed banded reports for the rental situation and history windows from a list of
 * column descriptions. Each Field gives a head, a model field, a width and a format. listReport
 * turns these into report columns whose cell text is read from the model row being printed, then
 * lays out the page header, detail, summary and footer bands on one table geometry. The cell
 * functions capture the model pointer and the report is set on the same model, so the model must
 * outlive the returned report.
 */
#include "reports/ui/rentalreports.h"

#include "data/textformat.h"

#include <QCoreApplication>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace rentalreports {
namespace {

// Decides how a cell value becomes text: amounts and dates go through textformat, everything else
// through QVariant::toString.
enum class Format { Text, Amount, Date };

struct Field
{
    // Untranslated source text, translated in listReport; callers mark it with QT_TRANSLATE_NOOP
    // so the translation tools still find it.
    const char *head;
    const char *field;
    qreal width;
    Format format = Format::Text;
};

ReportItem::Text cell(const QSqlQueryModel *model, const QString &field, Format format)
{
    // The column index is looked up once, when the report is built. A field missing from the query
    // gives -1, and its cell then formats an invalid QVariant instead of indexing the model.
    const int column = model->record().indexOf(field);
    // context.row is the row currently being printed; model, column and format are captured by
    // value.
    return [model, column, format](const ReportContext &context) {
        const QVariant value = column < 0 ? QVariant() : model->index(context.row, column).data();
        switch (format) {
        case Format::Amount:
            return textformat::amount(value);
        case Format::Date:
            return textformat::date(value);
        case Format::Text:
            break;
        }
        // Format::Text breaks out of the switch to reach this plain conversion.
        return value.toString();
    };
}

std::unique_ptr<BandedReport> listReport(const QString &title, QPageLayout::Orientation orientation,
                                         QSqlQueryModel *model, const QList<Field> &fields)
{
    QList<ReportTable::Column> columns;
    for (const Field &field : fields)
        columns.append({QCoreApplication::translate("rentalreports", field.head), field.width,
                        cell(model, QLatin1String(field.field), field.format),
                        // Numbers and dates centred, so that no head runs into its neighbour's.
                        field.format == Format::Text ? Qt::AlignLeft : Qt::AlignHCenter});
    // The table starts at x 0, and its width places the centred title and the right-hand footer
    // items.
    const ReportTable table(0, columns);
    auto report = std::make_unique<BandedReport>(title, BandedReport::a4(orientation, QMarginsF(8, 10, 8, 10)));

    ReportBand &header = report->pageHeader();
    // The header stacks the title at y 8, a rule at 50, the heads at 55 and a rule at 76, all
    // inside 80 units.
    header.height = 80;
    header.add(ReportItem::label(QRectF(0, 8, table.width(), 0), title, reportFont(15, true), Qt::AlignHCenter));
    header.add(table.rule(50));
    table.addHeads(header, 55);
    header.add(table.rule(76));

    ReportBand &detail = report->detail();
    // Each 22-unit row draws its cells at y 3 and a rule at 21, which puts a line under every
    // record.
    detail.height = 22;
    table.addCells(detail, 3);
    detail.add(table.rule(21));

    // The count is taken when the report is built, so the summary shows the rows the model held at
    // that moment.
    const int rows = model->rowCount();
    ReportBand &summary = report->summary();
    summary.height = 36;
    summary.add(ReportItem::label(QRectF(0, 10, 300, 0),
                                  QCoreApplication::translate("rentalreports", "总记录数：%1").arg(rows)));

    ReportBand &footer = report->pageFooter();
    footer.height = 26;
    // The caption sits right-aligned in an 80-wide box ending 140 before the table's right edge,
    // and the page number fills those last 140. For a table 980 wide that is 760–840, then
    // 840–980.
    footer.add(ReportItem::label(QRectF(table.width() - 220, 6, 80, 0),
                                 QCoreApplication::translate("rentalreports", "当前页数："), reportFont(),
                                 Qt::AlignRight));
    footer.add(ReportItem::pageNumber(QRectF(table.width() - 140, 6, 140, 0)));

    report->setModel(model);
    return report;
}

} // namespace

std::unique_ptr<BandedReport> situation(QSqlQueryModel *model)
{
    // Landscape with thirteen columns whose widths add up to 980; history below is portrait with
    // nine columns adding up to 710.
    return listReport(QCoreApplication::translate("rentalreports", "房间出租情况报表"), QPageLayout::Landscape, model,
                      {{QT_TRANSLATE_NOOP("rentalreports", "房间编号"), "fjbh", 80},
                       {QT_TRANSLATE_NOOP("rentalreports", "房间名称"), "fjmc", 110},
                       {QT_TRANSLATE_NOOP("rentalreports", "房间类型"), "fjlx", 70},
                       {QT_TRANSLATE_NOOP("rentalreports", "房间状态"), "fjzt", 64},
                       {QT_TRANSLATE_NOOP("rentalreports", "房间面积"), "fjmj", 64, Format::Amount},
                       {QT_TRANSLATE_NOOP("rentalreports", "房间用途"), "fjyt", 76},
                       {QT_TRANSLATE_NOOP("rentalreports", "日租价格"), "rzjg", 70, Format::Amount},
                       {QT_TRANSLATE_NOOP("rentalreports", "月租价格"), "yzjg", 70, Format::Amount},
                       {QT_TRANSLATE_NOOP("rentalreports", "水表度数"), "sbds", 70, Format::Amount},
                       {QT_TRANSLATE_NOOP("rentalreports", "电表度数"), "dbds", 70, Format::Amount},
                       {QT_TRANSLATE_NOOP("rentalreports", "出租类型"), "czlx", 64},
                       {QT_TRANSLATE_NOOP("rentalreports", "开租日期"), "ksrq", 86, Format::Date},
                       {QT_TRANSLATE_NOOP("rentalreports", "结束日期"), "dqrq", 86, Format::Date}});
}

std::unique_ptr<BandedReport> history(QSqlQueryModel *model)
{
    return listReport(QCoreApplication::translate("rentalreports", "房间出租历史报表"), QPageLayout::Portrait, model,
                      {{QT_TRANSLATE_NOOP("rentalreports", "房间编号"), "fjbh", 80},
                       {QT_TRANSLATE_NOOP("rentalreports", "房间名称"), "fjmc", 104},
                       {QT_TRANSLATE_NOOP("rentalreports", "房间类型"), "fjlx", 70},
                       {QT_TRANSLATE_NOOP("rentalreports", "电表度数"), "dbds", 70, Format::Amount},
                       {QT_TRANSLATE_NOOP("rentalreports", "水表度数"), "sbds", 70, Format::Amount},
                       {QT_TRANSLATE_NOOP("rentalreports", "开租日期"), "ksrq", 86, Format::Date},
                       {QT_TRANSLATE_NOOP("rentalreports", "到期日期"), "dqrq", 86, Format::Date},
                       {QT_TRANSLATE_NOOP("rentalreports", "房客姓名"), "fkxm", 80},
                       {QT_TRANSLATE_NOOP("rentalreports", "住户人数"), "rs", 64}});
}

} // namespace rentalreports
