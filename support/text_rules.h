// "%1".."%4" message expansion over plain buffers. Pure: no system calls, so the sizing and
// the writing can be checked natively under the sanitizers.
#pragma once
#include <stddef.h>

// Bytes that expanding `templ` with `args` (four texts, each may be null) takes, terminator
// included. "%" before a digit 1-4 inserts that argument, before another digit nothing,
// before any other character that character; a final "%" stands for itself.
size_t expandedMessageSize(const char* templ, const char* const args[4]);
// Writes the expansion into `out`, which holds expandedMessageSize() bytes.
void writeExpandedMessage(char* out, const char* templ, const char* const args[4]);
