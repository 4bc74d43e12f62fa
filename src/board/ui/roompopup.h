#pragma once

#include "board/roomboard.h"

#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

// The board's pop-up notification: slides in at the bottom right corner of the desktop's work area, shows a bold
// title and left-aligned lines in 宋体 9 point on a gradient from light blue (RGB 153, 204, 255) to white, and closes
// itself after 9 seconds or when clicked. It keeps the size it is given unless its lines need more room.
class RoomPopUp : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 9000;

    explicit RoomPopUp(QWidget *parent = nullptr);

    void showText(const board::PopUpText &text);
    QString title() const { return m_text.title; }
    QString text() const { return m_text.text(); }
    QTimer &timeout() { return m_timeout; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QSize neededSize() const;
    QFont titleFont() const;

    board::PopUpText m_text;
    QTimer m_timeout;
    QPropertyAnimation m_slide;
};
