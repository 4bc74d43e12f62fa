#include "billing/ui/livecomputation.h"

#include <QLineEdit>

void computeOnChange(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, const LiveFigure &figure,
                     QLineEdit *target)
{
    const auto compute = [first, second, figure, target] {
        if (const std::optional<QString> result = figure(first->text(), second->text()))
            target->setText(*result);
    };
    for (QLineEdit *trigger : triggers)
        QObject::connect(trigger, &QLineEdit::textChanged, target, compute);
}

void computeOnChange(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, Operation operation,
                     QLineEdit *target)
{
    computeOnChange(
        triggers, first, second,
        [operation](const QString &a, const QString &b) { return computedFigure(a, b, operation); }, target);
}
