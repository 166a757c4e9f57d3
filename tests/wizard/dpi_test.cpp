// The wizard at 96, 120, 144 and 192 dots per inch. The resolution is read when a program
// starts, so each case sets LogPixels and runs this program again as a DPI-aware child that
// walks every page: each visible control inside the page, the page inside the sheet, each
// text within its control in the control's own font, and the picture filling its panel.
#include "tests/wizard/environment.h"

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "model/catalogue.h"
#include "support/text.h"
#include "tests/common/controls.h"
#include "windows/background.h"
#include "windows/progress.h"
#include "wizard/install_options_page.h"
#include "wizard/licence_page.h"
#include "wizard/notice_page.h"
#include "wizard/proxy_page.h"
#include "wizard/sheet_buttons.h"
#include "wizard/user_details_page.h"
#include "wizard/wizard.h"

namespace {

const char kDesktopKey[] = "Control Panel\\Desktop";
const char kChildDpiVariable[] = "MOSSEL_DPI_CHILD";
enum { kChildDeadlineMs = 300000 };

RECT rectIn(HWND window, HWND parent) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string describe(const RECT& r) {
    char text[96];
    snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

// The text's size in the control's own font: one line, or broken into lines `width` wide.
SIZE textSize(HWND control, const std::string& text, UINT format, int width = 0) {
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    RECT r = {0, 0, width, 0};
    DrawTextA(dc, text.c_str(), -1, &r, format | DT_CALCRECT);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    SIZE size = {r.right - r.left, r.bottom - r.top};
    return size;
}

int lineHeight(HWND control) { return textSize(control, "Xg", DT_SINGLELINE).cy; }

// Each visible control of the page lies inside it, and its text fits: one-line texts in
// their width, texts of several lines in the control's height.
void expectControlsFit(HWND page, const char* pageName) {
    SCOPED_TRACE(pageName);
    RECT pageClient;
    GetClientRect(page, &pageClient);
    for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        if (!IsWindowVisible(control)) continue;
        int id = GetDlgCtrlID(control);
        std::string kind = windowClass(control), text = windowText(control);
        SCOPED_TRACE("control " + std::to_string(id) + " " + kind + " \"" + text + "\"");
        RECT r = rectIn(control, page);
        EXPECT_TRUE(inside(r, pageClient)) << describe(r) << " not inside the page " << describe(pageClient);
        RECT client;
        GetClientRect(control, &client);
        LONG style = GetWindowLongA(control, GWL_STYLE);
        int line = lineHeight(control);
        if (kind == "Static") {
            if (text.empty()) continue;
            if (client.bottom < 2 * line) {
                EXPECT_LE(textSize(control, text, DT_SINGLELINE).cx, client.right);
            } else {
                EXPECT_LE(textSize(control, text, DT_WORDBREAK, client.right).cy, client.bottom);
            }
        } else if (kind == "Button") {
            int type = style & BS_TYPEMASK;
            if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
                // The box, a gap, then the text.
                int textRoom = client.right - GetSystemMetrics(SM_CXMENUCHECK) - 4;
                if (style & BS_MULTILINE) {
                    EXPECT_LE(textSize(control, text, DT_WORDBREAK, textRoom).cy, client.bottom);
                } else {
                    EXPECT_LE(textSize(control, text, DT_SINGLELINE).cx, textRoom);
                }
            } else {
                EXPECT_LE(textSize(control, text, DT_SINGLELINE).cx + 2 * GetSystemMetrics(SM_CXEDGE),
                          client.right);
            }
        } else if (kind == "Edit") {
            if (style & ES_MULTILINE) continue;
            DWORD margins = static_cast<DWORD>(SendMessageA(control, EM_GETMARGINS, 0, 0));
            EXPECT_LE(textSize(control, text, DT_SINGLELINE | DT_NOPREFIX).cx + LOWORD(margins) + HIWORD(margins),
                      client.right);
            EXPECT_GE(client.bottom, line);
        } else if (kind == "ComboBox") {
            char entry[256] = "";
            LRESULT selection = SendMessageA(control, CB_GETCURSEL, 0, 0);
            if (selection != CB_ERR) SendMessageA(control, CB_GETLBTEXT, selection, reinterpret_cast<LPARAM>(entry));
            EXPECT_LE(textSize(control, entry, DT_SINGLELINE | DT_NOPREFIX).cx + GetSystemMetrics(SM_CXVSCROLL),
                      client.right);
        }
    }
}

// The page lies inside the sheet's client area, clear of its buttons.
void expectPageInSheet(HWND sheet, HWND page) {
    RECT sheetClient, r = rectIn(page, sheet);
    GetClientRect(sheet, &sheetClient);
    EXPECT_TRUE(inside(r, sheetClient)) << "page " << describe(r) << " sheet " << describe(sheetClient);
    for (int id : {int(kSheetBack), int(kSheetNext), int(kSheetFinish), IDCANCEL}) {
        HWND button = GetDlgItem(sheet, id);
        if (!button || !IsWindowVisible(button)) continue;
        RECT b = rectIn(button, sheet), overlap;
        EXPECT_TRUE(inside(b, sheetClient)) << "button " << id << " " << describe(b);
        EXPECT_FALSE(IntersectRect(&overlap, &b, &r)) << "button " << id << " over the page";
    }
}

// The picture fills its panel as at 96 dpi: scaled keeping its shape, it spans the inside of
// the sunken edge from side to side or from top to bottom. Counted along the panel's middle
// row and column, by the pixels that are not the panel colour.
void expectPictureFillsPanel(HWND page) {
    RECT panel = {0, 0, 80, 140};
    MapDialogRect(page, &panel);
    HDC dc = GetDC(page);
    int across = 0, down = 0;
    for (int x = 2; x < panel.right - 2; ++x) across += GetPixel(dc, x, panel.bottom / 2) != kPanelColour;
    for (int y = 2; y < panel.bottom - 2; ++y) down += GetPixel(dc, panel.right / 2, y) != kPanelColour;
    ReleaseDC(page, dc);
    int width = panel.right - 4, height = panel.bottom - 4;
    EXPECT_TRUE(across >= width - 1 || down >= height - 1)
        << across << " of " << width << " pixels across, " << down << " of " << height << " down";
    // And keeps its shape (120 x 228), to a pixel or two.
    EXPECT_NEAR(across * 228.0, down * 120.0, 3 * 228.0) << across << " x " << down;
}

void checkPage(WizardDriver& d, HWND page, const char* name, int dpi) {
    expectPageInSheet(d.sheet(), page);
    expectControlsFit(page, name);
    expectPictureFillsPanel(page);
    if (dpi != 96 && dpi != 120) d.screenshot(("dpi" + std::to_string(dpi) + "_" + name).c_str());
}

// A 24-bit picture of `width` x `height` pixels in pure blue.
HBITMAP bluePicture(int width, int height) {
    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    unsigned char* bytes = static_cast<unsigned char*>(bits);
    const int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bytes[y * stride + x * 3] = 255;
    GdiFlush();
    return bitmap;
}

// The background picture in the corner is as large on the screen as at 96 dpi.
void expectBackgroundPictureAtScreenScale(SetupContext& context, int dpi) {
    BackgroundLook look = {context.baseColour, context.lightColour, bluePicture(40, 30), false};
    ASSERT_TRUE(look.picture);
    HWND window = createBackgroundWindow("PhoneMossel Installation", look);
    ASSERT_TRUE(window);
    ShowWindow(window, SW_MAXIMIZE);
    UpdateWindow(window);
    // The 40 x 30 picture's size on screen at each resolution the test runs at.
    struct Scaled {
        int dpi, width, height;
    };
    const Scaled sizes[] = {{96, 40, 30}, {120, 50, 37}, {144, 60, 45}, {192, 80, 60}};
    int w = 0, h = 0;
    for (const Scaled& s : sizes)
        if (s.dpi == dpi) w = s.width, h = s.height;
    ASSERT_GT(w, 0) << "no expected size at " << dpi << " dpi";
    HDC dc = GetDC(window);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, w - 2, h - 2), RGB(0, 0, 255));
    EXPECT_NE(GetPixel(dc, w + 1, 0), RGB(0, 0, 255));
    EXPECT_NE(GetPixel(dc, 0, h + 1), RGB(0, 0, 255));
    ReleaseDC(window, dc);
    DestroyWindow(window);
    DeleteObject(look.picture);
}

// The progress dialog holds each of its status lines.
void expectProgressTextsFit() {
    ProgressDialog progress;
    progress.create(nullptr);
    ASSERT_TRUE(progress.window());
    char uncompressing[256];
    expandMessageInto(uncompressing, sizeof uncompressing, txtUncompressing.text(), "PhoneMossel.exe");
    for (const char* status : {static_cast<const char*>(uncompressing), txtModifyingRegistry.text(),
                               txtAddingFindMenu.text(), txtSetupComplete.text()}) {
        progress.setStatus(status);
        expectControlsFit(progress.window(), "progress");
    }
    progress.destroy();
}

class DpiPages : public PageEnvironment {};

}  // namespace

// The child: runs when the parent named the resolution it set.
TEST_F(DpiPages, EveryControlFitsItsPageAndItsText) {
    const char* expected = getenv(kChildDpiVariable);
    if (!expected) GTEST_SKIP() << "run by DpiLayout with the resolution set";
    const int dpi = atoi(expected);
    typedef BOOL(WINAPI * SetAware)();
    SetAware setAware = reinterpret_cast<SetAware>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware")));
    ASSERT_TRUE(setAware && setAware());
    HDC screen = GetDC(nullptr);
    int reported = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(reported, dpi) << "the system does not report the resolution set";

    setString(HKEY_LOCAL_MACHINE, kWindowsNtKey, "RegisteredOwner", "Ann Owner");
    setString(HKEY_LOCAL_MACHINE, kWindowsNtKey, "RegisteredOrganization", "Owner Corp");
    setIeProxy(1, "http=gate.example.com:8080");
    struct Step {
        int control;
        const char* name;
    };
    const Step steps[] = {{LicencePage::kLicenceText, "licence"},
                          {NoticePage::kNoticeText, "notice"},
                          {UserDetailsPage::kCountryBox, "user_details"},
                          {InstallOptionsPage::kBrowse, "install_options"},
                          {ProxyPage::kIntroduction, "proxy"}};
    runSetupPages([&](WizardDriver& d) {
        HWND page = nullptr;
        for (const Step& step : steps) {
            page = d.waitForPage(step.control, page);
            ASSERT_TRUE(page) << step.name;
            checkPage(d, page, step.name, dpi);
            if (step.control != ProxyPage::kIntroduction) d.press(PSBTN_NEXT);
        }
        d.abandon();
    });
    expectBackgroundPictureAtScreenScale(*context, dpi);
    expectProgressTextsFit();
}

class DpiLayout : public ::testing::TestWithParam<int> {};

TEST_P(DpiLayout, EveryPageFits) {
    const int dpi = GetParam();
    SavedValue logPixels(HKEY_CURRENT_USER, kDesktopKey, "LogPixels");
    ASSERT_TRUE(setDword(HKEY_CURRENT_USER, kDesktopKey, "LogPixels", static_cast<DWORD>(dpi)));
    char program[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof program), 0u);
    std::string command = std::string("\"") + program +
                          "\" --gtest_filter=DpiPages.EveryControlFitsItsPageAndItsText";
    SetEnvironmentVariableA(kChildDpiVariable, std::to_string(dpi).c_str());
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    BOOL started = CreateProcessA(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &startup, &child);
    SetEnvironmentVariableA(kChildDpiVariable, nullptr);
    ASSERT_TRUE(started);
    bool ended = WaitForSingleObject(child.hProcess, kChildDeadlineMs) == WAIT_OBJECT_0;
    EXPECT_TRUE(ended);
    if (!ended) TerminateProcess(child.hProcess, 1);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    EXPECT_EQ(code, 0u) << "the pages at " << dpi << " dpi (the child's output above says where)";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, DpiLayout, ::testing::Values(96, 120, 144, 192));
