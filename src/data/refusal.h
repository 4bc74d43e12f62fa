#pragma once

#include <QString>

// Why an action stops before anything is written: the message the operator sees and the field that takes the
// focus, named as the entry form registers it (the column the field edits, such as "fjbh").
struct Refusal
{
    QString field;
    QString message;

    bool operator==(const Refusal &) const = default;
};

// Hands the reason to the caller when it asked for one; false, so that a step can end with
// `return fail(error, reason);`.
inline bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}
