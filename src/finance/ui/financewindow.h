#pragma once

#include "app/ui/listwindow.h"

class DateField;
class QComboBox;
class QLabel;
class QRadioButton;

// "财务收支管理": the income and expense book, listed by kind, description and period, with the balance of a
// period; add (the entry dialog), delete, export.
class FinanceWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit FinanceWindow(QWidget *parent = nullptr);

    // "查询": the kind chosen with the descriptions that begin with its text, or every entry with the balance
    // ("所有"); the dates inclusive when given. A date that is no date leaves the list and the balance empty.
    void search();
    // "新增": the entry dialog; after each save every entry is listed with the balance of them all.
    void addEntries();
    // "删除": the current entry after the operator's yes; the query runs again.
    void removeEntry();

private:
    void buildLayout();
    void kindChanged();
    // Every entry, and their balance.
    void showAll();
    void showBalance(const QDate &from, const QDate &until);
    void clearAll();

    QRadioButton *m_income = nullptr;
    QRadioButton *m_expense = nullptr;
    QRadioButton *m_all = nullptr;
    QComboBox *m_incomeDescription = nullptr;
    QComboBox *m_expenseDescription = nullptr;
    DateField *m_from = nullptr;
    DateField *m_until = nullptr;
    QLabel *m_balance = nullptr;
};
