#pragma once

#include <QString>
#include <optional>

// The figures the billing windows compute while the operator types.
enum class Operation { Product, Difference };

// first × second or first − second of two typed texts, exactly, in the shortest form; nothing while either text is
// empty or no number, and nothing when the result is out of range.
std::optional<QString> computedFigure(const QString &first, const QString &second, Operation operation);
