#pragma once

#include "tenants/ui/tenantentryform.h"

// "房客信息修改": changes one tenant, "是否入住" included; closes after a save.
class EditTenantDialog : public TenantEntryForm
{
    Q_OBJECT
public:
    EditTenantDialog(int iid, const tenants::TenantTexts &texts, QWidget *parent = nullptr);

    // "修改保存": writes the fields (none is required) and closes; true when written.
    bool saveTenant();

private:
    int m_iid = 0;
};
