/*
 * Parses and writes preset INI text without system calls. parsePresetAnswers walks the bytes line
 * by line, tracking whether the current section is [Setup]. It records each known key's value as a
 * span of the input with its line number, and those spans stay valid only while the input bytes
 * do. The value helpers turn spans into mailing-list bits, a flag or a proxy type index.
 * writePresetAnswers emits the same keys in a form the parser reads back.
 */
#include "model/preset_rules.h"

#include "model/choices.h"
#include "support/bytes.h"

namespace {

const char* const kKeyNames[kPresetKeyCount] = {
    "Name",        "Company",      "Email",     "Zip",         "Country",  "Dir",
    "DesktopIcon", "MailingLists", "ProxyType", "ProxyServer", "ProxyPort"};

const char* const kProxyTypes[] = {"None", "CERN", "SOCKS"};

// The folding covers A to Z only; every other byte, including the upper half of a code page,
// compares as it is.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Whether [text, text + length) is `name`, case ignored.
bool sameName(const char* text, size_t length, const char* name) {
    // A name is measured up to 64 bytes; a span of any other length never matches.
    size_t n = boundedLength(name, 64);
    if (n != length) return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(text[i]) != lower(name[i])) return false;
    return true;
}

// Drops spaces and tabs from both ends; an all-blank span ends empty, with begin equal to end.
void trim(const char** begin, const char** end) {
    while (*begin < *end && isBlank(**begin)) ++*begin;
    while (*end > *begin && isBlank((*end)[-1])) --*end;
}

// Appends text; false when it does not fit (the terminator included).
bool put(char* out, size_t capacity, size_t* used, const char* text, size_t length) {
    // A refused append copies nothing and leaves `used` unchanged.
    if (*used + length + 1 > capacity) return false;
    copyBytes(out + *used, text, length);
    *used += length;
    out[*used] = '\0';
    return true;
}

bool putText(char* out, size_t capacity, size_t* used, const char* text) {
    return put(out, capacity, used, text, boundedLength(text, 0x7FFFFFFF));
}

// key="value" CR LF, the value quoted so that its blanks stay.
bool putValue(char* out, size_t capacity, size_t* used, PresetKey key, const char* value) {
    // A value with blank edges such as " x " is written as Name=" x ". The parser trims outside
    // the quotes and then strips them, so the blanks come back.
    return putText(out, capacity, used, kKeyNames[key]) && putText(out, capacity, used, "=\"") &&
           putText(out, capacity, used, value) && putText(out, capacity, used, "\"\r\n");
}

}  // namespace

const char* presetKeyName(PresetKey key) {
    // A key out of range gives an empty name rather than reading past the table.
    return key >= 0 && key < kPresetKeyCount ? kKeyNames[key] : "";
}

PresetFileError parsePresetAnswers(const char* bytes, size_t size, PresetAnswers* out,
                                   unsigned* badLine) {
    for (PresetValue& value : out->values) {
        value.text = "";
        value.length = 0;
        value.line = 0;
    }
    *badLine = 0;
    const char* p = bytes;
    const char* const end = bytes + size;
    if (size >= 3 && compareBytes(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    bool inSetup = false;
    // Every line is counted, blank and comment lines included, so badLine is the line's position
    // in the file.
    for (unsigned line = 1; p < end; ++line) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n') ++lineEnd;
        const char* next = lineEnd < end ? lineEnd + 1 : lineEnd;
        // A CR before the LF is dropped, so CR LF and LF files read alike.
        if (lineEnd > p && lineEnd[-1] == '\r') --lineEnd;
        const char* begin = p;
        const char* stop = lineEnd;
        p = next;
        trim(&begin, &stop);
        if (begin == stop || *begin == ';') continue;
        if (*begin == '[') {
            // A lone "[" also fails, because its last byte is not "]".
            if (stop[-1] != ']' || stop - begin < 2) {
                *badLine = line;
                return PresetFileBadLine;
            }
            const char* name = begin + 1;
            const char* nameEnd = stop - 1;
            trim(&name, &nameEnd);
            // Any other section name, including an empty "[]", turns key reading off until the
            // next [Setup].
            inSetup = sameName(name, static_cast<size_t>(nameEnd - name), "Setup");
            continue;
        }
        const char* equals = begin;
        while (equals < stop && *equals != '=') ++equals;
        // A line without "=", or with nothing before it, is refused in every section; only the key
        // check below is limited to [Setup].
        if (equals == stop || equals == begin) {
            *badLine = line;
            return PresetFileBadLine;
        }
        if (!inSetup) continue;
        const char* keyEnd = equals;
        const char* keyBegin = begin;
        trim(&keyBegin, &keyEnd);
        int found = -1;
        // The scan does not stop at a match; the key names are distinct, so at most one of them
        // matches.
        for (int k = 0; k < kPresetKeyCount; ++k)
            if (sameName(keyBegin, static_cast<size_t>(keyEnd - keyBegin), kKeyNames[k])) found = k;
        if (found < 0) {
            *badLine = line;
            return PresetFileUnknownKey;
        }
        const char* value = equals + 1;
        const char* valueEnd = stop;
        trim(&value, &valueEnd);
        // One pair of quotes around the whole trimmed value is removed; a lone quote, or a value
        // that only starts with one, stays as written.
        if (valueEnd - value >= 2 && *value == '"' && valueEnd[-1] == '"') {
            ++value;
            --valueEnd;
        }
        // A repeated key overwrites the earlier span and line.
        out->values[found].text = value;
        out->values[found].length = static_cast<size_t>(valueEnd - value);
        out->values[found].line = line;
    }
    return PresetFileOk;
}

bool presetMailingLists(const char* text, size_t length, unsigned* bits) {
    static const struct {
        const char* name;
        unsigned bits;
    } kLists[] = {{"weekly", kListWeekly}, {"bestof", kListBestOf}, {"announce", kListAnnounce},
                  {"all", kAllLists},      {"none", 0}};
    *bits = 0;
    const char* p = text;
    const char* const end = text + length;
    for (;;) {
        // Each comma-separated name is trimmed and matched with case ignored, and the bits of all
        // names are ORed: "Weekly, announce" gives kListWeekly | kListAnnounce.
        const char* stop = p;
        while (stop < end && *stop != ',') ++stop;
        const char* name = p;
        const char* nameEnd = stop;
        trim(&name, &nameEnd);
        bool known = false;
        for (const auto& list : kLists) {
            if (sameName(name, static_cast<size_t>(nameEnd - name), list.name)) {
                *bits |= list.bits;
                known = true;
            }
        }
        // An empty name, from an empty value or a trailing comma, matches nothing and refuses the
        // whole list.
        if (!known) return false;
        if (stop == end) return true;
        p = stop + 1;
    }
}

bool presetFlag(const char* text, size_t length, bool* flag) {
    // Only the single characters 0 and 1 pass; blanks kept inside quotes, as in " 1", make the
    // length 2 and are refused.
    if (length != 1 || (text[0] != '0' && text[0] != '1')) return false;
    *flag = text[0] == '1';
    return true;
}

bool presetProxyType(const char* text, size_t length, int* type) {
    // The position in kProxyTypes is the stored type, so the table's order fixes the numbering.
    for (int i = 0; i < 3; ++i) {
        if (sameName(text, length, kProxyTypes[i])) {
            *type = i;
            return true;
        }
    }
    return false;
}

size_t writePresetAnswers(const SetupChoices& choices, char* out, size_t capacity) {
    size_t used = 0;
    if (capacity) out[0] = '\0';
    const ProxySetting& http = choices.proxy;
    char port[12] = "";
    // A port of 0 or less is written as an empty value. The digits come out lowest first and are
    // then reversed: 8080 yields "0808", then "8080".
    if (http.port > 0) {
        char digits[12];
        size_t n = 0;
        for (unsigned v = static_cast<unsigned>(http.port); v && n < sizeof digits; v /= 10)
            digits[n++] = static_cast<char>('0' + v % 10);
        for (size_t i = 0; i < n; ++i) port[i] = digits[n - 1 - i];
        port[n] = '\0';
    }
    char lists[32] = "";
    static const struct {
        const char* name;
        unsigned bit;
    } kLists[] = {{"weekly", kListWeekly}, {"bestof", kListBestOf}, {"announce", kListAnnounce}};
    for (const auto& list : kLists) {
        if (!(choices.mailingLists & list.bit)) continue;
        // Names follow the table's order and are separated by commas.
        if (lists[0]) appendText(lists, sizeof lists, ",");
        appendText(lists, sizeof lists, list.name);
    }
    // With no bit set the value is "none", which reads back as 0.
    if (!lists[0]) copyText(lists, sizeof lists, "none");
    // A type out of range is written as None.
    int type = http.type >= 0 && http.type < 3 ? http.type : 0;
    // Every key is written in a fixed order under one [Setup] header, each value quoted. With type
    // None, the server and port are written empty.
    bool ok = putText(out, capacity, &used, "[Setup]\r\n") &&
              putValue(out, capacity, &used, PresetName, choices.fullName) &&
              putValue(out, capacity, &used, PresetCompany, choices.company) &&
              putValue(out, capacity, &used, PresetEmail, choices.email) &&
              putValue(out, capacity, &used, PresetZip, choices.zip) &&
              putValue(out, capacity, &used, PresetCountry, choices.country) &&
              putValue(out, capacity, &used, PresetDir, choices.installPath) &&
              putValue(out, capacity, &used, PresetDesktopIcon, choices.desktopIcon ? "1" : "0") &&
              putValue(out, capacity, &used, PresetMailingLists, lists) &&
              putValue(out, capacity, &used, PresetProxyType, kProxyTypes[type]) &&
              putValue(out, capacity, &used, PresetProxyServer, type ? http.server : "") &&
              putValue(out, capacity, &used, PresetProxyPort, type ? port : "");
    if (!ok) {
        // On overflow the partial text is discarded, so the caller never receives half a file.
        if (capacity) out[0] = '\0';
        return 0;
    }
    return used;
}
