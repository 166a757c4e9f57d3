#include "wizard/folder_browser.h"

#include <shlobj.h>

bool chooseFolder(char* buffer, HWND owner) {
    BROWSEINFOA info;
    ZeroMemory(&info, sizeof info);
    info.hwndOwner = owner;
    info.pidlRoot = nullptr;
    info.pszDisplayName = buffer;
    info.lpszTitle = nullptr;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    // The folder browser is a COM object: the thread must be initialised while it runs.
    HRESULT com = CoInitialize(nullptr);
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    // The buffer holds the display name until the path replaces it: no path, no choice.
    bool isPath = chosen && SHGetPathFromIDListA(chosen, buffer) != FALSE;
    if (chosen) CoTaskMemFree(chosen);
    if (SUCCEEDED(com)) CoUninitialize();
    if (!isPath) buffer[0] = '\0';
    return isPath;
}
