/*
 * Builds a lease window's frame on a dialog it is given rather than being one. The layout is
 * created on that window, every box and caption is parented to it, and m_fields registers the
 * boxes that the save checks read by name. Fields go into the grid at the positions the caller
 * gives. Lines and the button row stack below the grid in call order, so anything added after the
 * buttons shows below them.
 */
#include "billing/ui/leasegrid.h"

#include "data/ui/numericedit.h"

#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The stretch is set once here, so columns 1, 3 and 5 share the spare width whatever rows come
// later.
LeaseGrid::LeaseGrid(QDialog *window, const QString &caption) : m_window(window), m_fields(window)
{
    window->setWindowTitle(caption);
    window->setModal(true);
    m_layout = new QVBoxLayout(window);
    m_layout->setContentsMargins(16, 12, 16, 12);
    m_layout->setSpacing(10);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(8);
    for (int column : {1, 3, 5}) {
        m_grid->setColumnStretch(column, 1);
        m_grid->setColumnMinimumWidth(column, 150);
    }
    m_layout->addLayout(m_grid);
}

QLineEdit *LeaseGrid::addBox(const QString &name, const QString &caption, int row, int column)
{
    // The caption goes in the given column and the box in the next, so each field takes two grid
    // columns.
    auto *box = m_fields.add(name, new QLineEdit(m_window));
    m_grid->addWidget(fieldCaption(caption, m_window), row, column);
    m_grid->addWidget(box, row, column + 1);
    return box;
}

QLineEdit *LeaseGrid::addAmountBox(const QString &name, const QString &caption, int row, int column, NumericKeys keys)
{
    QLineEdit *box = addBox(name, caption, row, column);
    attachNumericKeys(box, keys);
    return box;
}

QLineEdit *LeaseGrid::addShownBox(const QString &name, const QString &caption, int row, int column)
{
    // Parented to the window but not registered, so it cannot be refused or read by name.
    auto *box = new QLineEdit(m_window);
    box->setObjectName(name);
    box->setReadOnly(true);
    m_grid->addWidget(fieldCaption(caption, m_window), row, column);
    m_grid->addWidget(box, row, column + 1);
    return box;
}

void LeaseGrid::addRemarks(int row)
{
    m_grid->addWidget(fieldCaption(tr("单据备注"), m_window), row, 0);
    // The remarks take the five columns after their caption.
    m_grid->addWidget(m_fields.add(QStringLiteral("bzsm"), new QLineEdit(m_window)), row, 1, 1, 5);
}

void LeaseGrid::addLine(QWidget *line)
{
    m_layout->addWidget(line);
}

void LeaseGrid::addButtonRow(const QList<ButtonEntry> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    // With auto-default off, Enter in a field presses none of the buttons.
    for (QPushButton *button : addButtons(m_window, row, buttons))
        button->setAutoDefault(false);
    m_layout->addLayout(row);
}
