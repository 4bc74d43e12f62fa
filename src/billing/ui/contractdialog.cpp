/*
 * Shows one filled lease contract and sends it to the preview, the printer, a PDF or an .odt file.
 * The static entry points fetch the contract values, load the template through the adoacccon
 * connection, fill it and run the dialog modally; a failure along the way is shown as a message
 * and no dialog opens. The dialog owns a ContractPrintout built from the filled HTML, and every
 * output button works on that one printout.
 */
#include "billing/ui/contractdialog.h"

#include "app/databaseconnections.h"
#include "billing/contracttemplate.h"
#include "billing/ui/contractprintout.h"
#include "data/ui/buttonrow.h"
#include "platform/prompt.h"
#include "platform/ui/filechooser.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ContractDialog::ContractDialog(const QString &html, const QString &documentName, QWidget *parent)
    : QDialog(parent), m_printout(std::make_unique<ContractPrintout>(html, documentName))
{
    setObjectName(QStringLiteral("ContractDialog"));
    setWindowTitle(tr("打印合同"));
    auto *buttons = new QHBoxLayout;
    // "返回" accepts rather than rejects; the static callers ignore what exec() returns.
    addButtons(this, buttons,
               {{tr("打印预览"), QStringLiteral("preview"), [this] { preview(); }},
                {tr("打印"), QStringLiteral("print"), [this] { print(); }},
                {tr("保存为PDF"), QStringLiteral("pdf"), [this] { savePdf(); }},
                {tr("保存为ODT"), QStringLiteral("odt"), [this] { saveOdt(); }},
                {tr("返回"), QStringLiteral("back"), [this] { accept(); }}});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    // A tenant's name is shown as typed, never read as markup.
    auto *name = new QLabel(documentName, this);
    // Plain text keeps characters such as "<" in a name from being taken as tags.
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name);
    layout->addLayout(buttons);
    // The size is fixed to the hint once the layout is set, so the window cannot be resized.
    setFixedSize(sizeHint());
}

ContractDialog::~ContractDialog() = default;

std::optional<QString> ContractDialog::filledContract(const billing::ContractValues &values)
{
    QString error;
    const std::optional<QString> html = billing::ContractTemplate(databaseConnections()->adoacccon()).load(&error);
    if (!html) {
        showMessage(tr("读不到合同模板：%1").arg(error));
        return std::nullopt;
    }
    // The template is loaded anew on each call.
    return billing::fillContract(*html, values);
}

void ContractDialog::showFor(QWidget *parent, const std::optional<billing::ContractValues> &values,
                             const QString &error)
{
    // The caller's error explains why no values came back.
    if (!values) {
        showMessage(tr("无法生成合同：%1").arg(error));
        return;
    }
    const std::optional<QString> html = filledContract(*values);
    if (!html)
        return;
    // The job name joins the room number and the tenant name from the values.
    const QString name = tr("房屋租赁合同 %1 %2")
                             .arg(values->value(QStringLiteral("房间编号")), values->value(QStringLiteral("房客姓名")));
    ContractDialog dialog(*html, name, parent);
    dialog.exec();
}

void ContractDialog::showForHistoryRow(QWidget *parent, int iid)
{
    QString error;
    const auto values = billing::LeaseContracts(databaseConnections()->adoacccon()).forHistoryRow(iid, &error);
    showFor(parent, values, error);
}

void ContractDialog::offerAfterSave(QWidget *parent, const QString &fjbh, int fkiid)
{
    // Declining ends here, before anything is read.
    if (!askYesNo(tr("您确定要打印租赁合同吗？")))
        return;
    QString error;
    const auto values = billing::LeaseContracts(databaseConnections()->adoacccon()).forLatestLease(fjbh, fkiid, &error);
    showFor(parent, values, error);
}

void ContractDialog::preview()
{
    PrintOutput::preview(*m_printout, this);
}

bool ContractDialog::print()
{
    return PrintOutput::print(*m_printout, this);
}

bool ContractDialog::savePdf()
{
    const QString fileName =
        FileChooser::newFileName(this, tr("保存为PDF文件"), tr("PDF文件(*.pdf)"), QStringLiteral(".pdf"));
    // An empty name means the chooser was cancelled: no warning, false.
    if (fileName.isEmpty())
        return false;
    if (PrintOutput::savePdf(*m_printout, fileName))
        return true;
    // Native separators show the path as the platform writes it.
    showWarning(tr("无法写入文件%1。").arg(QDir::toNativeSeparators(fileName)));
    return false;
}

bool ContractDialog::saveOdt()
{
    const QString fileName =
        FileChooser::newFileName(this, tr("保存为ODT文件"), tr("OpenDocument文本(*.odt)"), QStringLiteral(".odt"));
    if (fileName.isEmpty())
        return false;
    // The .odt is written from the document as built, not from the page-cut copy that paint() lays
    // out.
    if (m_printout->saveOdt(fileName))
        return true;
    showWarning(tr("无法写入文件%1。").arg(QDir::toNativeSeparators(fileName)));
    return false;
}
