#pragma once

#include "data/ui/datagrid.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStatusBar;
class QWidget;

// Pieces the query windows share.
namespace queryfields {

QLineEdit *lineEdit(QWidget *window, const QString &name, int width);
// The blue hint beside the filters.
QLabel *hint(QWidget *window, const QString &text);
// A row of filters, each after its caption (none for an empty one), closed by a stretch.
QHBoxLayout *filterRow(QWidget *window, const QList<std::pair<QString, QWidget *>> &fields);
// "电费" (checked) and "水费", named "electricity" and "water".
std::pair<QRadioButton *, QRadioButton *> meterKinds(QWidget *window);
// A caption and the label for its sum in the status bar; the label is returned.
QLabel *statusSum(QStatusBar *status, const QString &caption, const QString &name);

// The grid columns of an electricity or water line: the leading ones, the charge name, the two readings of the
// kind (80 wide), quantity, price, amounts and operator, then the trailing ones.
QList<DataGrid::Column> meterLineColumns(bool water, const QList<DataGrid::Column> &leading,
                                         const QList<DataGrid::Column> &trailing);

} // namespace queryfields
