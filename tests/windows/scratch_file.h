// A file of a test under the temporary path, removed at the end.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/common/folders.h"

class ScratchFile {
public:
    ScratchFile(const char* name, const std::vector<unsigned char>& bytes)
        : path_(tempDirectory() + name) {
        writeFile(path_, std::string(bytes.begin(), bytes.end()));
    }
    ~ScratchFile() { DeleteFileA(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};
