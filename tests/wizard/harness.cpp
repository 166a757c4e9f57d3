/*
 * Runs a wizard sheet on the test's own thread while a second thread plays the user through
 * WizardDriver. The driver finds the sheet and message boxes among that thread's visible
 * dialog-class windows, acts only by sending or posting messages, and polls every wait against a
 * deadline. To learn that the GUI thread has caught up, it posts numbered tickets to a
 * message-only marker window owned by that thread and waits for the marker's counter to reach the
 * ticket, then waits for painting to end. runWizard joins these with a watchdog thread that ends
 * the process when a run overruns; makeWizardBitmap draws a test picture.
 */
#include "tests/wizard/harness.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <stdio.h>

#include <thread>
#include <vector>

#include "tests/common/controls.h"
#include "tests/common/screenshot.h"
#include "wizard/sheet_buttons.h"
#include "wizard/wizard.h"

const char kUpdatesPath[] = "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Updates";

namespace {

// Every wait polls every 20 ms for at most 15 s; the watchdog allows a whole run 120 s.
enum { kWaitMs = 15000, kPollMs = 20, kWatchdogMs = 120000 };
// A private message in the WM_APP range, which no system control sends; only markerProc acts on
// it.
const UINT kMarkerMessage = WM_APP + 0x4D;

// The marker window: records in its counter (GWLP_USERDATA) the ticket of each message
// posted to it, so another thread learns how far the wizard's thread has got.
LRESULT CALLBACK markerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // lParam carries the ticket; the write is interlocked because the driver thread reads the
    // counter at the same time.
    if (message == kMarkerMessage) {
        LONG* handled = reinterpret_cast<LONG*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        InterlockedExchange(handled, static_cast<LONG>(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A message-only window of the calling thread with its counter.
class MarkerWindow {
public:
    // The counter starts at 0 and tickets start at 1, so the first settle always waits for a real
    // handling.
    MarkerWindow() : window_(nullptr), handled_(0) {
        WNDCLASSA type;
        ZeroMemory(&type, sizeof type);
        type.lpfnWndProc = markerProc;
        type.hInstance = GetModuleHandleA(nullptr);
        type.lpszClassName = "MosselTestMarker";
        RegisterClassA(&type);  // fails harmlessly once registered
        // Created on the constructing thread, so tickets join that thread's queue behind whatever
        // the wizard has posted; runWizard builds it on the thread that then runs the sheet.
        window_ = CreateWindowExA(0, type.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, type.hInstance, nullptr);
        // markerProc finds the counter through this pointer, so the object must outlive the
        // window; the destructor destroys the window first.
        if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handled_));
    }
    ~MarkerWindow() {
        if (window_) DestroyWindow(window_);
    }
    // A copy would leave the window pointing at the original's counter, and two destructors would
    // destroy one window.
    MarkerWindow(const MarkerWindow&) = delete;
    MarkerWindow& operator=(const MarkerWindow&) = delete;
    HWND window() const { return window_; }

private:
    HWND window_;
    LONG handled_;
};

// The kind of dialog wanted, and the match, which stays null until one is found.
struct Found {
    HWND window;
    bool wantSheet;
};

// "#32770" is the system dialog class, which property sheets and message boxes both use; any other
// class fails here.
bool isDialogClass(HWND window) {
    char name[32];
    return GetClassNameA(window, name, sizeof name) && lstrcmpA(name, "#32770") == 0;
}

BOOL CALLBACK findTopLevel(HWND window, LPARAM parameter) {
    Found* found = reinterpret_cast<Found*>(parameter);
    if (!IsWindowVisible(window) || !isDialogClass(window)) return TRUE;
    // A sheet is told apart by its Next button; a message box by a control with id 0xFFFF and no
    // Next button. Hidden dialogs are skipped.
    bool sheet = GetDlgItem(window, kSheetNext) != nullptr;
    bool box = GetDlgItem(window, 0xFFFF) != nullptr && !sheet;
    if ((found->wantSheet && sheet) || (!found->wantSheet && box)) {
        found->window = window;
        // FALSE stops the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

// Only top-level windows of the thread are enumerated, so page dialogs, which are children of the
// sheet, are never matched; null when nothing matches.
HWND findThreadDialog(DWORD thread, bool wantSheet) {
    Found found = {nullptr, wantSheet};
    EnumThreadWindows(thread, findTopLevel, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// Appends every window handed to it; it also serves EnumChildWindows, growing the same list.
BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

// ---- WizardDriver ----

HWND WizardDriver::findSheet() {
    // The cached handle is looked up again while unset or destroyed, so calls made before the
    // sheet appears keep searching.
    if (!sheet_ || !IsWindow(sheet_)) sheet_ = findThreadDialog(guiThread_, true);
    return sheet_;
}

HWND WizardDriver::currentPage() {
    if (!findSheet()) return nullptr;
    DWORD_PTR page = 0;
    // The timeout keeps a hung GUI thread from blocking the driver; on a timeout or failure `page`
    // stays 0 and the result is null.
    SendMessageTimeoutA(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_NORMAL, 5000, &page);
    return reinterpret_cast<HWND>(page);
}

// Visibility is also required, so a page still being activated is not returned early.
HWND WizardDriver::waitForPage(int controlId, HWND previous) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        HWND page = currentPage();
        if (page && page != previous && GetDlgItem(page, controlId) && IsWindowVisible(page)) {
            settle();  // the posted button states and the painting follow the activation
            return page;
        }
        Sleep(kPollMs);
    }
    // A non-fatal failure: callers wrap the null result in ASSERT_TRUE.
    ADD_FAILURE() << "no page with control " << controlId << " appeared";
    return nullptr;
}

bool WizardDriver::settle() {
    // Messages posted to one thread are handled in the order they were posted, so once the
    // marker has counted this one, everything posted before it has been handled too.
    LONG ticket = ++posted_;
    // The post fails once the marker window is gone.
    if (!PostMessageA(marker_, kMarkerMessage, 0, ticket)) {
        ADD_FAILURE() << "cannot post to the wizard's thread";
        return false;
    }
    LONG* handled = reinterpret_cast<LONG*>(GetWindowLongPtrA(marker_, GWLP_USERDATA));
    DWORD start = GetTickCount();
    // A compare-exchange of 0 with 0 never changes the counter, so it acts as an atomic read.
    while (InterlockedCompareExchange(handled, 0, 0) < ticket) {
        // Once the sheet is gone, the thread has left the wizard's message loops: there is
        // nothing more to come.
        if (sheet_ ? !IsWindow(sheet_) : !findSheet()) return true;
        if (GetTickCount() - start >= kWaitMs) {
            ADD_FAILURE() << "the wizard's thread did not get through its messages (ticket "
                          << ticket << ", handled " << *handled << ")";
            return false;
        }
        Sleep(kPollMs);
    }
    // Painting is checked only now, because WM_PAINT is produced only when the thread's queue
    // holds nothing else.
    return waitForPaint();
}

// Painting comes last, when a thread has no other messages: waits until no window of the
// wizard's thread (the sheet, a message box, a dialog of a page) is left to paint.
bool WizardDriver::waitForPaint() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        std::vector<HWND> windows;
        EnumThreadWindows(guiThread_, collectWindow, reinterpret_cast<LPARAM>(&windows));
        // Only the top-level windows counted here are searched for children, and EnumChildWindows
        // already descends through all levels, so no window is searched twice.
        size_t tops = windows.size();
        for (size_t i = 0; i < tops; ++i) {
            EnumChildWindows(windows[i], collectWindow, reinterpret_cast<LPARAM>(&windows));
        }
        bool pending = false;
        for (HWND window : windows) {
            // A non-zero GetUpdateRect means a region is still waiting to paint; hidden windows
            // are ignored because they never paint.
            if (IsWindowVisible(window) && GetUpdateRect(window, nullptr, FALSE)) pending = true;
        }
        if (!pending) return true;
        Sleep(kPollMs);
    }
    ADD_FAILURE() << "the wizard did not finish painting";
    return false;
}

// Buttons belong to the sheet itself, not to the page, so they are looked up on the sheet.
std::string WizardDriver::buttonText(int id) { return windowText(GetDlgItem(findSheet(), id)); }
bool WizardDriver::buttonVisible(int id) { return IsWindowVisible(GetDlgItem(findSheet(), id)) != 0; }
bool WizardDriver::buttonEnabled(int id) { return IsWindowEnabled(GetDlgItem(findSheet(), id)) != 0; }

// Posted rather than sent, so the driver is not blocked when the press opens a modal message box;
// the wait functions observe its effect later.
void WizardDriver::press(int psbtn) { PostMessageA(findSheet(), PSM_PRESSBUTTON, psbtn, 0); }

bool WizardDriver::messageBoxShowing() { return findThreadDialog(guiThread_, false) != nullptr; }

HWND WizardDriver::waitForMessageBox() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        HWND box = findThreadDialog(guiThread_, false);
        if (box) {
            // Settling lets the box finish painting before its text is read or a screenshot is
            // taken.
            settle();
            return box;
        }
        Sleep(kPollMs);
    }
    ADD_FAILURE() << "no message box appeared";
    return nullptr;
}

std::string WizardDriver::messageBoxText(HWND box) { return ::messageBoxText(box); }

void WizardDriver::answer(HWND box, int buttonId) {
    HWND button = GetDlgItem(box, buttonId);
    if (!button) {
        ADD_FAILURE() << "the message box has no button " << buttonId;
        // With no such button, IDCANCEL is posted so that the box can still close and the run can
        // go on.
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // Waits up to the deadline for the box to be destroyed, then settles so the wizard handles
    // what follows the closed box.
    PostMessageA(button, BM_CLICK, 0, 0);
    DWORD start = GetTickCount();
    while (IsWindow(box) && GetTickCount() - start < kWaitMs) Sleep(kPollMs);
    if (IsWindow(box)) ADD_FAILURE() << "the message box stayed open";
    settle();
}

std::string WizardDriver::controlText(int id) { return ::controlText(currentPage(), id); }

void WizardDriver::setControlText(int id, const char* text) {
    // WM_SETTEXT replaces the text without keystrokes; the send returns only after the GUI thread
    // has handled it.
    SendMessageA(GetDlgItem(currentPage(), id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void WizardDriver::typeText(int id, const char* text) {
    HWND field = GetDlgItem(currentPage(), id);
    // Selects everything, then replaces the selection, so the field enforces its own text limit as
    // it would for typing; TRUE makes the change undoable.
    SendMessageA(field, EM_SETSEL, 0, -1);
    SendMessageA(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

void WizardDriver::typeUnicode(int id, const std::wstring& text) {
    HWND page = currentPage();
    HWND field = GetDlgItem(page, id);
    // WM_NEXTDLGCTL with TRUE moves the focus to this field the way the dialog manager does.
    SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    SendMessageW(field, EM_SETSEL, 0, -1);
    // SendInput delivers to the foreground window's focused control, so the sheet must be in
    // front.
    SetForegroundWindow(sheet_);
    std::vector<INPUT> keys;
    for (wchar_t c : text) {
        // Each UTF-16 unit becomes a key-down and key-up pair sent by its code in wScan: "ab"
        // makes four inputs.
        for (DWORD up : {DWORD(0), DWORD(KEYEVENTF_KEYUP)}) {
            INPUT key;
            ZeroMemory(&key, sizeof key);
            key.type = INPUT_KEYBOARD;
            key.ki.wScan = c;
            key.ki.dwFlags = KEYEVENTF_UNICODE | up;
            keys.push_back(key);
        }
    }
    if (!keys.empty()) SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    // The keys arrive through the thread's queue: wait until the field holds them all.
    for (int i = 0; i < kWaitMs / kPollMs && controlTextWide(id) != text; ++i) {
        settle();
        Sleep(kPollMs);
    }
    settle();
}

std::wstring WizardDriver::controlTextWide(int id) {
    HWND field = GetDlgItem(currentPage(), id);
    int length = GetWindowTextLengthW(field);
    // One extra unit for the terminator; a negative length is treated as 0.
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    int read = GetWindowTextW(field, &text[0], static_cast<int>(text.size()));
    // Trimmed to the units actually read, which drops the terminator.
    text.resize(static_cast<size_t>(read > 0 ? read : 0));
    return text;
}

HWND WizardDriver::focus() {
    GUITHREADINFO info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    // GetGUIThreadInfo reports the focus of another thread, which GetFocus cannot do.
    if (!GetGUIThreadInfo(guiThread_, &info)) return nullptr;
    return info.hwndFocus;
}

bool WizardDriver::controlEnabled(int id) { return IsWindowEnabled(GetDlgItem(currentPage(), id)) != 0; }

bool WizardDriver::controlChecked(int id) { return isControlChecked(currentPage(), id); }

void WizardDriver::clickControl(int id) { ::clickControl(currentPage(), id); }

void WizardDriver::selectComboEntry(int id, int index) { selectComboIndex(currentPage(), id, index); }

int WizardDriver::comboSelection(int id) {
    return static_cast<int>(SendMessageA(GetDlgItem(currentPage(), id), CB_GETCURSEL, 0, 0));
}

int WizardDriver::comboCount(int id) {
    return static_cast<int>(SendMessageA(GetDlgItem(currentPage(), id), CB_GETCOUNT, 0, 0));
}

std::string WizardDriver::comboEntry(int id, int index) {
    HWND box = GetDlgItem(currentPage(), id);
    LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, index, 0);
    // CB_ERR (-1) for an index out of range gives an empty string.
    if (length < 0) return "";
    std::vector<char> text(length + 1);
    SendMessageA(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

RECT WizardDriver::controlPixels(int id) {
    HWND page = currentPage();
    RECT rect;
    GetWindowRect(GetDlgItem(page, id), &rect);
    // Screen coordinates become the page's client coordinates; the RECT is mapped as its two
    // POINTs.
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int WizardDriver::pagePixels(int dialogUnits) {
    RECT rect = {0, 0, dialogUnits, 0};
    // MapDialogRect converts units with the page's own font.
    MapDialogRect(currentPage(), &rect);
    return rect.right;
}

int WizardDriver::textUnits(int id, const char* text, bool button) {
    HWND control = GetDlgItem(currentPage(), id);
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    // `base` is the pixel width of 4 units and the result rounds up: with base 7 and a 50-pixel
    // text, (200 + 6) / 7 = 29 units; as a button, 29 + 14 = 43 is raised to 50.
    int base = pagePixels(4);
    int units = (static_cast<int>(size.cx) * 4 + base - 1) / base;
    if (button) units = units + 14 < 50 ? 50 : units + 14;
    return units;
}

void WizardDriver::screenshot(const char* name) {
    HWND sheet = findSheet();
    if (!sheet) return;
    // Settled first, so the picture shows the sheet fully painted.
    settle();
    RECT rect;
    GetWindowRect(sheet, &rect);
    // The result is ignored: the directory may already exist.
    CreateDirectoryA(MOSSEL_SCREENSHOT_DIR, nullptr);
    std::string path = std::string(MOSSEL_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(saveScreenshot(path, rect)) << path;
}

bool WizardDriver::waitForClose() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        // Before a sheet was ever cached, this is true as soon as no visible sheet is found.
        if (sheet_ ? !IsWindow(sheet_) : findThreadDialog(guiThread_, true) == nullptr) return true;
        Sleep(kPollMs);
    }
    return false;
}

// Each round answers a showing box with Yes, or OK where there is no Yes, and otherwise presses
// Cancel on the sheet, which may raise a confirmation box for the next round; returns when neither
// is left or the deadline passes.
void WizardDriver::abandon() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        HWND box = findThreadDialog(guiThread_, false);
        HWND sheet = box ? nullptr : findThreadDialog(guiThread_, true);
        if (box) {
            PostMessageA(box, WM_COMMAND, GetDlgItem(box, IDYES) ? IDYES : IDOK, 0);
        } else if (sheet) {
            PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        } else {
            return;
        }
        // Until the press has taken effect: the box is gone, or the sheet closed or asked.
        while (GetTickCount() - start < kWaitMs &&
               (box ? IsWindow(box) : IsWindow(sheet) && !findThreadDialog(guiThread_, false)))
            Sleep(kPollMs);
    }
}

INT_PTR runWizard(WizardSheet& sheet, const std::function<void(WizardDriver&)>& script) {
    InitCommonControls();
    HANDLE finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The event is manual-reset, so once set it stays set; if it is not set in time, the process
    // ends with code 3 rather than hanging the test run.
    std::thread watchdog([finished] {
        if (WaitForSingleObject(finished, kWatchdogMs) == WAIT_TIMEOUT) {
            fprintf(stderr, "watchdog: the wizard did not end in time\n");
            fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
    });
    MarkerWindow marker;
    EXPECT_TRUE(marker.window()) << "no marker window";
    // The driver gets this thread's id and the marker made here because sheet.run() below runs on
    // this thread.
    WizardDriver driver(GetCurrentThreadId(), marker.window());
    // Started before the sheet runs; the script finds the sheet by polling. A script that leaves
    // the sheet open ends with abandon, so that run() can return.
    std::thread user([&driver, &script] {
        script(driver);
        if (!driver.waitForClose()) {
            ADD_FAILURE() << "the wizard was still open at the end of the script";
            driver.abandon();
        }
    });
    // Blocks while pumping this thread's messages, the marker's tickets among them.
    INT_PTR result = sheet.run();
    // Joined before the event is set, so a script that hangs after the sheet closes still trips
    // the watchdog.
    user.join();
    SetEvent(finished);
    watchdog.join();
    CloseHandle(finished);
    return result;
}

HBITMAP makeWizardBitmap(int width, int height) {
    // A header followed by a 256-entry colour table, in the layout BITMAPINFO expects.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info;
    ZeroMemory(&info, sizeof info);
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biClrUsed = 256;
    // Entry i is red i, green 64 + i / 2, blue 255 - i: entry 0 is (0, 64, 255) and entry 255 is
    // (255, 191, 0).
    for (int i = 0; i < 256; ++i) {
        info.colours[i].rgbRed = static_cast<BYTE>(i);
        info.colours[i].rgbGreen = static_cast<BYTE>(64 + i / 2);
        info.colours[i].rgbBlue = static_cast<BYTE>(255 - i);
    }
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    // A positive biHeight makes the DIB bottom-up, so y = 0 is the bottom row and the gradient's
    // low end lies at the bottom.
    unsigned char* rows = static_cast<unsigned char*>(bits);
    // Rows are padded to 4 bytes: a width of 120 stays 120, and 121 becomes 124.
    const int stride = (width + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A vertical gradient with a light frame and a diagonal, so placement shows.
            unsigned char v = static_cast<unsigned char>(y * 255 / (height - 1));
            // A frame 3 pixels wide plus one diagonal: at 120 x 228, x = 60 marks y = 114.
            if (x < 3 || x > width - 4 || y < 3 || y > height - 4 || (x * height / width == y)) v = 250;
            rows[y * stride + x] = v;
        }
    }
    GdiFlush();
    return bitmap;
}
