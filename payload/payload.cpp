#include <windows.h>
#include "payload/payload.h"
#include "payload/szdd.h"
#include "support/owners.h"

namespace {

// Expands SZDD bytes held in memory into `destination`, replacing any file there; on failure
// the last error is the system's reason, where it gave one. Bytes that
// are not SZDD mode "A" are refused before the destination is touched; after that, no partial
// destination is left on failure.
bool expandBytes(const unsigned char* bytes, size_t size, unsigned char* block, size_t blockSize,
                 const char* destination)
{
    uint32_t expandedLength = 0;
    if (!parseSzddHeader(bytes, size, &expandedLength) || !szddLengthPossible(expandedLength, size)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    FileHandle out(CreateFileA(destination, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.valid())
        return false;
    // Success is judged by what was decoded and written alone: creating over an existing
    // destination leaves ERROR_ALREADY_EXISTS as the last error, which says nothing here.
    SzddDecoder decoder(expandedLength);
    size_t at = kSzddHeaderSize;
    bool ok = true;
    while (ok && !decoder.finished()) {
        size_t used = 0;
        size_t filled = decoder.decode(bytes + at, size - at, &used, block, blockSize);
        at += used;
        DWORD written = 0;
        // Nothing decoded means the data ended before the expanded length: a damaged file.
        ok = filled != 0 && WriteFile(out.get(), block, DWORD(filled), &written, nullptr) &&
             written == filled;
    }
    // The reason of a failed write (a full drive) outlives the clean-up, for the message.
    DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (!out.close() && ok) {
        ok = false;
        error = GetLastError();
    }
    if (!ok) {
        DeleteFileA(destination);
        SetLastError(error);
    }
    return ok;
}

}  // namespace

// The compressed bytes are expanded where the system mapped them: a product of a hundred
// megabytes then crosses the disk once, as its expanded files.
bool PayloadReader::extractResource(int id, const char* destination)
{
    HRSRC info = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "CUSTOM");
    HGLOBAL loaded = info ? LoadResource(nullptr, info) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    return bytes && expandBytes(static_cast<const unsigned char*>(bytes),
                                SizeofResource(nullptr, info), block_, sizeof block_, destination);
}

bool PayloadReader::expandCompressedFile(const char* source, const char* destination)
{
    FileHandle in(CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in.valid())
        return false;
    // An empty file cannot be mapped; it is no SZDD file either.
    KernelHandle mapping(CreateFileMappingA(in.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    const void* view = mapping.get() ? MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0) : nullptr;
    bool ok = view && expandBytes(static_cast<const unsigned char*>(view), GetFileSize(in.get(), nullptr),
                                  block_, sizeof block_, destination);
    if (view)
        UnmapViewOfFile(view);
    return ok;
}
