#include "billing/ui/contractprintout.h"

#include "data/ui/bandedreport.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>

namespace {
constexpr qreal MarginMm = 20;
} // namespace

ContractPrintout::ContractPrintout(const QString &html, const QString &name)
    : m_document(std::make_unique<QTextDocument>()), m_name(name)
{
    // The template's own fonts win; text without one prints in the font of the receipts.
    const QFont font = unshaped(reportFont(11));
    m_document->setDefaultFont(font);
    m_document->setHtml(html);
    // The template's own fonts are unshaped too (see unshaped()).
    QTextCharFormat unshaped;
    unshaped.setFontStyleStrategy(font.styleStrategy());
    QTextCursor all(m_document.get());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(unshaped);
}

ContractPrintout::~ContractPrintout() = default;

QPageLayout ContractPrintout::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

// Laid out again for the device, so that the fonts keep their point sizes at its resolution, and cut into pages
// of its printable area; the page margins are the layout's.
bool ContractPrintout::paint(QPagedPaintDevice *device) const
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    std::unique_ptr<QTextDocument> pages(m_document->clone());
    pages->documentLayout()->setPaintDevice(device);
    QTextFrameFormat frame = pages->rootFrame()->frameFormat();
    frame.setMargin(0);
    pages->rootFrame()->setFrameFormat(frame);
    const QSizeF pageSize(device->width(), device->height());
    pages->setPageSize(pageSize);

    const int count = qMax(1, pages->pageCount());
    for (int page = 0; page < count; ++page) {
        if (page > 0 && !device->newPage())
            return false;
        const QRectF visible(0, page * pageSize.height(), pageSize.width(), pageSize.height());
        painter.save();
        painter.translate(0, -visible.top());
        painter.setClipRect(visible);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = visible;
        pages->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}

bool ContractPrintout::saveOdt(const QString &fileName) const
{
    QTextDocumentWriter writer(fileName, QByteArrayLiteral("ODF"));
    return writer.write(m_document.get());
}
