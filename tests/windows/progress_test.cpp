/*
 * Tests ProgressDialog by creating it and reading its result back through Win32 calls: style,
 * font, client size, and the class, text and position of both controls. Further tests check
 * centring on the desktop, the bar's range and position after setRange and step, and that
 * setStatus replaces the text. They also check ownership by a background window and destruction
 * both through destroy() and when the object leaves scope. The last test calls every method on a
 * dialog never created, expecting no window and no effect.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "tests/common/controls.h"
#include "windows/background.h"
#include "windows/progress.h"

namespace {

// Dispatches every queued message without waiting and returns once the queue is empty.
void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

}  // namespace

TEST(ProgressDialog, TemplateAndCreation) {
    ProgressDialog dialog;
    dialog.create(nullptr);
    ASSERT_NE(dialog.window(), nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog.window()));
    EXPECT_EQ(windowText(dialog.window()), "Installing...");
    // Created with a null owner, so the window has none.
    EXPECT_EQ(GetWindow(dialog.window(), GW_OWNER), nullptr);

    DWORD style = GetWindowLongA(dialog.window(), GWL_STYLE);
    // Masks the five style bits and requires each one set.
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP),
              static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP));
    // Without WS_SYSMENU the caption has no system menu and no close button.
    EXPECT_EQ(style & WS_SYSMENU, 0u);
    EXPECT_EQ(GetMenu(dialog.window()), nullptr);
    // The template's font: MS Sans Serif at 8 points.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog.window(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA face;
    ASSERT_EQ(GetObjectA(font, sizeof face, &face), static_cast<int>(sizeof face));
    EXPECT_STREQ(face.lfFaceName, "MS Sans Serif");
    HDC screen = GetDC(nullptr);
    // A negative lfHeight is the character height in pixels: at 96 dpi, MulDiv(8, 96, 72) rounds
    // 10.67 to 11, so -11 is expected.
    EXPECT_EQ(face.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);

    // 144 x 58 dialog units of client area.
    RECT units = {0, 0, 144, 58};
    // MapDialogRect converts with the dialog's own font units, so the comparison holds at any dpi.
    MapDialogRect(dialog.window(), &units);
    RECT client;
    GetClientRect(dialog.window(), &client);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);

    HWND status = GetDlgItem(dialog.window(), kProgressStatusId);
    HWND bar = GetDlgItem(dialog.window(), kProgressBarId);
    ASSERT_NE(status, nullptr);
    ASSERT_NE(bar, nullptr);
    // Class names are compared case-insensitively.
    EXPECT_EQ(lstrcmpiA(windowClass(status).c_str(), "Static"), 0);
    EXPECT_EQ(windowText(status), "");
    EXPECT_EQ(GetWindowLongA(status, GWL_STYLE) & (SS_TYPEMASK | WS_VISIBLE), SS_LEFT | WS_VISIBLE);
    EXPECT_EQ(lstrcmpiA(windowClass(bar).c_str(), PROGRESS_CLASSA), 0);
    EXPECT_EQ(windowText(bar), "ProgressBar1");
    EXPECT_TRUE(GetWindowLongA(bar, GWL_STYLE) & WS_VISIBLE);
    // The status line is plain text, without a border of any kind.
    EXPECT_EQ(GetWindowLongA(status, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_EQ(GetWindowLongA(status, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), 0);

    // Control positions in dialog units.
    struct Item {
        int id;
        RECT units;
    } items[] = {{kProgressStatusId, {4, 17, 4 + 132, 17 + 8}}, {kProgressBarId, {4, 34, 4 + 136, 34 + 17}}};
    for (Item& item : items) {
        MapDialogRect(dialog.window(), &item.units);
        RECT r;
        GetWindowRect(GetDlgItem(dialog.window(), item.id), &r);
        // Converts the two corners from screen coordinates to the dialog's client coordinates, the
        // frame that MapDialogRect produced.
        MapWindowPoints(nullptr, dialog.window(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(EqualRect(&r, &item.units)) << item.id << ": " << r.left << "," << r.top << ","
                                                << r.right << "," << r.bottom;
    }
    const HWND window = dialog.window();
    dialog.destroy();
    // After destroy the old handle no longer names a window.
    EXPECT_FALSE(IsWindow(window));
}

TEST(ProgressDialog, CentredByItsClientArea) {
    ProgressDialog dialog;
    dialog.create(nullptr);
    ASSERT_NE(dialog.window(), nullptr);
    RECT desktop, client, window;
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetClientRect(dialog.window(), &client);
    GetWindowRect(dialog.window(), &window);
    // As much room left of the window as right of its client area's width, or one pixel
    // more on the right where the halving rounds down; likewise above and below.
    const LONG right = desktop.right - (window.left + client.right);
    const LONG below = desktop.bottom - (window.top + client.bottom);
    EXPECT_TRUE(right == window.left || right == window.left + 1) << window.left << " / " << right;
    EXPECT_TRUE(below == window.top || below == window.top + 1) << window.top << " / " << below;
}

TEST(ProgressDialog, RangeAndSteps) {
    ProgressDialog dialog;
    dialog.create(nullptr);
    ASSERT_NE(dialog.window(), nullptr);
    // 5 * 1 + 4 = 9, the same expression the demo uses, so the range is 0 to 9.
    dialog.setRange(5 * 1 + 4);
    HWND bar = GetDlgItem(dialog.window(), kProgressBarId);
    PBRANGE range;
    SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 9);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
    dialog.step();
    dialog.step();
    // Two steps leave the position at 2, so each step moves the bar by one.
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 2);
    // A later setRange replaces the upper limit.
    dialog.setRange(4);
    SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iHigh, 4);
    dialog.setRange(0xFFFF);  // the whole 16-bit count
    SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iHigh, 0xFFFF);
}

TEST(ProgressDialog, StatusTextReplacesTheLine) {
    ProgressDialog dialog;
    dialog.create(nullptr);
    ASSERT_NE(dialog.window(), nullptr);
    HWND status = GetDlgItem(dialog.window(), kProgressStatusId);
    dialog.setStatus("Modifying registry...");
    EXPECT_EQ(windowText(status), "Modifying registry...");
    dialog.setStatus("Setup");
    EXPECT_EQ(windowText(status), "Setup");
    // An empty string clears the line.
    dialog.setStatus("");
    EXPECT_EQ(windowText(status), "");
}

TEST(ProgressDialog, OwnedByTheBackgroundWindow) {
    HWND owner = createBackgroundWindow("PhoneMossel Installation",
                                        BackgroundLook{0xCE8EE7, 0xEFD7FF, nullptr, false});
    ASSERT_NE(owner, nullptr);
    // The owner is maximised and its queued messages dispatched before the dialog exists, so its
    // painting is done first.
    ShowWindow(owner, SW_MAXIMIZE);
    pump();
    HWND window = nullptr;
    {
        ProgressDialog dialog;
        dialog.create(owner);
        ASSERT_NE(dialog.window(), nullptr);
        window = dialog.window();
        EXPECT_EQ(GetWindow(dialog.window(), GW_OWNER), owner);
        RECT update;
        // GetUpdateRect returns FALSE when no part of the owner is left invalid.
        EXPECT_FALSE(GetUpdateRect(owner, &update, FALSE));  // the owner was painted
    }
    // Leaving the block ran the dialog's destructor, which destroyed the window.
    EXPECT_FALSE(IsWindow(window));  // destroyed with the object
    DestroyWindow(owner);
}

// With no create call, window() stays null and each of the other calls returns without effect.
TEST(ProgressDialog, WithoutADialogEverythingIsHarmless) {
    ProgressDialog dialog;
    EXPECT_EQ(dialog.window(), nullptr);
    dialog.setRange(9);
    dialog.step();
    dialog.setStatus("text");
    dialog.destroy();
    EXPECT_EQ(dialog.window(), nullptr);
}
