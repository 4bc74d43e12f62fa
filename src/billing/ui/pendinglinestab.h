#pragma once

#include "app/ui/windowcatalogue.h"
#include "billing/pendinglines.h"

#include <QWidget>

class DataGrid;
class QLabel;
class QPushButton;
class QSqlQueryModel;

// "收费明细表" of the charges window: the room's pending lines on this workstation, "删除" one of them, "收费结算收款"
// for them all, and their total.
class PendingLinesTab : public QWidget
{
    Q_OBJECT
public:
    explicit PendingLinesTab(const windowcatalogue::RoomArguments &room, QWidget *parent = nullptr);
    ~PendingLinesTab() override;

    // Local lines whose server copy is gone are no longer owed: they go, and the operator is told.
    void dropOrphans();
    void reopen();
    // "总金额": no figure instead of 0 when asked for an empty list.
    void refreshTotal(bool emptyWhenNone = false);
    // How many unsettled lines other workstations hold for the room and their sum, so that nothing is charged
    // twice; no figure and the reason when they cannot be read.
    void refreshOtherWorkstations();
    // A line was saved: the list and the total follow.
    void showNewLine();

    // "删除" (or a double click): the selected line, both copies, after a question.
    void removeLine();
    // "收费结算收款".
    void settle();
    // The room is no longer let to the window's tenant: its lines are not settled here.
    void stopSettling();

    const QString &room() const { return m_fjbh; }

signals:
    // Check-out lines were settled and the room freed.
    void roomFreed();
    // A settlement found the room no longer let to the tenant of its lines.
    void lettingGone();

private:
    QString m_fjbh;
    billing::PendingLines m_pending;
    QSqlQueryModel *m_model = nullptr;
    DataGrid *m_grid = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_others = nullptr;
    QPushButton *m_settle = nullptr;
};
