/*
 * Shows one operator's day-end on screen and turns it into the printed report. The constructor
 * builds the filter row, the documents and items tables and the sum labels, fills the operator
 * list and then runs a search. search reads the date, queries DayEndQuery, keeps the result in
 * m_shown and fills the tables. On any failure clearFigures empties the tables and labels and
 * resets m_shown, so m_shown and the screen always agree. preview, print and savePdf all go
 * through output, which searches again before building the report from the fresh m_shown.
 */
#include "reports/ui/dayendwindow.h"

#include "admin/receiptheader.h"
#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/ui/filechooser.h"
#include "platform/ui/printoutput.h"
#include "reports/querytotals.h"
#include "reports/ui/dayendreport.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>
#include <tuple>

namespace {

// The sum labels can be selected with the mouse so their figures can be copied; a minimum width of
// 90 keeps the row from jumping as values change.
QLabel *sumLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(90);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Figures are right aligned and vertically centred. The table takes ownership of the item once it
// is passed to setItem.
QTableWidgetItem *cell(const QString &text, bool figure = false)
{
    auto *item = new QTableWidgetItem(text);
    if (figure)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Read anew on each call from the receipt header's gsmc, and used as the top line of every printed
// page.
QString officeName()
{
    return ReceiptHeader::read(databaseConnections()->adoacccon()).gsmc;
}

} // namespace

DayEndWindow::DayEndWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DayEndWindow"));
    setWindowTitle(tr("日结报表"));
    // The column order must match showDayEnd: the five texts go into columns 0 to 4 and the money
    // into columns 5 to 7.
    m_documents = table("documents", {tr("自动流水号"), tr("手工单号"), tr("房间编号"), tr("房间名称"), tr("房客姓名"),
                                      tr("应收金额"), tr("折扣金额"), tr("实收金额")});
    m_items = table("items", {tr("收费项目"), tr("笔数"), tr("金额")});
    m_items->setMaximumWidth(360);

    auto *sums = new QHBoxLayout;
    m_count = sumLabel(this, "documentCount");
    m_due = sumLabel(this, "due");
    m_discount = sumLabel(this, "discount");
    m_received = sumLabel(this, "received");
    // Each caption is paired with its label and the pairs are laid out in this order along the
    // bottom row.
    for (const auto &[caption, label] :
         {std::pair{tr("单据数："), m_count}, std::pair{tr("应收合计："), m_due},
          std::pair{tr("折扣合计："), m_discount}, std::pair{tr("实收合计（收款）："), m_received}}) {
        sums->addWidget(new QLabel(caption, this));
        sums->addWidget(label);
    }
    sums->addStretch();

    auto *tables = new QHBoxLayout;
    tables->addWidget(m_documents, 1);
    auto *itemsColumn = new QVBoxLayout;
    itemsColumn->addWidget(new QLabel(tr("按收费项目合计"), this));
    itemsColumn->addWidget(m_items, 1);
    tables->addLayout(itemsColumn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buildFilters());
    layout->addLayout(tables, 1);
    layout->addLayout(sums);
    resize(1100, 560);
    // fillOperators must run before search, because search queries for m_operator->currentText().
    fillOperators();
    // At the counter the window opens on the operator's own day.
    search();
}

QLayout *DayEndWindow::buildFilters()
{
    m_operator = new QComboBox(this);
    m_operator->setObjectName(QStringLiteral("operator"));
    m_operator->setMinimumWidth(110);
    m_day = new DateField(this);
    m_day->lineEdit()->setObjectName(QStringLiteral("day"));
    m_day->lineEdit()->setMinimumWidth(96);
    m_day->setMaximumWidth(170);
    // The day starts on today as given by Clock::current().
    m_day->setDate(Clock::current().today());

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("操作员"), this));
    row->addWidget(m_operator);
    row->addWidget(new QLabel(tr("日期"), this));
    row->addWidget(m_day);
    // Each entry holds a caption, an object name and an action. Because the connections use this
    // as their context, they end with the window.
    const QList<std::tuple<QString, const char *, std::function<void()>>> buttons = {
        {tr("查询"), "find", [this] { search(); }},
        {tr("预览"), "preview", [this] { preview(); }},
        {tr("打印"), "print", [this] { print(); }},
        {tr("导出PDF"), "pdf", [this] { savePdf(); }},
        {tr("返回"), "back", [this] { close(); }}};
    for (const auto &[caption, name, action] : buttons) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, action);
        row->addWidget(button);
    }
    row->addStretch();
    return row;
}

QTableWidget *DayEndWindow::table(const char *name, const QStringList &heads)
{
    // A table starts with no rows and one column per heading; it is read only, selects whole rows
    // and sizes its columns to their contents.
    auto *grid = new QTableWidget(0, int(heads.size()), this);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(heads);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return grid;
}

// The administrator may choose anyone; every other operator has only their own code.
void DayEndWindow::fillOperators()
{
    // An operator who is not the administrator gets a disabled box holding only their own code.
    const OperatorContext &me = currentOperator();
    if (!me.isAdmin()) {
        m_operator->addItem(me.OperatorCode);
        m_operator->setEnabled(false);
        return;
    }
    QString error;
    const std::optional<QStringList> codes = reports::DayEndQuery(databaseConnections()->adoacccon()).operators(&error);
    // A failing query for the operator list is reported, but the box is still filled with the
    // operator's own code so the window stays usable.
    if (!codes)
        showMessage(reports::QueryMessages::failed(error));
    m_operator->addItems(codes.value_or(QStringList{me.OperatorCode}));
    const int mine = m_operator->findText(me.OperatorCode);
    // The operator's own code is preselected; if it is not among the codes read, the first entry
    // is used.
    m_operator->setCurrentIndex(mine >= 0 ? mine : 0);
}

bool DayEndWindow::search()
{
    // When the text is no date, clearing the figures keeps the old figures from standing under the
    // new date.
    const std::optional<QDate> day = readDate(m_day->lineEdit());
    if (!day) {
        clearFigures();
        return false;
    }
    QString error;
    const reports::DayEndQuery query(databaseConnections()->adoacccon());
    m_shown = query.read(m_operator->currentText(), *day, &error);
    if (!m_shown) {
        clearFigures();
        showMessage(reports::QueryMessages::failed(error));
        return false;
    }
    showDayEnd();
    return true;
}

void DayEndWindow::clearFigures()
{
    // Resetting m_shown means shown() reports no day-end after a failure.
    m_shown.reset();
    m_documents->setRowCount(0);
    m_items->setRowCount(0);
    for (QLabel *label : {m_count, m_due, m_discount, m_received})
        label->clear();
}

void DayEndWindow::showDayEnd()
{
    const reports::DayEnd &dayEnd = *m_shown;
    // The row count is set before setItem is used; setItem replaces any item already in a cell.
    m_documents->setRowCount(int(dayEnd.documents.size()));
    for (int row = 0; row < dayEnd.documents.size(); ++row) {
        const reports::DayEndDocument &d = dayEnd.documents.at(row);
        const QStringList texts = {d.zdlsh, d.sgdh, d.fjbh, d.fjmc, d.fkxm};
        for (int column = 0; column < texts.size(); ++column)
            m_documents->setItem(row, column, cell(texts.at(column)));
        m_documents->setItem(row, 5, cell(d.due.toString(), true));
        m_documents->setItem(row, 6, cell(d.discount.toString(), true));
        m_documents->setItem(row, 7, cell(d.received.toString(), true));
    }
    m_items->setRowCount(int(dayEnd.items.size()));
    for (int row = 0; row < dayEnd.items.size(); ++row) {
        const reports::DayEndItem &item = dayEnd.items.at(row);
        m_items->setItem(row, 0, cell(item.fymc));
        m_items->setItem(row, 1, cell(QString::number(item.lines), true));
        m_items->setItem(row, 2, cell(item.amount.toString(), true));
    }
    // The count is the number of documents; for example, three documents show "3".
    m_count->setText(QString::number(dayEnd.documents.size()));
    m_due->setText(dayEnd.due.toString());
    m_discount->setText(dayEnd.discount.toString());
    m_received->setText(dayEnd.received.toString());
}

bool DayEndWindow::output(Output where)
{
    // The report is built only after a fresh search has succeeded, so *m_shown is never read while
    // empty.
    if (!search())
        return false;
    const std::unique_ptr<BandedReport> report = dayendreport::make(*m_shown, officeName(), Clock::current().now());
    // Preview always returns true and Printer returns the result of the print; Pdf falls through
    // to ask for a file.
    switch (where) {
    case Output::Preview:
        PrintOutput::preview(*report, this);
        return true;
    case Output::Printer:
        return PrintOutput::print(*report, this);
    case Output::Pdf:
        break;
    }
    const QString fileName =
        FileChooser::newFileName(this, tr("保存日结报表"), tr("PDF文件(*.pdf)"), QStringLiteral(".pdf"));
    // An empty name ends the output with false and no message.
    if (fileName.isEmpty())
        return false;
    if (PrintOutput::savePdf(*report, fileName))
        return true;
    // The path is shown with the platform's native separators.
    showWarning(tr("无法写入文件%1。").arg(QDir::toNativeSeparators(fileName)));
    return false;
}

bool DayEndWindow::preview()
{
    return output(Output::Preview);
}

bool DayEndWindow::print()
{
    return output(Output::Printer);
}

bool DayEndWindow::savePdf()
{
    return output(Output::Pdf);
}
