#pragma once

#include <QTableView>

// The grid of the meter-reading sheet: Enter takes the reading typed and goes down the column to the next room,
// ready to type, so that a column of readings is typed without the mouse.
class MeterReadingGrid : public QTableView
{
    Q_OBJECT
public:
    explicit MeterReadingGrid(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void editBelow();
};
