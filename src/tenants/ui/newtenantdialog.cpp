/*
 * Tenant entry dialog that adds the card reader panel beside the shared fields. A card read fills
 * the card fields and an undecodable photo empties them. A save adds the tenant with today's date
 * and the panel's photo path, then resets the form for the next tenant.
 */
#include "tenants/ui/newtenantdialog.h"

#include "app/databaseconnections.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "tenants/ui/cardreaderpanel.h"

#include <QLabel>

using tenants::TenantTexts;

NewTenantDialog::NewTenantDialog(QWidget *parent) : TenantEntryForm(Kind::Add, parent)
{
    setObjectName(QStringLiteral("NewTenantDialog"));
    setWindowTitle(tr("新增房客"));
    // A fixed dialog without the title bar's buttons: it closes through "返回".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_reader = new CardReaderPanel(this);
    m_reader->setObjectName(QStringLiteral("cardReader"));
    setSidePanel(m_reader);
    // Each hint is inserted just above the buttons, so the two lines appear in this order.
    for (const QString &text : {tr("提示：如果有您配置了二代身份证阅读器，请点击读卡,没有配置则直接输入数据！"),
                                tr("要重复读取请先拿开一下身份证，然后再放在阅读器上，再点读卡！")}) {
        auto *hint = new QLabel(text, this);
        hint->setStyleSheet(QStringLiteral("color: #d00000;"));
        addBelowFields(hint);
    }
    setButtons({{tr("保存"), QStringLiteral("save"), [this] { saveTenant(); }},
                {tr("返回"), QStringLiteral("back"), [this] { reject(); }}});
    connect(m_reader, &CardReaderPanel::cardRead, this, &NewTenantDialog::takeCard);
    connect(m_reader, &CardReaderPanel::cardCleared, this, &NewTenantDialog::clearCard);
    m_fields.walkEnter();

    // Runs once the fields exist; clearForm runs it again, so values saved with a tenant appear in
    // the boxes.
    fillOptionLists();
    m_fields.focus(QStringLiteral("fkxm"));
}

void NewTenantDialog::takeCard(const IdCard &card)
{
    // Starts from the current texts, so fields the card does not carry, such as the phone numbers,
    // keep what was typed.
    TenantTexts t = texts();
    t.zjlx = tr("身份证");
    t.fkxm = card.name();
    t.xb = card.sex();
    t.mz = card.nation();
    t.fkhj = card.address();
    t.zjhm = card.idNumber();
    setTexts(t);
}

void NewTenantDialog::clearCard()
{
    // Only the five card fields are emptied; a document kind set by an earlier read stays.
    TenantTexts t = texts();
    t.fkxm.clear();
    t.mz.clear();
    t.zjhm.clear();
    t.xb.clear();
    t.fkhj.clear();
    setTexts(t);
}

bool NewTenantDialog::saveTenant()
{
    const TenantTexts t = texts();
    if (const std::optional<Refusal> refusal = tenants::newTenantRefusal(t)) {
        m_fields.refuse(*refusal);
        return false;
    }
    if (!confirmIdNumber(t.zjhm))
        return false;
    QString error;
    if (!tenants::TenantRegister(databaseConnections()->adoacccon())
             .add(tenants::NewTenant{t, today(), m_reader->photoPath()}, &error)) {
        showMessage(error);
        return false;
    }
    clearForm();
    emit tenantSaved();
    return true;
}

void NewTenantDialog::clearForm()
{
    setTexts({});
    fillOptionLists();
    m_reader->clear();
    m_fields.focus(QStringLiteral("fkxm"));
}

void NewTenantDialog::reject()
{
    // Returning without closing keeps the dialog open until the read has finished; the reader's
    // port is closed only when the dialog really closes.
    if (m_reader->isReading())
        return;
    m_reader->closeReader();
    TenantEntryForm::reject();
}
