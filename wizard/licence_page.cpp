#include "wizard/licence_page.h"

#include "model/catalogue.h"

LicencePage::LicencePage(HBITMAP picture, COLORREF panelColour)
    : WizardPanelPage(kTemplateId, picture, panelColour) {}

LicencePage::~LicencePage() {}

void LicencePage::setButtonTexts(HWND sheet) {
    WizardPanelPage::setButtonTexts(sheet);
    ShowWindow(GetDlgItem(sheet, 0x3023), SW_HIDE);
    SetDlgItemTextA(sheet, 0x3024, txtYes.text());
    SetDlgItemTextA(sheet, IDCANCEL, txtNo.text());
}

bool LicencePage::onInitDialog() {
    setItemText(kLicenceLabel, txtLicenceLabel.text());
    setItemText(kLicenceText, txtLicence.text());
    return true;
}
