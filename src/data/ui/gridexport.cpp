/*
 * Exports a table view's model to an .xls workbook and opens it with the system's handler. The
 * steps run in this order: fetch every row, cap the row count after asking, check that a workbook
 * can be written at all, ask for a file name, confirm an overwrite, fill and save the book, and
 * open it. WaitCursor shows the wait cursor for the whole run and is lifted around each dialog.
 * FrozenGrid stops repainting while the rows are read. The result is false when the export stops
 * or fails, and true when the file is saved or no file name is chosen.
 */
#include "data/ui/gridexport.h"

#include "data/xlsworkbook.h"
#include "platform/opener.h"
#include "platform/prompt.h"
#include "platform/ui/filechooser.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Row 0 of the sheet holds the column titles, so one row fewer is left for data.
constexpr int MaxDataRows = XlsWorkbook::MaxRows - 1; // below the title row

// The hourglass for the whole run; lifted while the operator answers a dialog.
class WaitCursor
{
public:
    WaitCursor() { resume(); }
    ~WaitCursor() { lift(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // m_shown keeps the override-cursor stack balanced: a second lift or resume in a row does
    // nothing.
    void lift()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
        m_shown = false;
    }
    void resume()
    {
        if (!m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_shown = true;
    }

private:
    bool m_shown = false;
};

// Repainting stops while the rows are read; the grid keeps its current cell.
class FrozenGrid
{
public:
    // A persistent index follows the current cell if rows move. The destructor restores it without
    // touching the selection, and it restores the earlier updates flag rather than forcing updates
    // on.
    explicit FrozenGrid(QTableView *grid)
        : m_grid(grid), m_current(grid->currentIndex()), m_updates(grid->updatesEnabled())
    {
        m_grid->setUpdatesEnabled(false);
    }
    ~FrozenGrid()
    {
        if (m_current.isValid() && m_grid->currentIndex() != m_current)
            m_grid->selectionModel()->setCurrentIndex(m_current, QItemSelectionModel::NoUpdate);
        m_grid->setUpdatesEnabled(m_updates);
    }
    FrozenGrid(const FrozenGrid &) = delete;
    FrozenGrid &operator=(const FrozenGrid &) = delete;

private:
    QTableView *m_grid;
    QPersistentModelIndex m_current;
    bool m_updates;
};

// What takes the place of starting the spreadsheet application: a workbook can be written at all.
bool workbooksCanBeWritten()
{
    // The temporary folder and the test file are removed when the folder goes out of scope.
    QTemporaryDir folder;
    return folder.isValid() && XlsWorkbook().save(folder.filePath(QStringLiteral("lanting.xls")));
}

// The grid's columns as the operator sees them, left to right, without the first one ("序号").
QList<int> exportedColumns(const QTableView *grid)
{
    const QHeaderView *header = grid->horizontalHeader();
    QList<int> columns;
    // Counting starts at visual position 1, which skips the leftmost column as shown, whatever its
    // logical index. Going through logicalIndex keeps the on-screen order of moved columns. The
    // count stops at the workbook's column limit.
    for (int visual = 1; visual < header->count() && columns.size() < XlsWorkbook::MaxColumns; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.append(logical);
    }
    return columns;
}

QString cannotStartMessage()
{
    return QObject::tr("无法调用Excel/Excel没有安装office办公软件Excel或没有安装正确！");
}

QString savedWithoutProgramMessage(const QString &fileName)
{
    return QObject::tr("Excel文件已保存到：%1\n本机没有设置打开.xls文件的程序。")
        .arg(QDir::toNativeSeparators(fileName));
}

QString savedButNotOpenedMessage(const QString &fileName)
{
    return QObject::tr("Excel文件已保存到：%1\n打开.xls文件的程序无法启动。").arg(QDir::toNativeSeparators(fileName));
}

} // namespace

bool ExportGridToExcel(QTableView *grid)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return false;

    // Models that load rows lazily are fetched to the end, so rowCount covers every row.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    int rows = model->rowCount();
    if (rows > MaxDataRows) {
        if (!askYesNo(QObject::tr("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？")))
            return false;
        rows = MaxDataRows;
    }

    WaitCursor wait;
    if (!workbooksCanBeWritten()) {
        wait.lift();
        showMessage(cannotStartMessage());
        return false;
    }

    wait.lift();
    // The cursor is lifted while the file chooser is open.
    QString fileName = FileChooser::saveFileName(grid, QObject::tr("另存为"), QObject::tr("Excel文件(*.xls)"));
    wait.resume();
    // An empty name means no file was chosen, which counts as success.
    if (fileName.isEmpty())
        return true;
    // The test is case-sensitive, so "a.XLS" becomes "a.XLS.xls". The overwrite check uses the
    // final name.
    if (!fileName.endsWith(QLatin1String(".xls"), Qt::CaseSensitive))
        fileName += QLatin1String(".xls");
    if (QFileInfo::exists(fileName)) {
        wait.lift();
        const bool overwrite = askYesNo(QObject::tr("该文件已经存在，要覆盖吗？"));
        wait.resume();
        if (!overwrite)
            return false;
    }

    XlsWorkbook book;
    {
        const QList<int> columns = exportedColumns(grid);
        for (int c = 0; c < columns.size(); ++c)
            book.setText(0, c, model->headerData(columns.at(c), Qt::Horizontal, Qt::DisplayRole).toString());
        // The block ends the freeze before saving, so the grid repaints and gets its current cell
        // back before any message appears.
        FrozenGrid frozen(grid);
        for (int row = 0; row < rows; ++row) {
            for (int c = 0; c < columns.size(); ++c) {
                const QVariant value = model->index(row, columns.at(c)).data(Qt::DisplayRole);
                // Data rows move down one below the titles; null values leave their cells
                // unwritten.
                if (!value.isNull())
                    book.setCell(row + 1, c, value.toString());
            }
        }
    }

    QString error;
    if (!book.save(fileName, &error)) {
        wait.lift();
        showMessage(QObject::tr("无法保存文件%1：%2").arg(QDir::toNativeSeparators(fileName), error));
        return false;
    }
    // The file stays saved in both cases; the two messages tell whether no program is set for .xls
    // files or the one that is set could not start.
    if (!Opener::current().hasHandler(fileName)) {
        wait.lift();
        showMessage(savedWithoutProgramMessage(fileName));
    } else if (!Opener::current().open(fileName)) {
        wait.lift();
        showMessage(savedButNotOpenedMessage(fileName));
    }
    return true;
}
