/*
 * Locates the Windows, system and temporary directories, removes directory trees, and maps Unix
 * paths onto Wine's drive Z:.
 */
#include "tests/common/folders.h"

#include <windows.h>

#include <stdlib.h>

std::string windowsDirectory() {
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);
    return dir;
}

std::string systemDirectory() {
    char dir[MAX_PATH];
    GetSystemDirectoryA(dir, sizeof dir);
    return dir;
}

std::string tempDirectory() {
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return dir;
}

// Children go first, depth-first, because RemoveDirectory only removes an empty directory; a
// missing dir makes FindFirstFile and RemoveDirectory fail quietly.
void removeDirectoryTree(const std::string& dir) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string full = dir + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeDirectoryTree(full);
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(dir.c_str());
}

std::string windowsPath(const std::string& unixPath) {
    if (unixPath.empty() || unixPath[0] != '/') return unixPath;
    // Prefixing before the loop lets one pass turn every '/' into a backslash, the leading one
    // included.
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string pathFromEnvironment(const char* variable) {
    const char* unixPath = getenv(variable);
    // An empty value is treated like an unset one, so windowsPath never sees "".
    return unixPath && *unixPath ? windowsPath(unixPath) : "";
}
