/*
 * Edits the contract template as rich text. The constructor loads the template from the server, or
 * the shipped default when loading fails. A format bar applies bold, italic, underline, size and
 * alignment to the editor, and a side list inserts field placeholders at the cursor. showFormat
 * copies the format at the cursor back into the bar whenever that format changes. saveTemplate
 * writes the editor's HTML with the current operator's code and then marks the document
 * unmodified.
 */
#include "admin/ui/contracttemplatewindow.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "billing/contracttemplate.h"
#include "billing/leasecontract.h"
#include "data/ui/buttonrow.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

ContractTemplateWindow::ContractTemplateWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ContractTemplateWindow"));
    setWindowTitle(tr("合同模板设置"));
    buildLayout();

    QString error;
    // A failed load is reported, and the editor then gets the default template so there is still
    // something to edit.
    const std::optional<QString> html = billing::ContractTemplate(databaseConnections()->adoacccon()).load(&error);
    if (!html)
        showMessage(tr("读不到合同模板：%1").arg(error));
    m_editor->setHtml(html.value_or(billing::ContractTemplate::defaultHtml()));
    // Marked unmodified so that the text just loaded counts as unchanged.
    m_editor->document()->setModified(false);
    showFormat();
}

void ContractTemplateWindow::buildLayout()
{
    m_editor = new QTextEdit(this);
    m_editor->setObjectName(QStringLiteral("htnr"));
    m_editor->setAcceptRichText(true);
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &ContractTemplateWindow::showFormat);

    auto *body = new QHBoxLayout;
    body->addWidget(m_editor, 1);
    body->addWidget(buildFieldList());

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    addButtons(this, actions,
               {{tr("保存"), QStringLiteral("save"), [this] { saveTemplate(); }},
                {tr("恢复默认"), QStringLiteral("restoreDefault"), [this] { restoreDefault(); }},
                {tr("返回"), QStringLiteral("back"), [this] { close(); }}});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(buildFormatBar());
    layout->addLayout(body, 1);
    layout->addLayout(actions);
    resize(1000, 640);
}

QLayout *ContractTemplateWindow::buildFormatBar()
{
    // Makes a checkable button whose toggled state calls the given member setter with the new
    // state.
    auto toggle = [this](const QString &caption, const char *name, void (ContractTemplateWindow::*set)(bool)) {
        auto *button = new QToolButton(this);
        button->setText(caption);
        button->setObjectName(QLatin1String(name));
        button->setCheckable(true);
        connect(button, &QToolButton::toggled, this, set);
        return button;
    };
    m_bold = toggle(tr("粗体"), "bold", &ContractTemplateWindow::setBold);
    m_italic = toggle(tr("斜体"), "italic", &ContractTemplateWindow::setItalic);
    m_underline = toggle(tr("下划线"), "underline", &ContractTemplateWindow::setUnderline);

    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("fontSize"));
    // Editable, so sizes missing from the list can be typed. setPointSize ignores any text that is
    // not a positive number.
    m_size->setEditable(true);
    for (int size : {9, 10, 11, 12, 14, 16, 18, 22, 26})
        m_size->addItem(QString::number(size));
    // textActivated comes only from the operator, so setCurrentText in showFormat does not
    // re-apply a size.
    connect(m_size, &QComboBox::textActivated, this, &ContractTemplateWindow::setPointSize);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("字号"), this));
    bar->addWidget(m_size);
    bar->addWidget(m_bold);
    bar->addWidget(m_italic);
    bar->addWidget(m_underline);
    const struct
    {
        QString caption;
        const char *name;
        Qt::Alignment alignment;
    } aligns[] = {{tr("左对齐"), "alignLeft", Qt::AlignLeft},
                  {tr("居中"), "alignCenter", Qt::AlignHCenter},
                  {tr("右对齐"), "alignRight", Qt::AlignRight}};
    for (const auto &align : aligns) {
        auto *button = new QToolButton(this);
        button->setText(align.caption);
        button->setObjectName(QLatin1String(align.name));
        // Copied out of the local array so the lambda holds its own value. The array no longer
        // exists once this function returns.
        const Qt::Alignment alignment = align.alignment;
        connect(button, &QToolButton::clicked, this, [this, alignment] { setAlignment(alignment); });
        bar->addWidget(button);
    }
    bar->addStretch();
    return bar;
}

QWidget *ContractTemplateWindow::buildFieldList()
{
    auto *panel = new QWidget(this);
    m_fields = new QListWidget(panel);
    m_fields->setObjectName(QStringLiteral("fields"));
    for (const QString &field : billing::contractFields())
        m_fields->addItem(field);
    // The first field is preselected so "插入字段" works without a click in the list.
    m_fields->setCurrentRow(0);
    connect(m_fields, &QListWidget::itemDoubleClicked, this, &ContractTemplateWindow::insertField);

    auto *hint = new QLabel(tr("双击字段或按“插入字段”，\n把它放到光标处；\n打印时换成这次出租的内容。"), panel);
    hint->setStyleSheet(QStringLiteral("color: #0000d0;"));
    auto *insert = new QHBoxLayout;
    addButtons(panel, insert, {{tr("插入字段"), QStringLiteral("insertField"), [this] { insertField(); }}});

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("合同字段"), panel));
    layout->addWidget(m_fields, 1);
    layout->addLayout(insert);
    layout->addWidget(hint);
    panel->setFixedWidth(190);
    return panel;
}

void ContractTemplateWindow::insertField()
{
    const QListWidgetItem *item = m_fields->currentItem();
    if (!item)
        return;
    // As one run of plain text in the format around the cursor, so that it is never split by a change of format.
    m_editor->textCursor().insertText(billing::contractPlaceholder(item->text()));
    // Focus returns to the editor so typing goes on right after the inserted placeholder.
    m_editor->setFocus();
}

bool ContractTemplateWindow::saveTemplate()
{
    QString error;
    if (!billing::ContractTemplate(databaseConnections()->adoacccon())
             .save(m_editor->toHtml(), currentOperator().OperatorCode, &error)) {
        showMessage(tr("合同模板没有保存：%1").arg(error));
        return false;
    }
    // Marked unmodified only after the save succeeds. A failed save leaves the modified state as
    // it was.
    m_editor->document()->setModified(false);
    showMessage(tr("数据保存成功！"));
    return true;
}

void ContractTemplateWindow::restoreDefault()
{
    if (!askYesNo(tr("您确定要恢复默认的合同模板吗？（按“保存”后才对各工作站生效）")))
        return;
    // The default only replaces the editor text. Other workstations keep the stored template until
    // "保存".
    m_editor->setHtml(billing::ContractTemplate::defaultHtml());
    showFormat();
}

void ContractTemplateWindow::showFormat()
{
    const QTextCharFormat format = m_editor->currentCharFormat();
    // The toggles are blocked because setChecked would emit toggled, and the setters would then
    // apply that format to the selection.
    const QSignalBlocker bold(m_bold), italic(m_italic), underline(m_underline);
    // Any weight from QFont::Bold upward shows as bold.
    m_bold->setChecked(format.fontWeight() >= QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    // A point size of 0 or less means the character format sets none, so the editor's font size is
    // shown instead. For example, plain text in a 9-point editor shows "9".
    const qreal size = format.fontPointSize() > 0 ? format.fontPointSize() : m_editor->font().pointSizeF();
    // A size missing from the list, such as 10.5, still shows because the box is editable.
    m_size->setCurrentText(QString::number(size));
}

void ContractTemplateWindow::setBold(bool on)
{
    m_editor->setFontWeight(on ? QFont::Bold : QFont::Normal);
}

void ContractTemplateWindow::setItalic(bool on)
{
    m_editor->setFontItalic(on);
}

void ContractTemplateWindow::setUnderline(bool on)
{
    m_editor->setFontUnderline(on);
}

void ContractTemplateWindow::setPointSize(const QString &text)
{
    bool ok = false;
    const qreal size = text.toDouble(&ok);
    // For example, "12" sets 12 points, while "abc" or "0" changes nothing.
    if (ok && size > 0)
        m_editor->setFontPointSize(size);
}

void ContractTemplateWindow::setAlignment(Qt::Alignment alignment)
{
    m_editor->setAlignment(alignment);
}
