#pragma once

#include "tenants/ui/tenantentryform.h"

class CardReaderPanel;
class IdCard;

// "新增房客": enters one tenant after another, typed in or read from the identity card. Stays open after a
// save, ready for the next tenant. While a card is being read it does not close.
class NewTenantDialog : public TenantEntryForm
{
    Q_OBJECT
public:
    explicit NewTenantDialog(QWidget *parent = nullptr);

    // "保存": writes the tenant (a name is required), then empties the form; true when written.
    bool saveTenant();
    // "返回", Esc and closing: refused while a card is being read.
    void reject() override;

signals:
    // A tenant was written; the list or the picker that opened the dialog runs its statement again.
    void tenantSaved();

private:
    void takeCard(const IdCard &card);
    void clearCard();
    void clearForm();

    CardReaderPanel *m_reader = nullptr;
};
