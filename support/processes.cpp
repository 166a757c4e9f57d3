#include "support/processes.h"

#include <tlhelp32.h>

#include "support/owners.h"
#include "support/text.h"

#ifndef PROCESS_QUERY_LIMITED_INFORMATION
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
#endif

const char* fileNamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == ':') name = p + 1;
        // A trail byte can look like a backslash.
        if (isLeadByte(static_cast<unsigned char>(*p)) && p[1]) ++p;
    }
    return name;
}

namespace {

// Toolhelp and the image-name query are taken from kernel32 at run time: NT 4 has no
// Toolhelp and only Vista and later the query, and a missing import would keep the
// program from starting at all.
typedef HANDLE(WINAPI* SnapshotCall)(DWORD, DWORD);
typedef BOOL(WINAPI* ProcessCall)(HANDLE, PROCESSENTRY32*);
typedef BOOL(WINAPI* ModuleCall)(HANDLE, MODULEENTRY32*);
typedef BOOL(WINAPI* ImageNameCall)(HANDLE, DWORD, LPSTR, PDWORD);

FARPROC kernelCall(const char* name) { return GetProcAddress(GetModuleHandleA("kernel32.dll"), name); }

template <typename Call>
Call kernelFunction(const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(kernelCall(name)));
}

// The full path of a listed process's program file. The 9x family lists the full path
// itself; the NT family (and Wine) the file name alone, so the process is asked.
bool imagePath(const PROCESSENTRY32& entry, SnapshotCall snapshot, char* path) {
    if (fileNamePart(entry.szExeFile) != entry.szExeFile)
        return copyText(path, kPathCapacity, entry.szExeFile);
    if (ImageNameCall query = kernelFunction<ImageNameCall>("QueryFullProcessImageNameA")) {
        KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process.valid()) return false;
        DWORD size = kPathCapacity;
        return query(process.get(), 0, path, &size) && size < kPathCapacity;
    }
    // Before Vista: the process's first module is its program.
    ModuleCall first = kernelFunction<ModuleCall>("Module32First");
    if (!first) return false;
    FileHandle modules(snapshot(TH32CS_SNAPMODULE, entry.th32ProcessID));
    if (!modules.valid()) return false;
    MODULEENTRY32 module;
    module.dwSize = sizeof module;
    return first(modules.get(), &module) && copyText(path, kPathCapacity, module.szExePath);
}

// Whether `image` names the file whose path is `path` and short path `shortPath` ("" when
// it has none): equal ignoring case, or equal short paths.
bool samePath(const char* image, const char* path, const char* shortPath) {
    if (lstrcmpiA(image, path) == 0) return true;
    char shortImage[kPathCapacity];
    DWORD n = GetShortPathNameA(image, shortImage, sizeof shortImage);
    return shortPath[0] && n && n < sizeof shortImage && lstrcmpiA(shortImage, shortPath) == 0;
}

struct CloseRequest {
    const DWORD* ids;
    unsigned count;
};

BOOL CALLBACK closeWindowOf(HWND window, LPARAM parameter) {
    const CloseRequest* request = reinterpret_cast<const CloseRequest*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    for (unsigned i = 0; i < request->count; ++i) {
        if (request->ids[i] == owner && IsWindowVisible(window))
            PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

}  // namespace

void ProgramInstances::clear() {
    for (unsigned i = 0; i < count_; ++i)
        if (handles_[i]) CloseHandle(handles_[i]);
    count_ = 0;
    path_[0] = '\0';
}

unsigned ProgramInstances::find(const char* path) {
    clear();
    SnapshotCall snapshot = kernelFunction<SnapshotCall>("CreateToolhelp32Snapshot");
    ProcessCall first = kernelFunction<ProcessCall>("Process32First");
    ProcessCall next = kernelFunction<ProcessCall>("Process32Next");
    if (!snapshot || !first || !next) return 0;
    FileHandle processes(snapshot(TH32CS_SNAPPROCESS, 0));
    if (!processes.valid()) return 0;

    // Every process is asked for its path: a name can be spelled long or short.
    char shortPath[kPathCapacity];
    DWORD n = GetShortPathNameA(path, shortPath, sizeof shortPath);
    if (!n || n >= sizeof shortPath) shortPath[0] = '\0';
    const DWORD self = GetCurrentProcessId();

    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = first(processes.get(), &entry); more && count_ < kCapacity;
         more = next(processes.get(), &entry)) {
        if (entry.th32ProcessID == self) continue;
        char image[kPathCapacity];
        if (!imagePath(entry, snapshot, image) || !samePath(image, path, shortPath)) continue;
        if (!path_[0]) copyText(path_, sizeof path_, image);
        ids_[count_] = entry.th32ProcessID;
        handles_[count_++] = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
    }
    return count_;
}

void ProgramInstances::askToClose() const {
    CloseRequest request = {ids_, count_};
    if (count_) EnumWindows(closeWindowOf, reinterpret_cast<LPARAM>(&request));
}

bool ProgramInstances::waitForEnd(DWORD milliseconds) const {
    DWORD start = GetTickCount();
    for (unsigned i = 0; i < count_; ++i) {
        if (!handles_[i]) return false;  // cannot be waited for: taken as still running
        DWORD spent = GetTickCount() - start;
        DWORD left = spent < milliseconds ? milliseconds - spent : 0;
        if (WaitForSingleObject(handles_[i], left) != WAIT_OBJECT_0) return false;
    }
    return true;
}

bool fileHeldByAnother(const char* path) {
    FileHandle file(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) return false;
    DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
