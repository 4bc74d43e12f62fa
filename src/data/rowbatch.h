#pragma once

#include "data/schema.h"

#include <QSqlDatabase>
#include <QVariantList>

// Writes many rows a few dozen to a statement: one round trip to the server per batch instead of one per row, and
// never more parameters to a statement than the oldest SQLite accepts (999). Each row holds its values in the order
// of the columns. Runs in the caller's transaction; false with the reason at the first batch that fails.
bool insertRows(const QSqlDatabase &db, const schema::RowColumns &target, const QList<QVariantList> &rows,
                QString *error);
