#pragma once

#include "reports/ui/chargequerywindow.h"

class QTabWidget;

// "收费汇总查询": one row per settled document with the total received, the document's lines ("收费明细"), the
// printed report "收费汇总报表", export, and a page of charts of the income and occupancy of the last months.
class ChargeSummaryWindow : public ChargeQueryWindow
{
    Q_OBJECT
public:
    explicit ChargeSummaryWindow(QWidget *parent = nullptr);

    // "收费明细": the lines of the current document in their own window; nothing without rows.
    void showDocumentLines();

protected:
    Statement listStatement(const reports::ChargeFilter &filter) const override;
    Statement totalsStatement(const reports::ChargeFilter &filter) const override;
    bool readOwnFilters(reports::ChargeFilter &filter) override;
    QString reportTitle() const override;
    QList<ReportColumn> reportColumns() const override;
    std::optional<Decimal> reportTotal(const QString &field, const reports::ChargeTotals &totals) const override;

private:
    QWidget *buildPages();
};
