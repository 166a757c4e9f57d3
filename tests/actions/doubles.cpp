#include "tests/actions/doubles.h"

#include <windows.h>

#include "payload/payload.h"
#include "windows/progress.h"

std::vector<std::string> progressLog;

std::string payloadContent(int id) { return "payload " + std::to_string(id) + "\r\n"; }

bool PayloadReader::extractResource(int id, const char* destination) {
    HANDLE file = CreateFileA(destination, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string content = payloadContent(id);
    DWORD written = 0;
    bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written,
                        nullptr) && written == content.size();
    CloseHandle(file);
    if (!ok) DeleteFileA(destination);
    return ok;
}

bool PayloadReader::expandCompressedFile(const char*, const char*) { return false; }

void ProgressDialog::create(HWND) {}
void ProgressDialog::setRange(WORD) {}
void ProgressDialog::step() { progressLog.push_back("step"); }
void ProgressDialog::setStatus(const char* text) { progressLog.push_back(std::string("status:") + text); }
void ProgressDialog::destroy() {}
