// The wizard frame: the property sheet that runs the pages, and the dialog procedure
// through which the system talks to every page.
#pragma once
#include <windows.h>

#include "wizard/wizard_page.h"

enum { kMaxSheetPages = 10 };

// What a page's window knows of its place in the sheet: handed to the system with the
// page record and kept with the window, so the dialog procedure finds its page object.
struct SheetPageBinding {
    WizardPage* page;
    unsigned index;
    unsigned count;
};

class WizardSheet {
public:
    WizardSheet(HWND parent, const char* title);
    ~WizardSheet();
    WizardSheet(const WizardSheet&) = delete;
    WizardSheet& operator=(const WizardSheet&) = delete;

    // Pages are shown in the order added; false (page not added) beyond ten pages.
    bool addPage(WizardPage* page);
    // Runs the wizard modally: positive when finished, 0 when cancelled, -1 when it failed.
    INT_PTR run();

private:
    HWND parent_;
    char* title_;
    unsigned count_;
    SheetPageBinding pages_[kMaxSheetPages];
};

INT_PTR CALLBACK wizardPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR dispatchPageMessage(WizardPage* page, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam);
