/*
 * Shows a pop-up for a room: showText takes the text, sizes the widget to at least what the title
 * and lines need, places it at the bottom right of the primary screen's work area and slides it up
 * into view. A single-shot timer hides it TimeoutMs after the last showText, and a mouse press
 * hides it at once. paintEvent lays the title and lines out with the same padding, gap and line
 * spacing that neededSize measured.
 */
#include "board/ui/roompopup.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int Padding = 8;
constexpr int TitleGap = 6;
// Pixels the pop-up rises per 10 ms as it slides in ("scroll speed 40").
constexpr int SlideStep = 40;
} // namespace

RoomPopUp::RoomPopUp(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_slide(this, "pos")
{
    setObjectName(QStringLiteral("roomPopUp"));
    // Together with the window flags, showing the pop-up does not take focus away from the board.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(QFont(QStringLiteral("宋体"), 9));
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(TimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &QWidget::hide);
}

QFont RoomPopUp::titleFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QSize RoomPopUp::neededSize() const
{
    const QFontMetrics lines(font());
    const QFontMetrics title(titleFont());
    int width = title.horizontalAdvance(m_text.title);
    for (const QString &line : m_text.lines)
        width = qMax(width, lines.horizontalAdvance(line));
    const int height = title.height() + TitleGap + int(m_text.lines.size()) * lines.lineSpacing();
    return QSize(width, height) + QSize(2 * Padding, 2 * Padding);
}

void RoomPopUp::showText(const board::PopUpText &text)
{
    m_text = text;
    resize(text.size.expandedTo(neededSize()));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the pop-up is placed as if on a 1024 by 768 area.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QPoint shown(area.right() - width() - 8, area.bottom() - height() - 8);
    const QPoint hidden(shown.x(), area.bottom());
    m_slide.stop();
    m_slide.setStartValue(hidden);
    m_slide.setEndValue(shown);
    // The slide covers height + 8 px at 40 px per 10 ms: a 120 px pop-up rises 128 px in 32 ms;
    // qMax keeps the duration at least 1 ms.
    m_slide.setDuration(qMax(1, (hidden.y() - shown.y()) * 10 / SlideStep));
    move(hidden);
    show();
    raise();
    m_slide.start();
    // A new text restarts both slide and timeout, so the 9 seconds count from the latest text.
    m_timeout.start();
    update();
}

void RoomPopUp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(153, 204, 255));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(90, 130, 180));
    // The -1 adjustment keeps the right and bottom edges of the border inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    painter.setPen(Qt::black);
    painter.setFont(titleFont());
    const QFontMetrics title(titleFont());
    painter.drawText(QRect(Padding, Padding, width() - 2 * Padding, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_text.title);
    painter.setFont(font());
    const QFontMetrics lines(font());
    int y = Padding + title.height() + TitleGap;
    for (const QString &line : m_text.lines) {
        painter.drawText(QRect(Padding, y, width() - 2 * Padding, lines.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += lines.lineSpacing();
    }
}

void RoomPopUp::mousePressEvent(QMouseEvent *)
{
    m_timeout.stop();
    hide();
}
