// First page: the licence agreement, answered with the wizard's Next ("&Yes") and Cancel ("&No").
#pragma once
#include "wizard/panel_page.h"

class LicencePage : public WizardPanelPage {
public:
    enum { kTemplateId = 101, kLicenceText = 400, kLicenceLabel = 401 };
    LicencePage(HBITMAP picture, COLORREF panelColour);
    ~LicencePage() override;
    void setButtonTexts(HWND sheet) override;
    bool onInitDialog() override;
};
