/*
 * Thin Win32 file helpers for the tests: whole-file reads and writes, existence checks, sorted
 * file matches, folder listings and empty scratch folders under the temporary directory. Each
 * function opens and closes its own handles, except HeldFile, which keeps one open until release()
 * or destruction so a test can hold a file against other openers.
 */
#include "tests/common/files.h"

#include <windows.h>

#include <algorithm>

#include "tests/common/folders.h"

// Any attributes count, so a directory path also returns true.
bool fileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string fileContent(const std::string& path) {
    std::string content;
    // Shares only reading, so the open fails while another handle has the file open for writing,
    // and the caller gets "".
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return content;
    char buffer[16384];
    DWORD read = 0;
    // Reads 16 KiB at a time until ReadFile fails or reports zero bytes, which is end of file.
    while (ReadFile(f, buffer, sizeof buffer, &read, nullptr) && read > 0)
        content.append(buffer, read);
    CloseHandle(f);
    return content;
}

bool writeFile(const std::string& path, const std::string& content) {
    // CREATE_ALWAYS truncates an existing file; sharing 0 keeps other openers out while it is
    // written.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(f, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(f);
    // A single WriteFile call: a short write returns false even though the file was already
    // created.
    return ok && written == content.size();
}

std::string scratchDirectory(const char* name) {
    // tempDirectory() ends with a backslash, so "C:\Temp\" and "x" give "C:\Temp\mossel-x";
    // removing it first empties what an earlier run left.
    std::string dir = tempDirectory() + "mossel-" + name;
    removeDirectoryTree(dir);
    // Every missing level, as CreateDirectory makes only the last one.
    for (size_t pos = dir.find('\\', 3); pos != std::string::npos; pos = dir.find('\\', pos + 1))
        CreateDirectoryA(dir.substr(0, pos).c_str(), nullptr);
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

std::vector<std::string> matchingFiles(const std::string& pattern) {
    std::vector<std::string> found;
    // The directory part with its backslash, prefixed to each found name; with no backslash, rfind
    // gives npos, npos + 1 wraps to 0 and the names stay bare.
    std::string dir = pattern.substr(0, pattern.rfind('\\') + 1);
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) found.push_back(dir + data.cFileName);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    std::sort(found.begin(), found.end());
    return found;
}

std::set<std::string> directoryListing(const std::string& dir) {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    // Both "C:\d" and "C:\d\" give the pattern "C:\d\*".
    std::string pattern = dir + (!dir.empty() && dir.back() == '\\' ? "*" : "\\*");
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") names.insert(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

HeldFile::HeldFile(const std::string& path, DWORD share, bool create)
    : handle_(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr,
                          create ? OPEN_ALWAYS : OPEN_EXISTING, 0, nullptr)) {}

HeldFile::~HeldFile() { release(); }

// Resetting the handle makes a second release(), or the destructor after one, close nothing.
void HeldFile::release() {
    if (held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}
