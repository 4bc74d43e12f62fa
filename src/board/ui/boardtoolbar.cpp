#include "board/ui/boardtoolbar.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
const QString AllRooms = QStringLiteral("所有");
} // namespace

BoardToolBar::BoardToolBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("boardToolbar"));
    setMovable(false);
}

QPushButton *BoardToolBar::addButton(const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    addWidget(button);
    return button;
}

void BoardToolBar::addCaption(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setContentsMargins(8, 0, 4, 0);
    addWidget(label);
}

BoardToolBar::Queries BoardToolBar::addQueries()
{
    Queries queries;
    addSeparator();
    addCaption(tr("输入房间号"));
    m_roomNumber = new QComboBox(this);
    m_roomNumber->setObjectName(QStringLiteral("roomNumber"));
    m_roomNumber->setEditable(true);
    m_roomNumber->setInsertPolicy(QComboBox::NoInsert);
    m_roomNumber->setMinimumWidth(100);
    addWidget(m_roomNumber);
    queries.quickQuery = addButton(tr("快速查询"), QStringLiteral("quickQuery"));
    addSeparator();
    addCaption(tr("按房间用途分类："));
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("category"));
    m_category->setMinimumWidth(100);
    addWidget(m_category);
    queries.categoryQuery = addButton(tr("分类查询"), QStringLiteral("categoryQuery"));
    return queries;
}

void BoardToolBar::fillChoices(const QStringList &uses, const QStringList &roomNumbers)
{
    m_category->addItem(AllRooms);
    m_category->addItems(uses);
    m_roomNumber->addItems(roomNumbers);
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
    return m_category->currentIndex() == 0 ? QString() : m_category->currentText();
}

void BoardToolBar::chooseAllWhenNoneChosen()
{
    if (m_category->currentIndex() < 0)
        m_category->setCurrentIndex(0);
}
