#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The save-file and open-file dialogs. Tests queue the name the operator would choose (an empty name is a cancel).
class FileChooser
{
public:
    // filter in the dialog's own form, for instance "Excel文件(*.xls)".
    static QString saveFileName(QWidget *parent, const QString &title, const QString &filter);
    // A file to write: the name gets the suffix (".pdf") when it lacks it, and a name that exists already is
    // taken only after the operator agrees to overwrite it. Empty when the operator cancels either.
    static QString newFileName(QWidget *parent, const QString &title, const QString &filter, const QString &suffix);
    // An existing file to read.
    static QString openFileName(QWidget *parent, const QString &title, const QString &filter);
    // Several existing files chosen at once, in the order the dialog gives them; empty when the operator cancels.
    static QStringList openFileNames(QWidget *parent, const QString &title, const QString &filter);
    static void setNextFileName(const QString &name);
    // For openFileNames(); an empty list is a cancel.
    static void setNextFileNames(const QStringList &names);
    static bool hasNextFileName();
};
