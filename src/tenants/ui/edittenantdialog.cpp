/*
 * Modify dialog for the tenant row given by m_iid: it fills the shared form from the given texts
 * and, on save, writes them back through TenantRegister::update.
 */
#include "tenants/ui/edittenantdialog.h"

#include "app/databaseconnections.h"
#include "platform/prompt.h"

EditTenantDialog::EditTenantDialog(int iid, const tenants::TenantTexts &texts, QWidget *parent)
    : TenantEntryForm(Kind::Modify, parent), m_iid(iid)
{
    setObjectName(QStringLiteral("EditTenantDialog"));
    setWindowTitle(tr("房客信息修改"));
    setButtons({{tr("修改保存"), QStringLiteral("save"), [this] { saveTenant(); }},
                {tr("返回"), QStringLiteral("back"), [this] { reject(); }}});
    fillOptionLists();
    setTexts(texts);
}

bool EditTenantDialog::saveTenant()
{
    const tenants::TenantTexts t = texts();
    // Unlike the new-tenant dialog, no refusal check runs here; only the identity-number question
    // can stop the save.
    if (!confirmIdNumber(t.zjhm))
        return false;
    QString error;
    if (!tenants::TenantRegister(databaseConnections()->adoacccon()).update(m_iid, t, &error)) {
        showMessage(error);
        return false;
    }
    accept();
    return true;
}
