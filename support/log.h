// The optional log of an unattended run: one line per step and the outcome.
#pragma once
#include <windows.h>

class SetupLog {
public:
    // Opens the file and empties it, or creates it; a null or empty path logs nothing. A
    // relative path is taken from the current folder, once, here. Setup may run elevated
    // and be given a folder others can write to, so the log never goes through a link: the
    // file is opened once, without following a final link, and that handle is checked;
    // when its final path is not the path asked for (a folder on the way is a junction or
    // a folder link), or the file is a reparse point or has more than one name (a hard
    // link), the file is left as it is (one just created is deleted again) and nothing is
    // logged. failed() then tells the caller, as it does for a log that cannot be opened.
    // Where `widePath` is given (the NT family, when the ANSI command line lost characters
    // of the log's name), the file is the one it names in UTF-16, and `path` is not used; an
    // empty `widePath` beside a non-empty `path` is a name that could not be read whole,
    // and fails.
    explicit SetupLog(const char* path, const wchar_t* widePath = nullptr);
    ~SetupLog();
    SetupLog(const SetupLog&) = delete;
    SetupLog& operator=(const SetupLog&) = delete;

    // Writes the text and a line end; CR LF inside the text become blanks.
    void line(const char* text);
    bool open() const { return file_ != INVALID_HANDLE_VALUE; }
    // Whether a log was asked for and cannot be written.
    bool failed() const { return failed_; }

private:
    // Opens and checks the file at the absolute `full`, or at `wideFull` where that is given.
    void openChecked(char* full, wchar_t* wideFull);
    HANDLE file_;
    bool failed_;
};

// Whether a file opened as the log (without following a reparse point) may be written:
// its attributes and number of names, from GetFileInformationByHandle.
bool logFileUsable(DWORD attributes, DWORD links);
