// The optional log of an unattended run: one line per step and the outcome.
#pragma once
#include <windows.h>

class SetupLog {
public:
    // Creates (or replaces) the file; a null or empty path logs nothing.
    explicit SetupLog(const char* path);
    ~SetupLog();
    SetupLog(const SetupLog&) = delete;
    SetupLog& operator=(const SetupLog&) = delete;

    // Writes the text and a line end; CR LF inside the text become blanks.
    void line(const char* text);
    bool open() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE file_;
};
