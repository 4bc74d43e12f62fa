#pragma once

#include "app/ui/listwindow.h"
#include "data/ui/entryfields.h"

class QComboBox;
class QLabel;

// "操作日志查询": the audit trail, by period, operator and action, with its export.
class AuditTrailWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit AuditTrailWindow(QWidget *parent = nullptr);

    // "查询": the entries of the period, of the chosen operator and action ("全部": any).
    bool search();

private:
    void buildLayout();
    void fillChoices();
    void showCount();

    EntryFields m_fields{this};
    QLabel *m_count = nullptr;
};
