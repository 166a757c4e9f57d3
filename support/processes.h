// The running instances of a program, found by the full path of its file: listed with
// Toolhelp (which both families have; NT 4 has none and finds nothing), asked to close by
// a message to their windows, and waited for. A process is never ended by force.
#pragma once
#include <windows.h>

#include "support/paths.h"

// The file name of a path: what follows its last backslash or colon.
const char* fileNamePart(const char* path);

class ProgramInstances {
public:
    ProgramInstances() : count_(0) { path_[0] = '\0'; }
    ~ProgramInstances() { clear(); }
    ProgramInstances(const ProgramInstances&) = delete;
    ProgramInstances& operator=(const ProgramInstances&) = delete;

    enum { kCapacity = 16 };

    // Finds the processes, this one left out, whose program file is `path`, compared as
    // whole paths ignoring case, or as short paths (a name may be spelled either way); a process
    // with the same file name elsewhere is not one of them. Replaces what was found before;
    // returns the number found.
    unsigned find(const char* path);
    unsigned count() const { return count_; }
    // The program file of the instances found, as the system names it.
    const char* path() const { return path_; }

    // Posts WM_CLOSE to the visible top-level windows of every instance found.
    void askToClose() const;
    // Waits on the processes until all have ended, at most `milliseconds` in all; true
    // when they have.
    bool waitForEnd(DWORD milliseconds) const;
    // Forgets the instances found.
    void clear();

private:

    unsigned count_;
    DWORD ids_[kCapacity];
    HANDLE handles_[kCapacity];  // for waiting; null where the process could not be opened
    char path_[kPathCapacity];
};

// Whether the existing file at `path` cannot be opened for writing because another process
// holds it open (a sharing or lock violation). A missing file, or one refused for another
// reason, is not held: the copy step reports those itself.
bool fileHeldByAnother(const char* path);
