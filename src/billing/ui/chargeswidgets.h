#pragma once

#include "billing/linestotal.h"
#include "data/numerickeys.h"
#include "data/query.h"
#include "data/ui/buttonrow.h"
#include "data/ui/datagrid.h"

#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

// The pieces the charges window's panels and tabs are made of.
namespace chargeswidgets {

// The columns of the pending and settled lists; the date column differs (jzrq, sfrq).
QList<DataGrid::Column> lineColumns(const QString &dateField);
// The meter lists; the electricity readings are columns 6 and 7, the water readings 8 and 9.
QList<DataGrid::Column> meterColumns(const QString &dateField);
// Shows the reading columns of the kind and hides the other kind's.
void showMeterColumns(DataGrid *grid, const QString &kind);

QLineEdit *numberBox(QWidget *parent, NumericKeys keys = NumericKeys::Number);
// "05" for May.
QString twoDigits(int value);
// "电费" and "水费", electricity chosen; the electricity button.
QRadioButton *addKindChoice(QWidget *page, QBoxLayout *layout, const QString &prefix);
// The kind the electricity button of a choice stands for.
QString chosenKind(const QRadioButton *electricity);
DataGrid *makeGrid(QWidget *page, const QString &name, QSqlQueryModel *model, const QList<DataGrid::Column> &columns);
// "总金额" and the label that shows it, at the right of the layout.
QLabel *addTotal(QWidget *page, QBoxLayout *layout, const QString &name);
// Buttons that Enter never presses: Enter belongs to the fields.
void addPlainButtons(QWidget *page, QBoxLayout *layout, const QList<ButtonEntry> &buttons);
// A hint in red.
QLabel *hint(const QString &text, QWidget *parent);

// Runs the statement into the grid; the message on a failure.
bool openGrid(QSqlQueryModel *model, DataGrid *grid, const QSqlDatabase &db, const Statement &statement);
// Shows the total, 0 or no figure for a total over no lines; no figure and the reason when it could not be read.
void showTotal(QLabel *label, const std::optional<billing::LinesTotal> &total, const QString &error, bool zeroWhenNone);

} // namespace chargeswidgets
