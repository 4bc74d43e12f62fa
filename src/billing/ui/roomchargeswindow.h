#pragma once

#include "app/ui/windowcatalogue.h"
#include "billing/pendinglines.h"
#include "billing/roomcharges.h"
#include "data/query.h"
#include "data/ui/entryfields.h"

#include <QDialog>
#include <optional>

class DataGrid;
class DateField;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSqlQueryModel;
class QStackedWidget;
class QTabWidget;
class QGroupBox;

// "出租收费管理", the charges window of one rented room: each "保存>>" adds a pending line (an item of the list, or
// water and electricity from meter readings), "收费结算收款" settles them all into one document. It also shows the
// room's pending and settled lines, its meter lines and its lease, and lets the administrator delete or reprint a
// settled document.
class RoomChargesWindow : public QDialog
{
    Q_OBJECT
public:
    explicit RoomChargesWindow(const windowcatalogue::RoomArguments &room, QWidget *parent = nullptr);
    ~RoomChargesWindow() override;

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
    QWidget *buildEntryGroup();
    QWidget *buildOrdinaryPanel();
    QWidget *buildMeterPanel();
    QWidget *buildPendingTab();
    QWidget *buildPendingMeterTab();
    QWidget *buildSettledTab();
    QWidget *buildSettledMeterTab();
    QWidget *buildLeaseTab();
    void connectComputations();

    void openWindow();
    void fillItems();
    void showMeterPanel(bool meter);
    bool meterPanelShown() const;
    QString meterKind() const;
    void clearEntry();

    std::optional<billing::PendingLine> ordinaryLine();
    std::optional<billing::PendingLine> meterLine();
    bool confirmMeterReading(const billing::PendingLine &line);
    // Shows the message with the focus on the field.
    void refuse(const EntryFields &fields, const QString &field, const QString &message) const;

    void reopenPending();
    void refreshPendingTotal(bool emptyWhenNone = false);
    void dropOrphans();
    void tabChosen(int index);
    void openSettledTab();
    void showPendingMeters();
    void showMeterColumns(DataGrid *grid, const QString &kind);
    void clearSettledMeters();
    void showLease();
    bool openGrid(QSqlQueryModel *model, DataGrid *grid, const QSqlDatabase &db, const Statement &statement);
    void showSettledTotal(const Statement &statement);

    QString m_fjbh, m_fjmc, m_fjlx;
    int m_fkiid = 0;
    bool m_roomFreed = false;
    billing::RoomCharges m_charges;
    billing::PendingLines m_pending;

    EntryFields m_ordinary{this};
    EntryFields m_meter{this};
    QComboBox *m_item = nullptr;
    QLineEdit *m_meterMonth = nullptr;
    QStackedWidget *m_panels = nullptr;
    QTabWidget *m_tabs = nullptr;
    QGroupBox *m_linesGroup = nullptr;

    QSqlQueryModel *m_pendingModel = nullptr;
    QSqlQueryModel *m_pendingMeterModel = nullptr;
    QSqlQueryModel *m_settledModel = nullptr;
    QSqlQueryModel *m_settledMeterModel = nullptr;
    DataGrid *m_pendingGrid = nullptr;
    DataGrid *m_pendingMeterGrid = nullptr;
    DataGrid *m_settledGrid = nullptr;
    DataGrid *m_settledMeterGrid = nullptr;
    QLabel *m_pendingTotal = nullptr;
    QLabel *m_settledTotal = nullptr;
    QRadioButton *m_pendingElectricity = nullptr;
    QRadioButton *m_settledElectricity = nullptr;
    DateField *m_settledFrom = nullptr;
    DateField *m_settledTo = nullptr;
    QLineEdit *m_settledYear = nullptr;
    QLineEdit *m_settledMonth = nullptr;
    Statement m_settledStatement;
    Statement m_settledTotalStatement;
    EntryFields m_lease{this};
};
