/*
 * Shows the tenant's settled charge lines of one room in a grid, with their total beneath,
 * filtered by a from and to date. The filter in force is kept in m_days. showAll clears m_days so
 * that the lines and the total come from m_charges with no day range, although the date fields
 * show today. query reads both dates, stores them in m_days and reloads. Deleting and reprinting
 * act on the document of the grid's current row, found by that row's zdlsh and fjbh values. After
 * a delete, the lines and the total are reloaded under the same m_days.
 */
#include "billing/ui/settledlinestab.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "billing/receipt.h"
#include "billing/ui/chargeswidgets.h"
#include "billing/ui/receiptreports.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QVBoxLayout>

using namespace chargeswidgets;

// m_charges is bound to room.fjbh once, while the tenant key m_room.fkiid is passed on each query,
// so both come from the arguments the tab was built with.
SettledLinesTab::SettledLinesTab(const windowcatalogue::RoomArguments &room, QWidget *parent)
    : QWidget(parent), m_room(room), m_charges(databaseConnections()->adoacccon(), room.fjbh)
{
    m_model = new QSqlQueryModel(this);
    m_from = new DateField(this);
    m_from->setObjectName(QStringLiteral("settledFrom"));
    m_to = new DateField(this);
    m_to->setObjectName(QStringLiteral("settledTo"));
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(tr("收费日期从"), this));
    filter->addWidget(m_from);
    filter->addWidget(new QLabel(tr("到"), this));
    filter->addWidget(m_to);
    addPlainButtons(this, filter,
                    {{tr("查询"), QStringLiteral("settledQuery"), [this] { query(); }},
                     {tr("删除整张收费单据"), QStringLiteral("deleteDocument"), [this] { deleteDocument(); }},
                     {tr("补打单据"), QStringLiteral("reprint"), [this] { reprintDocument(); }}});
    filter->addStretch();

    m_grid = makeGrid(this, QStringLiteral("settledGrid"), m_model, lineColumns(QStringLiteral("sfrq")));
    auto *total = new QHBoxLayout;
    m_total = addTotal(this, total, QStringLiteral("settledTotal"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(m_grid, 1);
    layout->addLayout(total);
}

SettledLinesTab::~SettledLinesTab()
{
    m_model->clear();
}

void SettledLinesTab::showAll()
{
    // The date fields are set to today but m_days is emptied, so the first list is not narrowed to
    // today until "查询" is pressed.
    const QDate today = Clock::current().today();
    m_from->setDate(today);
    m_to->setDate(today);
    m_days.reset();
    showTotal();
    showLines();
}

void SettledLinesTab::query()
{
    const std::optional<QDate> from = readDate(m_from->lineEdit());
    // When the from date cannot be read, the to date is not read at all, and the method returns
    // with m_days and the grid unchanged.
    const std::optional<QDate> to = from ? readDate(m_to->lineEdit()) : std::nullopt;
    if (!to)
        return;
    // Stored rather than passed along, so that later reloads after a delete keep the same days.
    m_days = billing::SettledDays{*from, *to};
    showLines();
    showTotal();
}

void SettledLinesTab::showLines()
{
    // m_charges builds the query for the tenant and the days in force, and openGrid runs it on
    // adoacccon into m_model, which m_grid displays.
    openGrid(m_model, m_grid, databaseConnections()->adoacccon(), m_charges.settledLines(m_room.fkiid, m_days));
}

void SettledLinesTab::showTotal()
{
    QString error;
    // The total is optional: when it cannot be read, error carries the reason and
    // chargeswidgets::showTotal gets both to display.
    const std::optional<billing::LinesTotal> total = m_charges.settledTotal(m_room.fkiid, m_days, &error);
    chargeswidgets::showTotal(m_total, total, error, false);
}

void SettledLinesTab::deleteDocument()
{
    // With no row selected there is nothing to delete, and no message is shown.
    if (m_grid->currentRow() < 0)
        return;
    // The administrator check comes before the row is read or any question is asked.
    if (!currentOperator().isAdmin()) {
        showMessage(billing::RoomCharges::notAdminMessage());
        return;
    }
    // The room number is taken from the selected row, not from m_room, and a fresh RoomCharges is
    // built on it for the deletion.
    const QString zdlsh = m_grid->currentValue(QStringLiteral("zdlsh")).toString();
    const QString fjbh = m_grid->currentValue(QStringLiteral("fjbh")).toString();
    if (!askYesNo(billing::RoomCharges::deleteDocumentQuestion(fjbh, m_room.fjmc, zdlsh)))
        return;
    QString error;
    if (!billing::RoomCharges(databaseConnections()->adoacccon(), fjbh).deleteDocument(zdlsh, &error)) {
        showMessage(tr("收费单据没有删除：%1").arg(error));
        return;
    }
    // The reload uses the stored m_days, so the filter the operator chose survives the deletion.
    showLines();
    showTotal();
    showMessage(tr("整张收费单据已删除成功！"));
}

void SettledLinesTab::reprintDocument()
{
    if (m_grid->currentRow() < 0)
        return;
    QString error;
    // The receipt is rebuilt from the row's fjbh and zdlsh. On failure, the error text is the only
    // thing shown.
    const std::optional<billing::Receipt> receipt =
        billing::Receipts(databaseConnections()->adoacccon())
            .reprint(m_grid->currentValue(QStringLiteral("fjbh")).toString(),
                     m_grid->currentValue(QStringLiteral("zdlsh")).toString(), &error);
    if (!receipt) {
        showMessage(error);
        return;
    }
    // The preview is parented to the top-level window, not to the tab.
    receipts::preview(*receipt, window());
}
