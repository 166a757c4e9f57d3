#include "model/version_number.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool parseVersion(const char* text, size_t capacity, VersionNumber* out) {
    VersionNumber read = {{0, 0, 0, 0}};
    size_t i = 0;
    while (i < capacity && isBlank(text[i])) ++i;
    unsigned parts = 0;
    for (;;) {
        // A dot after a fourth number brings the loop back here, so "1.2.3.4." fails, and so does
        // "1.2.3.4.5".
        if (parts == 4) return false;
        size_t digits = 0;
        unsigned long value = 0;
        while (i < capacity && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<unsigned long>(text[i] - '0');
            // The check runs after each digit, so "65536" is refused at its fifth digit and the
            // value never grows large.
            if (value > 65535) return false;
            ++digits;
            ++i;
        }
        // A text that starts with no digit, or a dot with no number after it, fails here, as ".5"
        // and "1." do.
        if (digits == 0) return false;
        read.part[parts++] = static_cast<unsigned>(value);
        if (i < capacity && text[i] == '.') {
            ++i;
            continue;
        }
        break;
    }
    while (i < capacity && isBlank(text[i])) ++i;
    // A NUL ends the text early, and so does reaching capacity without one; any other byte, as in
    // "1.2a", fails.
    if (i < capacity && text[i] != '\0') return false;
    *out = read;
    return true;
}

int compareVersions(const VersionNumber& a, const VersionNumber& b) {
    for (int i = 0; i < 4; ++i) {
        if (a.part[i] != b.part[i]) return a.part[i] < b.part[i] ? -1 : 1;
    }
    return 0;
}

InstallKind installKindOver(const char* installed, size_t capacity, const VersionNumber& ours) {
    if (!installed) return InstallFresh;
    VersionNumber theirs;
    // An entry whose version cannot be read is taken as older: a damaged entry must not
    // stand in the way of the version that repairs it.
    if (!parseVersion(installed, capacity, &theirs)) return InstallUpgrade;
    int order = compareVersions(theirs, ours);
    if (order < 0) return InstallUpgrade;
    return order == 0 ? InstallRepair : InstallDowngrade;
}
