// Preset answers: an INI file of the choices the wizard would ask for, read for any run
// (/LOADINF=) and written from the wizard's choices (/SAVEINF=). Pure code (no windows.h):
// the file's bytes are untrusted, so the reading builds natively and runs under the fuzzer.
//
//     [Setup]
//     Name=Ivan Petrov
//     DesktopIcon=1
//     MailingLists=weekly,announce
//
// Lines end with LF or CR LF; blank lines and lines starting with ";" are skipped; key
// names ignore case; a value is trimmed of blanks and may stand in double quotes, which go.
// Only the [Setup] section counts; a key in it that is not known is an error, as is a line
// that is neither a section, a comment nor "key=value".
#pragma once
#include <stddef.h>

struct SetupChoices;

enum PresetKey {
    PresetName,
    PresetCompany,
    PresetEmail,
    PresetZip,
    PresetCountry,
    PresetDir,
    PresetDesktopIcon,   // 0 or 1
    PresetMailingLists,  // weekly,bestof,announce, or all, or none
    PresetProxyType,     // None, CERN, SOCKS (the HTTP row's types)
    PresetProxyServer,
    PresetProxyPort,
    kPresetKeyCount
};

// The key's name as written in the file.
const char* presetKeyName(PresetKey key);

// One key's value as found: a span of the file's bytes and its line (1-based); line 0 when
// the file does not give it. A later line for the same key replaces an earlier one.
struct PresetValue {
    const char* text;
    size_t length;
    unsigned line;
};

struct PresetAnswers {
    PresetValue values[kPresetKeyCount];
};

enum PresetFileError {
    PresetFileOk,
    PresetFileBadLine,    // a line that is neither a section, a comment nor key=value
    PresetFileUnknownKey, // a key of [Setup] that is not known
};

// Reads the file's bytes (a UTF-8 byte order mark at the start is skipped). On an error,
// *badLine is the line that caused it.
PresetFileError parsePresetAnswers(const char* bytes, size_t size, PresetAnswers* out,
                                   unsigned* badLine);

// The mailing-list bits (model/choices.h) of a list value; false for an unknown name.
bool presetMailingLists(const char* text, size_t length, unsigned* bits);
// 0 or 1; false for anything else.
bool presetFlag(const char* text, size_t length, bool* flag);
// The HTTP row's type index (0 None, 1 CERN, 2 SOCKS), case ignored; false for another name.
bool presetProxyType(const char* text, size_t length, int* type);

// Writes the choices as a preset file into `out`; the length written, or 0 when it does
// not fit `capacity`.
size_t writePresetAnswers(const SetupChoices& choices, char* out, size_t capacity);
