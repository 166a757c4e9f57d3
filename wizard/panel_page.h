// A page with the picture panel on its left: sunken edge, panel colour, the picture
// centred and scaled to the panel at any resolution.
#pragma once
#include <windows.h>

#include "support/gdi.h"
#include "wizard/wizard_page.h"

class WizardPanelPage : public WizardPage {
public:
    // picture (an 8-bit DIB section with a colour table) is not owned and may be null.
    WizardPanelPage(int templateId, HBITMAP picture, COLORREF panelColour);
    ~WizardPanelPage() override;
    bool onPaint(HDC dc) override;
    // With high contrast on, the panel takes the system's face colour instead of its own.
    void useSystemColours(bool on) { systemColours_ = on; }

private:
    HBITMAP picture_;
    OwnedPalette palette_;
    void* pictureHeader_;  // bitmap information header and 256-entry colour table
    OwnedBrush panelBrush_;
    bool systemColours_;
};
