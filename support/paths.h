// Path joining, directory trees, the setup's temporary directory, wildcard deletion.
#pragma once
#include <stddef.h>

enum { kPathCapacity = 260 };  // every path buffer of the installer (MAX_PATH)

// Whether a byte starts a two-byte character in the ANSI code page.
bool isLeadByte(unsigned char c);
// A path's attributes, INVALID_FILE_ATTRIBUTES (all bits set) when there is nothing there.
unsigned long fileAttributes(const char* path);

// The absolute, plain form of a path, made by the system (GetFullPathNameA): a relative
// path taken from the current directory, "/" read as "\", "." and ".." resolved, and no
// closing "\" but a drive's root's ("C:\"). False, with "" in `plain`, for an empty path,
// one the system cannot resolve, or a result that does not fit `capacity` (refused, never
// cut).
bool plainPath(const char* path, char* plain, size_t capacity);
// Appends "\" (unless the path already ends with one) and the name. False, with the path
// unchanged, when the result would not fit in `capacity` bytes.
bool appendPathComponent(char* path, size_t capacity, const char* name);
// Creates every missing level of an absolute path ("X:\..." or "\\server\share\...").
// Relative paths are refused without touching the disk.
bool createDirectoryTree(const char* path);
// The temporary path joined with "dodazuvoze"; false when there is no temporary path or
// the result does not fit.
bool getSetupTempDirectory(char* buffer, size_t capacity);
// Deletes the files of a directory whose long names match a wildcard pattern.
void deleteMatchingFiles(const char* directory, const char* pattern);

// A path that Windows hands over in UTF-16, in a form the ANSI calls can open: the path as
// it is where the ANSI code page holds every character of it, else its short (8.3) form,
// which is ASCII wherever the volume keeps short names. False, with "" in `buffer`, when
// neither form fits the code page and `capacity`.
bool ansiFormOfPath(const wchar_t* wide, char* buffer, size_t capacity);
// The folders Windows names, each in that form: the temporary folder (ending in "\", made
// when it is missing), the Windows folder, the system folder, and this program's own file.
// A user whose profile (and so whose temporary folder) lies outside the code page gets
// usable paths. The 9x family, which has only the ANSI calls, gets the ANSI answers.
bool temporaryFolder(char* buffer, size_t capacity);
bool windowsFolder(char* buffer, size_t capacity);
bool systemFolder(char* buffer, size_t capacity);
bool ownProgramPath(char* buffer, size_t capacity);
// The one form that every name of a folder shares: absolute and plain (GetFullPathNameA
// resolves "." and ".."), its long form where the system gives one, no closing separator.
// False for a relative or drive-relative name, and when the name cannot be resolved or does
// not fit.
bool plainFolder(const char* folder, char* buffer, size_t capacity);
// Whether two names denote one folder: their plain forms, or where both folders exist their
// short forms, are equal ignoring case.
bool sameFolder(const char* a, const char* b);
