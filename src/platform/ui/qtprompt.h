/*
 * Declares a Prompt implementation that overrides showing a message, asking a yes-or-no question
 * and asking for a text, which may be a password and may yield nothing.
 */
#pragma once

#include "platform/prompt.h"

// Message boxes of the running program.
class QtPrompt : public Prompt
{
public:
    void message(const QString &title, const QString &text, Kind kind) override;
    bool question(const QString &title, const QString &text) override;
    std::optional<QString> input(const QString &title, const QString &label, const QString &initial,
                                 bool password) override;
};
