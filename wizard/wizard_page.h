// The base of every wizard page: the page's notifications as virtual functions, and the
// operations on its controls.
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
    // Reads field `id` whole into `buffer` when it fits, and returns its length, which may be
    // `capacity` or more (then `buffer` holds "" and the field's check refuses it as too long).
    // Where the fields hold UTF-16 (the NT family), a text that the ANSI code page cannot hold
    // exactly is not taken: `buffer` holds "" and `outside` names those characters
    // ("U+0418 U+0432", support/text.h); else `outside` holds "".
    size_t readField(int id, char* buffer, int capacity, char* outside, size_t outsideCapacity);
    // Reads field `id` and checks it (model/choices.h); refused, it tells why in a message box
    // and puts the focus into the field. `label` names the field in the message about
    // characters outside the code page. True when the text is taken.
    typedef bool (*FieldCheck)(const char* text, size_t length, char* message, size_t capacity);
    bool takeField(int id, char* buffer, int capacity, FieldCheck check, const char* label);
    // Refuses field `id` with `message` as takeField does; always false.
    bool refuseField(int id, const char* message);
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
    // The sheet's dialog procedure (wizard/wizard.h) binds the page to its window.
    friend INT_PTR dispatchPageMessage(WizardPage* page, HWND window, UINT message,
                                       WPARAM wParam, LPARAM lParam);
    HWND window_;
    int templateId_;
};
