// What an installation may change, recorded before its first action, so that a failed run
// puts back exactly what was there: the registry keys and values it may write or delete,
// the files it replaces (copied aside first), the files and directories it creates.
#pragma once
#include <windows.h>

#include "registry/regkey.h"

class SetupContext;

// A growable heap block of bytes.
class ByteList {
public:
    ByteList() : data_(nullptr), size_(0), capacity_(0) {}
    ~ByteList();
    ByteList(const ByteList&) = delete;
    ByteList& operator=(const ByteList&) = delete;

    bool append(const void* bytes, size_t count);
    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }
    void clear() { size_ = 0; }

private:
    unsigned char* data_;
    size_t size_;
    size_t capacity_;
};

class Footprint {
public:
    Footprint();
    ~Footprint();  // removes the copies it made
    Footprint(const Footprint&) = delete;
    Footprint& operator=(const Footprint&) = delete;

    // Records every registry location the installation of the selected products writes or
    // may delete: whole key trees of the family and the product, single values in keys that
    // others share. False when the record is incomplete (out of memory).
    bool recordRegistry(const SetupContext& context);
    // Before the copy step writes `path`: a file that is there is copied aside, a missing one
    // is noted so that it goes again. False when an existing file cannot be copied aside;
    // it must then not be overwritten.
    bool recordFile(const char* path);
    // Before a directory tree is created: notes the levels that do not exist yet.
    void recordDirectory(const char* path);

    // Undoes the run: the recorded registry locations get back exactly their recorded keys
    // and values (what the run added goes, what it changed or deleted comes back), replaced
    // files get their old content, created files and directories go.
    void restore();
    // After a successful installation: forgets the record and deletes the copies.
    void discard();

private:
    struct FileRecord;
    bool addScope(RegLocation kind, const char* path, const char* valueName);
    void restoreFiles();
    void restoreRegistry();

    ByteList registry_;
    FileRecord* files_;
    unsigned fileCount_;
    char* createdDirectories_;  // NUL-separated, shallowest first
    size_t createdSize_;
};
