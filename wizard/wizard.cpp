#include "wizard/wizard.h"

#include <commctrl.h>

#include "support/owners.h"
#include "support/system.h"
#include "support/text.h"

namespace {

enum {
    kPageRecordSize = 48,   // page record with header title and subtitle
    kSheetHeaderSize = 52,  // header with watermark and header bitmap
    kFocusFirstField = WM_APP + 1,  // posted to a page as it becomes the current one
    kWideTitleCapacity = 256,
};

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

// On the NT family the sheet and its pages are UTF-16 windows, whose fields keep what is
// typed whatever the code page (an ANSI field turns what the code page lacks into "?" as it
// arrives), so that the pages can tell the user which characters they cannot take. The
// same templates and records; only the title is handed over in UTF-16. The 9x family has
// the code page alone and keeps the ANSI sheet. Null where the call is missing.
typedef INT_PTR(WINAPI* WideSheetCall)(const PROPSHEETHEADERW*);

WideSheetCall wideSheetCall() {
    if (isWindows9x()) return nullptr;
    HMODULE controls = GetModuleHandleA("comctl32.dll");
    return controls ? reinterpret_cast<WideSheetCall>(reinterpret_cast<void*>(
                          GetProcAddress(controls, "PropertySheetW")))
                    : nullptr;
}

}  // namespace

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
    HeapBlock<PROPSHEETPAGEA_V2> owned(static_cast<PROPSHEETPAGEA_V2*>(
        heapAlloc(sizeof(PROPSHEETPAGEA_V2) * (count ? count : 1))));
    PROPSHEETPAGEA_V2* records = owned.get();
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
    INT_PTR result = -1;
    WideSheetCall wide = wideSheetCall();
    wchar_t wideTitle[kWideTitleCapacity];
    if (wide && title_ &&
        !MultiByteToWideChar(CP_ACP, 0, title_, -1, wideTitle, kWideTitleCapacity)) {
        wide = nullptr;
    }
    if (wide) {
        // The W records have the A records' layout, with the title's pointer in UTF-16.
        static_assert(sizeof(PROPSHEETPAGEW_V2) == kPageRecordSize, "page record size");
        static_assert(sizeof(PROPSHEETHEADERW) == sizeof(PROPSHEETHEADERA), "sheet header size");
        for (unsigned i = 0; i < count; ++i)
            records[i].pszTitle = title_ ? reinterpret_cast<LPCSTR>(wideTitle) : nullptr;
        PROPSHEETHEADERW wideHeader;
        copyBytes(&wideHeader, &header, sizeof wideHeader);
        wideHeader.pszCaption = L"";
        wideHeader.ppsp = reinterpret_cast<LPCPROPSHEETPAGEW>(records);
        result = wide(&wideHeader);
    } else {
        result = PropertySheetA(&header);
    }
    return result;
}

// ---- the dialog procedure ----

INT_PTR CALLBACK wizardPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const SheetPageBinding* binding;
    if (message == WM_INITDIALOG) {
        const PROPSHEETPAGEA* record = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        binding = record ? reinterpret_cast<const SheetPageBinding*>(record->lParam) : nullptr;
        SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(binding));
    } else {
        binding = reinterpret_cast<const SheetPageBinding*>(GetWindowLongPtrA(window, DWLP_USER));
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
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return message == WM_NOTIFY ? TRUE : FALSE;
}

INT_PTR dispatchPageMessage(WizardPage* page, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    // Each hook's result goes back whole: PSN_SETACTIVE's may be a page's template id.
    switch (message) {
    case WM_INITDIALOG:
        page->window_ = window;
        return page->onInitDialog();
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        bool painted = page->onPaint(dc);
        EndPaint(window, &paint);
        return painted;
    }
    case WM_COMMAND:
        return page->onCommand(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_PALETTECHANGED:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_NOTIFY:
        switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        case PSN_SETACTIVE:
            return page->onSetActive();
        case PSN_KILLACTIVE:
            return page->onKillActive();
        case PSN_WIZFINISH:
            page->onKillActive();
            return page->onWizardFinish();
        case PSN_QUERYCANCEL:
            return page->onQueryCancel();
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
