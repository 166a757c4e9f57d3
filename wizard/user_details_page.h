// The user's name, company, e-mail address, zip code and country, stored for the product
// family; filled in advance from an earlier installation or from Windows' registration.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "wizard/wizard.h"

class UserDetailsPage : public WizardPanelPage {
public:
    enum {
        kTemplateId = 104,
        kHeading = 600,
        kFullNameLabel = 601,
        kCompanyLabel = 602,
        kEmailLabel = 603,
        kZipLabel = 604,
        kCountryLabel = 605,
        kFullNameEdit = 606,
        kCompanyEdit = 607,
        kEmailEdit = 608,
        kZipEdit = 609,
        kCountryBox = 610,
        kTextCapacity = 1024,
        kZipCapacity = 512,
    };

    UserDetailsPage(HBITMAP picture, COLORREF panelColour);
    ~UserDetailsPage() override;
    bool onInitDialog() override;
    bool blockNext() override;
    bool onKillActive() override;
    bool commit() override;

    const char* fullName() const { return fullName_; }
    const char* email() const { return email_; }
    const char* company() const { return company_; }
    const char* zip() const { return zip_; }
    const char* country() const { return country_; }

private:
    void loadStartingValues();
    void buildCountryBox();
    int defaultCountry() const;
    void layOut();

    char fullName_[kTextCapacity];
    char email_[kTextCapacity];
    char company_[kTextCapacity];
    char zip_[kZipCapacity];
    char country_[kTextCapacity];
    HDPA countryList_;
};
