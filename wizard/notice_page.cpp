/*
 * Fills the page's one text from a message naming the product of the context kept by the page.
 */
#include "wizard/notice_page.h"

#include "model/catalogue.h"
#include "model/context.h"

NoticePage::NoticePage(const SetupContext& context, HBITMAP picture, COLORREF panelColour)
    : WizardPanelPage(kTemplateId, picture, panelColour), context_(context) {}

NoticePage::~NoticePage() {}

bool NoticePage::onInitDialog() {
    setItemMessage(kNoticeText, txtNoticeOldVersions.text(), contextDisplayName(context_));
    return true;
}
