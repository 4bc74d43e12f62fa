/*
 * Holds the board's tile rows as a flat list model and the state counts of the last rows given.
 * update replaces the rows by a model reset when the rooms or their order changed and returns
 * true; otherwise it writes only the changed rows and signals each run of them, keeping the view's
 * selection and scroll. data serves caption, room, state and warning by role.
 */
#include "board/ui/tilemodel.h"

using board::TileRow;

TileModel::TileModel(QObject *parent) : QAbstractListModel(parent) {}

int TileModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no item has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TileRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The tool tip repeats the caption, which the tile may show elided.
        return row.caption;
    case RoomRole:
        return row.fjbh;
    case StateRole:
        return int(row.state);
    case WarningRole:
        return row.warning;
    default:
        return {};
    }
}

// Linear search; -1 when the room is not on the board.
int TileModel::rowOf(const QString &fjbh) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).fjbh == fjbh)
            return row;
    }
    return -1;
}

bool TileModel::sameRooms(const QList<TileRow> &rows) const
{
    if (rows.size() != m_rows.size())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).fjbh != m_rows.at(i).fjbh)
            return false;
    }
    return true;
}

bool TileModel::update(QList<TileRow> rows)
{
    // The counts are taken before the rows are moved away, and are kept even when no row changed.
    m_counts = board::countStates(rows);
    if (sameRooms(rows)) {
        changeRows(std::move(rows));
        return false;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    return true;
}

void TileModel::changeRows(QList<TileRow> rows)
{
    // One signal per run of changed rows.
    int first = -1;
    // Runs one past the end so that a run of changes reaching the last row is still signalled:
    // with rows 1, 2 and 5 of six changed, it signals 1 to 2 and 5 to 5.
    for (int row = 0; row <= rows.size(); ++row) {
        const bool changed = row < rows.size() && !(rows.at(row) == m_rows.at(row));
        if (changed) {
            m_rows[row] = std::move(rows[row]);
            if (first < 0)
                first = row;
        } else if (first >= 0) {
            emit dataChanged(index(first), index(row - 1));
            first = -1;
        }
    }
}
