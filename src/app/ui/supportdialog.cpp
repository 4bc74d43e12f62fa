/*
 * Builds the fixed help dialog: a word-wrapped label with the application title and how to reach
 * technical support, above one close button that rejects the dialog.
 */
#include "app/ui/supportdialog.h"

#include "platform/prompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SupportDialog::SupportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("supportDialog"));
    setWindowTitle(QStringLiteral("在线帮助"));
    // Only the heading varies, filled from applicationTitle() through %1; the rest of the text is
    // fixed.
    auto *text = new QLabel(QStringLiteral("<h3>%1</h3>"
                                           "<p>使用中遇到问题，请与本公司技术支持联系：</p>"
                                           "<p>服务时间：工作日 9:00—18:00</p>"
                                           "<p>请先按 F1 查看帮助文档；联系时请说明操作员代码、"
                                           "所做的操作和屏幕上的提示文字。</p>")
                                .arg(applicationTitle()),
                            this);
    text->setWordWrap(true);
    // The minimum width keeps the wrapped text from collapsing into a narrow column.
    text->setMinimumWidth(420);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // The Close button emits rejected, so exec() returns Rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
}
