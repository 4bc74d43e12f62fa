#pragma once

#include "data/query.h"
#include "data/ui/buttonrow.h"
#include "data/ui/datagrid.h"

#include <QStringList>
#include <QWidget>

class PagedQueryModel;
class QBoxLayout;

// A list window: a grid with its "序号" column over a shared query of the data module, the statement in force,
// the buttons declared as a table, the export. The window owns the shared query while it is open and
// releases it when it closes (or, never closed, when it goes). Subclasses lay out the grid (object name
// "grid") and their buttons and fields.
class ListWindow : public QWidget
{
    Q_OBJECT
public:
    ~ListWindow() override;

    // Runs the statement in force again (a search in force stays in force). The current row stays: the row
    // of the same iid, else the row at the same place, else the first row.
    void reopen();
    // "导出Excel": the grid, when its result holds rows; nothing otherwise.
    void exportGrid();

protected:
    ListWindow(const QString &queryName, QWidget *parent);

    QSqlQueryModel *model() const;
    // Created on first use, so that it takes its place in the tab order where the window lays it out.
    DataGrid *grid();
    // Binds the grid to the shared query with these columns after "序号".
    void setColumns(const QList<DataGrid::Column> &columns);
    // Runs a statement of its own from now on, with the first row current. False (the operator told why, the
    // list empty) when it could not run.
    bool open(const Statement &statement);
    // From now on the rows are read a page at a time as the grid shows them, never all at once (see
    // PagedQueryModel), for lists that may run to a million lines; the grid's model is the window's own then,
    // not the shared query. Call before setColumns().
    void fetchInPages();
    // As open(), for a window that fetches in pages and has counted the rows with the statement's own
    // conditions; reopen() counts them again.
    bool open(const Statement &statement, qint64 rowCount);
    // Empties the list; reopen() runs nothing until the next open().
    void clearList();
    QList<QPushButton *> addButtons(QBoxLayout *layout, const QList<ButtonEntry> &buttons);
    // Another shared query that belongs to the window and is released with its own.
    void releaseWithWindow(const QString &queryName);

    void closeEvent(QCloseEvent *event) override;

private:
    bool run();
    bool runStatement(QString *error);
    void releaseQueries();

    QStringList m_queries;
    DataGrid *m_grid = nullptr;
    Statement m_statement;
    PagedQueryModel *m_paged = nullptr;
    qint64 m_knownRowCount = -1;
    bool m_released = false;
};
