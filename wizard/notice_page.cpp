#include "wizard/notice_page.h"

#include "model/catalogue.h"

NoticePage::NoticePage(HBITMAP picture, COLORREF panelColour)
    : WizardPanelPage(kTemplateId, picture, panelColour) {}

NoticePage::~NoticePage() {}

bool NoticePage::onInitDialog() {
    setItemMessage(kNoticeText, txtNoticeOldVersions.text());
    return true;
}
