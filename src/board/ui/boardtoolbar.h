#pragma once

#include <QWidget>
#include <optional>

class QBoxLayout;
class QComboBox;
class QPushButton;
class QToolBar;

// The board's tool bar: the buttons of its actions, then the quick query by room number and the query by the
// rooms' use. Where one row does not hold them all (a laptop's frame), the queries wrap to a second row rather
// than hide in an overflow menu.
class BoardToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit BoardToolBar(QWidget *parent = nullptr);

    // A button after those added before.
    QPushButton *addButton(const QString &caption, const QString &name);
    // After the buttons: the room number box with "快速查询" and the category with "分类查询".
    struct Queries
    {
        QPushButton *quickQuery = nullptr;
        QPushButton *categoryQuery = nullptr;
    };
    Queries addQueries();

    // "所有" and the uses in the category, the numbers in the room number box, which shows none of them.
    void fillChoices(const QStringList &uses, const QStringList &roomNumbers);
    // The text of the room number box.
    QString typedRoom() const;
    // The use of the chosen category, empty for every room; nothing when no category is chosen.
    std::optional<QString> chosenUse() const;
    // "所有" when no category is chosen.
    void chooseAllWhenNoneChosen();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void addCaption(const QString &text);
    void wrapToWidth(int width);

    QBoxLayout *m_rows = nullptr;
    QToolBar *m_actions = nullptr;
    QToolBar *m_queries = nullptr;

    QComboBox *m_roomNumber = nullptr;
    QComboBox *m_category = nullptr;
};
