#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "windows/background.h"
#include "windows/progress.h"

namespace {

std::string windowText(HWND window) {
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string className(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Reads a NUL-terminated UTF-16 text of the template as ASCII and moves past it.
std::string templateText(const WORD*& p) {
    std::string text;
    while (*p) text += static_cast<char>(*p++);
    ++p;
    return text;
}

struct TemplateItem {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    std::string className, title;
};

void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

}  // namespace

TEST(ProgressDialog, TemplateAndCreation) {
    ProgressDialog dialog;
    dialog.create(nullptr);
    ASSERT_NE(dialog.handle, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog.handle));
    EXPECT_EQ(windowText(dialog.handle), "Installing...");
    EXPECT_EQ(GetWindow(dialog.handle, GW_OWNER), nullptr);

    DWORD style = GetWindowLongA(dialog.handle, GWL_STYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP),
              static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP));
    EXPECT_EQ(style & WS_SYSMENU, 0u);

    // 144 x 58 dialog units of client area.
    RECT units = {0, 0, 144, 58};
    MapDialogRect(dialog.handle, &units);
    RECT client;
    GetClientRect(dialog.handle, &client);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);

    HWND status = GetDlgItem(dialog.handle, kProgressStatusId);
    HWND bar = GetDlgItem(dialog.handle, kProgressBarId);
    ASSERT_NE(status, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(lstrcmpiA(className(status).c_str(), "Static"), 0);
    EXPECT_EQ(windowText(status), "");
    EXPECT_EQ(GetWindowLongA(status, GWL_STYLE) & (SS_TYPEMASK | WS_VISIBLE), SS_LEFT | WS_VISIBLE);
    EXPECT_EQ(lstrcmpiA(className(bar).c_str(), PROGRESS_CLASSA), 0);
    EXPECT_EQ(windowText(bar), "ProgressBar1");
    EXPECT_TRUE(GetWindowLongA(bar, GWL_STYLE) & WS_VISIBLE);

    // Control positions in dialog units.
    struct Item {
        int id;
        RECT units;
    } items[] = {{kProgressStatusId, {4, 17, 4 + 132, 17 + 8}}, {kProgressBarId, {4, 34, 4 + 136, 34 + 17}}};
    for (Item& item : items) {
        MapDialogRect(dialog.handle, &item.units);
        RECT r;
        GetWindowRect(GetDlgItem(dialog.handle, item.id), &r);
        MapWindowPoints(nullptr, dialog.handle, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(EqualRect(&r, &item.units)) << item.id << ": " << r.left << "," << r.top << ","
                                                << r.right << "," << r.bottom;
    }
    dialog.destroy();
    EXPECT_EQ(dialog.handle, nullptr);
}

TEST(ProgressDialog, Template130) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(130), MAKEINTRESOURCEA(5));  // RT_DIALOG
    ASSERT_NE(found, nullptr);
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    const DLGTEMPLATE* head = reinterpret_cast<const DLGTEMPLATE*>(data);
    EXPECT_EQ(head->style, 0x80C020C4u);  // popup, caption, modal frame, font, 3D, help; hidden
    EXPECT_EQ(head->dwExtendedStyle, 0u);
    ASSERT_EQ(head->cdit, 2);
    EXPECT_EQ(head->cx, 144);
    EXPECT_EQ(head->cy, 58);
    const WORD* p = reinterpret_cast<const WORD*>(data + 18);
    EXPECT_EQ(*p++, 0);  // no menu
    EXPECT_EQ(*p++, 0);  // the standard dialog class
    EXPECT_EQ(templateText(p), "");
    EXPECT_EQ(*p++, 8);
    EXPECT_EQ(templateText(p), "MS Sans Serif");
    std::vector<TemplateItem> items;
    for (int i = 0; i < head->cdit; ++i) {
        p = reinterpret_cast<const WORD*>((reinterpret_cast<UINT_PTR>(p) + 3) & ~UINT_PTR(3));
        const DLGITEMTEMPLATE* item = reinterpret_cast<const DLGITEMTEMPLATE*>(p);
        TemplateItem t{item->style, item->x, item->y, item->cx, item->cy, item->id, "", ""};
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + 18);
        if (*p == 0xFFFF) {
            t.className = *++p == 0x0082 ? "Static" : "atom";
            ++p;
        } else {
            t.className = templateText(p);
        }
        t.title = templateText(p);
        p += 1 + *p / 2;  // creation data
        items.push_back(t);
    }
    EXPECT_EQ(items[0].id, 901);
    EXPECT_EQ(items[0].className, "Static");
    EXPECT_EQ(items[0].style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | SS_LEFT));
    EXPECT_EQ(items[0].title, "");
    EXPECT_EQ(items[1].id, 900);
    EXPECT_EQ(lstrcmpiA(items[1].className.c_str(), "msctls_progress32"), 0) << items[1].className;
    EXPECT_EQ(items[1].style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_BORDER));
    EXPECT_EQ(items[1].title, "ProgressBar1");
}

TEST(ProgressDialog, CentredByItsClientArea) {
    ProgressDialog dialog;
    dialog.create(nullptr);
    ASSERT_NE(dialog.handle, nullptr);
    RECT desktop, client, window;
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetClientRect(dialog.handle, &client);
    GetWindowRect(dialog.handle, &window);
    EXPECT_EQ(window.left, (desktop.right - client.right) / 2);
    EXPECT_EQ(window.top, (desktop.bottom - client.bottom) / 2);
}

TEST(ProgressDialog, RangeAndSteps) {
    ProgressDialog dialog;
    dialog.create(nullptr);
    ASSERT_NE(dialog.handle, nullptr);
    dialog.setRange(5 * 1 + 4);
    HWND bar = GetDlgItem(dialog.handle, kProgressBarId);
    PBRANGE range;
    SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 9);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
    dialog.step();
    dialog.step();
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 2);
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
    ASSERT_NE(dialog.handle, nullptr);
    HWND status = GetDlgItem(dialog.handle, kProgressStatusId);
    dialog.setStatus("Modifying registry...");
    EXPECT_EQ(windowText(status), "Modifying registry...");
    dialog.setStatus("Setup");
    EXPECT_EQ(windowText(status), "Setup");
    dialog.setStatus("");
    EXPECT_EQ(windowText(status), "");
}

TEST(ProgressDialog, OwnedByTheBackgroundWindow) {
    HWND owner = createBackgroundWindow("PhoneMossel Installation");
    ASSERT_NE(owner, nullptr);
    ShowWindow(owner, SW_MAXIMIZE);
    pump();
    {
        ProgressDialog dialog;
        dialog.create(owner);
        ASSERT_NE(dialog.handle, nullptr);
        EXPECT_EQ(GetWindow(dialog.handle, GW_OWNER), owner);
        RECT update;
        EXPECT_FALSE(GetUpdateRect(owner, &update, FALSE));  // the owner was painted
    }  // destroyed with the object
    DestroyWindow(owner);
}

TEST(ProgressDialog, WithoutADialogEverythingIsHarmless) {
    ProgressDialog dialog;
    EXPECT_EQ(dialog.handle, nullptr);
    dialog.setRange(9);
    dialog.step();
    dialog.setStatus("text");
    dialog.destroy();
    EXPECT_EQ(dialog.handle, nullptr);
}
