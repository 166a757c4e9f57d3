/*
 * Replaces the payload reader and the progress dialog for the copy step's test. Progress calls
 * append "step" or "status:<text>" to progressLog. Extracting a resource expands the test's own
 * CUSTOM resource, which must hold literal items only, and writes it through an unshared open.
 * Compressed files always fail to expand.
 */
#include "tests/actions/doubles.h"

#include <windows.h>

#include <string.h>

#include "payload/payload.h"
#include "windows/progress.h"

std::vector<std::string> progressLog;

std::string payloadContent(int id) { return "payload " + std::to_string(id) + "\r\n"; }

// Expands the test's own resource, whose SZDD data holds literal items only.
static bool expandLiteralResource(int id, std::string* content) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "CUSTOM");
    // Each lookup runs only if the one before it succeeded, so any miss leaves bytes null and the
    // resource is rejected.
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const unsigned char* bytes = loaded ? static_cast<const unsigned char*>(LockResource(loaded))
                                        : nullptr;
    DWORD size = found ? SizeofResource(nullptr, found) : 0;
    if (!bytes || size < 14 || memcmp(bytes, "SZDD\x88\xf0\x27\x33", 8) != 0) return false;
    // Bytes 10 to 13 hold the expanded length, little-endian. After the 14-byte header come groups
    // of one flag byte and up to eight items; "payload 998\r\n" (13 bytes) is a flag byte with
    // eight literals, then a flag byte with five.
    DWORD length = bytes[10] | bytes[11] << 8 | bytes[12] << 16 | bytes[13] << 24;
    content->clear();
    for (DWORD p = 14; p < size;) {
        unsigned flags = bytes[p++];
        for (int bit = 0; bit < 8 && p < size; ++bit, ++p) {
            // A clear bit marks a back-reference, which this reader refuses.
            if (!(flags & (1u << bit))) return false;  // back-references are not used here
            content->push_back(static_cast<char>(bytes[p]));
        }
    }
    return content->size() == length;
}

bool PayloadReader::extractResource(int id, const char* destination) {
    std::string content;
    if (!expandLiteralResource(id, &content)) return false;
    // Opened without sharing, so a destination that another handle holds fails here.
    HANDLE file = CreateFileA(destination, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written,
                        nullptr) && written == content.size();
    CloseHandle(file);
    // A short write leaves no partial file behind.
    if (!ok) DeleteFileA(destination);
    return ok;
}

bool PayloadReader::expandCompressedFile(const char*, const char*) { return false; }

void ProgressDialog::create(HWND) {}
void ProgressDialog::setRange(WORD) {}
void ProgressDialog::step() { progressLog.push_back("step"); }
void ProgressDialog::setStatus(const char* text) { progressLog.push_back(std::string("status:") + text); }
void ProgressDialog::destroy() {}
