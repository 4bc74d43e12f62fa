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
