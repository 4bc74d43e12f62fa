#pragma once

#include "data/query.h"

#include <QDialog>
#include <QSqlRecord>
#include <optional>

class DataGrid;
class QLabel;
class QLineEdit;

// "房客信息": picks one tenant out of those its caller opened in the shared query qdcfk (the tenants not living
// in a room). Sets TenantPicked (tenants/tenantpicker.h): true when the operator confirmed a row.
class TenantPickerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TenantPickerDialog(QWidget *parent = nullptr);

    struct Choice
    {
        int iid = 0;
        QString fkxm;
    };
    // The whole use by a caller (rent-out): opens qdcfk on the tenants not living in a room, shows the picker
    // and returns the tenant the operator confirmed, if any.
    static std::optional<Choice> pickTenant(QWidget *parent);

    // "查询": name or pinyin initials beginning with the search text (letter case aside).
    void search();
    // "新增房客": the new-tenant dialog; the picker then offers the tenants not living in a room again.
    void addTenant();
    // "确定", a double click or Enter in the grid: chosen, when a row is current.
    void confirm();
    // "返回".
    void cancel();

    // The grid's current row of qdcfk, which the caller reads when TenantPicked is true.
    QSqlRecord currentTenant() const;

private:
    void buildLayout();
    // Runs the statement into qdcfk with the first row current.
    bool open(const Statement &statement);
    void showCurrentPhoto();

    DataGrid *m_grid = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_photo = nullptr;
};
