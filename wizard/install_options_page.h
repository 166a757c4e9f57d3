// Where the product goes, whether it gets a desktop icon, and which mailing lists the user
// joins. Refuses a path the plan's check refuses (model/plan.h); warns once per path when
// the drive seems short of space.
#pragma once
#include "model/plan.h"
#include "wizard/panel_page.h"

class SetupContext;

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

    // Shows and edits the install path, desktop icon and lists of the plan's choices, and
    // checks the plan on Next; the plan must outlive the page.
    InstallOptionsPage(HBITMAP picture, COLORREF panelColour, InstallPlan& plan);
    ~InstallOptionsPage() override;
    bool onInitDialog() override;
    int onSetActive() override;
    bool blockNext() override;
    bool onKillActive() override;
    bool onCommand(WORD code, WORD id, HWND control) override;

private:
    // What Next meets with the controls as read: it goes on, the path is refused (for
    // characters the code page lacks, or for `problem`), or the user is asked about the
    // space first. Reads no control and shows nothing.
    enum NextDecision { NextGoesOn, NextPathOutsideCodePage, NextPathRefused, NextAsksAboutSpace };
    NextDecision decideNext(PlanProblem* problem);
    void readControls();

    InstallPlan& plan_;
    SetupChoices& choices_;
    bool checkSpace_;
    size_t pathLength_;  // of the path field's text, which may exceed the path buffer
    char outside_[160];  // the characters of the path field that the code page lacks, or ""
};
