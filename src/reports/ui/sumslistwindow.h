#pragma once

#include "app/ui/listwindow.h"

class QLabel;

// A query window whose status bar shows sums of the listed rows: the sums come from their own statement with
// the list's conditions, and whenever the filter or a query fails the list and the sums are emptied together,
// so that no figure stays on screen that the list does not back.
class SumsListWindow : public ListWindow
{
    Q_OBJECT
protected:
    using ListWindow::ListWindow;

    // Runs the sums (into the labels, in the order of the columns named) and the list. False, with the operator
    // told and everything emptied, when either fails.
    bool showList(const Statement &list, const Statement &sums, const QStringList &sumColumns,
                  const QList<QLabel *> &labels);
    // Empties the list, every grid over it and the labels.
    void clearList(const QList<QLabel *> &labels);
};
