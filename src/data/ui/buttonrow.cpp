/*
 * Creates one push button per entry, parented to the window, named and connected to its action
 * with the window as the connection's context, and adds them to the layout in list order.
 */
#include "data/ui/buttonrow.h"

#include <QBoxLayout>
#include <QPushButton>

QList<QPushButton *> addButtons(QWidget *window, QBoxLayout *layout, const QList<ButtonEntry> &buttons)
{
    QList<QPushButton *> created;
    for (const ButtonEntry &entry : buttons) {
        auto *button = new QPushButton(entry.caption, window);
        button->setObjectName(entry.name);
        QObject::connect(button, &QPushButton::clicked, window, entry.action);
        layout->addWidget(button);
        created.append(button);
    }
    return created;
}
