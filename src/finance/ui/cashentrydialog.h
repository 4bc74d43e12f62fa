#pragma once

#include <QDialog>

class DateField;
class QComboBox;
class QLineEdit;

// "收支录入": the entry dialog of the income and expense book, an income and an expense group side by side.
class CashEntryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CashEntryDialog(QWidget *parent = nullptr);

    // The "保存" of "收入录入" and of "支出录入".
    void saveIncome();
    void saveExpense();

signals:
    // An entry was written.
    void saved();

private:
    struct Group
    {
        QString kind;
        QComboBox *description = nullptr;
        QLineEdit *amount = nullptr;
        DateField *date = nullptr;
    };

    QWidget *buildGroup(Group &group, const QString &title, const QString &prefix, const QString &note,
                        void (CashEntryDialog::*action)());
    bool save(const Group &group);
    void fillDescriptions();

    Group m_income;
    Group m_expense;
};
