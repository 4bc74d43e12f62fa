#pragma once

#include "billing/meterreadingsheet.h"

#include <QWidget>

class MeterReadingGrid;
class MeterReadingModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "抄表", the meter-reading sheet of the whole building: every let room (of a use, of a number prefix) with its last
// water and electricity readings; this month's readings typed or imported, the consumption and amount computed as
// they are typed; "保存" writes a water and an electricity pending line for every filled row, all or none.
class MeterReadingSheetWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MeterReadingSheetWindow(QWidget *parent = nullptr);

    // "查询": the rooms of the filter for the year chosen, the readings typed so far emptied.
    bool openSheet();
    // "保存": the checks of every row, one question about unusual consumption, then every line in one go. The
    // readings are emptied only when the lines were written.
    bool saveSheet();
    // "导入": readings from a .xls or .csv file through the import preview.
    int importReadings();
    // "导出Excel".
    bool exportSheet();
    // "打印抄表单": the blank sheet in the print preview.
    void printBlankSheet();

    MeterReadingModel *model() const { return m_model; }

private:
    void buildLayout();
    QWidget *buildFilter();
    void fillUses();
    billing::SheetPeriod period() const;
    void periodChanged();
    void showTotals();
    void focusProblem(const billing::SheetProblem &problem);

    billing::MeterReadingSheet m_sheet;
    MeterReadingModel *m_model = nullptr;
    MeterReadingGrid *m_grid = nullptr;
    QComboBox *m_use = nullptr;
    QLineEdit *m_prefix = nullptr;
    QSpinBox *m_year = nullptr;
    QSpinBox *m_month = nullptr;
    QLabel *m_prices = nullptr;
    QLabel *m_totals = nullptr;
    int m_openedYear = 0; // the year the last readings were found for
};
