#pragma once

#include "platform/ui/printoutput.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QPainter;

// Layout unit of every report: a screen pixel, 96 per inch.
namespace reportunits {
constexpr qreal PixelsPerInch = 96.0;
constexpr qreal fromMillimetres(qreal mm)
{
    return mm * PixelsPerInch / 25.4;
}
constexpr qreal toMillimetres(qreal pixels)
{
    return pixels * 25.4 / PixelsPerInch;
}
} // namespace reportunits

// "宋体" at the given size; where it is not installed, Noto Serif CJK SC stands in.
QFont reportFont(qreal pointSize = 9, bool bold = false);
// The font as printed text is drawn: without shaping. Shaped Latin text in Noto CJK uses glyphs that Qt's PDF writer
// cannot map back to characters, so that digits after a letter ("B-202") would vanish from a PDF's text.
QFont unshaped(QFont font);

// Where drawing stands: the data row of the detail band (-1 elsewhere), the page (from 1) and the page count.
struct ReportContext
{
    int row = -1;
    int page = 0;
    int pageCount = 0;
};

// A text or a line of a band. Positions are pixels from the band's top left corner.
struct ReportItem
{
    using Text = std::function<QString(const ReportContext &)>;
    enum class Kind { Text, Line, Picture };

    Kind kind = Kind::Text;
    // A text's box (a height of 0 is one line of its font), or a line from the top left to the bottom right
    // corner.
    QRectF rect;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    Text text;
    // A text wider than its box loses the characters that do not fit, unless it runs on past the box (a centred
    // one on both sides), as a title may.
    bool runsOn = false;
    // A picture's image, drawn as large as its box allows, its proportions kept, centred in the box.
    QImage image;

    static ReportItem label(const QRectF &rect, const QString &text, const QFont &font = reportFont(),
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    static ReportItem field(const QRectF &rect, Text text, const QFont &font = reportFont(),
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    // "第n页/共m页"
    static ReportItem pageNumber(const QRectF &rect, const QFont &font = reportFont(),
                                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    static ReportItem line(const QPointF &from, const QPointF &to);
    static ReportItem picture(const QRectF &rect, const QImage &image);
};

struct ReportBand
{
    qreal height = 0;
    QList<ReportItem> items;

    ReportBand &add(ReportItem item);
    bool isEmpty() const { return height <= 0 && items.isEmpty(); }
};

// A cell of a model's row, as the model displays it.
ReportItem::Text modelText(const QAbstractItemModel *model, int column);

// A banded report: a page header on top of every page, a detail band per data row, a summary once after the
// last row, a page footer at the foot of every page. The bands stand inside the page margins.
class BandedReport : public Printable
{
public:
    BandedReport(const QString &title, const QPageLayout &page);

    // JIS B5 (182 × 257 mm) or A4, margins in millimetres.
    static QPageLayout b5(QPageLayout::Orientation orientation, const QMarginsF &margins);
    static QPageLayout a4(QPageLayout::Orientation orientation, const QMarginsF &margins);

    ReportBand &pageHeader() { return m_pageHeader; }
    ReportBand &detail() { return m_detail; }
    ReportBand &summary() { return m_summary; }
    ReportBand &pageFooter() { return m_pageFooter; }

    void setRowCount(int rows) { m_rows = rows; }
    // Every row of the model, fetched up to the last.
    void setModel(QAbstractItemModel *model);

    // Pages on the report's own paper.
    int pageCount() const;

    QString documentName() const override { return m_title; }
    QPageLayout pageLayout() const override { return m_page; }
    bool paint(QPagedPaintDevice *device) const override;
    // Draws the pages with a painter already begun on the device, the first of them on a new page when asked.
    void paintPages(QPainter &painter, QPagedPaintDevice *device, bool newPageFirst) const;

private:
    struct Placement
    {
        const ReportBand *band;
        int row;
        qreal top; // from the paper's top edge
    };
    using Page = QList<Placement>;

    QList<Page> layOut(qreal paperHeight) const;

    QString m_title;
    QPageLayout m_page;
    ReportBand m_pageHeader;
    ReportBand m_detail;
    ReportBand m_summary;
    ReportBand m_pageFooter;
    int m_rows = 0;
};

// Several reports printed as one job, each beginning on a page of its own and numbering its own pages, on the
// paper of the first.
class ReportBook : public Printable
{
public:
    explicit ReportBook(const QString &title);

    void append(std::unique_ptr<BandedReport> report);
    qsizetype size() const { return qsizetype(m_reports.size()); }

    QString documentName() const override { return m_title; }
    QPageLayout pageLayout() const override;
    bool paint(QPagedPaintDevice *device) const override;

private:
    QString m_title;
    std::vector<std::unique_ptr<BandedReport>> m_reports;
};

// Columns side by side: their heads in one band, their cells in another, totals under them in a third.
class ReportTable
{
public:
    struct Column
    {
        QString head;
        qreal width = 0;
        ReportItem::Text cell;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    ReportTable(qreal left, const QList<Column> &columns);

    void addHeads(ReportBand &band, qreal top, const QFont &font = reportFont()) const;
    void addCells(ReportBand &band, qreal top, const QFont &font = reportFont()) const;
    // A text in the column's place, such as a total.
    ReportItem under(int column, qreal top, ReportItem::Text text, const QFont &font = reportFont()) const;
    // A rule across the whole table.
    ReportItem rule(qreal top) const;
    qreal width() const;

private:
    qreal columnLeft(int column) const;

    qreal m_left;
    QList<Column> m_columns;
};
