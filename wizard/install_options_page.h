// Where the product goes, whether it gets a desktop icon, and which mailing lists the user
// joins. Refuses a directory that cannot be created and written to; warns once per path
// when the drive seems short of space.
#pragma once
#include "model/choices.h"
#include "support/paths.h"
#include "wizard/panel_page.h"

class InstallOptionsPage : public WizardPanelPage {
public:
    enum {
        kTemplateId = 105,
        kDesktopIcon = 701,
        kPathLabel = 703,
        kPathEdit = 704,
        kBrowse = 705,
        kListsHeading = 706,
        kFirstList = 707,
        kSecondList = 708,
        kThirdList = 709,
    };

    // Shows and edits the install path, desktop icon and lists of `choices`, which must
    // outlive the page.
    InstallOptionsPage(HBITMAP picture, COLORREF panelColour, SetupChoices& choices);
    ~InstallOptionsPage() override;
    bool onInitDialog() override;
    int onSetActive() override;
    bool blockNext() override;
    bool onKillActive() override;
    bool onCommand(WORD code, WORD id, HWND control) override;

    // Whether the directory can be created and written to; leaves the disk as it was. The
    // write test uses a fresh unique name. Refuses a directory longer than MAX_PATH - 14
    // characters (with its closing backslash), the most a temporary file name allows.
    static bool testInstallPath(const char* path);

private:
    void readControls();

    SetupChoices& choices_;
    bool checkSpace_;
};
