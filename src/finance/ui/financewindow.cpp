/*
 * Lists the income and expense book with its balance and opens the entry dialog. The filters
 * choose a kind, with a description prefix for income or expense, or "所有", plus two optional
 * dates. search() turns them into a CashFilter, has the list window run its statement and, for
 * "所有" only, shows the balance for the same dates. showAll() lists every entry with the balance
 * over all dates. The window opens with it and returns to it after each entry saved in the dialog.
 */
#include "finance/ui/financewindow.h"

#include "app/databaseconnections.h"
#include "data/ui/datefield.h"
#include "data/ui/fieldcheck.h"
#include "finance/cashbook.h"
#include "finance/ui/cashentrydialog.h"
#include "finance/ui/descriptionlists.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

using finance::CashBook;
using finance::CashFilter;

FinanceWindow::FinanceWindow(QWidget *parent) : ListWindow(QStringLiteral("qcwcx"), parent)
{
    setObjectName(QStringLiteral("FinanceWindow"));
    setWindowTitle(tr("财务收支管理"));
    buildLayout();
    setColumns({{QStringLiteral("bz"), tr("标志")},
                {QStringLiteral("sm"), tr("说明"), 220},
                {QStringLiteral("je"), tr("金额"), 100},
                {QStringLiteral("rq"), tr("日期"), 100},
                {QStringLiteral("czy"), tr("操作员")}});
    const QDate today = Clock::current().today();
    // The dates start at the last 30 days for the next search, but the first list covers every
    // entry.
    m_from->setDate(today.addDays(-30));
    m_until->setDate(today);
    descriptionlists::fill(m_incomeDescription, m_expenseDescription);
    showAll();
}

void FinanceWindow::buildLayout()
{
    const auto radio = [this](const QString &caption, const QString &name) {
        auto *button = new QRadioButton(caption, this);
        button->setObjectName(name);
        connect(button, &QRadioButton::clicked, this, &FinanceWindow::kindChanged);
        return button;
    };
    const auto description = [this](const QString &name) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        box->setEditable(true);
        box->setMinimumWidth(140);
        return box;
    };
    m_income = radio(tr("收入"), QStringLiteral("income"));
    m_income->setChecked(true);
    m_incomeDescription = description(QStringLiteral("incomeDescription"));
    m_expense = radio(tr("支出"), QStringLiteral("expense"));
    m_expenseDescription = description(QStringLiteral("expenseDescription"));
    // Income starts checked, so only its description box is usable.
    m_expenseDescription->setEnabled(false);
    m_all = radio(tr("所有"), QStringLiteral("all"));
    const auto dateField = [this](const QString &name) {
        auto *field = new DateField(this);
        field->lineEdit()->setObjectName(name);
        field->lineEdit()->setMinimumWidth(96);
        return field;
    };
    m_from = dateField(QStringLiteral("from"));
    m_until = dateField(QStringLiteral("until"));
    m_from->setNextField(m_until->lineEdit());

    auto *filters = new QHBoxLayout;
    for (QWidget *widget :
         std::initializer_list<QWidget *>{m_income, m_incomeDescription, m_expense, m_expenseDescription, m_all})
        filters->addWidget(widget);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(tr("日期从"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(tr("到"), this));
    filters->addWidget(m_until);
    filters->addStretch();

    auto *buttons = new QHBoxLayout;
    addButtons(buttons, {{tr("查询"), QStringLiteral("find"), [this] { search(); }},
                         {tr("导出Excel"), QStringLiteral("export"), [this] { exportGrid(); }},
                         {tr("新增"), QStringLiteral("add"), [this] { addEntries(); }},
                         {tr("删除"), QStringLiteral("remove"), [this] { removeEntry(); }},
                         {tr("返回"), QStringLiteral("back"), [this] { close(); }}});
    buttons->addStretch();

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    auto *caption = new QLabel(tr("结余"), status);
    caption->setAlignment(Qt::AlignCenter);
    caption->setMinimumWidth(80);
    status->addWidget(caption);
    m_balance = new QLabel(status);
    m_balance->setObjectName(QStringLiteral("balance"));
    m_balance->setMinimumWidth(160);
    status->addWidget(m_balance);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(grid(), 1);
    layout->addWidget(status);
}

void FinanceWindow::kindChanged()
{
    // Choosing "所有" leaves both boxes as they were, since no description is used then.
    if (m_all->isChecked())
        return;
    m_incomeDescription->setEnabled(m_income->isChecked());
    m_expenseDescription->setEnabled(m_expense->isChecked());
    // Refilling also clears whatever was typed in both boxes.
    descriptionlists::fill(m_incomeDescription, m_expenseDescription);
}

void FinanceWindow::clearAll()
{
    // Empties the rows and the balance together, so no stale balance stays beside an empty list.
    model()->clear();
    grid()->refreshColumns();
    m_balance->clear();
}

void FinanceWindow::showBalance(const QDate &from, const QDate &until)
{
    QString error;
    const std::optional<Decimal> balance = CashBook(databaseConnections()->adoacccon()).balance(from, until, &error);
    // If the balance cannot be computed, the list is cleared as well before the reason is shown.
    if (!balance) {
        clearAll();
        showMessage(error);
        return;
    }
    m_balance->setText(balance->toString());
}

void FinanceWindow::showAll()
{
    m_balance->clear();
    if (open(CashBook::allEntries()))
        showBalance(QDate(), QDate());
    else
        clearAll();
}

void FinanceWindow::search()
{
    CashFilter filter;
    // A date that cannot be read stops the search and leaves the list empty.
    if (!readOptionalDate(m_from->lineEdit(), &filter.from) || !readOptionalDate(m_until->lineEdit(), &filter.until)) {
        clearAll();
        return;
    }
    if (m_all->isChecked()) {
        filter.kind = CashFilter::Kind::All;
    } else {
        const bool income = m_income->isChecked();
        filter.kind = income ? CashFilter::Kind::Income : CashFilter::Kind::Expense;
        filter.description = (income ? m_incomeDescription : m_expenseDescription)->currentText();
    }
    // The old balance is cleared before the query, so a one-kind list does not keep the balance of
    // an earlier "所有".
    m_balance->clear();
    if (!open(filter.entries())) {
        clearAll();
        return;
    }
    // A list of a single kind gets no balance.
    if (filter.kind == CashFilter::Kind::All)
        showBalance(filter.from, filter.until);
}

void FinanceWindow::addEntries()
{
    CashEntryDialog dialog(this);
    connect(&dialog, &CashEntryDialog::saved, this, [this] {
        showAll();
        // showAll orders by iid, so the last row is the entry just saved.
        grid()->selectLastRow();
    });
    dialog.exec();
}

void FinanceWindow::removeEntry()
{
    // Nothing happens on an empty list, or unless the question is answered yes.
    if (grid()->rowCount() == 0 || !askYesNo(CashBook::deleteQuestion()))
        return;
    QString error;
    // The key is the iid of the grid's current row.
    if (!CashBook(databaseConnections()->adoacccon())
             .remove(grid()->currentValue(QStringLiteral("iid")).toInt(), &error))
        showMessage(error);
    // The list is queried again with the current filters whether or not the delete succeeded.
    search();
}
