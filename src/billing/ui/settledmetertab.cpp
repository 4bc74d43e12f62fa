/*
 * Lists the settled electricity or water meter lines of one room and one tenant (fkiid), narrowed
 * by an optional year and month. The kind radio button picks which meter. Changing the kind runs
 * clearLines, which empties the list and switches the grid to that kind's reading columns. query
 * reads the year and month, either of which may be left empty, and opens
 * m_charges.settledMeterLines for the chosen kind. showThisMonth only fills the filter fields and
 * leaves the list alone.
 */
#include "billing/ui/settledmetertab.h"

#include "app/databaseconnections.h"
#include "billing/ui/chargeswidgets.h"
#include "data/ui/fieldcheck.h"
#include "platform/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QVBoxLayout>

using namespace chargeswidgets;

SettledMeterTab::SettledMeterTab(const QString &fjbh, int fkiid, QWidget *parent)
    : QWidget(parent), m_charges(databaseConnections()->adoacccon(), fjbh), m_fkiid(fkiid)
{
    m_model = new QSqlQueryModel(this);
    auto *filter = new QHBoxLayout;
    m_electricity = addKindChoice(this, filter, QStringLiteral("settled"));
    // toggled fires both when this button becomes checked and when it becomes unchecked, so a
    // change of kind in either direction empties the list.
    connect(m_electricity, &QRadioButton::toggled, this, &SettledMeterTab::clearLines);
    m_year = numberBox(this, NumericKeys::Digits);
    m_year->setObjectName(QStringLiteral("settledYear"));
    m_month = numberBox(this, NumericKeys::Digits);
    m_month->setObjectName(QStringLiteral("settledMonth"));
    filter->addWidget(new QLabel(tr("年份"), this));
    filter->addWidget(m_year);
    filter->addWidget(new QLabel(tr("月份"), this));
    filter->addWidget(m_month);
    addPlainButtons(this, filter, {{tr("查询"), QStringLiteral("settledMeterQuery"), [this] { query(); }}});
    filter->addStretch();
    m_grid = makeGrid(this, QStringLiteral("settledMeterGrid"), m_model, meterColumns(QStringLiteral("sfrq")));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(m_grid, 1);
}

SettledMeterTab::~SettledMeterTab()
{
    m_model->clear();
}

void SettledMeterTab::showThisMonth()
{
    const QDate today = Clock::current().today();
    m_year->setText(QString::number(today.year()));
    m_month->setText(twoDigits(today.month()));
}

void SettledMeterTab::query()
{
    std::optional<int> year;
    std::optional<int> month;
    // An empty box yields no value and so no filter on that part. A box that cannot be read stops
    // the query before the grid is touched.
    if (!readOptionalInteger(m_year, &year) || !readOptionalInteger(m_month, &month))
        return;
    const QString kind = chosenKind(m_electricity);
    openGrid(m_model, m_grid, databaseConnections()->adoacccon(),
             m_charges.settledMeterLines(kind, year, month, m_fkiid));
    // The kind's columns are applied after the model is reopened, so that they match the freshly
    // loaded lines.
    showMeterColumns(m_grid, kind);
}

void SettledMeterTab::clearLines()
{
    m_model->clear();
    // The grid is told to refresh its columns after the model is cleared, so that it follows the
    // now-empty model.
    m_grid->refreshColumns();
    showMeterColumns(m_grid, chosenKind(m_electricity));
}
