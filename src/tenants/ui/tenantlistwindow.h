#pragma once

#include "app/ui/listwindow.h"

class QComboBox;
class QLabel;
class QLineEdit;

// "房客信息": the tenant list, a child window of the frame shown maximised. Search, add, modify, delete, export,
// import; the photo of the current tenant; the number of tenants in the register in the status bar ("count").
class TenantListWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit TenantListWindow(QWidget *parent = nullptr);

    // "查询": name, mobile or telephone beginning with the search text, narrowed by "是否入住" when chosen.
    void search();
    // "新增房客": the new-tenant dialog, modally; the list runs its statement again afterwards.
    void addTenant();
    // "修改": the modify dialog for the current row, which stays current afterwards.
    void modifyTenant();
    // "删除": a tenant living in a room, or the tenant of a let room, stays; any other goes after the operator's
    // yes.
    void deleteTenant();
    // "导入": tenants from a spreadsheet, previewed first.
    void importTenants();

private:
    void buildLayout();
    void showCount();
    void showCurrentPhoto();

    QLineEdit *m_search = nullptr;
    QComboBox *m_living = nullptr;
    QLabel *m_photo = nullptr;
    QLabel *m_count = nullptr;
};
