/*
 * Turns the final path that the system reports for an open handle back into ordinary form, so that
 * it can be compared with the path asked for. startsWith is a plain prefix test, compared unit by
 * unit.
 */
#include "support/log_rules.h"

static bool startsWith(const char16_t* text, const char16_t* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (*text != *prefix) return false;
    return true;
}

bool ordinaryFinalPath(const char16_t* finalPath, char16_t* buffer, size_t capacity) {
    if (capacity == 0) return false;
    size_t out = 0;
    const char16_t* rest = finalPath;
    if (startsWith(finalPath, u"\\\\?\\UNC\\")) {
        rest = finalPath + 8;
        // A share needs room for its two backslashes and the terminator. For example,
        // "\\?\UNC\s\x" becomes "\\s\x".
        if (capacity < 3) {
            buffer[0] = 0;
            return false;
        }
        buffer[out++] = u'\\';
        buffer[out++] = u'\\';
    } else if (startsWith(finalPath, u"\\\\?\\")) {
        rest = finalPath + 4;
    }
    for (; *rest; ++rest) {
        // One unit is always kept for the terminator, so a path that only just fills the buffer is
        // refused, not cut.
        if (out + 1 >= capacity) {
            buffer[0] = 0;
            return false;
        }
        buffer[out++] = *rest;
    }
    buffer[out] = 0;
    return true;
}
