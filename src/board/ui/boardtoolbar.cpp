/*
 * Lays out the board's tool bar as two fixed tool bars in one box layout: the action buttons
 * first, then the room number and category queries built by addQueries. addQueries must run before
 * fillChoices, typedRoom, chosenUse or chooseAllWhenNoneChosen, since they use the combo boxes it
 * creates. On every resize the box turns from left to right into top to bottom when the two rows'
 * width hints together exceed the width, which puts the queries on a second row.
 */
#include "board/ui/boardtoolbar.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolBar>

namespace {
// Always item 0 of the category box, so index 0 stands for every room and chosenUse turns it into
// an empty use.
const QString AllRooms = QStringLiteral("所有");

QToolBar *row(const QString &name, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setMovable(false);
    return bar;
}

QPushButton *addButtonTo(QToolBar *bar, const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption, bar);
    button->setObjectName(name);
    bar->addWidget(button);
    return button;
}
} // namespace

BoardToolBar::BoardToolBar(QWidget *parent)
    : QWidget(parent), m_actions(row(QStringLiteral("boardActions"), this)),
      m_queries(row(QStringLiteral("boardQueries"), this))
{
    setObjectName(QStringLiteral("boardToolbar"));
    m_rows = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addWidget(m_actions);
    m_rows->addWidget(m_queries);
    m_rows->addStretch();
    // An ignored horizontal policy keeps the two rows' width hints from forcing the window wider,
    // so the window can be narrower than one row and wrapToWidth can wrap.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QPushButton *BoardToolBar::addButton(const QString &caption, const QString &name)
{
    return addButtonTo(m_actions, caption, name);
}

void BoardToolBar::addCaption(const QString &text)
{
    auto *label = new QLabel(text, m_queries);
    label->setContentsMargins(8, 0, 4, 0);
    m_queries->addWidget(label);
}

void BoardToolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    wrapToWidth(event->size().width());
}

void BoardToolBar::wrapToWidth(int width)
{
    // For example, actions 600 px and queries 500 px wide fit one row at 1100 px or more; at 1000
    // px the queries go below.
    const bool oneRow = m_actions->sizeHint().width() + m_queries->sizeHint().width() <= width;
    const QBoxLayout::Direction direction = oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_rows->direction() != direction)
        m_rows->setDirection(direction);
}

BoardToolBar::Queries BoardToolBar::addQueries()
{
    Queries queries;
    m_queries->addSeparator();
    addCaption(tr("输入房间号"));
    m_roomNumber = new QComboBox(m_queries);
    m_roomNumber->setObjectName(QStringLiteral("roomNumber"));
    m_roomNumber->setEditable(true);
    // The typed number is only read back through typedRoom; NoInsert keeps what is typed from
    // being added to the list.
    m_roomNumber->setInsertPolicy(QComboBox::NoInsert);
    m_roomNumber->setMinimumWidth(100);
    m_queries->addWidget(m_roomNumber);
    queries.quickQuery = addButtonTo(m_queries, tr("快速查询"), QStringLiteral("quickQuery"));
    m_queries->addSeparator();
    addCaption(tr("按房间用途分类："));
    m_category = new QComboBox(m_queries);
    m_category->setObjectName(QStringLiteral("category"));
    m_category->setMinimumWidth(100);
    m_queries->addWidget(m_category);
    queries.categoryQuery = addButtonTo(m_queries, tr("分类查询"), QStringLiteral("categoryQuery"));
    return queries;
}

void BoardToolBar::fillChoices(const QStringList &uses, const QStringList &roomNumbers)
{
    m_category->addItem(AllRooms);
    m_category->addItems(uses);
    m_roomNumber->addItems(roomNumbers);
    // Index -1 leaves the box showing no number after filling, so a quick query needs a number
    // typed or picked.
    m_roomNumber->setCurrentIndex(-1);
}

QString BoardToolBar::typedRoom() const
{
    return m_roomNumber->currentText();
}

std::optional<QString> BoardToolBar::chosenUse() const
{
    if (m_category->currentIndex() < 0)
        return std::nullopt;
    // Index 0 is "所有" and yields an empty string, meaning no filter by use; any other index yields
    // that use's text.
    return m_category->currentIndex() == 0 ? QString() : m_category->currentText();
}

void BoardToolBar::chooseAllWhenNoneChosen()
{
    if (m_category->currentIndex() < 0)
        m_category->setCurrentIndex(0);
}
