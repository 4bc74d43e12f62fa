/*
 * Lays out the board's status row from left to right. For each state there is an icon and a count
 * label, then the warning icon and label, a total label without an icon, and a red label for read
 * failures, followed by a stretch. `showCounts` fills the count labels purely by position from
 * `board::countTexts`. That makes the order in which they are added here the contract: four
 * states, then warning, then total. Object names let each label be found by name.
 */
#include "board/ui/boardstatusline.h"

#include "board/ui/tiledelegate.h"

#include <QHBoxLayout>
#include <QLabel>

using board::TileState;

BoardStatusLine::BoardStatusLine(QWidget *parent) : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 0, 4, 0);
    m_row->setSpacing(4);
    const QList<QPair<TileState, QString>> states = {{TileState::Free, QStringLiteral("countFree")},
                                                     {TileState::Let, QStringLiteral("countLet")},
                                                     {TileState::Reserved, QStringLiteral("countReserved")},
                                                     {TileState::Leaving, QStringLiteral("countLeaving")}};
    for (const auto &[state, name] : states)
        m_counts << addCount(TileDelegate::legendPicture(state, false), name);
    m_counts << addCount(TileDelegate::legendPicture(TileState::Let, true), QStringLiteral("countWarning"));
    // The total label is added straight to the list and the row, with no icon and no trailing
    // spacing.
    m_counts << new QLabel(this);
    m_counts.constLast()->setObjectName(QStringLiteral("countTotal"));
    m_row->addWidget(m_counts.constLast());
    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("readFailure"));
    m_failure->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0)"));
    m_row->addSpacing(10);
    m_row->addWidget(m_failure);
    m_row->addStretch();
}

QLabel *BoardStatusLine::addCount(const QPixmap &picture, const QString &name)
{
    auto *icon = new QLabel(this);
    icon->setPixmap(picture);
    m_row->addWidget(icon);
    auto *count = new QLabel(this);
    count->setObjectName(name);
    m_row->addWidget(count);
    m_row->addSpacing(10);
    return count;
}

void BoardStatusLine::showCounts(const board::StateCounts &counts)
{
    const QStringList texts = board::countTexts(counts);
    // `value(i)` gives an empty text if `countTexts` ever returns fewer entries than there are
    // labels.
    for (qsizetype i = 0; i < m_counts.size(); ++i)
        m_counts.at(i)->setText(texts.value(i));
}

QString BoardStatusLine::countsText() const
{
    QStringList texts;
    for (const QLabel *count : m_counts)
        texts << count->text();
    // The figures are joined with an ideographic (full-width) space.
    return texts.join(QStringLiteral("　"));
}

void BoardStatusLine::showFailure(const QString &reason)
{
    m_failure->setText(board::readFailure(reason));
}

void BoardStatusLine::clearFailure()
{
    m_failure->clear();
}

QString BoardStatusLine::failureText() const
{
    return m_failure->text();
}
