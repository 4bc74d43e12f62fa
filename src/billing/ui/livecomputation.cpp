#include "billing/ui/livecomputation.h"

#include "data/decimal.h"

#include <QLineEdit>

void computeOnChange(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, Operation operation,
                     QLineEdit *target)
{
    const auto compute = [first, second, operation, target] {
        if (first->text().isEmpty() || second->text().isEmpty())
            return;
        const std::optional<Decimal> a = Decimal::parse(first->text());
        const std::optional<Decimal> b = Decimal::parse(second->text());
        if (const std::optional<Decimal> result = operation == Operation::Product ? a * b : a - b)
            target->setText(result->toString());
    };
    for (QLineEdit *trigger : triggers)
        QObject::connect(trigger, &QLineEdit::textChanged, target, compute);
}
