/*
 * Drives the modeless progress dialog through its window handle: create makes and shows it,
 * setRange and step move the bar, setStatus sets the status line, and destroy closes it. Every
 * call does nothing while the handle is null, so a failed creation leaves the install running
 * without a dialog.
 */
#include "windows/progress.h"

#include <commctrl.h>

#include "model/catalogue.h"

void ProgressDialog::create(HWND owner) {
    window_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kProgressDialogId),
                                 owner, nullptr, 0);
    if (!window_) return;
    SetWindowTextA(window_, txtInstalling.text());
    // Centre the client area, not the outer window, on the desktop.
    RECT client, desktop;
    GetClientRect(window_, &client);
    GetWindowRect(GetDesktopWindow(), &desktop);
    // The client size stands in for the window size: a 1024 x 768 desktop and a 300 x 100 client
    // put the window's corner at 362, 334.
    SetWindowPos(window_, nullptr, (desktop.right - client.right) / 2,
                 (desktop.bottom - client.bottom) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    if (owner) UpdateWindow(owner);
}

void ProgressDialog::setRange(WORD count) {
    if (!window_) return;
    SendDlgItemMessageA(window_, kProgressBarId, PBM_SETSTEP, 1, 0);
    SendDlgItemMessageA(window_, kProgressBarId, PBM_SETRANGE, 0, MAKELPARAM(0, count));
}

void ProgressDialog::step() {
    if (window_) SendDlgItemMessageA(window_, kProgressBarId, PBM_STEPIT, 0, 0);
}

void ProgressDialog::setStatus(const char* text) {
    if (window_) SetDlgItemTextA(window_, kProgressStatusId, text ? text : "");
}

void ProgressDialog::destroy() {
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
}
