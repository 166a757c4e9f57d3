/*
 * Gives the default behaviour of every page hook and the helpers that read, check, size and place
 * a page's controls by id. Every helper works on window_, which dispatchPageMessage sets at
 * WM_INITDIALOG, so they work only from that message on. Field text is read through readField: in
 * UTF-16 where the field is a Unicode window, taken only when the ANSI code page holds it exactly.
 * takeField adds a check to that read, and refuseField reports a refusal. Sizes are given in the
 * page's dialog units and mapped to pixels through pagePixels.
 */
#include "wizard/wizard_page.h"

#include "model/catalogue.h"
#include "model/choices.h"
#include "support/gdi.h"
#include "support/owners.h"
#include "support/text.h"
#include "wizard/page_metrics.h"
#include "wizard/sheet_buttons.h"

namespace {

enum {
    kCaptionCapacity = 128,
    kOutsideCapacity = 160,  // "U+XXXX" sixteen times
};

// The UTF-16 calls that read a field, where the system has them (not bound at load time:
// the 9x family reads its fields through the ANSI calls alone).
struct WideTextCalls {
    int(WINAPI* length)(HWND);
    int(WINAPI* text)(HWND, LPWSTR, int);
};

// Looked up once and then kept in the statics; both pointers are set together or neither is, so a
// null length means text is null too.
const WideTextCalls& wideTextCalls() {
    static WideTextCalls calls = {nullptr, nullptr};
    static bool looked = false;
    if (!looked) {
        looked = true;
        HMODULE user = GetModuleHandleA("user32.dll");
        FARPROC length = user ? GetProcAddress(user, "GetWindowTextLengthW") : nullptr;
        FARPROC text = user ? GetProcAddress(user, "GetWindowTextW") : nullptr;
        if (length && text) {
            calls.length = reinterpret_cast<int(WINAPI*)(HWND)>(reinterpret_cast<void*>(length));
            calls.text =
                reinterpret_cast<int(WINAPI*)(HWND, LPWSTR, int)>(reinterpret_cast<void*>(text));
        }
    }
    return calls;
}

}  // namespace

WizardPage::WizardPage(int templateId) : window_(nullptr), templateId_(templateId) {}
WizardPage::~WizardPage() {}

// Called by the sheet's dialog procedure at each PSN_SETACTIVE, so the texts are set again on
// every page change.
void WizardPage::setButtonTexts(HWND sheet) {
    SetDlgItemTextA(sheet, kSheetBack, txtBack.text());
    SetDlgItemTextA(sheet, kSheetNext, txtNext.text());
    SetDlgItemTextA(sheet, kSheetFinish, txtFinish.text());
    SetDlgItemTextA(sheet, IDCANCEL, txtCancel.text());
    ShowWindow(GetDlgItem(sheet, IDCANCEL), SW_SHOW);
    ShowWindow(GetDlgItem(sheet, kSheetBack), SW_SHOW);
}

bool WizardPage::onInitDialog() { return true; }
int WizardPage::onSetActive() { return 0; }
bool WizardPage::onPaint(HDC) { return false; }
int WizardPage::nextPageId() { return 0; }
int WizardPage::backPageId() { return 0; }
bool WizardPage::blockNext() { return false; }
bool WizardPage::blockBack() { return false; }
bool WizardPage::onWizardFinish() { return false; }

// True (keep the wizard open) for any answer but Yes.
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
    // With no room at all, the buffer is left as it is; otherwise the closing terminator makes it
    // a string even when the read fails or cuts the text.
    if (capacity <= 0) return;
    buffer[0] = '\0';
    GetDlgItemTextA(window_, id, buffer, capacity);
    buffer[capacity - 1] = '\0';
}

size_t WizardPage::readField(int id, char* buffer, int capacity, char* outside,
                             size_t outsideCapacity) {
    // Cleared first so callers can test outside[0] whichever path returns.
    if (outsideCapacity) outside[0] = '\0';
    if (capacity <= 0) return 0;
    buffer[0] = '\0';
    HWND field = GetDlgItem(window_, id);
    if (IsWindowUnicode(field)) {
        // Read as typed, then taken only when the code page holds it exactly.
        const WideTextCalls& calls = wideTextCalls();
        // -1 when the UTF-16 calls are missing: no block is allocated, read stays 0, and the field
        // is read as ANSI below.
        int units = calls.length ? calls.length(field) : -1;
        if (units == 0) return 0;
        // One unit more than the length, for the terminator that GetWindowTextW writes.
        HeapBlock<wchar_t> wide(units > 0 ? static_cast<wchar_t*>(heapAlloc(
                                                sizeof(wchar_t) * (static_cast<size_t>(units) + 1)))
                                          : nullptr);
        int read = wide.get() ? calls.text(field, wide.get(), units + 1) : 0;
        if (read > 0) {
            size_t bytes = 0;
            // The ANSI text is taken only when no character is named outside the code page and the
            // exact conversion succeeds into the buffer.
            if (charactersOutsideCodePage(wide.get(), read, outside, outsideCapacity) == 0 &&
                ansiTextExactly(wide.get(), read, buffer, static_cast<size_t>(capacity), &bytes))
                return bytes;
            // A failed conversion that named no character still leaves outside non-empty, so
            // takeField refuses the field.
            if (outsideCapacity && !outside[0]) copyText(outside, outsideCapacity, "?");
            return 0;
        }
        // Not readable in UTF-16 (no memory): as an ANSI field below.
    }
    int length = GetWindowTextLengthA(field);
    if (length <= 0) return 0;
    // Too long: nothing is read and the buffer stays "", e.g. capacity 64 and a 70-character field
    // return 70, which the field's check sees as too long.
    if (length >= capacity) return static_cast<size_t>(length);
    getItemText(id, buffer, capacity);
    return static_cast<size_t>(lstrlenA(buffer));
}

bool WizardPage::takeField(int id, char* buffer, int capacity, FieldCheck check,
                           const char* label) {
    char message[1024], outside[kOutsideCapacity];
    size_t length = readField(id, buffer, capacity, outside, sizeof outside);
    if (outside[0]) {
        fieldOutsideCodePageMessage(label, outside, message, sizeof message);
        return refuseField(id, message);
    }
    // The check gets readField's length, which can be larger than what the buffer holds.
    if (check(buffer, length, message, sizeof message)) return true;
    return refuseField(id, message);
}

bool WizardPage::refuseField(int id, const char* message) {
    messageBox(message, MB_ICONHAND);
    HWND field = GetDlgItem(window_, id);
    SetFocus(field);
    // Selects the whole text, so that what the user types next replaces it.
    SendMessageA(field, EM_SETSEL, 0, -1);
    return false;
}

void WizardPage::setItemNumber(int id, int n) {
    // -1 stands for an empty control, matching getItemNumber.
    if (n == -1) {
        SetDlgItemTextA(window_, id, "");
    } else {
        SetDlgItemInt(window_, id, static_cast<UINT>(n), FALSE);
    }
}

int WizardPage::getItemNumber(int id) {
    if (GetWindowTextLengthA(GetDlgItem(window_, id)) == 0) return -1;
    // Read as unsigned; text that is not a number reads as 0.
    return static_cast<int>(GetDlgItemInt(window_, id, nullptr, FALSE));
}

// Maps horizontal dialog units through MapDialogRect, so the result follows the page's font and
// the screen's resolution.
int WizardPage::pagePixels(int dialogUnits) {
    RECT rect;
    SetRect(&rect, 0, 0, dialogUnits, 0);
    MapDialogRect(window_, &rect);
    return rect.right;
}

int WizardPage::textWidthOf(int id, const char* text, bool button) {
    int extent = 0;
    MemoryDc dc(nullptr);
    // Without a memory DC the extent stays 0, and the width is what fittingDialogUnits gives for
    // no text.
    if (dc.get()) {
        // The font the dialog made for the control, at the screen's resolution.
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(
            SendDlgItemMessageA(window_, id, WM_GETFONT, 0, 0));
        ObjectSelection selection(dc.get(), font);
        SIZE size = {0, 0};
        int length = text ? lstrlenA(text) : 0;
        if (length > 0 && GetTextExtentPoint32A(dc.get(), text, length, &size)) extent = size.cx;
    }
    // Four horizontal dialog units in pixels, the base unit fittingDialogUnits converts with; a
    // negative result counts as 0.
    int baseUnit = pagePixels(4);
    return static_cast<int>(fittingDialogUnits(static_cast<unsigned>(extent),
                                               static_cast<unsigned>(baseUnit > 0 ? baseUnit : 0),
                                               button));
}

void WizardPage::setControlWidth(int id, int width) {
    HWND control = GetDlgItem(window_, id);
    RECT rect;
    GetWindowRect(control, &rect);
    // Only the width changes; the current pixel height is kept.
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
    // Width is the difference of the two mapped edges, e.g. left 10 and width 50 give
    // pagePixels(60) minus pagePixels(10).
    SetWindowPos(control, nullptr, leftPixels, topLeft.y, pagePixels(left + width) - leftPixels,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

int WizardPage::messageBox(const char* text, UINT style) {
    char caption[kCaptionCapacity];
    caption[0] = '\0';
    // The caption is the sheet's title, cut to the buffer's 127 characters.
    GetWindowTextA(GetParent(window_), caption, sizeof caption);
    return MessageBoxA(window_, text, caption, style);
}

void WizardPage::setItemMessage(int id, const char* message, const char* insert) {
    // The expanded text is freed by HeapBlock once it is set; if no text comes back, the control
    // is emptied.
    HeapBlock<char> text(ExpandMessage(message, insert));
    setItemText(id, text.get() ? text.get() : "");
}
