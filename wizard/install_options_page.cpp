#include "wizard/install_options_page.h"

#include "model/catalogue.h"
#include "model/context.h"
#include "support/bytes.h"
#include "support/system.h"
#include "support/text.h"
#include "wizard/folder_browser.h"

InstallOptionsPage::InstallOptionsPage(HBITMAP picture, COLORREF panelColour, InstallPlan& plan)
    : WizardPanelPage(kTemplateId, picture, panelColour), plan_(plan), choices_(plan.choices),
      checkSpace_(true), pathLength_(0), outside_() {}

InstallOptionsPage::~InstallOptionsPage() {}

bool InstallOptionsPage::onInitDialog() {
    setItemMessage(kDesktopIcon, txtDesktopIcon.text(), contextDisplayName(*plan_.context));
    setItemText(kListsHeading, txtMailingLists.text());
    setItemText(kPathLabel, txtInstallPath.text());
    setItemText(kBrowse, txtBrowse.text());
    // Browse stands at the end of the label's row and ends at 275; the label stops 7 units
    // before it. The path field below keeps the page's whole width, so that the proposed
    // path shows whole at every resolution.
    int b = textWidthOf(kBrowse, txtBrowse.text(), true);
    moveControl(kBrowse, 275 - b, b);
    setControlWidth(kPathLabel, 176 - b);
    setItemText(kPathEdit, choices_.installPath);
    setCheck(kDesktopIcon, choices_.desktopIcon);
    setItemText(kFirstList, txtListWeekly.text());
    setItemText(kSecondList, txtListBestOf.text());
    setItemText(kThirdList, txtListAnnounce.text());
    setCheck(kFirstList, (choices_.mailingLists & kListWeekly) != 0);
    setCheck(kSecondList, (choices_.mailingLists & kListBestOf) != 0);
    setCheck(kThirdList, (choices_.mailingLists & kListAnnounce) != 0);
    return true;
}

int InstallOptionsPage::onSetActive() { return 0; }

void InstallOptionsPage::readControls() {
    pathLength_ = readField(kPathEdit, choices_.installPath, sizeof choices_.installPath,
                            outside_, sizeof outside_);
    choices_.desktopIcon = isChecked(kDesktopIcon);
    choices_.mailingLists = (isChecked(kFirstList) ? kListWeekly : 0u) |
                            (isChecked(kSecondList) ? kListBestOf : 0u) |
                            (isChecked(kThirdList) ? kListAnnounce : 0u);
}

bool InstallOptionsPage::onKillActive() {
    readControls();
    return false;
}

InstallOptionsPage::NextDecision InstallOptionsPage::decideNext(PlanProblem* problem) {
    // A path the code page cannot hold would name another folder (best fit) or none ("?")
    // in the ANSI calls that install into it.
    if (outside_[0]) return NextPathOutsideCodePage;
    // Refused here rather than by the copy step, which cannot name the cause. A path too
    // long for the field's buffer is refused for its length, never cut.
    *problem = pathLength_ >= sizeof choices_.installPath ? PlanPathTooLong : checkPlan(plan_);
    if (isPathProblem(*problem)) return NextPathRefused;
    return checkSpace_ && *problem == PlanShortOfSpace ? NextAsksAboutSpace : NextGoesOn;
}

bool InstallOptionsPage::blockNext() {
    readControls();
    PlanProblem problem = PlanReady;
    NextDecision decision = decideNext(&problem);
    char message[kErrorTextCapacity];
    if (decision == NextPathOutsideCodePage) {
        expandMessageInto(message, sizeof message, txtPathOutsideCodePage.text(), outside_);
        return !refuseField(kPathEdit, message);
    }
    if (decision == NextPathRefused) {
        planPathMessage(plan_, problem, message, sizeof message);
        messageBox(message, MB_ICONHAND);
        return true;
    }
    // The plain form, now in the choices, is what is installed into: the field shows it.
    // The folder is the same, so the space warning is no more due than it was.
    bool checkSpace = checkSpace_;
    setItemText(kPathEdit, choices_.installPath);
    checkSpace_ = checkSpace;
    if (decision != NextAsksAboutSpace) return false;
    if (messageBox(txtLowSpaceContinue.text(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        checkSpace_ = false;
        return false;
    }
    return true;
}

bool InstallOptionsPage::onCommand(WORD code, WORD id, HWND) {
    if (id == kBrowse && code == BN_CLICKED) {
        if (chooseFolderInto(GetDlgItem(window(), kPathEdit), window())) checkSpace_ = true;
    } else if (id == kPathEdit && code == EN_CHANGE) {
        checkSpace_ = true;
    }
    return true;
}
