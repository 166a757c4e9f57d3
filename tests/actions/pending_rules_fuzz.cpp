// Feeds arbitrary bytes to the four walks over reboot-time deletion data.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "actions/pending_rules.h"

// Accepts every path whose first character is 'C', so both byte walks get entries that match and
// entries that don't.
static bool matchEvery(const char* path, void*) { return path[0] == 'C'; }

static bool ownDeletion(const char16_t* source, const char16_t* destination, void*) {
    // Two fixed candidate paths; the second holds a non-ASCII character, so the case-insensitive
    // comparison also runs beyond ASCII.
    static const char16_t* const candidates[] = {u"C:\\W\\N.dll", u"C:\\\u0401"};
    return isOwnPendingDeletion(source, destination, candidates, 2);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // Exact-size copies, so the sanitizer sees any access past the data.
    std::vector<char> data(bytes, bytes + size);
    rewriteTemporaryDeletionKeys(data.data(), data.size());

    data.assign(bytes, bytes + size);
    size_t before = data.size();
    blankPendingDeletionLines(data.data(), data.size(), matchEvery, nullptr);
    if (data.size() != before) __builtin_trap();

    data.assign(bytes, bytes + size);
    size_t length = data.size();
    removePendingRenamePairs(data.data(), &length, matchEvery, nullptr);
    // Removing pairs may only shorten the reported length, never grow it past the input.
    if (length > size) __builtin_trap();

    // The bytes are read as size/2 UTF-16 units, and an odd last byte is dropped; the copy is
    // skipped when there are no units.
    std::vector<char16_t> wide(size / 2);
    if (!wide.empty()) memcpy(wide.data(), bytes, wide.size() * 2);
    size_t units = wide.size();
    removePendingRenamePairsWide(wide.data(), &units, ownDeletion, nullptr);
    if (units > wide.size()) __builtin_trap();
    return 0;
}
