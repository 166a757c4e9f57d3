#include "windows/progress.h"

#include <commctrl.h>

#include "model/catalogue.h"

void ProgressDialog::create(HWND owner) {
    handle = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kProgressDialogId),
                                owner, nullptr, 0);
    if (!handle) return;
    SetWindowTextA(handle, txtInstalling.text());
    // Centre the client area, not the outer window, on the desktop.
    RECT client, desktop;
    GetClientRect(handle, &client);
    GetWindowRect(GetDesktopWindow(), &desktop);
    SetWindowPos(handle, nullptr, (desktop.right - client.right) / 2,
                 (desktop.bottom - client.bottom) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(handle, SW_SHOWNORMAL);
    UpdateWindow(handle);
    if (owner) UpdateWindow(owner);
}

void ProgressDialog::setRange(WORD count) {
    if (!handle) return;
    SendDlgItemMessageA(handle, kProgressBarId, PBM_SETSTEP, 1, 0);
    SendDlgItemMessageA(handle, kProgressBarId, PBM_SETRANGE, 0, MAKELPARAM(0, count));
}

void ProgressDialog::step() {
    if (handle) SendDlgItemMessageA(handle, kProgressBarId, PBM_STEPIT, 0, 0);
}

void ProgressDialog::setStatus(const char* text) {
    if (handle) SetDlgItemTextA(handle, kProgressStatusId, text ? text : "");
}

void ProgressDialog::destroy() {
    if (handle) DestroyWindow(handle);
    handle = nullptr;
}
