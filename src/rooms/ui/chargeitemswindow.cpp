/*
 * Builds the charge-item window: a name box, a price box, three buttons and the item list opened
 * on the shared query ChargeItems, with two notes below. A click on a row copies its name and
 * price into the boxes. 保存 checks both boxes, reads the price as a number and hands both to
 * ChargeItems::save. 删除 refuses built-in items and asks the operator before calling
 * ChargeItems::remove. After a save or delete succeeds, the boxes are cleared, focus returns to
 * the name box and the list is reopened to show the change.
 */
#include "rooms/ui/chargeitemswindow.h"

#include "app/databaseconnections.h"
#include "data/textformat.h"
#include "data/ui/fieldcheck.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"
#include "rooms/chargeitems.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// Both columns of the item list are centred.
class CentredDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base options are computed first, and only the alignment is replaced, so each column this
    // delegate is set on draws centred.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};

const QString Name = QStringLiteral("sfmc");
const QString Price = QStringLiteral("dj");
} // namespace

ChargeItemsWindow::ChargeItemsWindow(QWidget *parent) : ListWindow(sharedquery::ChargeItems, parent)
{
    setObjectName(QStringLiteral("ChargeItemsWindow"));
    setWindowTitle(tr("收费项目名称设置"));
    buildLayout();

    setColumns({{Name, tr("项目名称"), 160}, {Price, tr("单价"), 110}});
    // The delegate is parented to the grid, which therefore owns it; one object serves both
    // columns.
    auto *centred = new CentredDelegate(grid());
    grid()->setItemDelegateForColumn(1, centred);
    grid()->setItemDelegateForColumn(2, centred);
    clearEntry();
    open(ChargeItems::list());
    m_fields.focus(Name);

    // The price box takes decimal key input.
    attachNumericKeys(m_fields.field<QLineEdit>(Price), NumericKeys::Decimal);
    m_fields.walkEnter();
    connect(grid(), &DataGrid::clicked, this, &ChargeItemsWindow::pickItem);
}

void ChargeItemsWindow::buildLayout()
{
    auto *name = m_fields.add(Name, new QLineEdit(this));
    name->setMinimumWidth(180);
    auto *price = m_fields.add(Price, new QLineEdit(this));
    price->setMinimumWidth(100);

    auto *entry = new QHBoxLayout;
    entry->setSpacing(8);
    entry->addWidget(new QLabel(tr("收费项目名称"), this));
    entry->addWidget(name, 1);
    entry->addSpacing(8);
    entry->addWidget(new QLabel(tr("单价"), this));
    entry->addWidget(price);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    for (QPushButton *button : addButtons(actions, {{tr("保存"), QStringLiteral("save"), [this] { saveItem(); }},
                                                    {tr("删除"), QStringLiteral("remove"), [this] { deleteItem(); }},
                                                    {tr("返回"), QStringLiteral("back"), [this] { close(); }}}))
        button->setMinimumWidth(80);

    // Makes a bold red label; it is used for the two notes under the list.
    auto note = [this](const QString &text) {
        auto *label = new QLabel(text, this);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: red;"));
        return label;
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addLayout(entry);
    layout->addLayout(actions);
    layout->addWidget(grid(), 1);
    layout->addWidget(note(tr("注：水费电费项目系统默认有了不用再在本窗体设置了")));
    layout->addWidget(note(tr("系统默认物业管理费是按每平方面积来收费的！")));
}

QSize ChargeItemsWindow::sizeHint() const
{
    // The hint is at least 520×460 even when the layout asks for less; a larger hint from the
    // layout is kept.
    return QWidget::sizeHint().expandedTo(QSize(520, 460));
}

void ChargeItemsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show caused by the program moves focus to the name box. A spontaneous show from the
    // window system, such as restoring a minimised window, leaves focus where it was.
    if (!event->spontaneous())
        m_fields.focus(Name);
}

void ChargeItemsWindow::clearEntry()
{
    m_fields.setText(Name, QString());
    m_fields.setText(Price, QString());
}

void ChargeItemsWindow::pickItem(const QModelIndex &index)
{
    // Nothing is read for an invalid index, such as a click outside the rows, or for an empty
    // grid.
    if (!index.isValid() || grid()->rowCount() == 0)
        return;
    const QSqlRecord record = model()->record(index.row());
    m_fields.setText(Name, record.value(Name).toString());
    // The price is shown in the amount format, not as the raw stored value.
    m_fields.setText(Price, textformat::amount(record.value(Price)));
}

bool ChargeItemsWindow::saveItem()
{
    // The texts are checked before the price is read as a number. m_fields.refuse handles the
    // refusal for the field it names.
    if (const std::optional<Refusal> refusal = ChargeItems::checkRequired(m_fields.text(Name), m_fields.text(Price))) {
        m_fields.refuse(*refusal);
        return false;
    }
    const std::optional<Decimal> price = readNumber(m_fields.field<QLineEdit>(Price));
    if (!price)
        return false;
    QString error;
    // Only Saved::Failed stops here. Any other outcome clears the boxes and reopens the list.
    if (ChargeItems(databaseConnections()->adoacccon()).save(m_fields.text(Name), *price, &error) ==
        ChargeItems::Saved::Failed) {
        showMessage(error);
        return false;
    }
    clearEntry();
    m_fields.focus(Name);
    reopen();
    return true;
}

void ChargeItemsWindow::deleteItem()
{
    // A currentRow below 0 means no row is current, so there is nothing to delete.
    if (grid()->rowCount() == 0 || grid()->currentRow() < 0)
        return;
    const QString name = grid()->currentValue(Name).toString();
    // The built-in test comes before the question, so the operator is never asked about an item
    // that cannot be deleted.
    if (ChargeItems::isBuiltIn(name)) {
        showMessage(ChargeItems::builtInMessage());
        return;
    }
    if (!askYesNo(tr("您确定要删除此条记录吗？")))
        return;
    QString error;
    // Any result other than Removed::Removed shows the error and keeps the boxes and the list
    // unchanged.
    if (ChargeItems(databaseConnections()->adoacccon()).remove(name, &error) != ChargeItems::Removed::Removed) {
        showMessage(error);
        return;
    }
    clearEntry();
    m_fields.focus(Name);
    reopen();
}
