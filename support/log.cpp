#include "support/log.h"

#include "support/bytes.h"

SetupLog::SetupLog(const char* path) : file_(INVALID_HANDLE_VALUE) {
    if (path && path[0])
        file_ = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
}

SetupLog::~SetupLog() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

void SetupLog::line(const char* text) {
    if (file_ == INVALID_HANDLE_VALUE || !text) return;
    char buffer[1024];
    size_t n = 0;
    for (; text[n] && n < sizeof buffer - 2; ++n)
        buffer[n] = text[n] == '\r' || text[n] == '\n' ? ' ' : text[n];
    buffer[n++] = '\r';
    buffer[n++] = '\n';
    DWORD written = 0;
    WriteFile(file_, buffer, static_cast<DWORD>(n), &written, nullptr);
}
