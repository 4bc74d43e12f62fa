#pragma once

#include "data/ui/datagrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>

// The window's child of that class and object name, as the tests find the widgets of a window. A name that
// finds nothing is a fault of the test itself: the run ends at once and says which.
template <typename Widget> Widget *child(const QObject &window, const QString &name)
{
    Widget *found = window.findChild<Widget *>(name);
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(window.objectName()), Widget::staticMetaObject.className(),
               qPrintable(name));
    return found;
}

inline QLineEdit *box(const QObject &window, const QString &name)
{
    return child<QLineEdit>(window, name);
}
inline QComboBox *choice(const QObject &window, const QString &name)
{
    return child<QComboBox>(window, name);
}
inline QPushButton *button(const QObject &window, const QString &name)
{
    return child<QPushButton>(window, name);
}
inline DataGrid *grid(const QObject &window)
{
    return child<DataGrid>(window, QStringLiteral("grid"));
}
