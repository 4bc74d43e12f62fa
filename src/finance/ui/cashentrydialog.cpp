/*
 * Lets the operator enter incomes and expenses in two identical groups, each with a description
 * drop-down, an amount and a date. buildGroup creates a Group's widgets and ties its "保存" to
 * saveIncome or saveExpense, which both go through save(). In save(), CashBook::read checks the
 * typed texts and CashBook::save writes them. The description lists are then refilled, so a new
 * description is offered at once, and saved() is emitted.
 */
#include "finance/ui/cashentrydialog.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "data/ui/datefield.h"
#include "data/ui/numericedit.h"
#include "finance/cashbook.h"
#include "finance/ui/descriptionlists.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using finance::CashBook;

CashEntryDialog::CashEntryDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CashEntryDialog"));
    setWindowTitle(tr("收支录入"));
    // The kinds must be set before any save, because read() checks the amount's sign against them.
    m_income.kind = finance::Income;
    m_expense.kind = finance::Expense;
    auto *groups = new QHBoxLayout;
    groups->addWidget(
        buildGroup(m_income, tr("收入录入"), QStringLiteral("income"), QString(), &CashEntryDialog::saveIncome));
    groups->addWidget(buildGroup(m_expense, tr("支出录入"), QStringLiteral("expense"), tr("支出金额输入负数"),
                                 &CashEntryDialog::saveExpense));

    auto *back = new QPushButton(tr("返回"), this);
    back->setObjectName(QStringLiteral("back"));
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(back);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(row);

    // Filling also empties the typed descriptions, so both groups open with no description and
    // today's date.
    fillDescriptions();
    const QDate today = Clock::current().today();
    m_income.date->setDate(today);
    m_expense.date->setDate(today);
}

QWidget *CashEntryDialog::buildGroup(Group &group, const QString &title, const QString &prefix, const QString &note,
                                     void (CashEntryDialog::*action)())
{
    auto *box = new QGroupBox(title, this);
    group.description = new QComboBox(box);
    group.description->setObjectName(prefix + QStringLiteral("Description"));
    group.description->setEditable(true);
    group.description->setMinimumWidth(200);
    group.amount = new QLineEdit(box);
    group.amount->setObjectName(prefix + QStringLiteral("Amount"));
    attachNumericKeys(group.amount, NumericKeys::Number);
    group.date = new DateField(box);
    group.date->lineEdit()->setObjectName(prefix + QStringLiteral("Date"));
    group.date->lineEdit()->setMinimumWidth(110);
    group.amount->setMinimumWidth(110);
    auto *save = new QPushButton(tr("保存"), box);
    save->setObjectName(prefix + QStringLiteral("Save"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, action);
    // Return moves from description to amount, then to date. The lambdas hold the Group by
    // reference; it is a member, so it lives as long as the dialog.
    connect(group.description->lineEdit(), &QLineEdit::returnPressed, group.amount,
            [&group] { group.amount->setFocus(); });
    connect(group.amount, &QLineEdit::returnPressed, group.date->lineEdit(),
            [&group] { group.date->lineEdit()->setFocus(); });

    auto *grid = new QGridLayout(box);
    grid->addWidget(new QLabel(tr("说明"), box), 0, 0);
    grid->addWidget(group.description, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("金额"), box), 1, 0);
    grid->addWidget(group.amount, 1, 1);
    // Only the expense group passes a note, shown in red beside its amount.
    if (!note.isEmpty()) {
        auto *red = new QLabel(note, box);
        red->setStyleSheet(QStringLiteral("color: red;"));
        grid->addWidget(red, 1, 2);
    }
    grid->addWidget(new QLabel(tr("日期"), box), 2, 0);
    grid->addWidget(group.date, 2, 1);
    grid->addWidget(save, 3, 1);
    return box;
}

void CashEntryDialog::fillDescriptions()
{
    descriptionlists::fill(m_income.description, m_expense.description);
}

bool CashEntryDialog::save(const Group &group)
{
    const auto read =
        CashBook::read(group.kind, {group.description->currentText(), group.amount->text(), group.date->text()},
                       currentOperator().OperatorCode);
    if (const auto *refusal = std::get_if<Refusal>(&read)) {
        showMessage(refusal->message);
        (refusal->field == QLatin1String("je") ? group.amount : group.date->lineEdit())->setFocus();
        return false;
    }
    QString error;
    // Each save writes through its own CashBook on the accounts connection.
    if (!CashBook(databaseConnections()->adoacccon()).save(std::get<finance::CashEntry>(read), &error)) {
        showMessage(error);
        return false;
    }
    // Refilling offers the new description and clears the typed description in both groups.
    fillDescriptions();
    emit saved();
    return true;
}

void CashEntryDialog::saveIncome()
{
    if (!save(m_income))
        return;
    // The date stays, ready for the next income on the same day.
    m_income.description->setEditText(QString());
    m_income.amount->clear();
    m_income.description->setFocus();
}

void CashEntryDialog::saveExpense()
{
    if (!save(m_expense))
        return;
    // Here the amount stays and the date is emptied.
    m_expense.description->setEditText(QString());
    m_expense.date->setText(QString());
    m_expense.description->setFocus();
}
