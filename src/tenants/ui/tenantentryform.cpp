/*
 * Lays out the fields shared by the add and modify dialogs through TextFields, which maps each
 * widget by column name to its TenantTexts member. It gives subclasses places for buttons, a side
 * panel and hint lines. fillOptionLists refills the three editable option boxes from the register
 * and the fixed lists. confirmIdNumber asks about a doubtful identity number before a subclass
 * writes.
 */
#include "tenants/ui/tenantentryform.h"

#include "app/databaseconnections.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using tenants::TenantRegister;
using tenants::TenantTexts;

namespace {
QComboBox *optionBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // A typed value is offered once it has been saved with a tenant, not when Enter is pressed in the box.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(160);
    return box;
}

QLineEdit *textBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setMinimumWidth(160);
    return box;
}

// Pairs a column name with the function returning its fixed entries. The name must match the key
// the box was registered under in buildLayout, because fillOptionLists looks the box up by it.
struct OptionList
{
    const char *column;
    const QStringList &(*fixed)();
};
const OptionList OptionLists[] = {
    {"mz", &TenantRegister::nations}, {"zjlx", &TenantRegister::documentKinds}, {"xb", &TenantRegister::sexes}};
} // namespace

TenantEntryForm::TenantEntryForm(Kind kind, QWidget *parent) : QDialog(parent)
{
    setModal(true);
    buildLayout(kind);
}

void TenantEntryForm::buildLayout(Kind kind)
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    int cell = 0;
    // Captions go in grid columns 0 and 2 and fields in 1 and 3, two per row, with cell counting
    // half-rows. Remarks arrive at cell 10: row 5, caption in column 0, field spanning columns 1
    // to 3. Cell then becomes 12, so 是否入住 starts row 6.
    auto place = [&](const QString &caption, QWidget *field, int span = 1) {
        const int row = cell / 2;
        const int column = cell % 2 * 2;
        grid->addWidget(fieldCaption(caption, this), row, column);
        grid->addWidget(field, row, column + 1, 1, span == 2 ? 3 : 1);
        cell += span;
    };
    place(tr("姓名"), m_fields.add(QStringLiteral("fkxm"), textBox(this), &TenantTexts::fkxm));
    place(tr("民族"), m_fields.add(QStringLiteral("mz"), optionBox(this), &TenantTexts::mz));
    place(tr("证件"), m_fields.add(QStringLiteral("zjlx"), optionBox(this), &TenantTexts::zjlx));
    place(tr("证件号码"), m_fields.add(QStringLiteral("zjhm"), textBox(this), &TenantTexts::zjhm));
    place(tr("性别"), m_fields.add(QStringLiteral("xb"), optionBox(this), &TenantTexts::xb));
    place(tr("户籍"), m_fields.add(QStringLiteral("fkhj"), textBox(this), &TenantTexts::fkhj));
    place(tr("电话号码"), m_fields.add(QStringLiteral("dhhm"), textBox(this), &TenantTexts::dhhm));
    place(tr("手机号码"), m_fields.add(QStringLiteral("sjhm"), textBox(this), &TenantTexts::sjhm));
    place(tr("现行职业"), m_fields.add(QStringLiteral("zy"), textBox(this), &TenantTexts::zy));
    place(tr("工作单位"), m_fields.add(QStringLiteral("zzdw"), textBox(this), &TenantTexts::zzdw));
    place(tr("备注信息"), m_fields.add(QStringLiteral("bzsm"), textBox(this), &TenantTexts::bzsm), 2);
    if (kind == Kind::Modify) {
        auto *living = m_fields.add(QStringLiteral("sfrz"), new QComboBox(this), &TenantTexts::sfrz);
        living->addItems({tenants::Living, tenants::NotLiving});
        place(tr("是否入住"), living);
    }
    // Extra width goes to the two field columns, not to the captions.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_top = new QHBoxLayout;
    m_top->setSpacing(16);
    m_top->addLayout(grid, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(16, 14, 16, 14);
    m_body->setSpacing(12);
    m_body->addLayout(m_top);
    m_body->addLayout(m_buttons);
    // The dialog's size follows the layout's size hint and the user cannot resize it; a side panel
    // or hint lines make it larger.
    m_body->setSizeConstraint(QLayout::SetFixedSize);
}

void TenantEntryForm::setButtons(const QList<ButtonEntry> &buttons)
{
    for (QPushButton *button : addButtons(this, m_buttons, buttons))
        button->setAutoDefault(false);
}

void TenantEntryForm::setSidePanel(QWidget *panel)
{
    m_top->addWidget(panel, 0, Qt::AlignTop);
}

void TenantEntryForm::addBelowFields(QWidget *widget)
{
    // Inserting at the buttons' index puts each new widget after the earlier ones and directly
    // above the buttons.
    m_body->insertWidget(m_body->indexOf(m_buttons), widget);
}

void TenantEntryForm::fillOptionLists()
{
    TenantRegister reg(databaseConnections()->adoacccon());
    for (const OptionList &list : OptionLists) {
        QString error;
        const QString column = QLatin1String(list.column);
        const std::optional<QStringList> entries = reg.optionList(column, list.fixed(), &error);
        if (!entries) {
            showMessage(error);
            // Stops at the first failing list; the boxes not yet reached keep their previous
            // entries and texts.
            return;
        }
        auto *box = m_fields.field<QComboBox>(column);
        const QString text = box->currentText();
        box->clear();
        box->addItems(*entries);
        // After clear and addItems the first entry would be selected; index -1 followed by
        // setEditText restores the text that was in the box, even when it was empty.
        box->setCurrentIndex(-1);
        box->setEditText(text);
    }
}

bool TenantEntryForm::confirmIdNumber(const QString &number) const
{
    const QString question = tenants::idNumberQuestion(number);
    // An empty question means the number raises no doubt, and the save continues without asking.
    if (question.isEmpty() || askYesNo(question))
        return true;
    m_fields.focus(QStringLiteral("zjhm"));
    return false;
}
