// Page shown when an earlier vendor's product is still installed: remove it first.
#pragma once
#include "wizard/panel_page.h"

class SetupContext;

class NoticePage : public WizardPanelPage {
public:
    enum { kTemplateId = 102, kNoticeText = 500 };
    // `context` names the product in the text and must outlive the page.
    NoticePage(const SetupContext& context, HBITMAP picture, COLORREF panelColour);
    ~NoticePage() override;
    bool onInitDialog() override;

private:
    const SetupContext& context_;
};
