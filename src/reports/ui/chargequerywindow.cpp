/*
 * Holds what both charge query windows share: the room, tenant and date fields, a search that
 * reads the totals statement before opening the paged list, and a banded report over the rows the
 * grid holds. The base only creates the filter widgets; a subclass constructor must call
 * buildLayout and setGridColumns. m_totals keeps the last totals that were read, for the report's
 * summary, and is reset whenever a search is refused or fails.
 */
#include "reports/ui/chargequerywindow.h"

#include "app/databaseconnections.h"
#include "data/ui/bandedreport.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/ui/printoutput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QVBoxLayout>

using reports::ChargeFilter;
using reports::ChargeTotals;

namespace {

constexpr int DaysShown = 30;

// A date box left empty sets no bound.
bool readOptionalDate(DateField *field, QDate &value)
{
    // Reset first, so an empty or refused box never keeps a date from an earlier read.
    value = QDate();
    if (field->text().trimmed().isEmpty())
        return true;
    const std::optional<QDate> date = readDate(field->lineEdit());
    if (date)
        value = *date;
    return date.has_value();
}

QString noDataMessage()
{
    return QCoreApplication::translate("ChargeQueryWindow", "没有您需要查询的数据！");
}

} // namespace

bool readOptionalInteger(QLineEdit *edit, std::optional<int> &value)
{
    // Same pattern for numbers: blank text, spaces included, is accepted with no value; text that
    // readInteger refuses returns false.
    value.reset();
    if (edit->text().trimmed().isEmpty())
        return true;
    value = readInteger(edit);
    return value.has_value();
}

ChargeQueryWindow::ChargeQueryWindow(const QString &queryName, QWidget *parent) : ListWindow(queryName, parent)
{
    // The list is fetched page by page; search passes open the row count read with the totals.
    fetchInPages();
    m_room = new QLineEdit(this);
    m_room->setObjectName(QStringLiteral("room"));
    m_tenant = new QLineEdit(this);
    m_tenant->setObjectName(QStringLiteral("tenant"));
    m_from = new DateField(this);
    m_from->setObjectName(QStringLiteral("from"));
    m_until = new DateField(this);
    m_until->setObjectName(QStringLiteral("until"));
    m_from->setNextField(m_until->lineEdit());
    m_until->setNextField(m_until->lineEdit());
    // The date range opens as the 30 days up to today.
    m_from->setDate(today().addDays(-DaysShown));
    m_until->setDate(today());
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("total"));
    m_total->setMinimumWidth(120);
}

void ChargeQueryWindow::setGridColumns(const QList<DataGrid::Column> &columns)
{
    m_columns = columns;
    setColumns(columns);
}

void ChargeQueryWindow::buildLayout(QLayout *ownFilters, const QList<ButtonEntry> &buttons, QWidget *body)
{
    m_room->setMinimumWidth(120);
    m_tenant->setMinimumWidth(100);
    for (DateField *date : {m_from, m_until})
        date->lineEdit()->setMinimumWidth(100);
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(tr("输入房间编号或名称："), this));
    filters->addWidget(m_room);
    filters->addWidget(new QLabel(tr("房客姓名"), this));
    filters->addWidget(m_tenant);
    filters->addWidget(new QLabel(tr("日期从"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(tr("到"), this));
    filters->addWidget(m_until);
    filters->addStretch();

    auto *hint = new QLabel(tr("提示:不输入条件则查询所有记录"), this);
    hint->setStyleSheet(QStringLiteral("color: #0000d0; font-weight: bold;"));
    auto *actions = new QHBoxLayout;
    actions->addWidget(hint);
    actions->addSpacing(12);
    addButtons(actions, buttons);
    actions->addStretch();

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(tr("收费总金额："), this));
    status->addWidget(m_total);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(filters);
    // A null ownFilters adds no second filter row.
    if (ownFilters)
        layout->addLayout(ownFilters);
    layout->addLayout(actions);
    // Stretch 1 gives the body all spare height.
    layout->addWidget(body, 1);
    layout->addWidget(status);
}

bool ChargeQueryWindow::readFilter(ChargeFilter &filter)
{
    filter.room = m_room->text();
    filter.tenant = m_tenant->text();
    // Read in order, stopping at the first refusal: from, until, then the subclass's own fields.
    return readOptionalDate(m_from, filter.from) && readOptionalDate(m_until, filter.until) && readOwnFilters(filter);
}

// The totals are read first; their failure empties everything before the list is touched, and
// their row count is given to open.
bool ChargeQueryWindow::search()
{
    ChargeFilter filter;
    if (!readFilter(filter)) {
        clearResult();
        return false;
    }
    QString error;
    const std::optional<ChargeTotals> totals =
        reports::chargequeries::readTotals(databaseConnections()->adoacccon(), totalsStatement(filter), &error);
    if (!totals) {
        // A lost connection leaves no figures of an earlier query behind.
        clearResult();
        showMessage(error);
        return false;
    }
    // Kept before the list opens so a report built afterwards sums the same result.
    m_totals = totals;
    open(listStatement(filter), totals->rows);
    m_total->setText(totals->received.toString());
    if (totals->rows == 0)
        showMessage(noDataMessage());
    return true;
}

void ChargeQueryWindow::clearResult()
{
    m_totals.reset();
    m_total->clear();
    clearList();
}

// Compared without case; the index is shifted by one for the leading numbering column. In
// ChargeLinesWindow, fjbh is the third grid column, index 2, so it maps to 3; an unknown field
// gives -1.
int ChargeQueryWindow::gridColumn(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i + 1; // after "序号"
    }
    return -1;
}

std::unique_ptr<BandedReport> ChargeQueryWindow::report()
{
    using namespace reportunits;
    // Before any query, or after a refused one, the totals default to ChargeTotals().
    const ChargeTotals totals = m_totals.value_or(ChargeTotals());
    auto report =
        std::make_unique<BandedReport>(reportTitle(), BandedReport::a4(QPageLayout::Portrait, QMarginsF(8, 10, 8, 10)));
    // An amount ends at the right edge of its column; a narrow empty column keeps it off the text beside it.
    constexpr qreal AmountGap = 3;
    QList<ReportTable::Column> columns;
    QList<int> placeOf; // the table column of each wanted column
    const QList<ReportColumn> wanted = reportColumns();
    for (const ReportColumn &column : wanted) {
        // Each amount column adds a gap column, so table indices drift from reportColumns indices.
        // In ChargeLinesWindow, dj, sl and ssje at 5, 6 and 7 land at 5, 7 and 9, and czy at 8
        // lands at 11.
        placeOf.append(int(columns.size()));
        columns.append({column.head, fromMillimetres(column.millimetres),
                        modelText(grid()->model(), gridColumn(column.field)),
                        column.amount ? Qt::AlignRight : Qt::AlignLeft});
        if (column.amount)
            columns.append({QString(), fromMillimetres(AmountGap), [](const ReportContext &) { return QString(); }});
    }
    const ReportTable table(0, columns);

    ReportBand &header = report->pageHeader();
    header.height = 64;
    header.add(ReportItem::label(QRectF(0, 0, table.width(), 0), reportTitle(), reportFont(15), Qt::AlignHCenter));
    header.add(table.rule(34));
    table.addHeads(header, 39);
    header.add(table.rule(60));

    ReportBand &detail = report->detail();
    detail.height = 20;
    table.addCells(detail, 3);
    detail.add(table.rule(19));

    ReportBand &summary = report->summary();
    summary.height = 48;
    summary.add(ReportItem::label(QRectF(0, 6, 80, 0), tr("合计栏：")));
    for (int c = 0; c < wanted.size(); ++c) {
        // A total is printed under the table column of its wanted column, in the column's place
        // found through placeOf.
        if (const std::optional<Decimal> total = reportTotal(wanted.at(c).field, totals)) {
            const QString text = total->toString();
            summary.add(table.under(placeOf.at(c), 6, [text](const ReportContext &) { return text; }));
        }
    }
    summary.add(ReportItem::field(QRectF(0, 26, 200, 0), [](const ReportContext &context) {
        return QObject::tr("当前页数：%1").arg(context.page);
    }));

    ReportBand &footer = report->pageFooter();
    footer.height = 22;
    footer.add(ReportItem::pageNumber(QRectF(0, 4, table.width(), 0), reportFont(), Qt::AlignRight));

    // The detail band repeats once per row the grid holds.
    report->setRowCount(grid()->rowCount());
    return report;
}

void ChargeQueryWindow::printReport()
{
    // An empty result opens no preview.
    if (grid()->rowCount() == 0)
        return;
    const std::unique_ptr<BandedReport> document = report();
    PrintOutput::preview(*document, this);
}
