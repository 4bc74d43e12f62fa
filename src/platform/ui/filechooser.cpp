#include "platform/ui/filechooser.h"

#include "platform/prompt.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QObject>
#include <optional>

namespace {
std::optional<QString> s_nextName;

std::optional<QString> takeNextName()
{
    std::optional<QString> name = s_nextName;
    s_nextName.reset();
    return name;
}
} // namespace

QString FileChooser::saveFileName(QWidget *parent, const QString &title, const QString &filter)
{
    if (const std::optional<QString> name = takeNextName())
        return *name;
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The overwrite question is the program's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString FileChooser::newFileName(QWidget *parent, const QString &title, const QString &filter,
                                 const QString &suffix)
{
    QString fileName = saveFileName(parent, title, filter);
    if (fileName.isEmpty())
        return QString();
    if (!fileName.endsWith(suffix, Qt::CaseInsensitive))
        fileName += suffix;
    if (QFileInfo::exists(fileName) && !askYesNo(QObject::tr("该文件已经存在，要覆盖吗？")))
        return QString();
    return fileName;
}

QString FileChooser::openFileName(QWidget *parent, const QString &title, const QString &filter)
{
    if (const std::optional<QString> name = takeNextName())
        return *name;
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

void FileChooser::setNextFileName(const QString &name)
{
    s_nextName = name;
}

bool FileChooser::hasNextFileName()
{
    return s_nextName.has_value();
}
