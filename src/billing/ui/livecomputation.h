#pragma once

#include <QList>

class QLineEdit;

// The live computations of the billing windows: whenever one of the triggering fields changes and both operands are
// filled, the target gets the result in the shortest form, exactly; a text that is no number (or a result out of
// range) leaves the target as it was, without a word.
enum class Operation { Product, Difference };
void computeOnChange(const QList<QLineEdit *> &triggers, QLineEdit *first, QLineEdit *second, Operation operation,
                     QLineEdit *target);
