// Guards of process-wide state a test changes (environment variables, the current
// directory): each puts back what it found when it goes, on every way out of the test.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// An environment variable as it was (or its absence), put back at destruction.
class SavedEnvironmentVariable {
public:
    explicit SavedEnvironmentVariable(const char* name) : name_(name), existed_(false) {
        DWORD n = GetEnvironmentVariableA(name, nullptr, 0);
        if (n > 0) {
            std::vector<char> value(n);
            if (GetEnvironmentVariableA(name, value.data(), n) < n) {
                existed_ = true;
                value_ = value.data();
            }
        }
    }
    ~SavedEnvironmentVariable() {
        SetEnvironmentVariableA(name_.c_str(), existed_ ? value_.c_str() : nullptr);
    }
    SavedEnvironmentVariable(const SavedEnvironmentVariable&) = delete;
    SavedEnvironmentVariable& operator=(const SavedEnvironmentVariable&) = delete;

private:
    std::string name_;
    std::string value_;
    bool existed_;
};

// The temporary path (TEMP and TMP, which GetTempPath reads), put back at destruction.
class SavedTempPath {
public:
    SavedTempPath() : temp_("TEMP"), tmp_("TMP") {}
    // Points both variables at `dir`; false when the environment refuses.
    bool set(const char* dir) {
        return SetEnvironmentVariableA("TEMP", dir) && SetEnvironmentVariableA("TMP", dir);
    }

private:
    SavedEnvironmentVariable temp_, tmp_;
};

// The current directory, put back at destruction.
class SavedCurrentDirectory {
public:
    SavedCurrentDirectory() {
        char dir[MAX_PATH];
        DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
        if (n > 0 && n < sizeof dir) dir_ = dir;
    }
    ~SavedCurrentDirectory() {
        if (!dir_.empty()) SetCurrentDirectoryA(dir_.c_str());
    }
    SavedCurrentDirectory(const SavedCurrentDirectory&) = delete;
    SavedCurrentDirectory& operator=(const SavedCurrentDirectory&) = delete;

private:
    std::string dir_;
};
