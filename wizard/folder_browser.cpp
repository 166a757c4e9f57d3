#include "wizard/folder_browser.h"

#include <shlobj.h>

#include "support/paths.h"
#include "support/system.h"

namespace {

typedef LPITEMIDLIST(WINAPI* BrowseWideCall)(LPBROWSEINFOW);
typedef BOOL(WINAPI* PathWideCall)(LPCITEMIDLIST, LPWSTR);
typedef BOOL(WINAPI* SetTextWideCall)(HWND, LPCWSTR);

// The UTF-16 calls, looked up where they are needed: the 9x family has them as stubs only.
struct WideBrowseCalls {
    BrowseWideCall browse;
    PathWideCall path;
    SetTextWideCall setText;
};

bool wideBrowseCalls(WideBrowseCalls* calls) {
    if (isWindows9x()) return false;
    HMODULE shell = GetModuleHandleA("shell32.dll");
    HMODULE user = GetModuleHandleA("user32.dll");
    if (!shell || !user) return false;
    calls->browse = reinterpret_cast<BrowseWideCall>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SHBrowseForFolderW")));
    calls->path = reinterpret_cast<PathWideCall>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SHGetPathFromIDListW")));
    calls->setText = reinterpret_cast<SetTextWideCall>(
        reinterpret_cast<void*>(GetProcAddress(user, "SetWindowTextW")));
    return calls->browse && calls->path && calls->setText;
}

// Both calls fill MAX_PATH characters, the display name and the path alike.
static_assert(kPathCapacity >= MAX_PATH, "a path buffer holds what the browser writes");

}  // namespace

bool chooseFolderInto(HWND field, HWND owner) {
    WideBrowseCalls wide;
    const bool useWide = wideBrowseCalls(&wide);
    // The folder browser is a COM object: the thread must be initialised while it runs.
    HRESULT com = CoInitialize(nullptr);
    LPITEMIDLIST chosen = nullptr;
    bool isPath = false;
    // The buffer holds the display name until the path replaces it: no path, no choice.
    if (useWide) {
        wchar_t path[kPathCapacity];
        BROWSEINFOW info;
        ZeroMemory(&info, sizeof info);
        info.hwndOwner = owner;
        info.pszDisplayName = path;
        info.ulFlags = BIF_RETURNONLYFSDIRS;
        chosen = wide.browse(&info);
        isPath = chosen && wide.path(chosen, path) != FALSE && wide.setText(field, path);
    } else {
        char path[kPathCapacity];
        BROWSEINFOA info;
        ZeroMemory(&info, sizeof info);
        info.hwndOwner = owner;
        info.pszDisplayName = path;
        info.ulFlags = BIF_RETURNONLYFSDIRS;
        chosen = SHBrowseForFolderA(&info);
        isPath = chosen && SHGetPathFromIDListA(chosen, path) != FALSE &&
                 SetWindowTextA(field, path);
    }
    if (chosen) CoTaskMemFree(chosen);
    if (SUCCEEDED(com)) CoUninitialize();
    return isPath;
}
