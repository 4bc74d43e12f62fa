/*
 * A table view for typing meter readings down a column. The delegate gives each cell editor the
 * numeric key handling used by number fields. Enter, either pressed outside an edit or ending an
 * edit, moves to the cell below and opens its editor when that cell can be edited.
 */
#include "billing/ui/meterreadinggrid.h"

#include "data/ui/numericedit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// The reading cells take digits and one point, as every number field does.
class ReadingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setObjectName(QStringLiteral("readingEditor"));
            attachNumericKeys(edit, NumericKeys::Decimal);
        }
        return editor;
    }
};

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

MeterReadingGrid::MeterReadingGrid(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new ReadingDelegate(this));
    // AnyKeyPressed lets a digit typed on a selected cell start the edit at once.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(24);
}

void MeterReadingGrid::keyPressEvent(QKeyEvent *event)
{
    // While editing, Enter goes to the editor; the edit it ends arrives at closeEditor with
    // SubmitModelCache.
    if (isEnter(event) && state() != QAbstractItemView::EditingState) {
        editBelow();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The delegate ends an edit by Enter with SubmitModelCache; Tab and Escape keep their usual ways.
void MeterReadingGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    // The base view gets NoHint in place of SubmitModelCache, so it does not act on that hint
    // itself, and editBelow picks the next cell.
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter)
        editBelow();
}

void MeterReadingGrid::editBelow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex below = current.sibling(current.row() + 1, current.column());
    // On the last row there is no cell below, and the current cell stays.
    if (!below.isValid())
        return;
    setCurrentIndex(below);
    // A cell below that cannot be edited is only selected.
    if (below.flags() & Qt::ItemIsEditable)
        edit(below);
}
