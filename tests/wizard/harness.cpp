#include "tests/wizard/harness.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <stdio.h>

#include <thread>
#include <vector>

#include "model/catalogue.h"
#include "wizard/wizard.h"

const char kUpdatesPath[] = "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Updates";

namespace {

enum { kWaitMs = 15000, kPollMs = 20, kWatchdogMs = 120000 };
const UINT kMarkerMessage = WM_APP + 0x4D;

// The marker window: records in its counter (GWLP_USERDATA) the ticket of each message
// posted to it, so another thread learns how far the wizard's thread has got.
LRESULT CALLBACK markerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    MarkerWindow() : window_(nullptr), handled_(0) {
        WNDCLASSA type;
        ZeroMemory(&type, sizeof type);
        type.lpfnWndProc = markerProc;
        type.hInstance = GetModuleHandleA(nullptr);
        type.lpszClassName = "MosselTestMarker";
        RegisterClassA(&type);  // fails harmlessly once registered
        window_ = CreateWindowExA(0, type.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, type.hInstance, nullptr);
        if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handled_));
    }
    ~MarkerWindow() {
        if (window_) DestroyWindow(window_);
    }
    MarkerWindow(const MarkerWindow&) = delete;
    MarkerWindow& operator=(const MarkerWindow&) = delete;
    HWND window() const { return window_; }

private:
    HWND window_;
    LONG handled_;
};

struct Found {
    HWND window;
    bool wantSheet;
};

bool isDialogClass(HWND window) {
    char name[32];
    return GetClassNameA(window, name, sizeof name) && lstrcmpA(name, "#32770") == 0;
}

BOOL CALLBACK findTopLevel(HWND window, LPARAM parameter) {
    Found* found = reinterpret_cast<Found*>(parameter);
    if (!IsWindowVisible(window) || !isDialogClass(window)) return TRUE;
    bool sheet = GetDlgItem(window, 0x3024) != nullptr;
    bool box = GetDlgItem(window, 0xFFFF) != nullptr && !sheet;
    if ((found->wantSheet && sheet) || (!found->wantSheet && box)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

HWND findThreadDialog(DWORD thread, bool wantSheet) {
    Found found = {nullptr, wantSheet};
    EnumThreadWindows(thread, findTopLevel, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::string windowText(HWND window) {
    char text[4096];
    text[0] = '\0';
    if (window) GetWindowTextA(window, text, sizeof text);
    return text;
}

// ---- PNG output of screenshots (stored deflate blocks: no compression library needed) ----

unsigned long crcTable[256];

void makeCrcTable() {
    for (unsigned n = 0; n < 256; ++n) {
        unsigned long c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
        crcTable[n] = c;
    }
}

void putBig(std::string& out, unsigned long v) {
    out += static_cast<char>((v >> 24) & 0xFF);
    out += static_cast<char>((v >> 16) & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    putBig(out, data.size());
    std::string body = std::string(type, 4) + data;
    unsigned long c = 0xFFFFFFFFUL;
    for (unsigned char b : body) c = crcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    out += body;
    putBig(out, c ^ 0xFFFFFFFFUL);
}

bool writePng(const char* path, int width, int height, const std::string& rgbRows) {
    makeCrcTable();
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        raw.append(rgbRows, static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
    }
    std::string z = "\x78\x01";
    unsigned long a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t n = raw.size() - pos > 65535 ? 65535 : raw.size() - pos;
        bool last = pos + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, pos, n);
        pos += n;
        if (last) break;
    }
    putBig(z, (b << 16) | a);
    std::string header;
    putBig(header, width);
    putBig(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", "");
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(file, png.data(), png.size(), &written, nullptr);
    CloseHandle(file);
    return written == png.size();
}

}  // namespace

// ---- WizardDriver ----

HWND WizardDriver::findSheet() {
    if (!sheet_ || !IsWindow(sheet_)) sheet_ = findThreadDialog(guiThread_, true);
    return sheet_;
}

HWND WizardDriver::currentPage() {
    if (!findSheet()) return nullptr;
    DWORD_PTR page = 0;
    SendMessageTimeoutA(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_NORMAL, 5000, &page);
    return reinterpret_cast<HWND>(page);
}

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
    ADD_FAILURE() << "no page with control " << controlId << " appeared";
    return nullptr;
}

bool WizardDriver::settle() {
    // Messages posted to one thread are handled in the order they were posted, so once the
    // marker has counted this one, everything posted before it has been handled too.
    LONG ticket = ++posted_;
    if (!PostMessageA(marker_, kMarkerMessage, 0, ticket)) {
        ADD_FAILURE() << "cannot post to the wizard's thread";
        return false;
    }
    LONG* handled = reinterpret_cast<LONG*>(GetWindowLongPtrA(marker_, GWLP_USERDATA));
    DWORD start = GetTickCount();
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
    return waitForPaint();
}

// Painting comes last, when a thread has no other messages: waits until no window of the
// wizard's thread (the sheet, a message box, a dialog of a page) is left to paint.
bool WizardDriver::waitForPaint() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        std::vector<HWND> windows;
        EnumThreadWindows(guiThread_, collectWindow, reinterpret_cast<LPARAM>(&windows));
        size_t tops = windows.size();
        for (size_t i = 0; i < tops; ++i) {
            EnumChildWindows(windows[i], collectWindow, reinterpret_cast<LPARAM>(&windows));
        }
        bool pending = false;
        for (HWND window : windows) {
            if (IsWindowVisible(window) && GetUpdateRect(window, nullptr, FALSE)) pending = true;
        }
        if (!pending) return true;
        Sleep(kPollMs);
    }
    ADD_FAILURE() << "the wizard did not finish painting";
    return false;
}

std::string WizardDriver::buttonText(int id) { return windowText(GetDlgItem(findSheet(), id)); }
bool WizardDriver::buttonVisible(int id) { return IsWindowVisible(GetDlgItem(findSheet(), id)) != 0; }
bool WizardDriver::buttonEnabled(int id) { return IsWindowEnabled(GetDlgItem(findSheet(), id)) != 0; }

void WizardDriver::press(int psbtn) { PostMessageA(findSheet(), PSM_PRESSBUTTON, psbtn, 0); }

bool WizardDriver::messageBoxShowing() { return findThreadDialog(guiThread_, false) != nullptr; }

HWND WizardDriver::waitForMessageBox() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        HWND box = findThreadDialog(guiThread_, false);
        if (box) {
            settle();
            return box;
        }
        Sleep(kPollMs);
    }
    ADD_FAILURE() << "no message box appeared";
    return nullptr;
}

std::string WizardDriver::messageBoxText(HWND box) { return windowText(GetDlgItem(box, 0xFFFF)); }

void WizardDriver::answer(HWND box, int buttonId) {
    HWND button = GetDlgItem(box, buttonId);
    if (!button) {
        ADD_FAILURE() << "the message box has no button " << buttonId;
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    PostMessageA(button, BM_CLICK, 0, 0);
    DWORD start = GetTickCount();
    while (IsWindow(box) && GetTickCount() - start < kWaitMs) Sleep(kPollMs);
    if (IsWindow(box)) ADD_FAILURE() << "the message box stayed open";
    settle();
}

std::string WizardDriver::controlText(int id) { return windowText(GetDlgItem(currentPage(), id)); }

void WizardDriver::setControlText(int id, const char* text) {
    SendMessageA(GetDlgItem(currentPage(), id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

bool WizardDriver::controlEnabled(int id) { return IsWindowEnabled(GetDlgItem(currentPage(), id)) != 0; }

bool WizardDriver::controlChecked(int id) {
    return SendMessageA(GetDlgItem(currentPage(), id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void WizardDriver::clickControl(int id) {
    SendMessageA(GetDlgItem(currentPage(), id), BM_CLICK, 0, 0);
}

void WizardDriver::selectComboEntry(int id, int index) {
    HWND page = currentPage();
    HWND box = GetDlgItem(page, id);
    SendMessageA(box, CB_SETCURSEL, index, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

int WizardDriver::comboSelection(int id) {
    return static_cast<int>(SendMessageA(GetDlgItem(currentPage(), id), CB_GETCURSEL, 0, 0));
}

int WizardDriver::comboCount(int id) {
    return static_cast<int>(SendMessageA(GetDlgItem(currentPage(), id), CB_GETCOUNT, 0, 0));
}

std::string WizardDriver::comboEntry(int id, int index) {
    HWND box = GetDlgItem(currentPage(), id);
    LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, index, 0);
    if (length < 0) return "";
    std::vector<char> text(length + 1);
    SendMessageA(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

RECT WizardDriver::controlPixels(int id) {
    HWND page = currentPage();
    RECT rect;
    GetWindowRect(GetDlgItem(page, id), &rect);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void WizardDriver::screenshot(const char* name) {
    HWND sheet = findSheet();
    if (!sheet) return;
    settle();
    RECT rect;
    GetWindowRect(sheet, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP shot = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, shot);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    std::string rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    const unsigned char* p = static_cast<const unsigned char*>(bits);
    for (int i = 0; i < width * height; ++i, p += 4) {
        rgb += static_cast<char>(p[2]);
        rgb += static_cast<char>(p[1]);
        rgb += static_cast<char>(p[0]);
    }
    SelectObject(memory, previous);
    DeleteObject(shot);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    CreateDirectoryA(MOSSEL_SCREENSHOT_DIR, nullptr);
    std::string path = std::string(MOSSEL_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(writePng(path.c_str(), width, height, rgb)) << path;
}

bool WizardDriver::waitForClose() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        if (sheet_ ? !IsWindow(sheet_) : findThreadDialog(guiThread_, true) == nullptr) return true;
        Sleep(kPollMs);
    }
    return false;
}

void WizardDriver::abandon() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        HWND box = findThreadDialog(guiThread_, false);
        if (box) {
            PostMessageA(box, WM_COMMAND, GetDlgItem(box, IDYES) ? IDYES : IDOK, 0);
        } else if (HWND sheet = findThreadDialog(guiThread_, true)) {
            PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        } else {
            return;
        }
        Sleep(200);
    }
}

INT_PTR runWizard(WizardSheet& sheet, const std::function<void(WizardDriver&)>& script) {
    HANDLE finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread watchdog([finished] {
        if (WaitForSingleObject(finished, kWatchdogMs) == WAIT_TIMEOUT) {
            fprintf(stderr, "watchdog: the wizard did not end in time\n");
            fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
    });
    MarkerWindow marker;
    EXPECT_TRUE(marker.window()) << "no marker window";
    WizardDriver driver(GetCurrentThreadId(), marker.window());
    std::thread user([&driver, &script] {
        script(driver);
        if (!driver.waitForClose()) {
            ADD_FAILURE() << "the wizard was still open at the end of the script";
            driver.abandon();
        }
    });
    INT_PTR result = sheet.run();
    user.join();
    SetEvent(finished);
    watchdog.join();
    CloseHandle(finished);
    return result;
}

HBITMAP makeWizardBitmap() {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info;
    ZeroMemory(&info, sizeof info);
    info.header.biSize = sizeof info.header;
    info.header.biWidth = 120;
    info.header.biHeight = 228;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) {
        info.colours[i].rgbRed = static_cast<BYTE>(i);
        info.colours[i].rgbGreen = static_cast<BYTE>(64 + i / 2);
        info.colours[i].rgbBlue = static_cast<BYTE>(255 - i);
    }
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    unsigned char* rows = static_cast<unsigned char*>(bits);
    for (int y = 0; y < 228; ++y) {
        for (int x = 0; x < 120; ++x) {
            // A vertical gradient with a light frame and a diagonal, so placement shows.
            unsigned char v = static_cast<unsigned char>(y * 255 / 227);
            if (x < 3 || x > 116 || y < 3 || y > 224 || (x * 228 / 120 == y)) v = 250;
            rows[y * 120 + x] = v;
        }
    }
    GdiFlush();
    return bitmap;
}

// ---- context ----

TestContext::TestContext() {
    InitCommonControls();
    ProductDescriptor table[1] = {productTable[0]};
    table[0].displayName = txtProductName.text();
    table[0].findMenuText = txtFindMenu.text();
    table[0].forMenuText = txtForMenu.text();
    table[0].findHelpText = txtFindHelp.text();
    context = new SetupContext(table[0].displayName, table[0].productName, table, 1, 0xCE8EE7,
                               0xEFD7FF);
}

TestContext::~TestContext() {
    delete context;
    currentContext = nullptr;
}

// ---- registry ----

namespace {
int backupCounter = 0;
const char kBackupRoot[] = "Software\\MosselTestBackup";
}  // namespace

SavedKey::SavedKey(HKEY root, const char* path) : root_(root), path_(path), existed_(false) {
    backup_ = std::string(kBackupRoot) + "\\" + std::to_string(++backupCounter);
    HKEY key;
    if (RegOpenKeyExA(root_, path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        existed_ = true;
        HKEY copy;
        SHDeleteKeyA(HKEY_CURRENT_USER, backup_.c_str());
        if (RegCreateKeyExA(HKEY_CURRENT_USER, backup_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &copy, nullptr) == ERROR_SUCCESS) {
            EXPECT_EQ(SHCopyKeyA(key, nullptr, copy, 0), static_cast<DWORD>(ERROR_SUCCESS)) << path;
            RegCloseKey(copy);
        }
        RegCloseKey(key);
    }
}

void SavedKey::remove() { SHDeleteKeyA(root_, path_.c_str()); }

SavedKey::~SavedKey() {
    SHDeleteKeyA(root_, path_.c_str());
    if (existed_) {
        HKEY copy, key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, backup_.c_str(), 0, KEY_READ, &copy) == ERROR_SUCCESS) {
            if (RegCreateKeyExA(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr) == ERROR_SUCCESS) {
                SHCopyKeyA(copy, nullptr, key, 0);
                RegCloseKey(key);
            }
            RegCloseKey(copy);
        }
        SHDeleteKeyA(HKEY_CURRENT_USER, backup_.c_str());
    }
    SHDeleteEmptyKeyA(HKEY_CURRENT_USER, kBackupRoot);
}

SavedValue::SavedValue(HKEY root, const char* path, const char* name)
    : root_(root), path_(path), name_(name), existed_(false), type_(0) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
        data_.resize(size);
        if (RegQueryValueExA(key, name, nullptr, &type_,
                             reinterpret_cast<BYTE*>(size ? &data_[0] : nullptr), &size) == ERROR_SUCCESS) {
            existed_ = true;
        }
    }
    RegCloseKey(key);
}

SavedValue::~SavedValue() {
    HKEY key;
    if (existed_) {
        if (RegCreateKeyExA(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) == ERROR_SUCCESS) {
            RegSetValueExA(key, name_.c_str(), 0, type_,
                           reinterpret_cast<const BYTE*>(data_.data()), data_.size());
            RegCloseKey(key);
        }
    } else if (RegOpenKeyExA(root_, path_.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name_.c_str());
        RegCloseKey(key);
    }
}

namespace {
bool setRaw(HKEY root, const char* path, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key;
    if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    LONG status = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}
}  // namespace

bool setString(HKEY root, const char* path, const char* name, const char* value) {
    return setRaw(root, path, name, REG_SZ, value, lstrlenA(value) + 1);
}

bool setDword(HKEY root, const char* path, const char* name, DWORD value) {
    return setRaw(root, path, name, REG_DWORD, &value, sizeof value);
}

bool setBinary(HKEY root, const char* path, const char* name, const void* data, DWORD size) {
    return setRaw(root, path, name, REG_BINARY, data, size);
}

bool readStringValue(HKEY root, const char* path, const char* name, std::string* value) {
    char buffer[4096];
    DWORD size = sizeof buffer, type = 0;
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return false;
    buffer[size < sizeof buffer ? size : sizeof buffer - 1] = '\0';
    *value = buffer;
    return true;
}

bool readDwordValue(HKEY root, const char* path, const char* name, DWORD* value) {
    DWORD size = sizeof *value, type = 0;
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD;
}

bool valuePresent(HKEY root, const char* path, const char* name) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    LONG status = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

void deleteValue(HKEY root, const char* path, const char* name) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}
