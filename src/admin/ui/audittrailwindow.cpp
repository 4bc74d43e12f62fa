/*
 * Shows the audit trail in a list window. The constructor builds a strip with two date fields and
 * two choice boxes, names the grid columns, fills the boxes from the server and runs a first
 * search. Each search reads both dates and turns the operator and action boxes into filter texts.
 * It opens the query's entries in the grid and writes the row count below it. The field names are
 * also the keys m_fields uses to find each widget, so buildLayout must run before fillChoices and
 * search.
 */
#include "admin/ui/audittrailwindow.h"

#include "admin/audittrailquery.h"
#include "app/databaseconnections.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The query name handed to ListWindow. The names below key the entry fields, and Operator and
// Action also name grid columns.
const QString AuditQuery = QStringLiteral("qczrz");
const QString From = QStringLiteral("from");
const QString To = QStringLiteral("to");
const QString Operator = QStringLiteral("czy");
const QString Action = QStringLiteral("czdz");
// The From field starts this many days before the To field, which starts at today.
constexpr int DaysShown = 30;

// The first entry of each choice box, meaning no filter. search recognises it by its index 0, not
// by its text.
QString everything()
{
    return QCoreApplication::translate("AuditTrailWindow", "全部");
}
} // namespace

AuditTrailWindow::AuditTrailWindow(QWidget *parent) : ListWindow(AuditQuery, parent)
{
    setObjectName(QStringLiteral("AuditTrailWindow"));
    setWindowTitle(tr("操作日志查询"));
    buildLayout();
    setColumns({{QStringLiteral("czsj"), tr("操作时间"), 150},
                {Operator, tr("操作员"), 80},
                {QStringLiteral("gzz"), tr("工作站"), 110},
                {Action, tr("操作动作"), 150},
                {QStringLiteral("fjbh"), tr("房间编号"), 80},
                {QStringLiteral("zdlsh"), tr("单据号"), 140},
                {QStringLiteral("xq"), tr("详情"), 460}});
    fillChoices();
    search();
}

void AuditTrailWindow::buildLayout()
{
    // Each helper registers its widget in m_fields under the given name, so fillChoices and search
    // can fetch it by that name later.
    auto date = [this](const QString &name, const QDate &value) {
        auto *field = m_fields.add(name, new DateField(this));
        field->lineEdit()->setMinimumWidth(100);
        field->setDate(value);
        return field;
    };
    auto choice = [this](const QString &name) {
        auto *box = m_fields.add(name, new QComboBox(this));
        box->setMinimumWidth(130);
        return box;
    };
    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(tr("日期从"), this));
    strip->addWidget(date(From, today().addDays(-DaysShown)));
    strip->addWidget(new QLabel(tr("到"), this));
    strip->addWidget(date(To, today()));
    strip->addSpacing(10);
    strip->addWidget(new QLabel(tr("操作员"), this));
    strip->addWidget(choice(Operator));
    strip->addWidget(new QLabel(tr("操作动作"), this));
    strip->addWidget(choice(Action));
    addButtons(strip, {{tr("查询"), QStringLiteral("find"), [this] { search(); }},
                       {tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }},
                       {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    strip->addStretch();

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(strip);
    layout->addWidget(grid(), 1);
    layout->addWidget(m_count);
}

void AuditTrailWindow::fillChoices()
{
    const AuditTrailQuery trail(databaseConnections()->adoacccon());
    QString error;
    // Both queries run before the loop and write into one error string, which is shown once after
    // both boxes are filled. A failed list still leaves its box holding "全部".
    for (const auto &[name, values] :
         {std::pair{Operator, trail.operators(&error)}, std::pair{Action, trail.actions(&error)}}) {
        auto *box = m_fields.field<QComboBox>(name);
        box->clear();
        box->addItem(everything());
        box->addItems(values.value_or(QStringList()));
    }
    if (!error.isEmpty())
        showMessage(error);
}

bool AuditTrailWindow::search()
{
    // An unreadable date stops the search before the grid changes.
    const std::optional<QDate> from = readDate(m_fields.field<DateField>(From)->lineEdit());
    if (!from)
        return false;
    const std::optional<QDate> to = readDate(m_fields.field<DateField>(To)->lineEdit());
    if (!to)
        return false;
    auto chosen = [this](const QString &name) {
        const QComboBox *box = m_fields.field<QComboBox>(name);
        return box->currentIndex() > 0 ? box->currentText() : QString(); // the first entry is "全部"
    };
    // An empty operator or action text is what this query gets for "全部".
    open(AuditTrailQuery::entries({*from, *to, chosen(Operator), chosen(Action)}));
    showCount();
    return true;
}

void AuditTrailWindow::showCount()
{
    // Counts the rows the grid holds after open, so it must follow open.
    m_count->setText(tr("共 %1 条记录").arg(grid()->rowCount()));
}
