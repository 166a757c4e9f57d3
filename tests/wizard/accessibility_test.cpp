// What a screen reader and a keyboard user meet on every page of the real wizard: each
// input field comes right after the label that names it, the mnemonics of a page (with the
// sheet's buttons) are all different, the first field has the focus when a page shows, and
// Return, Tab and Escape work the wizard. The progress dialog's status is a plain static.
#include "tests/wizard/environment.h"

#include <commctrl.h>

#include <ctype.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "tests/common/controls.h"
#include "windows/progress.h"
#include "wizard/install_options_page.h"
#include "wizard/licence_page.h"
#include "wizard/notice_page.h"
#include "wizard/proxy_page.h"
#include "wizard/sheet_buttons.h"
#include "wizard/user_details_page.h"
#include "wizard/wizard.h"

namespace {

// Every page in the order the setup shows them: a control that marks it, and the control
// that should have the focus when it shows (0: the sheet's Next button keeps it, as on the
// notice page, which has no field, and on the licence page, whose text keeps Return for
// itself: there Return must answer Yes, and Tab reaches the text).
struct PageCase {
    const char* name;
    int marker;
    int firstField;
};
const PageCase kPages[] = {
    {"licence", LicencePage::kLicenceText, 0},
    {"notice", NoticePage::kNoticeText, 0},
    {"user details", UserDetailsPage::kCountryBox, UserDetailsPage::kFullNameEdit},
    {"install options", InstallOptionsPage::kPathEdit, InstallOptionsPage::kFirstList},
    {"proxy", ProxyPage::kIntroduction, ProxyPage::kHttpType},
};
const int kPageCount = sizeof kPages / sizeof kPages[0];

bool isClass(HWND window, const char* name) { return lstrcmpiA(windowClass(window).c_str(), name) == 0; }

// The controls that take what the user types or picks, and so need a name.
bool isInputField(HWND window) {
    return isClass(window, "Edit") || isClass(window, "ComboBox") || isClass(window, "ListBox") ||
           isClass(window, "SysListView32") || isClass(window, "SysTreeView32");
}

// The mnemonic of a text ("&&" is a literal ampersand), upper-cased; 0 when it has none.
char mnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

bool showsMnemonic(HWND window) {
    if (!IsWindowVisible(window)) return false;
    if (isClass(window, "Static")) return (GetWindowLongA(window, GWL_STYLE) & SS_NOPREFIX) == 0;
    return isClass(window, "Button");
}

std::string describe(HWND window) {
    return windowClass(window) + " " + std::to_string(GetDlgCtrlID(window)) + " \"" + windowText(window) + "\"";
}

std::vector<HWND> children(HWND page) {
    std::vector<HWND> list;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        list.push_back(child);
    return list;
}

// Each input field must follow, in z-order (which is the tab order), a visible static
// label with a mnemonic, and must be reachable with Tab. Returns what is wrong, line by line.
std::string labelProblems(HWND page) {
    std::string problems;
    std::set<HWND> tabbed;
    HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    for (HWND item = first; item && IsChild(page, item) && !tabbed.count(item);
         item = GetNextDlgTabItem(page, item, FALSE)) {
        tabbed.insert(item);
    }
    for (HWND control : children(page)) {
        if (!isInputField(control)) continue;
        HWND label = GetWindow(control, GW_HWNDPREV);
        if (!label || !isClass(label, "Static") || !IsWindowVisible(label)) {
            problems += describe(control) + " has no visible static label just before it\n";
        } else if (!showsMnemonic(label) || mnemonicOf(windowText(label)) == 0) {
            problems += describe(control) + ": its label " + describe(label) + " has no mnemonic\n";
        }
        if (!(GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP)) {
            problems += describe(control) + " is not a tab stop\n";
        } else if (IsWindowEnabled(control) && IsWindowVisible(control) && !tabbed.count(control)) {
            problems += describe(control) + " is not reached with Tab\n";
        }
    }
    return problems;
}

// The mnemonics shown on the page and on the sheet's visible buttons, which share one
// keyboard space; returns the clashes.
std::string mnemonicProblems(HWND sheet, HWND page) {
    std::vector<HWND> holders = children(page);
    for (int id : {int(kSheetBack), int(kSheetNext), int(kSheetFinish), IDCANCEL}) holders.push_back(GetDlgItem(sheet, id));
    std::map<char, HWND> seen;
    std::string problems;
    for (HWND holder : holders) {
        if (!holder || !showsMnemonic(holder)) continue;
        char key = mnemonicOf(windowText(holder));
        if (!key) continue;
        if (seen.count(key)) {
            problems += std::string("Alt+") + key + " is both " + describe(seen[key]) + " and " +
                        describe(holder) + "\n";
        } else {
            seen[key] = holder;
        }
    }
    return problems;
}

HWND focusOf(HWND sheet) {
    GUITHREADINFO info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(sheet, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// Waits until the focus is on `want`: the sheet's own handling and a page's may each move
// it while the page comes up. Returns where the focus is at the end.
HWND waitForFocus(WizardDriver& d, HWND want) {
    HWND focus = nullptr;
    for (int i = 0; i < 100; ++i) {
        d.settle();
        focus = focusOf(d.sheet());
        if (focus == want) break;
        Sleep(50);
    }
    return focus;
}

std::string focusProblem(WizardDriver& d, HWND page, const PageCase& c) {
    HWND want = c.firstField ? GetDlgItem(page, c.firstField) : GetDlgItem(d.sheet(), kSheetNext);
    HWND focus = waitForFocus(d, want);
    if (focus == want) return "";
    return std::string("focus is on ") + (focus ? describe(focus) : "nothing") + ", not on " +
           (want ? describe(want) : "the first field");
}

class Accessibility : public PageEnvironment {
protected:
    // Runs the five pages of the setup (the notice page included) and calls `check` on each
    // page as it shows, walking forward with Next; the wizard is cancelled at the end.
    INT_PTR walk(const std::function<void(WizardDriver&, HWND, const PageCase&)>& check) {
        return runSetupPages([&check](WizardDriver& d) {
            HWND page = nullptr;
            for (const PageCase& c : kPages) {
                page = d.waitForPage(c.marker, page);
                if (!page) break;
                SCOPED_TRACE(c.name);
                check(d, page, c);
                if (&c != &kPages[kPageCount - 1]) d.press(PSBTN_NEXT);
            }
            d.press(PSBTN_CANCEL);
            if (HWND box = d.waitForMessageBox()) d.answer(box, IDYES);
        });
    }
};

}  // namespace

TEST(AccessibilityRules, MnemonicsAndInputFields) {
    EXPECT_EQ(mnemonicOf("&Full name:"), 'F');
    EXPECT_EQ(mnemonicOf("Com&pany name:"), 'P');
    EXPECT_EQ(mnemonicOf("Fish && &chips"), 'C');
    EXPECT_EQ(mnemonicOf("Fish && chips"), 0);
    EXPECT_EQ(mnemonicOf("Finish"), 0);
    EXPECT_EQ(mnemonicOf("trailing&"), 0);
}

TEST_F(Accessibility, EveryFieldFollowsItsLabel) {
    walk([](WizardDriver&, HWND page, const PageCase&) { EXPECT_EQ(labelProblems(page), ""); });
}

TEST_F(Accessibility, ProxyFieldsKeepTheirLabelsWhenEnabled) {
    ProxyPage proxy(picture, 0xEFD7FF, loaded());
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&proxy);
    runWizard(sheet, [](WizardDriver& d) {
        HWND page = d.waitForPage(ProxyPage::kIntroduction);
        ASSERT_TRUE(page);
        d.selectComboEntry(ProxyPage::kHttpType, 1);  // CERN: the address and port fields take input
        d.settle();
        EXPECT_TRUE(d.controlEnabled(ProxyPage::kHttpServer));
        EXPECT_EQ(labelProblems(page), "");
        d.press(PSBTN_CANCEL);
        if (HWND box = d.waitForMessageBox()) d.answer(box, IDYES);
    });
}

TEST_F(Accessibility, MnemonicsOfEachPageAreUnique) {
    walk([](WizardDriver& d, HWND page, const PageCase&) {
        EXPECT_EQ(mnemonicProblems(d.sheet(), page), "");
    });
}

TEST_F(Accessibility, FirstFieldHasTheFocusWhenAPageShows) {
    walk([](WizardDriver& d, HWND page, const PageCase& c) { EXPECT_EQ(focusProblem(d, page, c), ""); });
}

TEST_F(Accessibility, FirstFieldHasTheFocusAgainAfterBack) {
    LicencePage licence(picture, 0xEFD7FF);
    UserDetailsPage details(*context, picture, 0xEFD7FF, loaded());
    InstallOptionsPage options(picture, 0xEFD7FF, loadedPlan());
    WizardSheet sheet(nullptr, "PhoneMossel Installation");
    sheet.addPage(&licence);
    sheet.addPage(&details);
    sheet.addPage(&options);
    runWizard(sheet, [](WizardDriver& d) {
        HWND page = d.waitForPage(LicencePage::kLicenceText);
        d.press(PSBTN_NEXT);
        page = d.waitForPage(UserDetailsPage::kCountryBox, page);
        ASSERT_TRUE(page);
        // Leave the focus elsewhere, then come back to the page.
        SendMessageA(d.sheet(), WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(GetDlgItem(page, UserDetailsPage::kZipEdit)), TRUE);
        d.press(PSBTN_NEXT);
        HWND optionsPage = d.waitForPage(InstallOptionsPage::kPathEdit, page);
        ASSERT_TRUE(optionsPage);
        d.press(PSBTN_BACK);
        page = d.waitForPage(UserDetailsPage::kCountryBox, optionsPage);
        ASSERT_TRUE(page);
        EXPECT_EQ(focusProblem(d, page, kPages[2]), "");
        d.press(PSBTN_CANCEL);
        if (HWND box = d.waitForMessageBox()) d.answer(box, IDYES);
    });
}

// The progress dialog's status line is the plain static a screen reader reads, and it
// shows each step's text in turn.
TEST_F(Accessibility, ProgressStatusIsAPlainStaticThatFollowsEachStep) {
    InitCommonControls();
    ProgressDialog progress;
    progress.create(nullptr);
    ASSERT_TRUE(progress.window());
    HWND status = GetDlgItem(progress.window(), kProgressStatusId);
    ASSERT_TRUE(status);
    EXPECT_EQ(windowClass(status), "Static");
    LONG style = GetWindowLongA(status, GWL_STYLE);
    EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT);
    EXPECT_TRUE(style & WS_VISIBLE);
    // Read first in the dialog: the status comes before the bar.
    EXPECT_EQ(GetWindow(progress.window(), GW_CHILD), status);
    EXPECT_EQ(windowText(status), "");
    progress.setRange(9);
    const char* steps[] = {"Uncompressing PhoneMossel.exe...", "Uncompressing PhoneMossel.hlp...",
                           txtModifyingRegistry.text(), txtAddingFindMenu.text(),
                           txtSetupComplete.text()};
    std::string previous;
    for (const char* text : steps) {
        progress.step();
        progress.setStatus(text);
        EXPECT_EQ(windowText(status), text);
        EXPECT_NE(windowText(status), previous);
        previous = text;
    }
    progress.destroy();
}

// A whole wizard with the keyboard alone: Return takes each page on, Tab moves from field
// to field, Alt with a mnemonic presses its button, Escape asks the cancel question
// (answered No with its key), Return finishes.
TEST_F(Accessibility, KeyboardAloneWalksTheWizard) {
    INT_PTR result = runSetupPages([](WizardDriver& d) {
        // Types a key into a window of the wizard, as the user at the keyboard would.
        auto keyInto = [](HWND window, WORD vk, bool alt) {
            SetForegroundWindow(window);
            INPUT input[4];
            ZeroMemory(input, sizeof input);
            int n = 0;
            if (alt) input[n++].ki.wVk = VK_MENU;
            input[n++].ki.wVk = vk;
            input[n].ki.wVk = vk;
            input[n++].ki.dwFlags = KEYEVENTF_KEYUP;
            if (alt) {
                input[n].ki.wVk = VK_MENU;
                input[n++].ki.dwFlags = KEYEVENTF_KEYUP;
            }
            for (int i = 0; i < n; ++i) input[i].type = INPUT_KEYBOARD;
            SendInput(n, input, sizeof(INPUT));
        };
        auto key = [&d, &keyInto](WORD vk, bool alt = false) { keyInto(d.sheet(), vk, alt); };
        HWND page = nullptr;
        for (int i = 0; i < kPageCount; ++i) {
            const PageCase& c = kPages[i];
            page = d.waitForPage(c.marker, page);
            ASSERT_TRUE(page) << c.name;
            EXPECT_EQ(focusProblem(d, page, c), "") << c.name;
            if (i == 0) {  // licence: Tab reaches the text, Alt+Y answers from there
                HWND text = GetDlgItem(page, LicencePage::kLicenceText);
                for (int presses = 0; presses < 8 && focusOf(d.sheet()) != text; ++presses) {
                    key(VK_TAB);
                    d.settle();
                }
                EXPECT_EQ(waitForFocus(d, text), text);
                key('Y', true);
                continue;
            }
            if (i == 2) {  // user details: Tab goes from the name to the company field
                key(VK_TAB);
                EXPECT_EQ(waitForFocus(d, GetDlgItem(page, UserDetailsPage::kCompanyEdit)),
                          GetDlgItem(page, UserDetailsPage::kCompanyEdit));
            }
            if (i == 3) {  // install options: Escape asks, N answers No and stays
                key(VK_ESCAPE);
                HWND box = d.waitForMessageBox();
                ASSERT_TRUE(box);
                keyInto(box, 'N', false);
                for (int t = 0; t < 200 && IsWindow(box); ++t) Sleep(50);
                EXPECT_FALSE(IsWindow(box));
                d.settle();
                ASSERT_EQ(d.currentPage(), page);
                key('N', true);  // Alt+N is Next
                continue;
            }
            if (i < kPageCount - 1) key(VK_RETURN);
        }
        key(VK_RETURN);  // Finish
    });
    EXPECT_GT(result, 0);
}
