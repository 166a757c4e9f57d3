// Page shown when an earlier vendor's product is still installed: remove it first.
#pragma once
#include "wizard/panel_page.h"

class NoticePage : public WizardPanelPage {
public:
    enum { kTemplateId = 102, kNoticeText = 500 };
    NoticePage(HBITMAP picture, COLORREF panelColour);
    ~NoticePage() override;
    bool onInitDialog() override;
};
