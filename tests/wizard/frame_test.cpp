// The wizard frame with real page templates, driven through its windows.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "tests/wizard/harness.h"
#include "wizard/licence_page.h"
#include "wizard/notice_page.h"
#include "wizard/proxy_page.h"
#include "model/catalogue.h"
#include "wizard/panel_page.h"
#include "wizard/sheet_buttons.h"
#include "wizard/wizard.h"

namespace {

const char kTitle[] = "PhoneMossel Installation";
const char kConfirm[] = "Are you sure you wish to cancel the installation?";

struct Buttons {
    bool backVisible, backEnabled, nextVisible, finishVisible;
    const char* next;
    const char* cancel;
};

void expectButtons(WizardDriver& d, const Buttons& b, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(d.buttonVisible(kSheetBack), b.backVisible);
    if (b.backVisible) {
        EXPECT_EQ(d.buttonEnabled(kSheetBack), b.backEnabled);
        EXPECT_EQ(d.buttonText(kSheetBack), "< &Back");
    }
    EXPECT_EQ(d.buttonVisible(kSheetNext), b.nextVisible);
    if (b.nextVisible) {
        EXPECT_EQ(d.buttonText(kSheetNext), b.next);
    }
    EXPECT_EQ(d.buttonVisible(kSheetFinish), b.finishVisible);
    if (b.finishVisible) {
        EXPECT_EQ(d.buttonText(kSheetFinish), "Finish");
    }
    EXPECT_TRUE(d.buttonVisible(IDCANCEL));
    EXPECT_EQ(d.buttonText(IDCANCEL), b.cancel);
}

const Buttons kLicenceButtons = {false, false, true, false, "&Yes", "&No"};
const Buttons kMiddleButtons = {true, true, true, false, "&Next >", "Cancel"};
const Buttons kLastButtons = {true, true, false, true, "", "Cancel"};

// A page that names its successor and may refuse to move.
class JumpPage : public WizardPanelPage {
public:
    JumpPage(int target, bool block) : WizardPanelPage(102, nullptr, 0xEFD7FF), target_(target), block_(block) {}
    int nextPageId() override { return target_; }
    bool blockNext() override {
        ++blockCalls;
        return block_;
    }
    std::atomic<int> blockCalls{0};  // read by the driving thread

private:
    int target_;
    bool block_;
};

class PlainPage : public WizardPanelPage {
public:
    explicit PlainPage(int templateId) : WizardPanelPage(templateId, nullptr, 0xEFD7FF) {}
};

class WizardFrame : public ::testing::Test {
protected:
    TestContext context;
};

// The licence page followed by `notices` notice pages, run while `script` drives them.
INT_PTR runLicenceAndNotices(const SetupContext& context, int notices,
                             const std::function<void(WizardDriver&)>& script) {
    WizardSheet sheet(nullptr, kTitle);
    LicencePage licence(nullptr, 0xEFD7FF);
    std::vector<std::unique_ptr<NoticePage>> pages;
    EXPECT_TRUE(sheet.addPage(&licence));
    for (int i = 0; i < notices; ++i) {
        pages.emplace_back(new NoticePage(context, nullptr, 0xEFD7FF));
        EXPECT_TRUE(sheet.addPage(pages.back().get()));
    }
    return runWizard(sheet, script);
}

void walkToLastPage(WizardDriver& d, int pages) {
    HWND page = d.waitForPage(LicencePage::kLicenceText);
    ASSERT_TRUE(page);
    expectButtons(d, kLicenceButtons, "licence page");
    for (int i = 2; i <= pages; ++i) {
        d.press(PSBTN_NEXT);
        page = d.waitForPage(NoticePage::kNoticeText, page);
        ASSERT_TRUE(page);
        expectButtons(d, i == pages ? kLastButtons : kMiddleButtons,
                      i == pages ? "last page" : "middle page");
    }
}

}  // namespace

// The buttons of each page on the way to Finish; with five pages also back to the first
// page and forward again.
TEST_F(WizardFrame, ButtonsOfEachPageAndFinishOnTheLast) {
    struct Case {
        int pages;
        bool backAndForth;
    };
    const Case cases[] = {{5, true}, {4, false}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages");
        INT_PTR result = runLicenceAndNotices(*context, c.pages - 1, [&c](WizardDriver& d) {
            walkToLastPage(d, c.pages);
            if (c.backAndForth) {
                d.press(PSBTN_BACK);
                HWND page = d.waitForPage(NoticePage::kNoticeText);
                expectButtons(d, kMiddleButtons, "back on the page before the last");
                // Back to the licence page: its own buttons return.
                for (int i = 0; i < c.pages - 2; ++i) {
                    d.press(PSBTN_BACK);
                    page = d.waitForPage(i == c.pages - 3 ? int(LicencePage::kLicenceText)
                                                          : int(NoticePage::kNoticeText),
                                         page);
                }
                expectButtons(d, kLicenceButtons, "licence page again");
                EXPECT_EQ(d.controlText(LicencePage::kLicenceText).substr(0, 10),
                          std::string(txtLicence.text()).substr(0, 10));
                walkToLastPage(d, c.pages);
            }
            d.press(PSBTN_FINISH);
        });
        EXPECT_GT(result, 0);
    }
}

TEST_F(WizardFrame, CancelAsksAndNoStaysYesEnds) {
    INT_PTR result = runLicenceAndNotices(*context, 1, [](WizardDriver& d) {
        HWND page = d.waitForPage(LicencePage::kLicenceText);
        ASSERT_TRUE(page);
        d.press(PSBTN_CANCEL);  // the "&No" button of the licence page
        HWND box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kConfirm);
        char caption[128];
        GetWindowTextA(box, caption, sizeof caption);
        EXPECT_STREQ(caption, kTitle);
        EXPECT_TRUE(GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO));
        d.answer(box, IDNO);
        EXPECT_EQ(d.currentPage(), page);
        // The same question on a later page; Yes ends the wizard.
        d.press(PSBTN_NEXT);
        page = d.waitForPage(NoticePage::kNoticeText, page);
        d.press(PSBTN_CANCEL);
        box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(d.messageBoxText(box), kConfirm);
        d.answer(box, IDNO);
        EXPECT_EQ(d.currentPage(), page);
        d.press(PSBTN_CANCEL);
        box = d.waitForMessageBox();
        ASSERT_TRUE(box);
        d.answer(box, IDYES);
    });
    EXPECT_EQ(result, 0);
}

TEST_F(WizardFrame, NamedSuccessorJumpsUnlessBlocked) {
    WizardSheet sheet(nullptr, kTitle);
    LicencePage licence(nullptr, 0xEFD7FF);
    JumpPage blocked(106, true);
    PlainPage skipped(105);
    PlainPage target(106);
    WizardPage* pages[] = {&licence, &blocked, &skipped, &target};
    for (WizardPage* p : pages) sheet.addPage(p);
    INT_PTR result = runWizard(sheet, [&blocked](WizardDriver& d) {
        HWND page = d.waitForPage(LicencePage::kLicenceText);
        d.press(PSBTN_NEXT);
        page = d.waitForPage(NoticePage::kNoticeText, page);
        ASSERT_TRUE(page);
        d.press(PSBTN_NEXT);
        // First the sign that the press was handled, then the proof that the page stayed.
        for (DWORD start = GetTickCount(); blocked.blockCalls == 0 && GetTickCount() - start < 15000;)
            Sleep(20);
        ASSERT_EQ(blocked.blockCalls.load(), 1);
        d.settle();
        EXPECT_EQ(d.currentPage(), page);  // blocked: stays
        EXPECT_EQ(blocked.blockCalls.load(), 1);
        d.press(PSBTN_CANCEL);
        if (HWND box = d.waitForMessageBox()) d.answer(box, IDYES);
    });
    EXPECT_EQ(result, 0);

    WizardSheet again(nullptr, kTitle);
    JumpPage jumping(106, false);
    WizardPage* pages2[] = {&licence, &jumping, &skipped, &target};
    for (WizardPage* p : pages2) again.addPage(p);
    result = runWizard(again, [&jumping](WizardDriver& d) {
        HWND page = d.waitForPage(LicencePage::kLicenceText);
        d.press(PSBTN_NEXT);
        page = d.waitForPage(NoticePage::kNoticeText, page);
        d.press(PSBTN_NEXT);
        page = d.waitForPage(ProxyPage::kIntroduction, page);  // the page of template 106, not 105
        ASSERT_TRUE(page);
        EXPECT_EQ(jumping.blockCalls.load(), 1);
        expectButtons(d, kLastButtons, "jumped to the last page");
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
}

TEST_F(WizardFrame, SheetIsCentredAndPanelShowsThePicture) {
    HBITMAP picture = makeWizardBitmap();
    ASSERT_TRUE(picture);
    WizardSheet sheet(nullptr, kTitle);
    LicencePage licence(picture, 0xEFD7FF);
    NoticePage notice(*context, nullptr, 0xEFD7FF);
    sheet.addPage(&licence);
    sheet.addPage(&notice);
    INT_PTR result = runWizard(sheet, [](WizardDriver& d) {
        HWND page = d.waitForPage(LicencePage::kLicenceText);
        ASSERT_TRUE(page);
        RECT client, desktop, frame;
        GetClientRect(d.sheet(), &client);
        GetWindowRect(GetDesktopWindow(), &desktop);
        GetWindowRect(d.sheet(), &frame);
        // As much room left of the window as right of its client area's width, or one pixel
        // more on the right where the halving rounds down; likewise above and below.
        const LONG right = desktop.right - (frame.left + client.right);
        const LONG below = desktop.bottom - (frame.top + client.bottom);
        EXPECT_TRUE(right == frame.left || right == frame.left + 1) << frame.left << " / " << right;
        EXPECT_TRUE(below == frame.top || below == frame.top + 1) << frame.top << " / " << below;
        d.screenshot("licence");
        // The picture is centred in the panel; without one the panel keeps the dialog colour.
        RECT panel = {0, 0, 80, 140};
        MapDialogRect(page, &panel);
        HDC dc = GetDC(page);
        COLORREF middle = GetPixel(dc, panel.right / 2, panel.bottom / 2);
        ReleaseDC(page, dc);
        EXPECT_NE(middle, GetSysColor(COLOR_BTNFACE));
        d.press(PSBTN_NEXT);
        page = d.waitForPage(NoticePage::kNoticeText, page);
        ASSERT_TRUE(page);
        EXPECT_EQ(d.controlText(NoticePage::kNoticeText),
                  "Note: You must remove all previous versions of the Mossels from your system "
                  "before continuing with this installation.\r\n\r\n");
        d.screenshot("notice_without_picture");
        dc = GetDC(page);
        middle = GetPixel(dc, panel.right / 2, panel.bottom / 2);
        ReleaseDC(page, dc);
        EXPECT_EQ(middle, GetSysColor(COLOR_BTNFACE));
        d.press(PSBTN_FINISH);
    });
    EXPECT_GT(result, 0);
    DeleteObject(picture);
}

// A picture of another shape is scaled to the panel keeping its shape; the rest of the
// panel takes the panel colour, or with high contrast the system's face colour.
TEST_F(WizardFrame, PanelScalesThePictureAndTakesSystemColoursWithHighContrast) {
    HBITMAP picture = makeWizardBitmap(60, 60);
    ASSERT_TRUE(picture);
    const COLORREF panelColour = 0xEFD7FF;
    struct Case {
        bool highContrast;
        COLORREF fill;
    };
    const Case cases[] = {{false, panelColour}, {true, GetSysColor(COLOR_BTNFACE)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highContrast ? "high contrast" : "normal");
        WizardSheet sheet(nullptr, kTitle);
        LicencePage licence(picture, panelColour);
        licence.useSystemColours(c.highContrast);
        sheet.addPage(&licence);
        INT_PTR result = runWizard(sheet, [&c](WizardDriver& d) {
            HWND page = d.waitForPage(LicencePage::kLicenceText);
            ASSERT_TRUE(page);
            RECT panel = {0, 0, 80, 140};
            MapDialogRect(page, &panel);
            HDC dc = GetDC(page);
            // Square in a tall panel: as wide as the panel, centred from top to bottom.
            int side = panel.right;
            int top = (panel.bottom - side) / 2;
            EXPECT_EQ(GetPixel(dc, panel.right / 2, top / 2), c.fill);
            EXPECT_EQ(GetPixel(dc, panel.right / 2, panel.bottom - 1 - top / 2), c.fill);
            int covered = 0;
            for (int x = 2; x < panel.right - 2; ++x) covered += GetPixel(dc, x, panel.bottom / 2) != c.fill;
            EXPECT_EQ(covered, panel.right - 4);  // the picture spans the panel's inside
            ReleaseDC(page, dc);
            if (c.highContrast) d.screenshot("licence_high_contrast");
            d.press(PSBTN_FINISH);
        });
        EXPECT_GT(result, 0);
    }
    DeleteObject(picture);
}

// The page's hooks answer the sheet through the dialog procedure whole: an activation that
// sends the sheet on to another page answers with that page's template id, which does not
// fit a byte.
TEST_F(WizardFrame, HookResultsReachTheSheetWhole) {
    class SendingOnPage : public PlainPage {
    public:
        SendingOnPage() : PlainPage(102) {}
        int onSetActive() override { return 0x3105; }
        bool onQueryCancel() override { return true; }
    } page;
    NMHDR header = {};
    header.code = static_cast<UINT>(PSN_SETACTIVE);
    EXPECT_EQ(dispatchPageMessage(&page, nullptr, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)),
              0x3105);
    header.code = static_cast<UINT>(PSN_QUERYCANCEL);
    EXPECT_EQ(dispatchPageMessage(&page, nullptr, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)),
              1);
}
