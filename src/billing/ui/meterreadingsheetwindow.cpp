/*
 * A window that shows a grid of rooms with their last readings, lets the operator type or import
 * this month's readings, and saves them as pending lines. The filter strip (use, number prefix,
 * year, month) feeds openSheet. openSheet reads the prices and then the rooms for the chosen year
 * from m_sheet, and hands both to the model. m_openedYear keeps the year of the loaded sheet, so
 * periodChanged can tell a month change, which only restamps the period, from a year change, which
 * reloads. The totals line follows the model's readingsChanged signal. Saving checks the rows, may
 * ask one question, writes, and empties the readings only after the write succeeds.
 */
#include "billing/ui/meterreadingsheetwindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "billing/meterreadingimport.h"
#include "billing/ui/meterreadinggrid.h"
#include "billing/ui/meterreadingmodel.h"
#include "billing/ui/meterreadingreport.h"
#include "data/ui/buttonrow.h"
#include "data/ui/gridexport.h"
#include "data/ui/importpreview.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/ui/printoutput.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using billing::SheetProblem;

// m_sheet is built from both connections before the body runs. buildLayout must come first because
// fillUses and openSheet use m_use, m_prefix, m_year and m_model.
MeterReadingSheetWindow::MeterReadingSheetWindow(QWidget *parent)
    : QWidget(parent), m_sheet(databaseConnections()->bdado(), databaseConnections()->adoacccon())
{
    setObjectName(QStringLiteral("MeterReadingSheetWindow"));
    setWindowTitle(tr("抄表"));
    buildLayout();
    fillUses();
    openSheet();
    resize(1180, 640);
}

void MeterReadingSheetWindow::buildLayout()
{
    m_model = new MeterReadingModel(this);
    m_grid = new MeterReadingGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Every column in sight on a screen of 1366 pixels.
    for (int column = MeterReadingModel::LastWater; column <= MeterReadingModel::ElectricityAmount; ++column)
        m_grid->setColumnWidth(column, 84);
    m_grid->setColumnWidth(MeterReadingModel::SerialNumber, 45);
    m_grid->setColumnWidth(MeterReadingModel::RoomNumber, 80);
    m_grid->setColumnWidth(MeterReadingModel::RoomName, 120);
    m_grid->setColumnWidth(MeterReadingModel::Tenant, 90);
    m_grid->setColumnWidth(MeterReadingModel::Year, 50);
    m_grid->setColumnWidth(MeterReadingModel::Month, 45);
    // The totals line is refreshed only through this signal.
    connect(m_model, &MeterReadingModel::readingsChanged, this, &MeterReadingSheetWindow::showTotals);

    auto *buttons = new QHBoxLayout;
    addButtons(this, buttons,
               {{tr("导入"), QStringLiteral("import"), [this] { importReadings(); }},
                {tr("导出Excel"), QStringLiteral("export"), [this] { exportSheet(); }},
                {tr("打印抄表单"), QStringLiteral("print"), [this] { printBlankSheet(); }},
                {tr("保存"), QStringLiteral("save"), [this] { saveSheet(); }},
                {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    buttons->addStretch(1);

    m_prices = new QLabel(this);
    m_prices->setObjectName(QStringLiteral("prices"));
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("totals"));
    auto *status = new QHBoxLayout;
    status->addWidget(m_prices);
    status->addStretch(1);
    status->addWidget(m_totals);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildFilter());
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    layout->addWidget(new QLabel(tr("提示：在“本月水表数”“本月电表数”两列输入读数，回车到下一间房；"
                                    "两个读数都填写的房间在保存时各生成一条水费和电费待结算记录。"),
                                 this));
    layout->addLayout(status);
}

QWidget *MeterReadingSheetWindow::buildFilter()
{
    auto *strip = new QWidget(this);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    m_use = new QComboBox(strip);
    m_use->setObjectName(QStringLiteral("use"));
    m_use->setMinimumWidth(110);
    m_prefix = new QLineEdit(strip);
    m_prefix->setObjectName(QStringLiteral("prefix"));
    m_prefix->setMaximumWidth(120);
    // The year and month start at today's date from Clock::current, so a new window opens on the
    // current month.
    const QDate today = Clock::current().today();
    m_year = new QSpinBox(strip);
    m_year->setObjectName(QStringLiteral("year"));
    m_year->setRange(1900, 9999);
    m_year->setValue(today.year());
    m_month = new QSpinBox(strip);
    m_month->setObjectName(QStringLiteral("month"));
    m_month->setRange(1, 12);
    m_month->setValue(today.month());
    // These are connected only after the initial values are set, so filling the spin boxes does
    // not start a reload before the constructor's own openSheet.
    connect(m_year, &QSpinBox::valueChanged, this, &MeterReadingSheetWindow::periodChanged);
    connect(m_month, &QSpinBox::valueChanged, this, &MeterReadingSheetWindow::periodChanged);
    // Pressing Return in the prefix box runs the same query as "查询".
    connect(m_prefix, &QLineEdit::returnPressed, this, [this] { openSheet(); });
    layout->addWidget(new QLabel(tr("房间用途："), strip));
    layout->addWidget(m_use);
    layout->addWidget(new QLabel(tr("房间编号开头："), strip));
    layout->addWidget(m_prefix);
    layout->addWidget(new QLabel(tr("费用所属年份："), strip));
    layout->addWidget(m_year);
    layout->addWidget(new QLabel(tr("费用所属月份："), strip));
    layout->addWidget(m_month);
    addButtons(strip, layout, {{tr("查询"), QStringLiteral("search"), [this] { openSheet(); }}});
    layout->addStretch(1);
    return strip;
}

void MeterReadingSheetWindow::fillUses()
{
    // "全部" carries an empty string as its data, and openSheet passes that as the use filter.
    m_use->addItem(tr("全部"), QString());
    QString error;
    // When the uses cannot be read, only "全部" is offered and the error is not shown.
    if (const std::optional<QStringList> uses = m_sheet.roomUses(&error)) {
        for (const QString &use : *uses)
            m_use->addItem(use, use);
    }
}

billing::SheetPeriod MeterReadingSheetWindow::period() const
{
    return {m_year->value(), m_month->value()};
}

// The last readings depend on the year: another year opens the sheet again (asking before typed readings go).
void MeterReadingSheetWindow::periodChanged()
{
    // Same year, so only the month changed: the model is restamped and the typed readings are
    // kept.
    if (m_year->value() == m_openedYear) {
        m_model->setPeriod(period());
        return;
    }
    // With no row filled, the sheet reloads without asking.
    if (m_model->filledRows() == 0 || askYesNo(tr("改变年份会重新读取上月度数，已输入的读数将被清空，是否继续？")))
        openSheet();
    else {
        // The blocker keeps this reset from running periodChanged again. Only the year goes back;
        // the month is left as it is.
        const QSignalBlocker blocker(m_year);
        m_year->setValue(m_openedYear);
    }
}

bool MeterReadingSheetWindow::openSheet()
{
    QString error;
    // The rooms are read only when the prices were, so the single check below covers either
    // failure, with error holding the message of the read that failed.
    const std::optional<billing::SheetPrices> prices = m_sheet.prices(&error);
    const auto rooms =
        prices ? m_sheet.rooms({m_use->currentData().toString(), m_prefix->text().trimmed()}, m_year->value(), &error)
               : std::nullopt;
    if (!rooms) {
        showMessage(error);
        return false;
    }
    // Recorded only after the sheet has loaded.
    m_openedYear = m_year->value();
    m_model->setSheet(*rooms, *prices, period());
    // A price that is not set is shown as "（未设置）" instead of a blank.
    m_prices->setText(tr("水费单价：%1    电费单价：%2")
                          .arg(prices->water.isEmpty() ? tr("（未设置）") : prices->water,
                               prices->electricity.isEmpty() ? tr("（未设置）") : prices->electricity));
    return true;
}

void MeterReadingSheetWindow::showTotals()
{
    // total() gives nothing when a figure cannot be kept, and "超出范围" is shown in its place.
    const std::optional<Decimal> total = m_model->total();
    m_totals->setText(tr("房间数：%1    已填写：%2    金额合计：%3")
                          .arg(m_model->rowCount())
                          .arg(m_model->filledRows())
                          .arg(total ? total->toString() : tr("超出范围")));
}

void MeterReadingSheetWindow::focusProblem(const SheetProblem &problem)
{
    showMessage(problem.message);
    // The cursor goes to this month's reading cell of the problem's row. Water selects ThisWater,
    // and any other kind selects ThisElectricity.
    const QModelIndex cell =
        m_model->index(problem.row, problem.kind == billing::Water ? MeterReadingModel::ThisWater
                                                                   : MeterReadingModel::ThisElectricity);
    m_grid->setCurrentIndex(cell);
    m_grid->scrollTo(cell);
    m_grid->setFocus();
}

bool MeterReadingSheetWindow::saveSheet()
{
    // readRows gives either the first problem or the pending lines for every filled row.
    const auto read =
        billing::MeterReadingSheet::readRows(m_model->rooms(), m_model->readings(), m_model->prices(), period());
    if (const auto *problem = std::get_if<SheetProblem>(&read)) {
        focusProblem(*problem);
        return false;
    }
    const QList<billing::PendingLine> &lines = std::get<QList<billing::PendingLine>>(read);
    // A question means some consumption looks unusual. Answering no cancels before anything is
    // written.
    if (const std::optional<QString> question =
            billing::MeterReadingSheet::consumptionQuestion(m_model->rooms(), lines);
        question && !askYesNo(*question))
        return false;
    const OperatorContext &by = currentOperator();
    QString error;
    const std::optional<int> saved =
        m_sheet.save(lines, {by.OperatorCode, by.OperatorUserId, Clock::current().today()}, &error);
    if (!saved) {
        // Nothing was written: the sheet stays as typed, to be saved again.
        showMessage(tr("抄表单没有保存：%1").arg(error));
        return false;
    }
    m_model->clearReadings();
    // Each saved room gives one water line and one electricity line, so 12 lines are reported as 6
    // rooms.
    showMessage(QStringLiteral("提示"), tr("已为%1间房保存了%2条水电费待结算记录。").arg(*saved / 2).arg(*saved));
    return true;
}

int MeterReadingSheetWindow::importReadings()
{
    billing::MeterReadingImport import(databaseConnections()->bdado(), m_model->rooms());
    // A result of 0 from the preview means nothing is taken into the grid.
    if (importFromSheet(this, import) == 0)
        return 0;
    for (const billing::ImportedReading &reading : import.imported()) {
        // An empty imported reading is skipped, so it never blanks a reading already typed.
        // setReading's false for a room not on the sheet is ignored.
        if (!reading.water.isEmpty())
            m_model->setReading(reading.fjbh, billing::Water, reading.water);
        if (!reading.electricity.isEmpty())
            m_model->setReading(reading.fjbh, billing::Electricity, reading.electricity);
    }
    // The count is of imported entries, not of readings actually placed.
    return int(import.imported().size());
}

bool MeterReadingSheetWindow::exportSheet()
{
    return ExportGridToExcel(m_grid);
}

void MeterReadingSheetWindow::printBlankSheet()
{
    // The report is built from the model's rooms and the spin boxes' current period, and it is
    // freed once the preview returns.
    const std::unique_ptr<BandedReport> report = blankMeterSheet(m_model->rooms(), period());
    PrintOutput::preview(*report, this);
}
