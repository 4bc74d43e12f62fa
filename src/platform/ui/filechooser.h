#pragma once

#include <QString>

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
    static void setNextFileName(const QString &name);
    static bool hasNextFileName();
};
