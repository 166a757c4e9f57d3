// The last page: the HTTP proxy the product uses, proposed from the stored settings or the
// web browser's, checked for completeness and compared with the browser's at Finish.
#pragma once
#include "model/choices.h"
#include "wizard/panel_page.h"

class ProxyPage : public WizardPanelPage {
public:
    enum {
        kTemplateId = 106,
        kIntroduction = 800,
        kNote = 801,
        // The HTTP row's controls.
        kHttpLabel = 802,
        kHttpType = 803,
        kHttpAddressLabel = 804,
        kHttpServer = 805,
        kHttpPortLabel = 806,
        kHttpPort = 807,
    };

    // Shows and edits the proxy row of `choices`, which must outlive the page; the
    // browser's settings in it are what a different choice is compared with.
    ProxyPage(HBITMAP picture, COLORREF panelColour, SetupChoices& choices);
    ~ProxyPage() override;
    bool onInitDialog() override;
    int onSetActive() override;
    bool blockNext() override;
    bool onWizardFinish() override;
    bool onKillActive() override;
    bool onCommand(WORD code, WORD id, HWND control) override;

private:
    void showRow();
    void updateEnabling();
    int selectedType();
    // Reads the row's type, address and port and checks them; false after telling why.
    bool takeRow();

    SetupChoices& choices_;
};
