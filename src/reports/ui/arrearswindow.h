#pragma once

#include "reports/ui/noticedialog.h"
#include "reports/ui/sumslistwindow.h"

class DateField;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;

// "欠费查询": the charges entered and not yet settled on any workstation, electricity and water on one tab, every
// other charge on the other, one list for both; the administrator's write-off of one unsettled document; the
// arrears notices of every room that owes or of the rooms of the rows selected.
class ArrearsWindow : public SumsListWindow
{
    Q_OBJECT
public:
    explicit ArrearsWindow(QWidget *parent = nullptr);

    // "欠费查询" on "水电费欠费查询". An empty year or month is 0, no condition.
    void searchMeterArrears();
    // "欠费查询" on "其它欠费查询". An empty date is no bound.
    void searchOtherArrears();
    // "删除" on either tab: the administrator writes off the document of the current row; the list and its sums
    // are queried again.
    void writeOff();
    // "导出Excel" on either tab: the tab's grid.
    void exportTab();
    // "打印催款单" on either tab: asks for the rooms, the pay-by date and the output, then issues the notices.
    void printNotices();
    // The notices as asked for. True when they went out.
    bool issueNotices(const NoticeRequest &request);
    // The rooms of the rows selected on the current tab, each once, in the list's order.
    QStringList selectedRooms();

private:
    QWidget *buildMeterTab();
    QWidget *buildOtherTab();
    QComboBox *roomChoice(const QString &name);
    QWidget *tabPage(QLayout *filters, const QString &prefix, const QString &hint, DataGrid *tabGrid,
                     const QList<QPair<QString, QLabel **>> &sums);
    DataGrid *currentGrid();
    void clearAll();
    void fillRooms();
    // The reading columns of the kind chosen; the list and its sums empty.
    void meterKindChanged();

    QTabWidget *m_tabs = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_meterRoom = nullptr;
    QRadioButton *m_electricity = nullptr;
    QRadioButton *m_water = nullptr;
    QLabel *m_meterDue = nullptr;
    QLabel *m_meterReceived = nullptr;
    QComboBox *m_otherRoom = nullptr;
    DateField *m_from = nullptr;
    DateField *m_until = nullptr;
    DataGrid *m_otherGrid = nullptr;
    QLabel *m_otherReceived = nullptr;
};
