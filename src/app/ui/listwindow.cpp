/*
 * Runs a list window's statement on the main connection and keeps the grid's current row across
 * reruns. Every run goes through run() and runStatement(). They fill either the shared query named
 * first in m_queries or, after fetchInPages(), the window's own paged model. The grid is created
 * lazily by grid() and bound by setColumns(). releaseQueries() clears the queries in m_queries
 * once, at close or at destruction, and the next run re-arms it.
 */
#include "app/ui/listwindow.h"

#include "app/databaseconnections.h"
#include "data/pagedquerymodel.h"
#include "data/ui/gridexport.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QSqlQueryModel>

namespace {
// Column whose value identifies a row, so reopen() can find the same row again after a rerun.
const QString RowKey = QStringLiteral("iid");
}

ListWindow::ListWindow(const QString &queryName, QWidget *parent) : QWidget(parent), m_queries{queryName} {}

ListWindow::~ListWindow()
{
    releaseQueries();
}

QSqlQueryModel *ListWindow::model() const
{
    if (m_paged)
        return m_paged;
    // Without a paged model the grid reads the shared query named at construction, which is always
    // first in m_queries.
    return databaseConnections()->model(m_queries.constFirst());
}

void ListWindow::fetchInPages()
{
    // Created once; later calls keep the same model, so a grid already bound to it stays valid.
    if (!m_paged)
        m_paged = new PagedQueryModel(this);
}

DataGrid *ListWindow::grid()
{
    if (!m_grid) {
        m_grid = new DataGrid(this);
        m_grid->setObjectName(QStringLiteral("grid"));
    }
    return m_grid;
}

void ListWindow::setColumns(const QList<DataGrid::Column> &columns)
{
    grid()->bind(model(), columns);
}

void ListWindow::releaseWithWindow(const QString &queryName)
{
    m_queries.append(queryName);
}

QList<QPushButton *> ListWindow::addButtons(QBoxLayout *layout, const QList<ButtonEntry> &buttons)
{
    return ::addButtons(this, layout, buttons);
}

bool ListWindow::runStatement(QString *error)
{
    // The known row count serves one run only: exchange puts -1 back, so the next run, as from
    // reopen(), passes -1 and the paged model counts again.
    const qint64 rowCount = std::exchange(m_knownRowCount, -1);
    if (m_paged)
        return m_paged->open(databaseConnections()->adoacccon(), m_statement, rowCount, error);
    return openStatement(model(), databaseConnections()->adoacccon(), m_statement, error);
}

bool ListWindow::run()
{
    QString error;
    // An empty statement (before any open() or after clearList()) counts as opened and touches no
    // database.
    const bool opened = m_statement.isEmpty() || runStatement(&error);
    if (!opened)
        showMessage(error);
    // A run hands the queries back to the window, so a later close releases them again.
    m_released = false;
    grid()->refreshColumns();
    return opened;
}

bool ListWindow::open(const Statement &statement)
{
    m_statement = statement;
    const bool opened = run();
    if (grid()->rowCount() > 0)
        grid()->setCurrentRow(0);
    return opened;
}

bool ListWindow::open(const Statement &statement, qint64 rowCount)
{
    m_knownRowCount = rowCount;
    return open(statement);
}

void ListWindow::clearList()
{
    m_statement = {};
    model()->clear();
    grid()->refreshColumns();
}

void ListWindow::reopen()
{
    // Read before run(), which replaces the rows they refer to.
    const QVariant key = grid()->currentValue(RowKey);
    const int row = grid()->currentRow();
    run();
    // If the grid had 10 rows with row 7 current, that iid is gone and 5 rows remain, the row
    // becomes qBound(0, 7, 4) = 4. An empty result leaves nothing current.
    if (grid()->rowCount() == 0 || (!key.isNull() && grid()->selectRowWhere(RowKey, key)))
        return;
    grid()->setCurrentRow(qBound(0, row, grid()->rowCount() - 1));
}

void ListWindow::exportGrid()
{
    if (grid()->rowCount() > 0)
        ExportGridToExcel(grid());
}

void ListWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // At once rather than when the window is deleted: a query run in between must keep its fresh result.
    if (event->isAccepted())
        releaseQueries();
}

void ListWindow::releaseQueries()
{
    // Close and destructor both call this; the flag stops a second clear.
    if (m_released)
        return;
    m_released = true;
    if (m_paged)
        m_paged->clear();
    if (DatabaseConnections *data = databaseConnections()) {
        for (const QString &name : std::as_const(m_queries))
            data->model(name)->clear();
    }
}
