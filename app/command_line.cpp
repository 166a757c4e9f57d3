#include "app/command_line.h"

#include "model/choices.h"
#include "support/bytes.h"

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Whether `arg` (length n) starts with the switch `name` (upper case) followed by the end or '='.
bool isSwitch(const char* arg, size_t n, const char* name, const char** value) {
    size_t i = 0;
    for (; name[i]; ++i)
        if (i >= n || upper(arg[i]) != name[i]) return false;
    if (i == n) {
        *value = nullptr;
        return true;
    }
    if (arg[i] != '=') return false;
    *value = arg + i + 1;
    return true;
}

// Copies an argument's value without its quotes; false (and "") when it does not fit:
// a path is refused, never cut.
bool copyUnquoted(char* out, size_t capacity, const char* from, const char* end) {
    size_t w = 0;
    for (const char* p = from; p < end; ++p) {
        if (*p == '"') continue;
        if (w + 1 >= capacity) {
            out[0] = '\0';
            return false;
        }
        out[w++] = *p;
    }
    out[w] = '\0';
    return true;
}

bool listBits(const char* value, const char* end, unsigned* bits) {
    static const struct {
        const char* name;
        unsigned bit;
    } kLists[] = {{"WEEKLY", kListWeekly}, {"BESTOF", kListBestOf}, {"ANNOUNCE", kListAnnounce},
                  {"ALL", kAllLists},      {"NONE", 0}};
    *bits = 0;
    const char* p = value;
    while (p < end) {
        const char* stop = p;
        while (stop < end && *stop != ',') ++stop;
        bool known = false;
        for (const auto& list : kLists) {
            size_t n = boundedLength(list.name, 16);
            size_t i = 0;
            const char* q = p;
            while (q < stop && *q == '"') ++q;
            for (; i < n && q < stop && upper(*q) == list.name[i]; ++i, ++q) {}
            while (q < stop && *q == '"') ++q;
            if (i == n && q == stop) {
                *bits |= list.bit;
                known = true;
                break;
            }
        }
        if (!known) return false;
        p = stop < end ? stop + 1 : stop;
    }
    return true;
}

}  // namespace

namespace {

// Reads one switch (without its "/") into `out`.
CommandLineError readSwitch(const char* arg, size_t length, CommandLine* out) {
    const char* value = nullptr;
    const char* argEnd = arg + length;
    if (isSwitch(arg, length, "SILENT", &value) && !value) {
        if (out->ui == UiFull) out->ui = UiSilent;
    } else if (isSwitch(arg, length, "VERYSILENT", &value) && !value) {
        out->ui = UiVerySilent;
    } else if (isSwitch(arg, length, "NOICONS", &value) && !value) {
        out->noIcons = true;
    } else if (isSwitch(arg, length, "CLOSEAPPLICATIONS", &value) && !value) {
        out->closeApplications = true;
    } else if (isSwitch(arg, length, "ALLOWDOWNGRADE", &value) && !value) {
        out->allowDowngrade = true;
    } else if (isSwitch(arg, length, "DIR", &value) || isSwitch(arg, length, "LOG", &value)) {
        bool dir = upper(arg[0]) == 'D';
        char* target = dir ? out->installDir : out->logFile;
        if (!value) return CommandLineMissingValue;
        if (!copyUnquoted(target, kPathCapacity, value, argEnd)) {
            if (!dir) return CommandLineTooLong;
            out->installDirTooLong = true;
            return CommandLineOk;
        }
        if (dir) out->installDirTooLong = false;
        if (!target[0]) return CommandLineMissingValue;
    } else if (isSwitch(arg, length, "LOADINF", &value) || isSwitch(arg, length, "SAVEINF", &value)) {
        char* target = upper(arg[0]) == 'L' ? out->loadInf : out->saveInf;
        if (!value) return CommandLineMissingValue;
        if (!copyUnquoted(target, kPathCapacity, value, argEnd)) return CommandLineTooLong;
        if (!target[0]) return CommandLineMissingValue;
    } else if (isSwitch(arg, length, "SUBSCRIBE", &value)) {
        if (!value || value == argEnd) return CommandLineMissingValue;
        if (!listBits(value, argEnd, &out->subscribe)) return CommandLineUnknownList;
    } else {
        return CommandLineUnknownSwitch;
    }
    return CommandLineOk;
}

}  // namespace

CommandLineError parseCommandLine(const char* tail, bool allowRest, CommandLine* out, char* bad,
                                  size_t badCapacity) {
    out->ui = UiFull;
    out->installDir[0] = out->logFile[0] = out->rest[0] = '\0';
    out->loadInf[0] = out->saveInf[0] = '\0';
    out->noIcons = false;
    out->installDirTooLong = false;
    out->closeApplications = out->allowDowngrade = false;
    out->subscribe = kSubscribeNotGiven;
    if (badCapacity) bad[0] = '\0';

    // The whole line is read even after a bad argument: the switches that choose the
    // windows and the log still count, so that the error is told the way the caller asked.
    CommandLineError first = CommandLineOk;
    auto fail = [&](CommandLineError error, const char* start, size_t n) {
        if (first != CommandLineOk) return;
        first = error;
        if (badCapacity) {
            size_t keep = n < badCapacity - 1 ? n : badCapacity - 1;
            copyBytes(bad, start, keep);
            bad[keep] = '\0';
        }
    };
    const char* p = tail;
    for (;;) {
        while (isSpace(*p)) ++p;
        if (!*p) return first;
        // One argument: up to a blank outside quotes.
        const char* start = p;
        bool quoted = false;
        for (; *p && (quoted || !isSpace(*p)); ++p)
            if (*p == '"') quoted = !quoted;
        size_t n = static_cast<size_t>(p - start);
        if (quoted) {  // runs to the end of the line
            fail(CommandLineUnbalancedQuotes, start, n);
            return first;
        }

        const char* arg = start;
        size_t length = n;
        if (arg[0] == '"' && length >= 2 && arg[1] == '/') {  // "/DIR=C:\a b"
            ++arg;
            length -= 2;
        }
        if (arg[0] != '/') {
            if (!allowRest || out->rest[0]) {
                fail(CommandLineUnexpectedArgument, start, n);
                continue;
            }
            // The uninstaller's folder, with switches before or after it. In quotes it is one
            // argument; bare (as earlier versions registered it) it runs up to a blank
            // followed by "/", which no folder name holds, since "/" separates folders.
            const char* from = start;
            const char* restEnd = p;
            if (*start == '"') {
                if (n >= 2 && start[n - 1] == '"') {
                    ++from;
                    --restEnd;
                }
            } else {
                for (p = start; *p; ++p) {
                    const char* q = p;
                    while (isSpace(*q)) ++q;
                    if (q != p && *q == '/') break;
                }
                restEnd = p;
                while (restEnd > start && isSpace(restEnd[-1])) --restEnd;
            }
            if (static_cast<size_t>(restEnd - from) >= sizeof out->rest) {
                fail(CommandLineTooLong, start, static_cast<size_t>(restEnd - start));
                continue;
            }
            copyBytes(out->rest, from, static_cast<size_t>(restEnd - from));
            out->rest[restEnd - from] = '\0';
            continue;
        }
        CommandLineError error = readSwitch(arg + 1, length - 1, out);
        if (error != CommandLineOk) fail(error, start, n);
    }
}
