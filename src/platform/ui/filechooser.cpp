/*
 * Shows Qt's own file dialogs, with sizes and dates in the program's locale, unless a test has
 * queued an answer. A queued single name is taken once by the next save or open call, and a queued
 * list by the next openFileNames. newFileName builds on saveFileName, adding the suffix and the
 * program's own overwrite question.
 */
#include "platform/ui/filechooser.h"

#include "platform/prompt.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QObject>
#include <optional>

namespace {
std::optional<QString> s_nextName;
std::optional<QStringList> s_nextNames;

// Takes the queued name and clears it, so each queued name answers exactly one dialog.
std::optional<QString> takeNextName()
{
    std::optional<QString> name = s_nextName;
    s_nextName.reset();
    return name;
}
// The file system model writes sizes and dates in the desk's own locale (QLocale::system()); the program's locale
// (Chinese) is the one the operator reads everywhere else.
class ProgramLocaleDates : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Passes everything through unchanged unless the source is a file system model and the
        // role is display text.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        // Folders keep the source's own size text; only files get their size rewritten.
        if (index.column() == SizeColumn && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == DateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;
};

// Qt's own dialog on every desk (a desktop's native one would speak the desk's language), with the program's dates.
void prepare(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new ProgramLocaleDates(&dialog));
}

QString chosenFile(QFileDialog &dialog)
{
    // A rejected dialog and an accept with no selection both give an empty name, the same as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
} // namespace

QString FileChooser::saveFileName(QWidget *parent, const QString &title, const QString &filter)
{
    // A queued name, even an empty one, answers in place of the dialog.
    if (const std::optional<QString> name = takeNextName())
        return *name;
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setObjectName(QStringLiteral("saveFileDialog"));
    prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The overwrite question is the program's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    return chosenFile(dialog);
}

QString FileChooser::newFileName(QWidget *parent, const QString &title, const QString &filter, const QString &suffix)
{
    QString fileName = saveFileName(parent, title, filter);
    if (fileName.isEmpty())
        return QString();
    // The check ignores case, so "a.PDF" keeps its name while "a" becomes "a.pdf".
    if (!fileName.endsWith(suffix, Qt::CaseInsensitive))
        fileName += suffix;
    // A queued name goes through the same suffix and overwrite steps as a chosen one.
    if (QFileInfo::exists(fileName) && !askYesNo(QObject::tr("该文件已经存在，要覆盖吗？")))
        return QString();
    return fileName;
}

QString FileChooser::openFileName(QWidget *parent, const QString &title, const QString &filter)
{
    if (const std::optional<QString> name = takeNextName())
        return *name;
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setObjectName(QStringLiteral("openFileDialog"));
    prepare(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

QStringList FileChooser::openFileNames(QWidget *parent, const QString &title, const QString &filter)
{
    // The queued list is kept apart from the queued single name; neither answers the other's
    // dialog.
    if (s_nextNames) {
        const QStringList names = *s_nextNames;
        s_nextNames.reset();
        return names;
    }
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setObjectName(QStringLiteral("openFilesDialog"));
    prepare(dialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

void FileChooser::setNextFileNames(const QStringList &names)
{
    s_nextNames = names;
}

void FileChooser::setNextFileName(const QString &name)
{
    s_nextName = name;
}

bool FileChooser::hasNextFileName()
{
    // True while either queue still holds an answer.
    return s_nextName.has_value() || s_nextNames.has_value();
}
