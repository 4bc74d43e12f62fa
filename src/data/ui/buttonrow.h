#pragma once

#include <QList>
#include <QString>
#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;

// A button as a window declares it: its caption, its object name (by which tests find it) and what it does.
struct ButtonEntry
{
    QString caption;
    QString name;
    std::function<void()> action;
};

// Creates the buttons of the window, in the layout from left to right, and connects them to their actions.
QList<QPushButton *> addButtons(QWidget *window, QBoxLayout *layout, const QList<ButtonEntry> &buttons);
