// The wizard frame: the page base classes, the property sheet that runs them, and the
// dialog procedure through which the system talks to every page.
#pragma once
#include <windows.h>

class WizardPage {
public:
    explicit WizardPage(int templateId);
    virtual ~WizardPage();
    WizardPage(const WizardPage&) = delete;
    WizardPage& operator=(const WizardPage&) = delete;

    // Sets the four wizard button texts and shows Cancel and Back; runs at every activation.
    virtual void setButtonTexts(HWND sheet);
    virtual bool onInitDialog();
    virtual int onSetActive();  // 0 accepts the activation
    virtual bool onPaint(HDC dc);
    virtual int nextPageId();   // 0: the next page in order
    virtual int backPageId();   // 0: the previous page in order
    virtual bool blockNext();   // true keeps the user on the page
    virtual bool blockBack();
    virtual bool onWizardFinish();  // true keeps the wizard open
    virtual bool onQueryCancel();   // asks the cancel question; true keeps the wizard open
    virtual bool onKillActive();    // pages read their controls into their fields here
    virtual bool onCommand(WORD code, WORD id, HWND control);

    HWND window() const { return window_; }
    int templateId() const { return templateId_; }

    // Operations on the page's controls, by id.
    void setCheck(int id, bool checked);
    bool isChecked(int id);
    void setItemText(int id, const char* text);
    void getItemText(int id, char* buffer, int capacity);  // cut to capacity - 1
    void setItemNumber(int id, int n);                      // -1 empties the control
    int getItemNumber(int id);                              // -1 when the control is empty
    // Sizes and positions in the page's own dialog units, which follow its font and the
    // screen's resolution.
    void setControlWidth(int id, int width);
    void moveControl(int id, int left, int width);
    // Pixels of `dialogUnits` horizontal dialog units of this page.
    int pagePixels(int dialogUnits);
    // Dialog units of this page that hold `text` in the font of control `id`; as a push
    // button holding it with `button` (14 more, at least 50).
    int textWidthOf(int id, const char* text, bool button);
    // Message box owned by the page, captioned with the sheet's title.
    int messageBox(const char* text, UINT style);
    // Expands a catalogue message (%1 = insert) into a control.
    void setItemMessage(int id, const char* message, const char* insert);

private:
    friend INT_PTR dispatchPageMessage(WizardPage* page, HWND window, UINT message,
                                       WPARAM wParam, LPARAM lParam);
    HWND window_;
    int templateId_;
};

// A page with the picture panel on its left: sunken edge, panel colour, the picture
// centred and scaled to the panel at any resolution.
class WizardPanelPage : public WizardPage {
public:
    // picture (an 8-bit DIB section with a colour table) is not owned and may be null.
    WizardPanelPage(int templateId, HBITMAP picture, COLORREF panelColour);
    ~WizardPanelPage() override;
    bool onPaint(HDC dc) override;
    // With high contrast on, the panel takes the system's face colour instead of its own.
    void useSystemColours(bool on) { systemColours_ = on; }

private:
    HBITMAP picture_;
    HPALETTE palette_;
    void* pictureHeader_;  // bitmap information header and 256-entry colour table
    HBRUSH panelBrush_;
    bool systemColours_;
};

enum { kMaxSheetPages = 10 };

// What a page's window knows of its place in the sheet: handed to the system with the
// page record and kept with the window, so the dialog procedure finds its page object.
struct SheetPageBinding {
    WizardPage* page;
    unsigned index;
    unsigned count;
};

class WizardSheet {
public:
    WizardSheet(HWND parent, const char* title);
    ~WizardSheet();
    WizardSheet(const WizardSheet&) = delete;
    WizardSheet& operator=(const WizardSheet&) = delete;

    // Pages are shown in the order added; false (page not added) beyond ten pages.
    bool addPage(WizardPage* page);
    // Runs the wizard modally: positive when finished, 0 when cancelled, -1 when it failed.
    INT_PTR run();

private:
    HWND parent_;
    char* title_;
    unsigned count_;
    SheetPageBinding pages_[kMaxSheetPages];
};

INT_PTR CALLBACK wizardPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR dispatchPageMessage(WizardPage* page, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam);

// Lets the user pick a directory; buffer holds kPathCapacity characters. False on cancel.
bool chooseFolder(char* buffer, HWND owner);
