/*
 * Lays out and paints banded reports on paged devices. Positions are report pixels (96 per inch)
 * counted from the paper's top left corner. layOut stacks the page header, one detail band per row
 * and then the summary into pages of placements. paintPages draws each placement and then the page
 * footer, and DeviceMapping converts pixels to device coordinates. Text items are functions of a
 * ReportContext that carries the current row and page. ReportBook paints several reports with one
 * painter, and each report starts on a new page.
 */
#include "data/ui/bandedreport.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QObject>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// 72 points per inch over 96 pixels per inch gives 0.75, so an A4 height of about 842 points is
// about 1123 pixels.
constexpr qreal PointsPerPixel = 72.0 / reportunits::PixelsPerInch;

void installFontFallback()
{
    // A function-local static runs its initializer only once, so the substitutions are installed
    // on the first call only, however many reports are built.
    static const bool installed = [] {
        QFont::insertSubstitutions(QStringLiteral("宋体"),
                                   {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
        return true;
    }();
    Q_UNUSED(installed);
}

QMarginsF marginsInPixels(const QPageLayout &page)
{
    // Points divided by 0.75 give pixels: a 72-point (one inch) margin becomes 96.
    return page.margins(QPageLayout::Point) / PointsPerPixel;
}

QPageLayout makePageLayout(const QPageSize &size, QPageLayout::Orientation orientation, const QMarginsF &margins)
{
    QPageLayout page(size, orientation, margins, QPageLayout::Millimeter);
    // The bands are placed from the paper's edge, whatever the printer's own margins.
    page.setMode(QPageLayout::FullPageMode);
    // The margins are set again after the switch to FullPageMode, where Qt does not clamp them to
    // the printer's minimum margins.
    page.setMargins(margins);
    return page;
}

// From report pixels, counted from the paper's top left corner, to the device's coordinates.
class DeviceMapping
{
public:
    // The scale is the device's dpi over 96, so a 1200-dpi printer gives 12.5. The paint rect's
    // top left is subtracted so that a point measured from the paper edge lands correctly,
    // whatever the paint rect's offset.
    explicit DeviceMapping(const QPagedPaintDevice *device)
        : m_scale(device->logicalDpiX() / reportunits::PixelsPerInch),
          m_origin(device->pageLayout().paintRectPixels(device->logicalDpiX()).topLeft())
    {
    }
    qreal scale() const { return m_scale; }
    // With a scale of 12.5 and a zero origin, pixel (10, 20) maps to (125, 250).
    QPointF map(const QPointF &point) const { return point * m_scale - m_origin; }
    QRectF map(const QRectF &rect) const { return QRectF(map(rect.topLeft()), rect.size() * m_scale); }

private:
    qreal m_scale;
    QPointF m_origin;
};

// The longest start of the text that fits the width, so that no character is printed in part.
QString fittingText(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    // Characters are dropped from the end until the prefix fits the width. When the new last unit
    // is a high surrogate, it is dropped too, so a surrogate pair is never split. The result is
    // empty when nothing fits.
    qsizetype length = text.size();
    while (length > 0 && metrics.horizontalAdvance(text.left(length)) > width) {
        --length;
        if (length > 0 && text.at(length - 1).isHighSurrogate())
            --length;
    }
    return text.left(length);
}

void drawItem(QPainter &painter, const DeviceMapping &mapping, const ReportItem &item, const QPointF &origin,
              const ReportContext &context)
{
    const QRectF rect = item.rect.translated(origin);
    if (item.kind == ReportItem::Kind::Line) {
        // The pen is one report pixel wide in device units.
        painter.setPen(QPen(Qt::black, mapping.scale()));
        painter.drawLine(mapping.map(rect.topLeft()), mapping.map(rect.bottomRight()));
        return;
    }
    if (item.kind == ReportItem::Kind::Picture) {
        if (item.image.isNull())
            return;
        const QRectF box = mapping.map(rect);
        // The image is scaled to fit while keeping its aspect ratio: a 200×100 image in a 100×100
        // box becomes 100×50, then centred.
        QSizeF size = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(box.center());
        // The same image object on every page, so that a PDF holds its pixels once.
        painter.drawImage(target, item.image);
        return;
    }
    const QFont font = unshaped(item.font);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The metrics are taken for the painter's device, so the font height is in the same device
    // units as the mapped box.
    const QFontMetricsF metrics(font, painter.device());
    QRectF box = mapping.map(rect);
    // A rect of zero height becomes one line of the font tall.
    box.setHeight(qMax(box.height(), metrics.height()));
    // An item without a text function draws empty text.
    const QString text = item.text ? item.text(context) : QString();
    // With TextDontClip the text may spill past the box. Otherwise it is cut to whole characters
    // that fit the box's width.
    if (item.runsOn)
        painter.drawText(box, int(item.alignment) | Qt::TextDontClip, text);
    else
        painter.drawText(box, int(item.alignment), fittingText(text, metrics, box.width()));
}

void drawBand(QPainter &painter, const DeviceMapping &mapping, const ReportBand &band, const QPointF &origin,
              const ReportContext &context)
{
    for (const ReportItem &item : band.items)
        drawItem(painter, mapping, item, origin, context);
}

} // namespace

QFont unshaped(QFont font)
{
    // PreferNoShaping is added to the font's existing style strategy, not put in its place.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

QFont reportFont(qreal pointSize, bool bold)
{
    installFontFallback();
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

ReportItem ReportItem::label(const QRectF &rect, const QString &text, const QFont &font, Qt::Alignment alignment)
{
    // The text is captured by value, so the label ignores the context.
    return field(
        rect, [text](const ReportContext &) { return text; }, font, alignment);
}

ReportItem ReportItem::field(const QRectF &rect, Text text, const QFont &font, Qt::Alignment alignment)
{
    ReportItem item;
    item.rect = rect;
    item.text = std::move(text);
    item.font = font;
    item.alignment = alignment;
    return item;
}

ReportItem ReportItem::pageNumber(const QRectF &rect, const QFont &font, Qt::Alignment alignment)
{
    const auto number = [](const ReportContext &context) {
        // The page and the count come from the context that paintPages fills for each page.
        return QObject::tr("第%1页/共%2页").arg(context.page).arg(context.pageCount);
    };
    return field(rect, number, font, alignment);
}

ReportItem ReportItem::line(const QPointF &from, const QPointF &to)
{
    ReportItem item;
    item.kind = Kind::Line;
    // QRectF built from two points keeps them as given, even when the width or height is negative,
    // so drawItem draws the line from 'from' to 'to'.
    item.rect = QRectF(from, to);
    return item;
}

ReportItem ReportItem::picture(const QRectF &rect, const QImage &image)
{
    ReportItem item;
    item.kind = Kind::Picture;
    item.rect = rect;
    item.image = image;
    return item;
}

ReportBand &ReportBand::add(ReportItem item)
{
    items.append(std::move(item));
    return *this;
}

ReportItem::Text modelText(const QAbstractItemModel *model, int column)
{
    return [model, column](const ReportContext &context) {
        return model->index(context.row, column).data(Qt::DisplayRole).toString();
    };
}

BandedReport::BandedReport(const QString &title, const QPageLayout &page) : m_title(title), m_page(page)
{
    installFontFallback();
}

QPageLayout BandedReport::b5(QPageLayout::Orientation orientation, const QMarginsF &margins)
{
    return makePageLayout(QPageSize(QPageSize::JisB5), orientation, margins);
}

QPageLayout BandedReport::a4(QPageLayout::Orientation orientation, const QMarginsF &margins)
{
    return makePageLayout(QPageSize(QPageSize::A4), orientation, margins);
}

void BandedReport::setModel(QAbstractItemModel *model)
{
    // Rows are fetched until the model can fetch no more, so rowCount is the full count. Only the
    // count is kept; detail fields reach the model through modelText.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    m_rows = model->rowCount();
}

int BandedReport::pageCount() const
{
    // The layout uses the report's own paper height. paint lays the report out again on the
    // device's paper, so the two counts can differ when the device's paper differs.
    return int(layOut(m_page.fullRect(QPageLayout::Point).height() / PointsPerPixel).size());
}

// Bands go down the page while they fit above the page footer; a band taller than a whole page still gets a
// page of its own rather than none.
QList<BandedReport::Page> BandedReport::layOut(qreal paperHeight) const
{
    const QMarginsF margins = marginsInPixels(m_page);
    // The floor is where the page footer starts. For example, with a paper height of 1123, a
    // bottom margin of 38 and a footer of 30, body bands must end by 1055.
    const qreal floor = paperHeight - margins.bottom() - m_pageFooter.height;
    QList<Page> pages;
    qreal top = 0;
    bool bodyOnPage = false;
    const auto startPage = [&] {
        pages.append(Page());
        top = margins.top();
        bodyOnPage = false;
        if (!m_pageHeader.isEmpty()) {
            // The header is placed with row -1 and is not body, so it never by itself forces a new
            // page.
            pages.last().append({&m_pageHeader, -1, top});
            top += m_pageHeader.height;
        }
    };
    const auto place = [&](const ReportBand &band, int row) {
        // A band is moved to a new page only when the page already holds body. A band that
        // overruns an empty page is placed there anyway, so an oversized band cannot start pages
        // without end.
        if (bodyOnPage && top + band.height > floor)
            startPage();
        pages.last().append({&band, row, top});
        top += band.height;
        bodyOnPage = true;
    };

    startPage();
    // An empty detail band places nothing, whatever the row count. With zero rows the report is
    // one page holding the header and the summary.
    if (!m_detail.isEmpty()) {
        for (int row = 0; row < m_rows; ++row)
            place(m_detail, row);
    }
    if (!m_summary.isEmpty())
        place(m_summary, -1);
    return pages;
}

bool BandedReport::paint(QPagedPaintDevice *device) const
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    paintPages(painter, device, false);
    return painter.end();
}

void BandedReport::paintPages(QPainter &painter, QPagedPaintDevice *device, bool newPageFirst) const
{
    const QPageLayout paper = device->pageLayout();
    // Heights come from the device's paper, while the margins come from the report's own layout.
    const QList<Page> pages = layOut(paper.fullRect(QPageLayout::Point).height() / PointsPerPixel);
    const QMarginsF margins = marginsInPixels(m_page);
    const qreal footerTop =
        paper.fullRect(QPageLayout::Point).height() / PointsPerPixel - margins.bottom() - m_pageFooter.height;

    const DeviceMapping mapping(device);
    ReportContext context;
    context.pageCount = int(pages.size());
    for (const Page &page : pages) {
        // The first page is drawn on the page the painter began on, unless newPageFirst asks for a
        // new one.
        if (context.page > 0 || newPageFirst)
            device->newPage();
        ++context.page;
        for (const Placement &placement : page) {
            context.row = placement.row;
            drawBand(painter, mapping, *placement.band, QPointF(margins.left(), placement.top), context);
        }
        // The footer is drawn with row -1, at the same height on every page.
        context.row = -1;
        drawBand(painter, mapping, m_pageFooter, QPointF(margins.left(), footerTop), context);
    }
}

ReportBook::ReportBook(const QString &title) : m_title(title) {}

void ReportBook::append(std::unique_ptr<BandedReport> report)
{
    m_reports.push_back(std::move(report));
}

QPageLayout ReportBook::pageLayout() const
{
    // An empty book reports A4 portrait with zero margins.
    return m_reports.empty() ? BandedReport::a4(QPageLayout::Portrait, QMarginsF()) : m_reports.front()->pageLayout();
}

bool ReportBook::paint(QPagedPaintDevice *device) const
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    bool first = true;
    for (const std::unique_ptr<BandedReport> &report : m_reports) {
        // Each report gets a fresh context inside paintPages, so its page numbers start again at
        // 1.
        report->paintPages(painter, device, !first);
        first = false;
    }
    return painter.end();
}

ReportTable::ReportTable(qreal left, const QList<Column> &columns) : m_left(left), m_columns(columns) {}

qreal ReportTable::columnLeft(int column) const
{
    qreal left = m_left;
    // A column's left edge is m_left plus the widths of the columns before it: with left 10 and
    // widths 50 and 80, column 2 starts at 140.
    for (int c = 0; c < column; ++c)
        left += m_columns.at(c).width;
    return left;
}

qreal ReportTable::width() const
{
    // The table's width is the total width of all columns; with the widths above it is 130.
    return columnLeft(int(m_columns.size())) - m_left;
}

void ReportTable::addHeads(ReportBand &band, qreal top, const QFont &font) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column &column = m_columns.at(c);
        // The heads have zero height, so each takes one line of its font.
        band.add(ReportItem::label(QRectF(columnLeft(c), top, column.width, 0), column.head, font, column.alignment));
    }
}

void ReportTable::addCells(ReportBand &band, qreal top, const QFont &font) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        band.add(under(c, top, m_columns.at(c).cell, font));
}

ReportItem ReportTable::under(int column, qreal top, ReportItem::Text text, const QFont &font) const
{
    const Column &place = m_columns.at(column);
    return ReportItem::field(QRectF(columnLeft(column), top, place.width, 0), std::move(text), font, place.alignment);
}

ReportItem ReportTable::rule(qreal top) const
{
    return ReportItem::line(QPointF(m_left, top), QPointF(m_left + width(), top));
}
