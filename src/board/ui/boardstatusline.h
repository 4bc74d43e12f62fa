#pragma once

#include "board/roomboard.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// The legend and the counts in one: each state's picture, its name and how many of the rooms shown are in it,
// the rooms at their warning date and all of them; then, while the board's reads fail, why.
class BoardStatusLine : public QWidget
{
    Q_OBJECT
public:
    explicit BoardStatusLine(QWidget *parent = nullptr);

    void showCounts(const board::StateCounts &counts);
    QString countsText() const;

    // "读取失败：" and the reason, until cleared.
    void showFailure(const QString &reason);
    void clearFailure();
    QString failureText() const;

private:
    QLabel *addCount(const QPixmap &picture, const QString &name);

    QHBoxLayout *m_row = nullptr;
    QList<QLabel *> m_counts; // free, let, reserved, leaving, warning, total
    QLabel *m_failure = nullptr;
};
