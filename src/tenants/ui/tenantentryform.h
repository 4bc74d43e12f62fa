#pragma once

#include "data/ui/buttonrow.h"
#include "data/ui/entryfields.h"
#include "tenants/tenantregister.h"

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

// The fields of the new-tenant and modify dialogs, laid out once for both: name, nation, document kind,
// document number, sex, domicile, telephone, mobile, occupation, employer and remarks in two columns (the
// modify dialog adds "是否入住"), registered by their columns (fkxm, mz, ...), the buttons below them. The
// nation, document-kind and sex boxes offer their fixed entries and the values stored before, and take any
// typed text.
class TenantEntryForm : public QDialog
{
    Q_OBJECT
public:
    tenants::TenantTexts texts() const { return m_fields.texts(); }
    void setTexts(const tenants::TenantTexts &texts) { m_fields.setTexts(texts); }
    // Offers the entries of the three option lists; the texts in the boxes stay.
    void fillOptionLists();

protected:
    enum class Kind { Add, Modify };
    TenantEntryForm(Kind kind, QWidget *parent);

    // The buttons below the fields, at the right; Enter presses none of them.
    void setButtons(const QList<ButtonEntry> &buttons);
    // Beside the fields (the card reader's part of the new-tenant dialog).
    void setSidePanel(QWidget *panel);
    // Below the fields, above the buttons.
    void addBelowFields(QWidget *widget);
    // Asks, while the tenant is still on screen, whether an identity number that looks wrong is to be saved as
    // it is; No puts the focus on the number. True when the save goes on.
    bool confirmIdNumber(const QString &number) const;

    TextFields<tenants::TenantTexts> m_fields{this};

private:
    void buildLayout(Kind kind);

    QHBoxLayout *m_top = nullptr;
    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};
