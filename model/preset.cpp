/*
 * Loads a preset file into the wizard's choices, and saves the choices back as one. Loading reads
 * the whole file into a heap buffer and lets parsePresetAnswers split it into one span per key.
 * For a UTF-8 file it then converts the text values to the ANSI code page, and it runs each value
 * through the same check as its wizard field, writing into a heap copy of the choices. Each stage
 * tests `reason` first, so the first refusal and its line are what the message reports. Only a
 * file with no refusal replaces the caller's choices. Saving formats the choices with
 * writePresetAnswers and writes them over the file.
 */
#include "model/preset.h"

#include <windows.h>

#include "model/catalogue.h"
#include "model/install_path.h"
#include "model/input_rules.h"
#include "model/preset_rules.h"
#include "support/bytes.h"
#include "support/owners.h"
#include "support/system.h"
#include "support/text.h"

namespace {

// This is both the largest file that loads and the buffer the saved text is formatted into; a
// longer file is reported as unreadable.
enum { kPresetFileCapacity = 64 * 1024 };

// The whole file, when it can be opened and is no larger than `capacity`.
bool readWholeFile(const char* path, const wchar_t* widePath, char* bytes, size_t capacity,
                   size_t* size) {
    // The wide name is opened when one is given, so a file whose name falls outside the code page
    // can still be reached.
    FileHandle file(widePath ? CreateFileW(widePath, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                             : CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    DWORD high = 0;
    DWORD low = GetFileSize(file.get(), &high);
    // A file whose size needs the high part, or one larger than `capacity`, fails here before
    // anything is read.
    bool ok = low != INVALID_FILE_SIZE && high == 0 && low <= capacity;
    DWORD read = 0;
    // An empty file succeeds with nothing read; any other file must come in whole in a single
    // ReadFile call.
    ok = ok && (low == 0 || (ReadFile(file.get(), bytes, low, &read, nullptr) && read == low));
    *size = read;
    return ok;
}

// Copies a checked value into a field of `capacity` bytes.
void take(char* field, size_t capacity, const PresetValue& value) {
    // A value longer than the field is cut to capacity - 1 bytes so the terminator always fits:
    // with capacity 8, a 10-byte value keeps 7 bytes.
    copyBytes(field, value.text, value.length < capacity ? value.length : capacity - 1);
    field[value.length < capacity ? value.length : capacity - 1] = '\0';
}

// The shape shared by the field checks, each of which writes its refusal into `message`.
typedef bool (*FieldCheck)(const char* text, size_t length, char* message, size_t capacity);

// A text value of a UTF-8 file (one that begins with the byte order mark), made ANSI into
// `converted` (room for its UTF-8 length and a NUL, which the ANSI form never exceeds) and
// pointed there. False, with `outside` naming them, when the code page cannot hold some of
// its characters exactly; the value is then left as it is.
bool takeUtf8Value(PresetValue& value, char* converted, char* outside, size_t outsideCapacity) {
    if (outsideCapacity) outside[0] = '\0';
    // A key the file does not give, or an empty value, needs no conversion and counts as taken.
    if (!value.line || value.length == 0) return true;
    // This first call only measures the UTF-16 length; the second call fills a heap buffer of
    // exactly that many units.
    int units = MultiByteToWideChar(CP_UTF8, 0, value.text, static_cast<int>(value.length),
                                    nullptr, 0);
    HeapBlock<wchar_t> owned(units > 0 ? static_cast<wchar_t*>(
                                             heapAlloc(sizeof(wchar_t) * static_cast<size_t>(units)))
                                       : nullptr);
    wchar_t* wide = owned.get();
    size_t bytes = 0;
    // Each step must succeed in turn: the full decode, no character outside the code page, an
    // exact ANSI form, and an ANSI form no longer than the UTF-8 bytes. That last condition keeps
    // each value within its share of `converted`.
    bool taken = wide &&
                 MultiByteToWideChar(CP_UTF8, 0, value.text, static_cast<int>(value.length),
                                     wide, units) == units &&
                 charactersOutsideCodePage(wide, units, outside, outsideCapacity) == 0 &&
                 ansiTextExactly(wide, units, converted, value.length + 1, &bytes) &&
                 bytes <= value.length;
    if (!taken) {
        // A failure that listed no characters still gets "?", so the message has something to
        // name.
        if (outsideCapacity && !outside[0]) copyText(outside, outsideCapacity, "?");
        return false;
    }
    // From here the value points into `converted` instead of into the file's bytes.
    value.text = converted;
    value.length = bytes;
    return true;
}

}  // namespace

bool loadPresetAnswers(const SetupContext* context, const char* path, const wchar_t* widePath,
                       SetupChoices& choices, char* message, size_t capacity) {
    // This buffer must outlive every use of `answers`, because each parsed value points into it.
    HeapBlock<char> ownedBytes(static_cast<char*>(heapAlloc(kPresetFileCapacity)));
    char* bytes = ownedBytes.get();
    size_t size = 0;
    if (!bytes || !readWholeFile(path, widePath, bytes, kPresetFileCapacity, &size)) {
        expandMessageInto(message, capacity, txtPresetUnreadable.text(), path);
        return false;
    }
    PresetAnswers answers;
    unsigned badLine = 0;
    char reason[1024] = "";
    // A parse error only fills `reason`; every later stage sees it and does nothing, so the
    // message reports the parser's line.
    switch (parsePresetAnswers(bytes, size, &answers, &badLine)) {
    case PresetFileOk:
        break;
    case PresetFileBadLine:
        copyText(reason, sizeof reason, txtPresetNotASetting.text());
        break;
    case PresetFileUnknownKey:
        copyText(reason, sizeof reason, txtPresetUnknownKey.text());
        break;
    }

    // A UTF-8 file's texts are taken in the code page, exactly or not at all: the installed
    // program reads them through the ANSI calls.
    HeapBlock<char> ownedConverted(
        !reason[0] && size >= 3 && compareBytes(bytes, "\xEF\xBB\xBF", 3) == 0
            ? static_cast<char*>(heapAlloc(size + kPresetKeyCount))
            : nullptr);
    // Null when the parse failed or the file lacks the mark. Otherwise it holds the file's size
    // plus one terminator per key: the values are disjoint spans of the file, and each converted
    // value takes at most its UTF-8 length plus one.
    char* converted = ownedConverted.get();
    if (converted) {
        // The proxy server's label carries the protocol name, as on the proxy page.
        char protocolLabel[64];
        expandMessageInto(protocolLabel, sizeof protocolLabel, txtProxyAddressName.text(),
                          kProxyProtocol);
        const struct {
            PresetKey key;
            const char* label;  // null: the install path
        } utf8Texts[] = {{PresetName, txtFullName.text()},   {PresetCompany, txtCompanyName.text()},
                         {PresetEmail, txtEmail.text()},     {PresetZip, txtZipCode.text()},
                         {PresetCountry, txtCountry.text()}, {PresetDir, nullptr},
                         {PresetProxyServer, protocolLabel}};
        // `next` moves past each taken value and its terminator, packing the converted values one
        // after another.
        char* next = converted;
        for (const auto& t : utf8Texts) {
            PresetValue& value = answers.values[t.key];
            char outside[160];
            // Breaks at the first refusal, so `reason` and `badLine` keep the earliest failing
            // value.
            if (reason[0]) break;
            if (takeUtf8Value(value, next, outside, sizeof outside)) {
                next += value.length + 1;
                continue;
            }
            // The install path has no field label, so its message names only the characters that
            // fall outside the code page.
            if (t.label) fieldOutsideCodePageMessage(t.label, outside, reason, sizeof reason);
            else expandMessageInto(reason, sizeof reason, txtPathOutsideCodePage.text(), outside);
            badLine = value.line;
        }
    }

    // Checked into a copy: a refused file changes nothing.
    HeapBlock<SetupChoices> ownedPreset(static_cast<SetupChoices*>(heapAlloc(sizeof(SetupChoices))));
    SetupChoices* preset = ownedPreset.get();
    // Starting from the current choices keeps every field the file does not give at its present
    // value.
    if (preset) *preset = choices;
    const struct {
        PresetKey key;
        FieldCheck check;
        char* field;
        size_t capacity;
    } texts[] = {
        {PresetName, checkFullName, preset ? preset->fullName : nullptr, kDetailCapacity},
        {PresetCompany, checkCompany, preset ? preset->company : nullptr, kDetailCapacity},
        {PresetEmail, checkEmail, preset ? preset->email : nullptr, kDetailCapacity},
        {PresetZip, checkZip, preset ? preset->zip : nullptr, kZipCapacity},
        {PresetCountry, checkCountry, preset ? preset->country : nullptr, kDetailCapacity},
    };
    for (const auto& t : texts) {
        if (reason[0] || !preset) break;
        const PresetValue& value = answers.values[t.key];
        // A key the file does not give leaves its field as it was.
        if (!value.line) continue;
        // A refusing check has already written its reason; only an accepted value is copied into
        // the field.
        if (!t.check(value.text, value.length, reason, sizeof reason)) badLine = value.line;
        else take(t.field, t.capacity, value);
    }
    const PresetValue& dir = answers.values[PresetDir];
    if (!reason[0] && preset && dir.line) {
        // Made plain and checked as the options page does; the folder itself is tested when
        // the run checks its plan.
        char typed[kPathCapacity], plain[kPathCapacity];
        InstallPathVerdict verdict = InstallPathTooLong;
        // A path too long for the buffer and its terminator stays InstallPathTooLong, and no
        // further check runs.
        if (dir.length < sizeof typed) {
            take(typed, sizeof typed, dir);
            // Text that fails the one-line check counts as not accessible; otherwise
            // plainInstallPath gives the verdict. The typed form, not the plain one, is what gets
            // stored.
            verdict = checkOneLineText(dir.text, dir.length, sizeof typed) == TextAccepted
                          ? plainInstallPath(context, typed, plain, sizeof plain)
                          : InstallPathNotAccessible;
        }
        if (verdict == InstallPathUsable) {
            copyText(preset->installPath, sizeof preset->installPath, typed);
        } else {
            installPathMessage(context, verdict, reason, sizeof reason);
            badLine = dir.line;
        }
    }
    // These three keys have fixed vocabularies, and a value outside them is refused by key name.
    // ProxyType is read here, before the server and port, so the row check below sees the file's
    // type.
    const PresetKey others[] = {PresetDesktopIcon, PresetMailingLists, PresetProxyType};
    for (PresetKey key : others) {
        const PresetValue& value = answers.values[key];
        if (reason[0] || !preset || !value.line) continue;
        bool ok = key == PresetDesktopIcon    ? presetFlag(value.text, value.length, &preset->desktopIcon)
                  : key == PresetMailingLists ? presetMailingLists(value.text, value.length, &preset->mailingLists)
                                              : presetProxyType(value.text, value.length, &preset->proxy.type);
        if (!ok) {
            expandMessageInto(reason, sizeof reason, txtPresetBadValue.text(), presetKeyName(key));
            badLine = value.line;
        }
    }
    ProxySetting* http = preset ? &preset->proxy : nullptr;
    const PresetValue& server = answers.values[PresetProxyServer];
    const PresetValue& port = answers.values[PresetProxyPort];
    // Server and port are checked for the preset's protocol; checkProxyPort writes an accepted
    // port into the copy itself.
    if (!reason[0] && http && server.line) {
        if (!checkProxyAddress(kProxyProtocol, server.text, server.length, reason, sizeof reason))
            badLine = server.line;
        else take(http->server, sizeof http->server, server);
    }
    if (!reason[0] && http && port.line &&
        !checkProxyPort(kProxyProtocol, port.text, port.length, &http->port, reason, sizeof reason))
        badLine = port.line;
    // The row as a whole, as the proxy page checks it.
    if (!reason[0] && http && (answers.values[PresetProxyType].line || server.line || port.line)) {
        switch (checkProxyRow(*http)) {
        case ProxyRowEmpty:
            // A proxy type with neither a server nor a port is taken as no proxy.
            http->type = 0;
            break;
        case ProxyRowIncomplete: {
            expandMessageInto(reason, sizeof reason, txtProxyIncomplete.text(), kProxyProtocol);
            const PresetValue& last = server.line > port.line ? server : port;
            badLine = last.line ? last.line : answers.values[PresetProxyType].line;
            break;
        }
        case ProxyRowComplete:
            break;
        }
    }
    // A failed copy allocation is reported like an unreadable file, since no check could run.
    if (!preset) {
        expandMessageInto(message, capacity, txtPresetUnreadable.text(), path);
        return false;
    }
    if (reason[0]) {
        char line[12];
        // Ten digits and a terminator hold any unsigned value.
        wsprintfA(line, "%u", badLine);
        expandMessageInto(message, capacity, txtPresetRefused.text(), path, line, reason);
        return false;
    }
    // The caller's choices change only here.
    choices = *preset;
    return true;
}

bool savePresetAnswers(const SetupChoices& choices, const char* path, const wchar_t* widePath) {
    HeapBlock<char> text(static_cast<char*>(heapAlloc(kPresetFileCapacity)));
    // Text that does not fit gives 0, and then no file is touched.
    size_t length = text.get() ? writePresetAnswers(choices, text.get(), kPresetFileCapacity) : 0;
    bool ok = false;
    if (length) {
        // CREATE_ALWAYS replaces an existing file; share mode 0 keeps other openers out while it
        // is written.
        FileHandle file(widePath ? CreateFileW(widePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr)
                                 : CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) {
            DWORD written = 0;
            ok = WriteFile(file.get(), text.get(), static_cast<DWORD>(length), &written, nullptr) &&
                 written == length;
            // A failed close also fails the save.
            ok = file.close() && ok;
            // A failed save deletes what was written, so no partial preset is left behind.
            if (!ok && widePath) DeleteFileW(widePath);
            else if (!ok) DeleteFileA(path);
        }
    }
    return ok;
}
