// The one way the installer touches the registry: the owner of one open key, which tells
// a recorder of every change before making it.
#pragma once
#include <windows.h>

// Told of every change a RegKey is about to make, so that it can be undone later. Each call
// comes before the change; false vetoes it: the change is not made and the operation fails.
class RegChangeRecorder {
public:
    // Before a key is opened for writing, which creates every missing level of `path`.
    virtual bool keyOpening(HKEY root, const char* path) = 0;
    // Before a key without subkeys is deleted.
    virtual bool keyDeleting(HKEY root, const char* path) = 0;
    // Before a value of the open key `key` (at `path`) is written or deleted; `wideName` is
    // set instead of `name` for values named in UTF-16.
    virtual bool valueChanging(HKEY root, const char* path, HKEY key, const char* name,
                               const wchar_t* wideName) = 0;
    // While true, a RegKey only tells of its changes and makes none: it reports success, and
    // a key opened for writing that is not there yet is open without a handle (`key` null
    // above), reading as empty.
    virtual bool rehearsing() const;

protected:
    ~RegChangeRecorder() = default;
};

class RegKey {
public:
    // With a recorder, every change is reported to it first.
    explicit RegKey(RegChangeRecorder* recorder = nullptr);
    ~RegKey();
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // Opens (read-only) or opens-or-creates the key `path` below `root`, with every missing
    // level; closes any open key first. Fails without a root, for an empty path (a root
    // itself is never handed out) and for a path over 1023 characters.
    bool open(HKEY root, const char* path, bool readOnly);
    void close();
    // Deletes the key when it has no subkeys; leaves this object closed. A key with subkeys
    // is never handed to the platform: on the 9x family its deletion takes them all along.
    bool deleteKey(HKEY root, const char* path);
    bool isOpen() const { return handle_ != nullptr; }

    // True when the key has a subkey, or when no key is open or the question fails.
    bool hasSubkeys();
    // True also when the value was already absent.
    bool deleteValue(const char* name);
    bool valueExists(const char* name);

    // Typed reads never convert. A string read always leaves a terminated text within the
    // capacity; a stored text that does not fit with its terminator fails.
    bool readString(const char* name, char* buffer, DWORD capacity);
    // size: in the capacity, out the bytes read (0 on failure). The data always ends in two
    // NULs within the capacity; a value that leaves no room for them fails.
    bool readMultiString(const char* name, char* buffer, DWORD* size);
    bool readBinary(const char* name, void* buffer, DWORD* size);
    bool readDword(const char* name, DWORD* value);

    bool writeString(const char* name, const char* text);
    bool writeMultiString(const char* name, const char* data, DWORD size);
    bool writeBinary(const char* name, const void* data, DWORD size);
    bool writeDword(const char* name, DWORD value);

    // Name of the value at an index, cut to the capacity; true on success.
    bool enumValueName(DWORD index, char* name, DWORD capacity);

    // Raw access for recording and restoring keys as they were. Sizes are in bytes.
    // Counts and the longest subkey name, value name and value data (characters, bytes).
    bool queryInfo(DWORD* subkeys, DWORD* longestSubkey, DWORD* values, DWORD* longestName,
                   DWORD* longestData);
    bool enumSubkeyName(DWORD index, char* name, DWORD capacity);
    // The value at an index with its type and data; *size: in the capacity, out the bytes.
    bool enumValue(DWORD index, char* name, DWORD nameCapacity, DWORD* type, void* data,
                   DWORD* size);
    bool writeValue(const char* name, DWORD type, const void* data, DWORD size);

    // The same in UTF-16, for values other programs keep that must survive exactly (the
    // NT family only). removeValueWide is true only when a value was really deleted.
    bool enumValueNameWide(DWORD index, wchar_t* name, DWORD capacity);
    bool removeValueWide(const wchar_t* name);
    bool valueExistsWide(const wchar_t* name);
    // The type and size in bytes of a value; false when it is absent or cannot be asked.
    bool valueSizeWide(const wchar_t* name, DWORD* type, DWORD* size);
    // Exactly the stored bytes of a REG_MULTI_SZ value; *size: in the capacity, out the bytes.
    bool readMultiStringWide(const wchar_t* name, void* data, DWORD* size);
    bool writeMultiStringWide(const wchar_t* name, const void* data, DWORD size);
    bool writeValueWide(const wchar_t* name, DWORD type, const void* data, DWORD size);

    // The platform's key deletion. Tests replace it to give the deletion the 9x family's
    // recursive semantics, which Wine does not have.
    typedef LONG(WINAPI* DeleteKeyCall)(HKEY root, const char* path);
    static DeleteKeyCall platformDeleteKey;

    HKEY handle() const { return handle_; }

private:
    bool readTyped(const char* name, DWORD expectedType, void* buffer, DWORD* size);
    // Whether the recorder (if any) lets a value of the open key change.
    bool mayChange(const char* name, const wchar_t* wideName = nullptr);
    // Whether changes are only told (see RegChangeRecorder::rehearsing).
    bool rehearsal() const { return recorder_ && recorder_->rehearsing(); }

    HKEY handle_;
    bool missing_;       // open for writing while rehearsing, not there yet
    RegChangeRecorder* recorder_;
    HKEY root_;          // of the open key, for the recorder
    char path_[1024];
};
