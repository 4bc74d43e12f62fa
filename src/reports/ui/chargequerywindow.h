#pragma once

#include "app/ui/listwindow.h"
#include "reports/chargequeries.h"

#include <memory>
#include <optional>

class BandedReport;
class DateField;
class QLabel;
class QLayout;
class QLineEdit;

// What the two charge query windows share: the filters of room, tenant and settlement dates (the last 30 days
// at opening), "查询" with its total from SQL, the printed report over the result, the export. The rows are read
// in pages as the grid shows them, so a list without date bounds over a million lines opens at once.
class ChargeQueryWindow : public ListWindow
{
    Q_OBJECT
public:
    // "查询": a date, year or month that cannot be read is named in a message, gets the focus, and leaves the
    // list and the total empty. No match: "没有您需要查询的数据！" and a total of 0.
    bool search();
    // "打印报表": the report of the result in the print preview; nothing without rows.
    void printReport();
    // The report of the result in force, with its totals.
    std::unique_ptr<BandedReport> report();
    // The totals of the result in force; nothing before a query and after a refused one.
    const std::optional<reports::ChargeTotals> &totals() const { return m_totals; }

protected:
    struct ReportColumn
    {
        QString head;
        QString field;
        qreal millimetres;
        bool amount = false;
    };

    ChargeQueryWindow(const QString &queryName, QWidget *parent);

    void setGridColumns(const QList<DataGrid::Column> &columns);
    // Lays out the common filters, the window's own (may be null), the hint and the buttons, the body (the grid
    // or a page holding it) and the status bar.
    void buildLayout(QLayout *ownFilters, const QList<ButtonEntry> &buttons, QWidget *body);

    virtual Statement listStatement(const reports::ChargeFilter &filter) const = 0;
    virtual Statement totalsStatement(const reports::ChargeFilter &filter) const = 0;
    // The window's own filters into the filter; false when one was refused.
    virtual bool readOwnFilters(reports::ChargeFilter &filter) = 0;
    virtual QString reportTitle() const = 0;
    virtual QList<ReportColumn> reportColumns() const = 0;
    // The total printed under a column of the report, or nothing.
    virtual std::optional<Decimal> reportTotal(const QString &field, const reports::ChargeTotals &totals) const = 0;

private:
    bool readFilter(reports::ChargeFilter &filter);
    void clearResult();
    int gridColumn(const QString &field) const;

    QLineEdit *m_room = nullptr;
    QLineEdit *m_tenant = nullptr;
    DateField *m_from = nullptr;
    DateField *m_until = nullptr;
    QLabel *m_total = nullptr;
    QList<DataGrid::Column> m_columns;
    std::optional<reports::ChargeTotals> m_totals;
};

// A box whose empty text sets no condition; nothing typed, a number, or nothing with a message and the focus.
bool readOptionalInteger(QLineEdit *edit, std::optional<int> &value);
