#include <windows.h>
#include "payload/payload.h"
#include "payload/checksum.h"
#include "payload/szdd.h"
#include "support/paths.h"

namespace {

enum { kBlockSize = 1024, kInputSize = 4096 };

// Writes the resource bytes to a new "QK" temporary file in one write. On success `path`
// names the file, which the caller deletes; on failure nothing is left behind.
bool writeTemporaryCopy(const void* bytes, DWORD size, char* path)
{
    char directory[kPathCapacity];
    DWORD length = GetTempPathA(sizeof directory, directory);
    if (length == 0 || length >= sizeof directory || !GetTempFileNameA(directory, "QK", 0, path))
        return false;
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = false;
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
        ok = CloseHandle(file) && ok;
    }
    if (!ok)
        DeleteFileA(path);
    return ok;
}

struct PayloadTally {
    uint32_t crc;
    bool readable;
};

// Resource ids come in ascending order, as the resource directory keeps them.
BOOL CALLBACK addToTally(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR parameter)
{
    PayloadTally* tally = reinterpret_cast<PayloadTally*>(parameter);
    HRSRC info = FindResourceA(module, name, type);
    HGLOBAL loaded = info ? LoadResource(module, info) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        tally->readable = false;
        return FALSE;
    }
    tally->crc = crc32Update(tally->crc, bytes, SizeofResource(module, info));
    return TRUE;
}

}  // namespace

bool payloadIntact()
{
    HMODULE self = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(self, MAKEINTRESOURCEA(kPayloadChecksumId), RT_RCDATA);
    HGLOBAL loaded = info ? LoadResource(self, info) : nullptr;
    const unsigned char* stored = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
    if (!stored || SizeofResource(self, info) != 4)
        return false;
    PayloadTally tally = {0, true};
    EnumResourceNamesA(self, "CUSTOM", addToTally, reinterpret_cast<LONG_PTR>(&tally));
    return tally.readable && tally.crc == readChecksum(stored);
}

bool PayloadReader::extractResource(int id, const char* destination)
{
    HRSRC info = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "CUSTOM");
    HGLOBAL loaded = info ? LoadResource(nullptr, info) : nullptr;
    if (!loaded)
        return false;
    const void* bytes = LockResource(loaded);
    char temporary[kPathCapacity];
    bool ok = bytes && writeTemporaryCopy(bytes, SizeofResource(nullptr, info), temporary);
    FreeResource(loaded);
    if (!ok)
        return false;
    ok = expandCompressedFile(temporary, destination);
    DeleteFileA(temporary);
    return ok;
}

bool PayloadReader::expandCompressedFile(const char* source, const char* destination)
{
    HANDLE in = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return false;
    unsigned char input[kInputSize];
    DWORD inputSize = 0;
    uint32_t expandedLength = 0;
    // A file that is not SZDD mode "A" is refused rather than copied as it stands.
    if (!ReadFile(in, input, kSzddHeaderSize, &inputSize, nullptr) ||
        !parseSzddHeader(input, inputSize, &expandedLength)) {
        CloseHandle(in);
        return false;
    }
    HANDLE out = CreateFileA(destination, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        CloseHandle(in);
        return false;
    }

    // Success is judged by what was read and written alone: creating over an existing
    // destination leaves ERROR_ALREADY_EXISTS as the last error, which says nothing here.
    SzddDecoder decoder(expandedLength);
    unsigned char block[kBlockSize];
    size_t inputUsed = 0;
    inputSize = 0;
    bool ok = true;
    while (ok && !decoder.finished()) {
        size_t filled = 0;
        while (filled < kBlockSize && !decoder.finished()) {
            if (inputUsed == inputSize) {
                // Data that ends before the expanded length is a damaged file.
                if (!ReadFile(in, input, sizeof input, &inputSize, nullptr) || inputSize == 0) {
                    ok = false;
                    break;
                }
                inputUsed = 0;
            }
            size_t used = 0;
            filled += decoder.decode(input + inputUsed, inputSize - inputUsed, &used,
                                     block + filled, kBlockSize - filled);
            inputUsed += used;
        }
        DWORD written = 0;
        if (ok && filled != 0 && (!WriteFile(out, block, DWORD(filled), &written, nullptr) ||
                                  written != filled))
            ok = false;
    }
    ok = CloseHandle(out) && ok;
    if (!ok)
        DeleteFileA(destination);
    CloseHandle(in);
    return ok;
}
