#pragma once

#include <QSqlDatabase>
#include <QString>

// SQLite keeps a number column as a double, and its own sum() adds doubles: three hundred thousand amounts in cents
// end fractions of a cent away from their total. On the SQLite connection db this replaces sum(x) by one that adds
// every value exactly, in millionths as Decimal keeps them, so that every statement totals money alike on both
// engines:
// - null for no rows or only nulls, as SQL says;
// - an integer when every value was one (counts still read with toInt()), the exact decimal text otherwise, which
//   Decimal::fromVariant reads without loss;
// - an error, never a figure, for a total out of range or a value that is no number.
// It also serves as a window function (sum(x) over (…)).
bool installExactSum(const QSqlDatabase &db, QString *error);
