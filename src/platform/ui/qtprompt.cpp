#include "platform/ui/qtprompt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {
QWidget *dialogParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// The wait cursor of a long action must not stay over a message box.
class CursorPause
{
public:
    CursorPause() : m_paused(QGuiApplication::overrideCursor() != nullptr)
    {
        if (m_paused)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~CursorPause()
    {
        if (m_paused)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_paused;
};
// A dialog's title bar: a title and the close button, never minimise or maximise.
constexpr Qt::WindowFlags DialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A message box sizes itself to its text alone, so that a window manager cuts a longer title ("澜庭房屋…网络版").
// A spacer across its layout holds it as wide as the title with the title bar's icon and buttons beside it.
void fitTitle(QMessageBox &box)
{
    auto *layout = qobject_cast<QGridLayout *>(box.layout());
    if (!layout)
        return;
    const QFontMetrics metrics(box.font());
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 6 * metrics.height();
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), layout->rowCount(), 0, 1,
                    layout->columnCount());
}

void prepare(QMessageBox &box)
{
    box.setWindowFlags(DialogFlags);
    fitTitle(box);
}
} // namespace

void QtPrompt::message(const QString &title, const QString &text, Kind kind)
{
    CursorPause pause;
    QMessageBox box(kind == Kind::Warning ? QMessageBox::Warning : QMessageBox::Information, title, text,
                    QMessageBox::Ok, dialogParent());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    prepare(box);
    box.exec();
}

bool QtPrompt::question(const QString &title, const QString &text)
{
    CursorPause pause;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.setDefaultButton(QMessageBox::Yes);
    prepare(box);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPrompt::input(const QString &title, const QString &label, const QString &initial,
                                       bool password)
{
    CursorPause pause;
    QInputDialog dialog(dialogParent(), DialogFlags);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
