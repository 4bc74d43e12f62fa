#pragma once

#include "reports/ui/chargequerywindow.h"

class QComboBox;

// "收费明细查询": one row per settled charge line, filtered also by the period and the charge name; total,
// printed report "收费明细报表", export.
class ChargeLinesWindow : public ChargeQueryWindow
{
    Q_OBJECT
public:
    explicit ChargeLinesWindow(QWidget *parent = nullptr);

protected:
    Statement listStatement(const reports::ChargeFilter &filter) const override;
    Statement totalsStatement(const reports::ChargeFilter &filter) const override;
    bool readOwnFilters(reports::ChargeFilter &filter) override;
    QString reportTitle() const override;
    QList<ReportColumn> reportColumns() const override;
    std::optional<Decimal> reportTotal(const QString &field, const reports::ChargeTotals &totals) const override;

private:
    QLayout *buildOwnFilters();

    QLineEdit *m_year = nullptr;
    QLineEdit *m_month = nullptr;
    QComboBox *m_item = nullptr;
};
