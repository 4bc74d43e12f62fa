/*
 * Runs a sums statement and then the list statement, and fills the status labels from the sums
 * only when both succeed. If either fails, clearList empties the model, every DataGrid child and
 * the labels.
 */
#include "reports/ui/sumslistwindow.h"

#include "app/databaseconnections.h"
#include "platform/prompt.h"
#include "reports/querytotals.h"

#include <QLabel>

bool SumsListWindow::showList(const Statement &list, const Statement &sums, const QStringList &sumColumns,
                              const QList<QLabel *> &labels)
{
    QString error;
    // The sums run first, so a failed sums query reaches the operator before the list is touched.
    const std::optional<QList<Decimal>> values =
        reports::readSums(databaseConnections()->adoacccon(), sums, sumColumns, &error);
    if (!values) {
        clearList(labels);
        showMessage(reports::QueryMessages::failed(error));
        return false;
    }
    if (!open(list)) {
        clearList(labels);
        return false;
    }
    // Labels and values are paired by position, stopping at the shorter of the two lists.
    for (int i = 0; i < labels.size() && i < values->size(); ++i)
        labels.at(i)->setText(values->at(i).toString());
    return true;
}

void SumsListWindow::clearList(const QList<QLabel *> &labels)
{
    model()->clear();
    // findChildren reaches every grid under the window, including any a subclass added beside the
    // base grid.
    for (DataGrid *grid : findChildren<DataGrid *>())
        grid->refreshColumns();
    for (QLabel *label : labels)
        label->clear();
}
