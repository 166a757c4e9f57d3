// One setup at a time: a named mutex that setup.exe and the uninstaller hold for their
// whole run, so that no two of them write the same files and keys at once.
#pragma once
#include <stddef.h>
#include <windows.h>

// Every program of the family shares the extension and the family's keys, so one name
// serves them all.
extern const char kSetupLockName[];  // "DodazuVozeMosselSetup"

// The namespace the lock lives in where the system has private namespaces: bounded by the
// Administrators group, so that no unprivileged program can make it first.
extern const wchar_t kSetupLockNamespace[];  // "DodazuVoze"

// The mutex's name: in the global namespace where the system has one (the NT family from
// 5.0 on), so that setups in other sessions count too; the plain name on the 9x family and
// on NT 4, which know no "Global\" prefix. False when it does not fit. Where the system
// has private namespaces the mutex is "DodazuVoze\DodazuVozeMosselSetup" in ours instead.
bool setupLockName(bool globalNamespace, char* buffer, size_t capacity);

class SetupLock {
public:
    SetupLock() : handle_(nullptr), namespace_(nullptr) {}
    ~SetupLock();
    SetupLock(const SetupLock&) = delete;
    SetupLock& operator=(const SetupLock&) = delete;

    // Takes the lock without waiting; false when another process holds it (or keeps this
    // one from opening it). When the system cannot make the mutex at all the run goes on
    // unguarded rather than never.
    bool acquire();

private:
    // The mutex in the private namespace; false when the namespace cannot be made or opened.
    bool openInPrivateNamespace(HANDLE* mutex);

    HANDLE handle_;
    HANDLE namespace_;  // held with the mutex: the namespace lasts while a handle is open
};
