/*
 * A tab that lists a room's pending meter lines of one kind, electricity or water, chosen by radio
 * buttons. showLines queries zf_fjsfmxlsb by the room's fjbh and the chosen kind, ordered by iid,
 * and then adjusts the grid's meter columns for that kind.
 */
#include "billing/ui/pendingmetertab.h"

#include "app/databaseconnections.h"
#include "billing/ui/chargeswidgets.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QVBoxLayout>

using namespace chargeswidgets;

PendingMeterTab::PendingMeterTab(const QString &fjbh, QWidget *parent) : QWidget(parent), m_fjbh(fjbh)
{
    m_model = new QSqlQueryModel(this);
    auto *kinds = new QHBoxLayout;
    m_electricity = addKindChoice(this, kinds, QStringLiteral("pending"));
    kinds->addStretch();
    // toggled fires when the electricity button is checked or unchecked, so a choice of either
    // kind reloads the grid.
    connect(m_electricity, &QRadioButton::toggled, this, &PendingMeterTab::showLines);
    m_grid = makeGrid(this, QStringLiteral("pendingMeterGrid"), m_model, meterColumns(QStringLiteral("jzrq")));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addWidget(m_grid, 1);
}

PendingMeterTab::~PendingMeterTab()
{
    m_model->clear();
}

void PendingMeterTab::showElectricity()
{
    // Choosing electricity lists it through the button's toggle.
    if (m_electricity->isChecked())
        showLines();
    else
        m_electricity->setChecked(true);
}

void PendingMeterTab::showLines()
{
    const QString kind = chosenKind(m_electricity);
    openGrid(m_model, m_grid, databaseConnections()->bdado(),
             {QStringLiteral("select * from zf_fjsfmxlsb where fjbh= :fjbh and sflx= :sflx order by iid "),
              {{QStringLiteral("fjbh"), m_fjbh}, {QStringLiteral("sflx"), kind}}});
    // The columns are adjusted after the query, once the grid has the new result.
    showMeterColumns(m_grid, kind);
}
