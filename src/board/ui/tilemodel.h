#pragma once

#include "board/roomboard.h"

#include <QAbstractListModel>

// The tiles of the board as a list model. A new set of rows that holds the same rooms in the same order changes
// only the rows that differ (nothing at all when none does), so the view keeps its selection and scroll position
// and repaints only those tiles.
class TileModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { RoomRole = Qt::UserRole + 1, StateRole, WarningRole };

    explicit TileModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Takes the rows; true when the set of rooms changed and the model was reset.
    bool update(QList<board::TileRow> rows);

    const board::TileRow &tile(int row) const { return m_rows.at(row); }
    // The row of the room, or -1.
    int rowOf(const QString &fjbh) const;
    const board::StateCounts &counts() const { return m_counts; }

private:
    bool sameRooms(const QList<board::TileRow> &rows) const;
    void changeRows(QList<board::TileRow> rows);

    QList<board::TileRow> m_rows;
    board::StateCounts m_counts;
};
