// The log's check of the file it opened: the final path the system reports for the handle,
// compared with the path asked for. Pure, over UTF-16 buffers.
#pragma once
#include <stddef.h>

// The ordinary form of a final path as GetFinalPathNameByHandleW reports it: "\\?\C:\x"
// gives "C:\x", "\\?\UNC\server\share\x" gives "\\server\share\x", anything else is kept.
// Writes at most `capacity` units; false when it does not fit (the buffer then holds "").
bool ordinaryFinalPath(const char16_t* finalPath, char16_t* buffer, size_t capacity);
