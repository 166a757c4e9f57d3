// Files of the tests: reading, writing and scratch folders under the temporary directory.
#pragma once
#include <windows.h>

#include <set>
#include <string>
#include <vector>

bool fileExists(const std::string& path);
// The whole content; "" when the file cannot be read.
std::string fileContent(const std::string& path);
// Creates or replaces the file; false when it cannot be written completely.
bool writeFile(const std::string& path, const std::string& content);
// A scratch folder of the test under the temporary directory, created empty.
std::string scratchDirectory(const char* name);
// Full paths of the files that match a pattern such as "C:\dir\QK*.tmp", sorted.
std::vector<std::string> matchingFiles(const std::string& pattern);
// The names of everything in a folder (given with or without its closing backslash),
// without "." and ".."; empty when it cannot be listed.
std::set<std::string> directoryListing(const std::string& dir);

// A file held open by "another program" until the object goes: opened for reading, sharing
// only what `share` allows; with `create`, made empty first when it is missing.
class HeldFile {
public:
    explicit HeldFile(const std::string& path, DWORD share = 0, bool create = false);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release();

private:
    HANDLE handle_;
};
