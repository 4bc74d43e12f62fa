#pragma once

#include "billing/computedfigure.h"

#include <QList>
#include <functional>

class QLineEdit;

// The live computations of the billing windows: whenever one of the triggering fields changes, the target gets the
// figure of the two operands' texts; where there is none (an empty operand, a text that is no number, a result out
// of range) the target stays as it was, without a word.
using LiveFigure = std::function<std::optional<QString>(const QString &first, const QString &second)>;
void computeOnChange(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, const LiveFigure &figure,
                     QLineEdit *target);
// The product or difference of the operands (computedFigure).
void computeOnChange(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, Operation operation,
                     QLineEdit *target);
