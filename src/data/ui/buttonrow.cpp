#include "data/ui/buttonrow.h"

#include <QBoxLayout>
#include <QPushButton>

QList<QPushButton *> addButtons(QWidget *window, QBoxLayout *layout, const QList<ButtonSpec> &buttons)
{
    QList<QPushButton *> created;
    for (const ButtonSpec &spec : buttons) {
        auto *button = new QPushButton(spec.caption, window);
        button->setObjectName(spec.name);
        QObject::connect(button, &QPushButton::clicked, window, spec.action);
        layout->addWidget(button);
        created.append(button);
    }
    return created;
}
