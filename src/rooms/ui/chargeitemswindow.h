#pragma once

#include "app/ui/listwindow.h"
#include "data/ui/entryfields.h"

class QModelIndex;

// "收费项目名称设置": the charge items with their unit prices, a child window of the frame. A click on a row
// takes the item into the boxes; saving a known name changes its price, a new name adds an item.
class ChargeItemsWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit ChargeItemsWindow(QWidget *parent = nullptr);

    // "保存": the checks in order, then the item.
    bool saveItem();
    // "删除": the current item after the operator's yes; built-in items stay.
    void deleteItem();
    // A click on a cell of the grid.
    void pickItem(const QModelIndex &index);

    // Room for the notes and a few items; the frame sizes its windows by this.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void clearEntry();

    EntryFields m_fields{this};
};
