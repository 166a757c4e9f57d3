/*
 * Wraps one registry key for reading and writing, and can pass every change through an optional
 * recorder first. open chooses between a read-only open, a rehearsal open that only reads, and
 * creating the key. It keeps the root and path, because the recorder's calls name them. Each write
 * asks mayChange first, which needs an open or missing key and the recorder's consent. When
 * rehearsal() holds, the write then reports success without touching the registry. Reads insist on
 * the stored type, and the narrow string readers add terminators the stored data may lack.
 */
#include "registry/regkey.h"

#include "support/bytes.h"

enum { kRegPathCapacity = 1024, kNameCapacity = 1024 };

// A recorder of this base class reports no rehearsal.
bool RegChangeRecorder::rehearsing() const { return false; }

RegKey::RegKey(RegChangeRecorder* recorder)
    : handle_(nullptr), missing_(false), recorder_(recorder), root_(nullptr) {
    path_[0] = '\0';
}

// A missing key counts as changeable, so rehearsed writes to a key not yet made still succeed.
// Exactly one of the two names reaches the recorder: the narrow one is passed only when no wide
// name is given.
bool RegKey::mayChange(const char* name, const wchar_t* wideName) {
    return (handle_ || missing_) && (!recorder_ || recorder_->valueChanging(root_, path_, handle_,
                                                              wideName ? nullptr : name, wideName));
}

RegKey::~RegKey() { close(); }

// A key below a root, never the root itself, with a path that fits.
static bool usablePath(HKEY root, const char* path) {
    // A path of 1024 or more characters is refused, as is an empty path, which would name the root
    // itself.
    return root && path && path[0] && boundedLength(path, kRegPathCapacity) < kRegPathCapacity;
}

bool RegKey::open(HKEY root, const char* path, bool readOnly) {
    close();
    if (!usablePath(root, path)) return false;
    HKEY key = nullptr;
    LONG status;
    if (readOnly) {
        status = RegOpenKeyExA(root, path, 0, KEY_READ, &key);
    } else if (recorder_ && !recorder_->keyOpening(root, path)) {
        return false;
    } else if (rehearsal()) {
        // Nothing is made: what is there is read, and a key not there yet reads as empty.
        status = RegOpenKeyExA(root, path, 0, KEY_READ, &key);
        // The key succeeds without a handle, with missing_ set. Reads then fail because handle_ is
        // null, while writes still pass mayChange.
        if (status != ERROR_SUCCESS) {
            key = nullptr;
            missing_ = true;
            status = ERROR_SUCCESS;
        }
    } else {
        status = RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr);
    }
    if (status != ERROR_SUCCESS) return false;
    handle_ = key;
    root_ = root;
    // The root and path are kept for the recorder calls that mayChange makes.
    copyText(path_, sizeof path_, path);
    return true;
}

void RegKey::close() {
    if (handle_) RegCloseKey(handle_);
    handle_ = nullptr;
    // Clearing missing_ here stops the next open from inheriting the state of a rehearsed missing
    // key.
    missing_ = false;
    root_ = nullptr;
    path_[0] = '\0';
}

// The delete call sits in a static pointer, so the system call can be replaced.
RegKey::DeleteKeyCall RegKey::platformDeleteKey = RegDeleteKeyA;

bool RegKey::deleteKey(HKEY root, const char* path) {
    close();
    if (!usablePath(root, path)) return false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    handle_ = key;
    // The key is opened only to look for subkeys and is closed before the delete, so no handle of
    // this object stays open on it. Only a key with no subkeys is deleted.
    bool leaf = !hasSubkeys();
    close();
    return leaf && (!recorder_ || recorder_->keyDeleting(root, path)) &&
           (rehearsal() || platformDeleteKey(root, path) == ERROR_SUCCESS);
}

bool RegKey::hasSubkeys() {
    // With no handle this reports subkeys, so such a key never counts as a leaf.
    if (!handle_) return true;
    char name[kNameCapacity];
    DWORD length = sizeof name;
    // Any result other than ERROR_NO_MORE_ITEMS counts as a subkey, including an error or a first
    // name too long for the buffer.
    return RegEnumKeyExA(handle_, 0, name, &length, nullptr, nullptr, nullptr, nullptr) !=
           ERROR_NO_MORE_ITEMS;
}

bool RegKey::deleteValue(const char* name) {
    if (!handle_ && !missing_) return false;
    // With a recorder, deleting a value that is not there succeeds at once, and the recorder is
    // never asked.
    if (recorder_ && !valueExists(name)) return true;
    if (!mayChange(name)) return false;
    if (rehearsal()) return true;
    LONG status = RegDeleteValueA(handle_, name);
    // A value that is already gone counts as deleted.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool RegKey::valueExists(const char* name) {
    if (!handle_) return false;
    return RegQueryValueExA(handle_, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegKey::readTyped(const char* name, DWORD expectedType, void* buffer, DWORD* size) {
    if (!handle_) return false;
    DWORD type = 0;
    LONG status = RegQueryValueExA(handle_, name, nullptr, &type, static_cast<BYTE*>(buffer), size);
    // A value of another type fails even when the query succeeded, and its bytes may already be in
    // the buffer.
    return status == ERROR_SUCCESS && type == expectedType;
}

bool RegKey::readString(const char* name, char* buffer, DWORD capacity) {
    if (capacity == 0) return false;
    DWORD size = capacity;
    if (!readTyped(name, REG_SZ, buffer, &size)) {
        buffer[0] = '\0';
        return false;
    }
    // The stored data need not end with its terminator: accept it only when it fits with one.
    size_t length = boundedLength(buffer, size);
    // Example: with capacity 8 and a stored "abcdefgh" without its NUL, size is 8 and length is 8.
    // The text is cut to "abcdefg" and the read fails.
    if (length >= capacity) {
        buffer[capacity - 1] = '\0';
        return false;
    }
    buffer[length] = '\0';
    return true;
}

bool RegKey::readMultiString(const char* name, char* buffer, DWORD* size) {
    DWORD capacity = *size;
    if (capacity < 2) return false;
    if (!readTyped(name, REG_MULTI_SZ, buffer, size)) {
        // Nothing usable was read: leave an empty list, and no size beyond the buffer.
        buffer[0] = buffer[1] = '\0';
        *size = 0;
        return false;
    }
    // The stored data need not end in its two NULs. Add what is missing behind the data
    // when there is room; a value that fills the buffer without them fails.
    DWORD n = *size;
    // Example: with capacity 10 and 6 stored bytes "ab\0cd\0", end is 8. Bytes 6 and 7 become NULs
    // and the read succeeds. With 9 stored bytes, only byte 9 is zeroed, so byte 8 must already be
    // a NUL.
    DWORD end = capacity - n >= 2 ? n + 2 : capacity;
    for (DWORD i = n; i < end; ++i) buffer[i] = '\0';
    if (buffer[end - 1] == '\0' && buffer[end - 2] == '\0') return true;
    // On failure the buffer still ends in two NULs, and size 0 tells the caller that nothing
    // usable was read.
    buffer[capacity - 2] = buffer[capacity - 1] = '\0';
    *size = 0;
    return false;
}

bool RegKey::readBinary(const char* name, void* buffer, DWORD* size) {
    return readTyped(name, REG_BINARY, buffer, size);
}

bool RegKey::readDword(const char* name, DWORD* value) {
    DWORD size = sizeof *value;
    return readTyped(name, REG_DWORD, value, &size);
}

bool RegKey::writeString(const char* name, const char* text) {
    if (!mayChange(name)) return false;
    if (rehearsal()) return true;
    if (!text) text = "";
    // The size counts the terminator, and the length scan stops at 0x7FFFFFFF characters.
    return RegSetValueExA(handle_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(boundedLength(text, 0x7FFFFFFF) + 1)) == ERROR_SUCCESS;
}

bool RegKey::writeMultiString(const char* name, const char* data, DWORD size) {
    if (!mayChange(name)) return false;
    if (rehearsal()) return true;
    return RegSetValueExA(handle_, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data),
                          size) == ERROR_SUCCESS;
}

bool RegKey::writeBinary(const char* name, const void* data, DWORD size) {
    if (!mayChange(name)) return false;
    if (rehearsal()) return true;
    return RegSetValueExA(handle_, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

bool RegKey::writeDword(const char* name, DWORD value) {
    if (!mayChange(name)) return false;
    if (rehearsal()) return true;
    return RegSetValueExA(handle_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

bool RegKey::enumValueName(DWORD index, char* name, DWORD capacity) {
    if (!handle_ || capacity == 0) return false;
    DWORD length = capacity;
    if (RegEnumValueA(handle_, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The last byte is forced to a NUL whatever the call wrote. The enumeration readers below do
    // the same.
    name[capacity - 1] = '\0';
    return true;
}

bool RegKey::queryInfo(DWORD* subkeys, DWORD* longestSubkey, DWORD* values, DWORD* longestName,
                       DWORD* longestData) {
    if (!handle_) return false;
    return RegQueryInfoKeyA(handle_, nullptr, nullptr, nullptr, subkeys, longestSubkey, nullptr,
                            values, longestName, longestData, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegKey::enumSubkeyName(DWORD index, char* name, DWORD capacity) {
    if (!handle_ || capacity == 0) return false;
    DWORD length = capacity;
    if (RegEnumKeyExA(handle_, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
        return false;
    name[capacity - 1] = '\0';
    return true;
}

bool RegKey::enumValue(DWORD index, char* name, DWORD nameCapacity, DWORD* type, void* data,
                       DWORD* size) {
    if (!handle_ || nameCapacity == 0) return false;
    DWORD length = nameCapacity;
    if (RegEnumValueA(handle_, index, name, &length, nullptr, type, static_cast<BYTE*>(data),
                      size) != ERROR_SUCCESS)
        return false;
    name[nameCapacity - 1] = '\0';
    return true;
}

bool RegKey::writeValue(const char* name, DWORD type, const void* data, DWORD size) {
    if (!mayChange(name)) return false;
    if (rehearsal()) return true;
    return RegSetValueExA(handle_, name, 0, type, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

bool RegKey::enumValueNameWide(DWORD index, wchar_t* name, DWORD capacity) {
    if (!handle_ || capacity == 0) return false;
    DWORD length = capacity;
    if (RegEnumValueW(handle_, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
        return false;
    name[capacity - 1] = 0;
    return true;
}

bool RegKey::removeValueWide(const wchar_t* name) {
    // With a recorder, removing a wide value that does not exist returns false. The narrow
    // deleteValue returns true in that case.
    if (recorder_ && !valueExistsWide(name)) return false;
    return mayChange(nullptr, name) &&
           (rehearsal() || RegDeleteValueW(handle_, name) == ERROR_SUCCESS);
}

bool RegKey::valueExistsWide(const wchar_t* name) {
    return handle_ &&
           RegQueryValueExW(handle_, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegKey::valueSizeWide(const wchar_t* name, DWORD* type, DWORD* size) {
    *type = 0;
    *size = 0;
    // The type and size are zeroed first, so a failed query leaves both at 0. Passing no data
    // buffer asks only for the type and size.
    return handle_ && RegQueryValueExW(handle_, name, nullptr, type, nullptr, size) == ERROR_SUCCESS;
}

bool RegKey::readMultiStringWide(const wchar_t* name, void* data, DWORD* size) {
    // The data comes back exactly as stored: no terminators are added, unlike in readMultiString.
    if (!handle_) return false;
    DWORD type = 0;
    return RegQueryValueExW(handle_, name, nullptr, &type, static_cast<BYTE*>(data), size) ==
               ERROR_SUCCESS &&
           type == REG_MULTI_SZ;
}

bool RegKey::writeMultiStringWide(const wchar_t* name, const void* data, DWORD size) {
    // These wide writers have no handle check of their own; mayChange refuses a key that is
    // neither open nor missing.
    return mayChange(nullptr, name) &&
           (rehearsal() || RegSetValueExW(handle_, name, 0, REG_MULTI_SZ,
                                          static_cast<const BYTE*>(data), size) == ERROR_SUCCESS);
}

bool RegKey::writeValueWide(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    return mayChange(nullptr, name) &&
           (rehearsal() || RegSetValueExW(handle_, name, 0, type, static_cast<const BYTE*>(data),
                                          size) == ERROR_SUCCESS);
}
