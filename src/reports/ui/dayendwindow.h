#pragma once

#include "reports/dayend.h"

#include <QWidget>
#include <optional>

class DateField;
class QComboBox;
class QLabel;
class QTableWidget;

// "日结报表": the documents one operator settled on one day, the totals by charge item, the discounts and the money
// received, on screen and on paper. The administrator chooses any operator; every other operator sees and prints
// their own day only.
class DayEndWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DayEndWindow(QWidget *parent = nullptr);

    // "查询": the operator and day chosen. False, with the operator told, when the day is no date or the query
    // failed; the figures on screen are emptied then.
    bool search();
    // "预览", "打印", "导出PDF": the day queried afresh, then put on paper.
    bool preview();
    bool print();
    bool savePdf();

    const std::optional<reports::DayEnd> &shown() const { return m_shown; }

private:
    QLayout *buildFilters();
    QTableWidget *table(const char *name, const QStringList &heads);
    void fillOperators();
    void showDayEnd();
    void clearFigures();
    enum class Output { Preview, Printer, Pdf };
    bool output(Output where);

    QComboBox *m_operator = nullptr;
    DateField *m_day = nullptr;
    QTableWidget *m_documents = nullptr;
    QTableWidget *m_items = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_due = nullptr;
    QLabel *m_discount = nullptr;
    QLabel *m_received = nullptr;
    std::optional<reports::DayEnd> m_shown;
};
