// Drives a real wizard from a second thread of the test program, as a user would: finds the
// sheet and its message boxes, reads texts, presses buttons. Every wait has a deadline, and a
// watchdog ends the program when a run takes too long, so a missing window fails the test.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "model/context.h"
#include "tests/common/registry.h"
#include "tests/common/test_context.h"

class WizardSheet;

class WizardDriver {
public:
    // `marker`: a window of the wizard's thread that counts the messages posted to it (see
    // runWizard), by which the driver knows what the thread has worked through.
    WizardDriver(DWORD guiThread, HWND marker)
        : guiThread_(guiThread), sheet_(nullptr), marker_(marker), posted_(0) {}
    WizardDriver(const WizardDriver&) = delete;
    WizardDriver& operator=(const WizardDriver&) = delete;

    HWND sheet() const { return sheet_; }
    // Waits for the sheet, then for its current page to hold a control with this id (and to
    // be another window than `previous`), then settles.
    HWND waitForPage(int controlId, HWND previous = nullptr);
    // Waits until the wizard's thread has handled every message posted to it before this
    // call (what a page posts when it activates, what follows a closed message box) and the
    // thread's windows have painted. False (and a test failure) after the deadline.
    bool settle();
    HWND currentPage();

    std::string buttonText(int id);
    bool buttonVisible(int id);
    bool buttonEnabled(int id);
    void press(int psbtn);  // PSBTN_NEXT, PSBTN_BACK, PSBTN_FINISH, PSBTN_CANCEL

    // Waits for a message box of the wizard's thread, then settles; null (and a test
    // failure) when none.
    HWND waitForMessageBox();
    bool messageBoxShowing();
    std::string messageBoxText(HWND box);
    // Presses a button of the box, waits for the box to go and settles.
    void answer(HWND box, int buttonId);  // IDYES, IDNO, IDOK

    std::string controlText(int id);
    void setControlText(int id, const char* text);
    // Replaces a field's whole text as typing or pasting does, within the field's limit.
    void typeText(int id, const char* text);
    // Types UTF-16 text into a field at the keyboard (SendInput, one character a key, through
    // the sheet's own message loop), replacing what it held; then settles.
    void typeUnicode(int id, const std::wstring& text);
    // The field's text in UTF-16, as the field holds it.
    std::wstring controlTextWide(int id);
    // The window that has the focus in the wizard's thread.
    HWND focus();
    bool controlEnabled(int id);
    bool controlChecked(int id);
    void clickControl(int id);
    // Selects an entry of a combo box and tells the page, as a user's choice would.
    void selectComboEntry(int id, int index);
    int comboSelection(int id);
    int comboCount(int id);
    std::string comboEntry(int id, int index);
    // Rectangle of a control in the page's client pixels.
    RECT controlPixels(int id);
    // Pixels of horizontal dialog units of the current page, and the edges of a control
    // placed at `left` units with `width` units.
    int pagePixels(int dialogUnits);
    int pageLeft(int left) { return pagePixels(left); }
    int pageWidth(int left, int width) { return pagePixels(left + width) - pagePixels(left); }
    // Dialog units of the current page, rounded up, that hold `text` in the font of control
    // `id`; as a push button (14 more, at least 50) with `button`.
    int textUnits(int id, const char* text, bool button);

    // Saves the sheet as it shows on screen to <build>/screenshots/<name>.png.
    void screenshot(const char* name);
    // Waits for the sheet window to be gone.
    bool waitForClose();
    // Cancels the wizard whatever it shows (after a failed step).
    void abandon();

private:
    HWND findSheet();
    bool waitForPaint();
    DWORD guiThread_;
    HWND sheet_;
    HWND marker_;
    LONG posted_;
};

// Runs the sheet on this thread while `script` drives it from another; returns run()'s result.
INT_PTR runWizard(WizardSheet& sheet, const std::function<void(WizardDriver&)>& script);

// An 8-bit DIB section with a 256-colour table, drawn as a test picture: by default the
// wizard picture's 120 x 228 pixels.
HBITMAP makeWizardBitmap(int width = 120, int height = 228);

extern const char kUpdatesPath[];  // the family's Updates key under HKCU
