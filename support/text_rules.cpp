#include "support/text_rules.h"

#include "support/bytes.h"

namespace {

// One walk serves both passes, so the size can never disagree with what is written.
// With a null `out` it only counts.
size_t expand(char* out, const char* templ, const char* const args[4]) {
    size_t n = 0;
    auto put = [&](char c) {
        if (out) out[n] = c;
        ++n;
    };
    for (const char* p = templ; *p; ++p) {
        if (*p != '%') {
            put(*p);
        } else if (p[1] == '\0') {
            put('%');  // a trailing "%" stands for itself; never step over the terminator
        } else if (isDigit(p[1])) {
            const char* arg = p[1] >= '1' && p[1] <= '4' ? args[p[1] - '1'] : nullptr;
            if (arg)
                for (; *arg; ++arg) put(*arg);
            ++p;
        } else {
            put(p[1]);
            ++p;
        }
    }
    put('\0');
    return n;
}

}  // namespace

size_t expandedMessageSize(const char* templ, const char* const args[4]) {
    return expand(nullptr, templ, args);
}

void writeExpandedMessage(char* out, const char* templ, const char* const args[4]) {
    expand(out, templ, args);
}
