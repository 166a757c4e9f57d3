// Preset answers read from and written to a file (model/preset_rules.h): each value goes
// through the same check as the wizard's field for it (model/choices.h, model/install_path.h).
#pragma once
#include <stddef.h>

#include "model/choices.h"

class SetupContext;

// Reads the file at `path` into `choices`, value by value, after the checks of their
// fields. False, with the choices as they were and the reason in `message` (the file, and
// the line where a line is at fault), when the file cannot be read or holds a value the
// wizard would refuse. Where `widePath` is given (a name outside the code page, which
// `path` has with "?"), the file opened is the one it names, and `path` names it in the
// message.
bool loadPresetAnswers(const SetupContext* context, const char* path, const wchar_t* widePath,
                       SetupChoices& choices, char* message, size_t capacity);
// Writes the choices to the file at `path` (or `widePath`, where given), replacing it;
// false when it cannot be written.
bool savePresetAnswers(const SetupChoices& choices, const char* path,
                       const wchar_t* widePath = nullptr);
