#pragma once

#include "reports/incomechart.h"

#include <QWidget>

class QChart;
class QChartView;

// The chart page of the charge summary: the income of each of the last twelve months, and the occupancy of each
// (let rooms ÷ rooms, from the rental history). The charts can be printed and saved as PNG or PDF.
class IncomeChartPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Months = 12;

    explicit IncomeChartPage(QWidget *parent = nullptr);

    // Reads the figures up to today's month and draws them; a failing statement is shown and leaves the charts
    // empty.
    bool refresh();
    const QList<reports::MonthFigures> &figures() const { return m_figures; }
    bool hasFigures() const { return !m_figures.isEmpty(); }

    // "打印图表", "保存为PNG", "保存为PDF"; the saves ask for the file.
    void printCharts();
    bool savePng();
    bool savePdf();
    // The two charts as they are drawn, for the file and the paper.
    QWidget *charts() const { return m_charts; }

private:
    void draw();
    void drawIncome();
    void drawOccupancy();
    bool ensureFigures();

    QList<reports::MonthFigures> m_figures;
    QWidget *m_charts = nullptr;
    QChartView *m_income = nullptr;
    QChartView *m_occupancy = nullptr;
};
