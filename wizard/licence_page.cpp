/*
 * Sets up the licence page: the label and licence text when it is created, and the sheet's buttons
 * relabelled so that Next answers yes and Cancel no.
 */
#include "wizard/licence_page.h"

#include "model/catalogue.h"
#include "wizard/sheet_buttons.h"

LicencePage::LicencePage(HBITMAP picture, COLORREF panelColour)
    : WizardPanelPage(kTemplateId, picture, panelColour) {}

LicencePage::~LicencePage() {}

void LicencePage::setButtonTexts(HWND sheet) {
    WizardPanelPage::setButtonTexts(sheet);
    // Back is hidden, as nothing comes before this page.
    ShowWindow(GetDlgItem(sheet, kSheetBack), SW_HIDE);
    SetDlgItemTextA(sheet, kSheetNext, txtYes.text());
    SetDlgItemTextA(sheet, IDCANCEL, txtNo.text());
}

bool LicencePage::onInitDialog() {
    setItemText(kLicenceLabel, txtLicenceLabel.text());
    setItemText(kLicenceText, txtLicence.text());
    return true;
}
