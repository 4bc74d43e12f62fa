#pragma once

#include "data/numerickeys.h"
#include "data/ui/buttonrow.h"
#include "data/ui/entryfields.h"

#include <QCoreApplication>

class QDialog;
class QGridLayout;
class QLineEdit;
class QVBoxLayout;

// The frame of a lease window: a modal dialog with its caption, a grid of fields with their captions to their
// left, lines below the grid, and the buttons at the bottom right, none of which Enter presses. The fields the
// operator fills are registered by the columns they edit (fjbh, fkxm, ksrq, yfsl, dqrq, ysfje, ...), the names the
// refusals of the saves and the tests use, in the order the operator fills them.
class LeaseGrid
{
    Q_DECLARE_TR_FUNCTIONS(LeaseGrid)
public:
    LeaseGrid(QDialog *window, const QString &caption);
    LeaseGrid(const LeaseGrid &) = delete;
    LeaseGrid &operator=(const LeaseGrid &) = delete;

    QDialog *window() const { return m_window; }
    QGridLayout *grid() const { return m_grid; }
    EntryFields &fields() { return m_fields; }
    const EntryFields &fields() const { return m_fields; }

    QLineEdit *addBox(const QString &name, const QString &caption, int row, int column);
    QLineEdit *addAmountBox(const QString &name, const QString &caption, int row, int column, NumericKeys keys);
    // A box the window fills and the operator only reads; not among the registered fields.
    QLineEdit *addShownBox(const QString &name, const QString &caption, int row, int column);
    // "单据备注" across the whole row.
    void addRemarks(int row);
    void addLine(QWidget *line);
    void addButtonRow(const QList<ButtonEntry> &buttons);

private:
    QDialog *m_window;
    EntryFields m_fields;
    QVBoxLayout *m_layout = nullptr;
    QGridLayout *m_grid = nullptr;
};
