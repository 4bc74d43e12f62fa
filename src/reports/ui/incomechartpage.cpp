/*
 * Draws two month charts, with income as bars and occupancy as a line, from monthlyFigures for the
 * last Months months, and prints or saves them. refresh reads the figures into m_figures, and draw
 * replaces both charts with new ones. Every output first calls ensureFigures, which reads the
 * figures when none are held and gives a never-shown m_charts a size. ChartPaper renders m_charts
 * onto one A4 landscape page, resizing it to the page's shape for the time of drawing. A PNG is
 * grabbed from m_charts at its current size.
 */
#include "reports/ui/incomechartpage.h"

#include "app/databaseconnections.h"
#include "data/ui/buttonrow.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/ui/filechooser.h"
#include "platform/ui/printoutput.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineSeries>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// The charts on one A4 page, landscape, drawn as vectors scaled to the page.
class ChartPaper : public Printable
{
public:
    // The widget is only pointed to, not owned.
    explicit ChartPaper(QWidget *charts) : m_charts(charts) {}

    QString documentName() const override { return QObject::tr("收费收入与出租率图表"); }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    }
    bool paint(QPagedPaintDevice *device) const override
    {
        QPainter painter;
        if (!painter.begin(device))
            return false;
        // The printable rectangle of the page, in device pixels at the device's logical DPI.
        const QRect page = device->pageLayout().paintRectPixels(device->logicalDpiX());
        // The charts are laid out anew in the shape of the page for the time of drawing, so that they fill it.
        const QSize shown = m_charts->size();
        // The aspect ratio of the page is kept at a width of 1120; for example, a 3000×2000 page
        // gives 1120×746. qMax keeps a zero width from dividing by zero.
        const QSize paper(PaperWidth, PaperWidth * page.height() / qMax(1, page.width()));
        m_charts->resize(paper);
        m_charts->layout()->activate();
        // Scaling by page width over 1120 makes the widget's 1120 pixels fill the page width; for
        // a 3000-wide page that is about 2.68.
        const qreal scale = qreal(page.width()) / paper.width();
        painter.scale(scale, scale);
        m_charts->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        // The on-screen size is restored and laid out again, so the page on screen looks as it did
        // before printing.
        m_charts->resize(shown);
        m_charts->layout()->activate();
        // The result of painter.end becomes the result of paint.
        return painter.end();
    }

private:
    static constexpr int PaperWidth = 1120; // screen pixels across the page
    QWidget *m_charts;
};

QChartView *chartView(QWidget *parent, const QString &name)
{
    auto *view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    return view;
}

// One "yyyy-MM" name per month, in the order of the figures, so each category lines up with its
// data point.
QStringList monthNames(const QList<reports::MonthFigures> &figures)
{
    QStringList names;
    for (const reports::MonthFigures &month : figures)
        names << month.month.toString(QStringLiteral("yyyy-MM"));
    return names;
}

// A fresh chart with the months along the bottom and a value axis at the left.
QChart *monthChart(const QString &title, const QList<reports::MonthFigures> &figures, QAbstractSeries *series,
                   QValueAxis *values)
{
    // The chart has no parent; QChartView::setChart takes ownership of it but does not delete the
    // chart it replaces.
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->addSeries(series);
    auto *months = new QBarCategoryAxis;
    months->append(monthNames(figures));
    chart->addAxis(months, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    // The axes are attached only after the series and the axes have been added to the chart, as Qt
    // Charts requires.
    series->attachAxis(months);
    series->attachAxis(values);
    return chart;
}

} // namespace

IncomeChartPage::IncomeChartPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("charts"));
    m_charts = new QWidget(this);
    m_income = chartView(m_charts, QStringLiteral("incomeChart"));
    m_occupancy = chartView(m_charts, QStringLiteral("occupancyChart"));
    auto *chartsLayout = new QVBoxLayout(m_charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    chartsLayout->addWidget(m_income, 1);
    chartsLayout->addWidget(m_occupancy, 1);

    auto *buttons = new QHBoxLayout;
    addButtons(this, buttons,
               {{tr("刷新图表"), QStringLiteral("refreshCharts"), [this] { refresh(); }},
                {tr("打印图表"), QStringLiteral("printCharts"), [this] { printCharts(); }},
                {tr("保存为PNG"), QStringLiteral("savePng"), [this] { savePng(); }},
                {tr("保存为PDF"), QStringLiteral("savePdf"), [this] { savePdf(); }}});
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_charts, 1);
}

bool IncomeChartPage::refresh()
{
    QString error;
    const auto figures = reports::monthlyFigures(databaseConnections()->adoacccon(), today(), Months, &error);
    // On failure m_figures is emptied and both charts are drawn empty before the message is shown,
    // so old figures do not stay on screen.
    m_figures = figures.value_or(QList<reports::MonthFigures>());
    draw();
    if (!figures)
        showMessage(error);
    return figures.has_value();
}

void IncomeChartPage::draw()
{
    drawIncome();
    drawOccupancy();
}

void IncomeChartPage::drawIncome()
{
    auto *income = new QBarSet(tr("收入"));
    income->setLabelColor(Qt::black);
    for (const reports::MonthFigures &month : std::as_const(m_figures))
        income->append(month.income.toString().toDouble());
    auto *series = new QBarSeries;
    series->append(income);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    auto *yuan = new QValueAxis;
    yuan->setLabelFormat(QStringLiteral("%.0f"));
    yuan->setTitleText(tr("元"));
    QChart *old = m_income->chart();
    m_income->setChart(monthChart(tr("近12个月收费收入"), m_figures, series, yuan));
    // The axis range is rounded to nice numbers only once the series is attached to the axis and
    // its range follows the data.
    yuan->applyNiceNumbers();
    // The previous chart is deleted here because setChart does not delete it.
    delete old;
}

void IncomeChartPage::drawOccupancy()
{
    auto *series = new QLineSeries;
    series->setPointsVisible(true);
    series->setPointLabelsVisible(true);
    series->setPointLabelsFormat(QStringLiteral("@yPoint%"));
    for (int i = 0; i < m_figures.size(); ++i)
        series->append(i, qRound(m_figures.at(i).occupancyPercent() * 10) / 10.0);
    auto *percent = new QValueAxis;
    // A fixed range from 0 to 100 keeps months comparable whatever the data.
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%.0f%%"));
    QChart *old = m_occupancy->chart();
    m_occupancy->setChart(monthChart(tr("近12个月出租率（已租房间÷房间总数）"), m_figures, series, percent));
    delete old;
}

bool IncomeChartPage::ensureFigures()
{
    // Figures already held are reused; a refresh happens only when none are held, and a failed
    // refresh stops the output.
    if (!hasFigures() && !refresh())
        return false;
    // Charts of a page never shown have no size of their own yet: they are drawn at a size that suits paper.
    if (!m_charts->isVisible()) {
        // The width of 1120 is the same as ChartPaper's PaperWidth.
        m_charts->resize(1120, 790);
        m_charts->layout()->activate();
    }
    return true;
}

void IncomeChartPage::printCharts()
{
    if (ensureFigures())
        PrintOutput::print(ChartPaper(m_charts), this);
}

bool IncomeChartPage::savePng()
{
    if (!ensureFigures())
        return false;
    const QString file = FileChooser::newFileName(this, tr("保存为PNG"), tr("PNG图片(*.png)"), QStringLiteral(".png"));
    if (file.isEmpty())
        return false;
    // grab renders the charts at their current widget size, so the PNG matches the screen or the
    // size set in ensureFigures.
    if (!m_charts->grab().save(file, "PNG")) {
        showMessage(tr("无法保存文件：%1").arg(file));
        return false;
    }
    return true;
}

bool IncomeChartPage::savePdf()
{
    if (!ensureFigures())
        return false;
    const QString file = FileChooser::newFileName(this, tr("保存为PDF"), tr("PDF文件(*.pdf)"), QStringLiteral(".pdf"));
    if (file.isEmpty())
        return false;
    if (!PrintOutput::savePdf(ChartPaper(m_charts), file)) {
        showMessage(tr("无法保存文件：%1").arg(file));
        return false;
    }
    return true;
}
