#include "wizard/wizard.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include "model/catalogue.h"
#include "support/paths.h"
#include "support/system.h"
#include "support/text.h"
#include "wizard/page_metrics.h"


namespace {

enum {
    kBackButton = 0x3023,
    kNextButton = 0x3024,
    kFinishButton = 0x3025,
    kPageRecordSize = 48,   // page record with header title and subtitle
    kSheetHeaderSize = 52,  // header with watermark and header bitmap
    kCaptionCapacity = 128,
    kColourCount = 256,
    kFocusFirstField = WM_APP + 1,  // posted to a page as it becomes the current one
};

// Results of the page operations travel as signed bytes.
INT_PTR asByteResult(int value) { return static_cast<signed char>(value); }

void centreSheet(HWND sheet) {
    RECT client, desktop;
    GetClientRect(sheet, &client);
    GetWindowRect(GetDesktopWindow(), &desktop);
    SetWindowPos(sheet, nullptr, (desktop.right - client.right) / 2,
                 (desktop.bottom - client.bottom) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The sheet sizes its pages in its own font's dialog units, which round otherwise than the
// page's at some resolutions: a control that ends at the template's edge can stand a pixel
// beyond the page. Such controls are trimmed to the page.
void keepControlsInside(HWND page) {
    RECT client;
    GetClientRect(page, &client);
    for (HWND control = GetWindow(page, GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(control, &rect);
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        ScreenToClient(page, &corners[0]);
        ScreenToClient(page, &corners[1]);
        if (corners[1].x <= client.right && corners[1].y <= client.bottom) continue;
        int right = corners[1].x < client.right ? corners[1].x : client.right;
        int bottom = corners[1].y < client.bottom ? corners[1].y : client.bottom;
        if (right <= corners[0].x || bottom <= corners[0].y) continue;  // wholly outside
        SetWindowPos(control, nullptr, 0, 0, right - corners[0].x, bottom - corners[0].y,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

// PSN_WIZNEXT and PSN_WIZBACK: a page may name its successor, and may keep the user.
INT_PTR changePage(WizardPage* page, HWND window, bool forward) {
    int target = forward ? page->nextPageId() : page->backPageId();
    bool block = forward ? page->blockNext() : page->blockBack();
    if (target == 0) return block ? -1 : 0;
    if (!block) SendMessageA(GetParent(window), PSM_SETCURSELID, 0, static_cast<LPARAM>(target));
    return -1;
}

// A page shows with the focus on its first field, where a screen reader starts reading and
// a keyboard user starts typing. Posted at activation, it comes after the sheet's own focus
// handling of the page change; SetFocus leaves the sheet's default button as it is. A field
// that keeps Return for itself (a multi-line text such as the licence) is left to Tab, and
// the focus goes to the default button instead, so that Return still presses it.
void focusFirstField(HWND page) {
    HWND sheet = GetParent(page);
    if (reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) != page) return;
    HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    if (!first || GetParent(first) != page || !(GetWindowLongA(first, GWL_STYLE) & WS_TABSTOP))
        return;
    if (SendMessageA(first, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) {
        LRESULT def = SendMessageA(sheet, DM_GETDEFID, 0, 0);
        first = HIWORD(def) == DC_HASDEFID ? GetDlgItem(sheet, LOWORD(def)) : nullptr;
        if (!first) return;
    }
    SetFocus(first);
}

}  // namespace

// ---- WizardPage ----

WizardPage::WizardPage(int templateId) : window_(nullptr), templateId_(templateId) {}
WizardPage::~WizardPage() {}

void WizardPage::setButtonTexts(HWND sheet) {
    SetDlgItemTextA(sheet, kBackButton, txtBack.text());
    SetDlgItemTextA(sheet, kNextButton, txtNext.text());
    SetDlgItemTextA(sheet, kFinishButton, txtFinish.text());
    SetDlgItemTextA(sheet, IDCANCEL, txtCancel.text());
    ShowWindow(GetDlgItem(sheet, IDCANCEL), SW_SHOW);
    ShowWindow(GetDlgItem(sheet, kBackButton), SW_SHOW);
}

bool WizardPage::onInitDialog() { return true; }
int WizardPage::onSetActive() { return 0; }
bool WizardPage::onPaint(HDC) { return false; }
int WizardPage::nextPageId() { return 0; }
int WizardPage::backPageId() { return 0; }
bool WizardPage::blockNext() { return false; }
bool WizardPage::blockBack() { return false; }
bool WizardPage::onWizardFinish() { return false; }

bool WizardPage::onQueryCancel() {
    return messageBox(txtConfirmCancel.text(), MB_YESNO | MB_ICONQUESTION) != IDYES;
}

bool WizardPage::onKillActive() { return false; }
bool WizardPage::onCommand(WORD, WORD, HWND) { return false; }

void WizardPage::setCheck(int id, bool checked) {
    SendDlgItemMessageA(window_, id, BM_SETCHECK, checked ? 1 : 0, 0);
}

bool WizardPage::isChecked(int id) {
    return SendDlgItemMessageA(window_, id, BM_GETCHECK, 0, 0) != 0;
}

void WizardPage::setItemText(int id, const char* text) { SetDlgItemTextA(window_, id, text); }

void WizardPage::getItemText(int id, char* buffer, int capacity) {
    if (capacity <= 0) return;
    buffer[0] = '\0';
    GetDlgItemTextA(window_, id, buffer, capacity);
    buffer[capacity - 1] = '\0';
}

void WizardPage::setItemNumber(int id, int n) {
    if (n == -1) {
        SetDlgItemTextA(window_, id, "");
    } else {
        SetDlgItemInt(window_, id, static_cast<UINT>(n), FALSE);
    }
}

int WizardPage::getItemNumber(int id) {
    if (GetWindowTextLengthA(GetDlgItem(window_, id)) == 0) return -1;
    return static_cast<int>(GetDlgItemInt(window_, id, nullptr, FALSE));
}

int WizardPage::pagePixels(int dialogUnits) {
    RECT rect;
    SetRect(&rect, 0, 0, dialogUnits, 0);
    MapDialogRect(window_, &rect);
    return rect.right;
}

int WizardPage::textWidthOf(int id, const char* text, bool button) {
    int extent = 0;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc) {
        // The font the dialog made for the control, at the screen's resolution.
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(
            SendDlgItemMessageA(window_, id, WM_GETFONT, 0, 0));
        HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
        SIZE size = {0, 0};
        int length = text ? lstrlenA(text) : 0;
        if (length > 0 && GetTextExtentPoint32A(dc, text, length, &size)) extent = size.cx;
        if (previous) SelectObject(dc, previous);
        DeleteDC(dc);
    }
    int baseUnit = pagePixels(4);
    return static_cast<int>(fittingDialogUnits(static_cast<unsigned>(extent),
                                               static_cast<unsigned>(baseUnit > 0 ? baseUnit : 0),
                                               button));
}

void WizardPage::setControlWidth(int id, int width) {
    HWND control = GetDlgItem(window_, id);
    RECT rect;
    GetWindowRect(control, &rect);
    SetWindowPos(control, nullptr, 0, 0, pagePixels(width), rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void WizardPage::moveControl(int id, int left, int width) {
    HWND control = GetDlgItem(window_, id);
    RECT rect;
    GetWindowRect(control, &rect);
    POINT topLeft = {rect.left, rect.top};
    ScreenToClient(window_, &topLeft);
    // Both edges mapped, so a control that ends at the page's edge in units ends there in
    // pixels too, whatever the rounding.
    int leftPixels = pagePixels(left);
    SetWindowPos(control, nullptr, leftPixels, topLeft.y, pagePixels(left + width) - leftPixels,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

int WizardPage::messageBox(const char* text, UINT style) {
    char caption[kCaptionCapacity];
    caption[0] = '\0';
    GetWindowTextA(GetParent(window_), caption, sizeof caption);
    return MessageBoxA(window_, text, caption, style);
}

void WizardPage::setItemMessage(int id, const char* message, const char* insert) {
    char* text = ExpandMessage(message, insert);
    setItemText(id, text ? text : "");
    heapFree(text);
}

// ---- WizardPanelPage ----

WizardPanelPage::WizardPanelPage(int templateId, HBITMAP picture, COLORREF panelColour)
    : WizardPage(templateId),
      picture_(picture),
      palette_(nullptr),
      pictureHeader_(nullptr),
      panelBrush_(nullptr),
      systemColours_(false) {
    if (picture_) {
        RGBQUAD colours[kColourCount];
        ZeroMemory(colours, sizeof colours);
        HDC dc = CreateCompatibleDC(nullptr);
        if (dc) {
            HGDIOBJ previous = SelectObject(dc, picture_);
            GetDIBColorTable(dc, 0, kColourCount, colours);
            SelectObject(dc, previous);
            DeleteDC(dc);
        }
        LOGPALETTE* logical = static_cast<LOGPALETTE*>(
            heapAlloc(sizeof(LOGPALETTE) + (kColourCount - 1) * sizeof(PALETTEENTRY)));
        if (logical) {
            logical->palVersion = 0x300;
            logical->palNumEntries = kColourCount;
            for (int i = 0; i < kColourCount; ++i) {
                logical->palPalEntry[i].peRed = colours[i].rgbRed;
                logical->palPalEntry[i].peGreen = colours[i].rgbGreen;
                logical->palPalEntry[i].peBlue = colours[i].rgbBlue;
                logical->palPalEntry[i].peFlags = 0;
            }
            palette_ = CreatePalette(logical);
            heapFree(logical);
        }
        DIBSECTION section;
        ZeroMemory(&section, sizeof section);
        if (GetObjectA(picture_, sizeof section, &section) == sizeof section) {
            pictureHeader_ = heapAlloc(sizeof(BITMAPINFOHEADER) + sizeof colours);
            if (pictureHeader_) {
                CopyMemory(pictureHeader_, &section.dsBmih, sizeof(BITMAPINFOHEADER));
                CopyMemory(static_cast<char*>(pictureHeader_) + sizeof(BITMAPINFOHEADER), colours,
                           sizeof colours);
            }
        }
    }
    panelBrush_ = CreateSolidBrush(panelColour);
}

WizardPanelPage::~WizardPanelPage() {
    if (panelBrush_) DeleteObject(panelBrush_);
    if (palette_) DeleteObject(palette_);
    heapFree(pictureHeader_);
}

bool WizardPanelPage::onPaint(HDC dc) {
    RECT panel, client;
    SetRect(&panel, 0, 0, 80, 140);
    MapDialogRect(window(), &panel);
    GetClientRect(window(), &client);
    // Within the page, as its controls are (see keepControlsInside).
    if (panel.right > client.right) panel.right = client.right;
    if (panel.bottom > client.bottom) panel.bottom = client.bottom;
    DrawEdge(dc, &panel, EDGE_SUNKEN, BF_RECT);
    if (palette_ && picture_ && pictureHeader_) {
        HPALETTE previous = SelectPalette(dc, palette_, FALSE);
        RealizePalette(dc);
        DIBSECTION section;
        ZeroMemory(&section, sizeof section);
        GetObjectA(picture_, sizeof section, &section);
        HRGN clip = CreateRectRgn(2, 2, panel.right - 2, panel.bottom - 2);
        SelectClipRgn(dc, clip);
        RECT inner;
        SetRect(&inner, 2, 2, panel.right - 2, panel.bottom - 2);
        FillRect(dc, &inner,
                 systemColours_ ? reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1) : panelBrush_);
        const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(pictureHeader_);
        const BITMAPINFO* info = static_cast<const BITMAPINFO*>(pictureHeader_);
        int w = header->biWidth;
        int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;  // top-down too
        // The picture fills the panel as it does at 96 dpi, whatever the resolution.
        int fw, fh;
        fitPicture(w, h, panel.right, panel.bottom, &fw, &fh);
        if (section.dsBm.bmBits && fw == w && fh == h) {
            SetDIBitsToDevice(dc, (panel.right - w) / 2, (panel.bottom - h) / 2, w, h, 0, 0, 0, h,
                              section.dsBm.bmBits, info, DIB_RGB_COLORS);
        } else if (section.dsBm.bmBits && fw > 0 && fh > 0) {
            // The 9x family has no smooth stretch; there each pixel is taken whole.
            int previousMode = SetStretchBltMode(dc, isWindows9x() ? COLORONCOLOR : HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchDIBits(dc, (panel.right - fw) / 2, (panel.bottom - fh) / 2, fw, fh, 0, 0, w, h,
                          section.dsBm.bmBits, info, DIB_RGB_COLORS, SRCCOPY);
            SetStretchBltMode(dc, previousMode);
        }
        SelectClipRgn(dc, nullptr);
        if (clip) DeleteObject(clip);
        SelectPalette(dc, previous, FALSE);
    }
    return WizardPage::onPaint(dc);
}

// ---- WizardSheet ----

WizardSheet::WizardSheet(HWND parent, const char* title)
    : parent_(parent), title_(title ? duplicateString(title) : nullptr), count_(0), pages_() {}

WizardSheet::~WizardSheet() { heapFree(title_); }

bool WizardSheet::addPage(WizardPage* page) {
    if (count_ >= kMaxSheetPages) return false;
    pages_[count_].page = page;
    pages_[count_].index = count_;
    ++count_;
    for (unsigned i = 0; i < count_; ++i) pages_[i].count = count_;
    return true;
}

INT_PTR WizardSheet::run() {
    unsigned count = count_;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // The system steps through the records by their size field, so they are exactly that size.
    static_assert(sizeof(PROPSHEETPAGEA_V2) == kPageRecordSize, "page record size");
    PROPSHEETPAGEA_V2* records = static_cast<PROPSHEETPAGEA_V2*>(
        heapAlloc(sizeof(PROPSHEETPAGEA_V2) * (count ? count : 1)));
    if (!records) return -1;
    for (unsigned i = 0; i < count; ++i) {
        PROPSHEETPAGEA_V2& record = records[i];
        record.dwSize = kPageRecordSize;
        record.dwFlags = title_ ? PSP_USETITLE : 0;
        record.hInstance = instance;
        record.pszTemplate = MAKEINTRESOURCEA(pages_[i].page->templateId());
        record.pszTitle = title_;
        record.pfnDlgProc = wizardPageProc;
        record.lParam = reinterpret_cast<LPARAM>(&pages_[i]);
    }
    PROPSHEETHEADERA header;
    ZeroMemory(&header, sizeof header);
    header.dwSize = kSheetHeaderSize;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_WIZARD | PSH_NOAPPLYNOW;
    header.hwndParent = parent_;
    header.hInstance = instance;
    header.pszCaption = "";
    header.nPages = count;
    header.nStartPage = 0;
    header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(records);
    INT_PTR result = PropertySheetA(&header);
    heapFree(records);
    return result;
}

// ---- the dialog procedure ----

INT_PTR CALLBACK wizardPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const SheetPageBinding* binding;
    if (message == WM_INITDIALOG) {
        const PROPSHEETPAGEA* record = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        binding = record ? reinterpret_cast<const SheetPageBinding*>(record->lParam) : nullptr;
        SetWindowLongA(window, DWL_USER, reinterpret_cast<LONG>(binding));
    } else {
        binding = reinterpret_cast<const SheetPageBinding*>(GetWindowLongA(window, DWL_USER));
    }
    if (!binding || !binding->page) return FALSE;
    if (message == kFocusFirstField) {
        focusFirstField(window);
        return TRUE;
    }
    WizardPage* page = binding->page;
    const unsigned index = binding->index, count = binding->count;

    if (message == WM_NOTIFY &&
        reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE)) {
        HWND sheet = GetParent(window);
        DWORD buttons = index != 0 ? PSWIZB_BACK : 0;
        buttons |= index == count - 1 ? PSWIZB_FINISH : PSWIZB_NEXT;
        PostMessageA(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
        page->setButtonTexts(sheet);
        centreSheet(sheet);
        PostMessageA(window, kFocusFirstField, 0, 0);
    }
    INT_PTR result = dispatchPageMessage(page, window, message, wParam, lParam);
    if (message == WM_NOTIFY &&
        reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE)) {
        keepControlsInside(window);  // after the page has laid itself out
    }
    SetWindowLongA(window, DWL_MSGRESULT, static_cast<LONG>(result));
    return message == WM_NOTIFY ? TRUE : FALSE;
}

INT_PTR dispatchPageMessage(WizardPage* page, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        page->window_ = window;
        return asByteResult(page->onInitDialog());
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        bool painted = page->onPaint(dc);
        EndPaint(window, &paint);
        return asByteResult(painted);
    }
    case WM_COMMAND:
        return asByteResult(page->onCommand(HIWORD(wParam), LOWORD(wParam),
                                            reinterpret_cast<HWND>(lParam)));
    case WM_PALETTECHANGED:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_NOTIFY:
        switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        case PSN_SETACTIVE:
            return asByteResult(page->onSetActive());
        case PSN_KILLACTIVE:
            return asByteResult(page->onKillActive());
        case PSN_WIZFINISH:
            page->onKillActive();
            return asByteResult(page->onWizardFinish());
        case PSN_QUERYCANCEL:
            return asByteResult(page->onQueryCancel());
        case PSN_WIZNEXT:
            return changePage(page, window, true);
        case PSN_WIZBACK:
            return changePage(page, window, false);
        default:
            return 0;
        }
    default:
        return 0;
    }
}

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
