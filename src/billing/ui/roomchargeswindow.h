#pragma once

#include "app/ui/windowcatalogue.h"

#include <QDialog>

class ChargeEntryPanel;
class LeaseTab;
class PendingLinesTab;
class PendingMeterTab;
class QGroupBox;
class QTabWidget;
class SettledLinesTab;
class SettledMeterTab;

// "出租收费管理", the charges window of one rented room: each "保存>>" adds a pending line (an item of the list, or
// water and electricity from meter readings), "收费结算收款" settles them all into one document. It also shows the
// room's pending and settled lines, its meter lines and its lease, and lets the administrator delete or reprint a
// settled document.
class RoomChargesWindow : public QDialog
{
    Q_OBJECT
public:
    explicit RoomChargesWindow(const windowcatalogue::RoomArguments &room, QWidget *parent = nullptr);

    // Opens the window for the room, modally.
    static void open(QWidget *parent, const windowcatalogue::RoomArguments &room);

    // "项目名称": an item of the list fills the price (the area for the property fee) and shows its panel; water and
    // electricity show the meter panel with the last reading.
    void chooseItem(const QString &name);
    // "上月度数" of the meter panel.
    void fillLastReading();
    // "保存>>": the checks in order, then one pending line on both databases. True when it was written.
    bool saveLine();
    // "删除" (or a double click): the selected pending line, both copies, after a question.
    void removeLine();
    // "收费结算收款".
    void settle();
    // "查询" of the settled tab, and of the settled meter tab.
    void querySettled();
    void querySettledMeters();
    // "删除整张收费单据", for the administrator.
    void deleteDocument();
    // "补打单据": the receipt of the selected settled document again.
    void reprintDocument();

    // The check-out lines were settled and the room freed: no further lines are taken.
    bool roomFreed() const { return m_roomFreed; }

private:
    void buildLayout(const windowcatalogue::RoomArguments &room);
    QGroupBox *buildLinesGroup(const windowcatalogue::RoomArguments &room);
    void openWindow();
    void tabChosen(int index);
    void freeRoom();
    // The room is no longer let to the window's tenant: neither lines nor a settlement are taken.
    void endCharges();

    bool m_roomFreed = false;
    ChargeEntryPanel *m_entry = nullptr;
    QTabWidget *m_tabs = nullptr;
    PendingLinesTab *m_pending = nullptr;
    PendingMeterTab *m_pendingMeters = nullptr;
    SettledLinesTab *m_settled = nullptr;
    SettledMeterTab *m_settledMeters = nullptr;
    LeaseTab *m_lease = nullptr;
};
