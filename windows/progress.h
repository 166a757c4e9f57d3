// The modeless progress dialog (template 130): a status line and a bar.
#pragma once
#include <windows.h>

enum { kProgressDialogId = 130, kProgressBarId = 900, kProgressStatusId = 901 };

class ProgressDialog {
public:
    ProgressDialog() : handle(nullptr) {}
    ~ProgressDialog() { destroy(); }
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // Creates, centres by its client rectangle and shows the dialog; owner may be null.
    void create(HWND owner);
    void setRange(WORD count);
    void step();
    void setStatus(const char* text);
    void destroy();

    HWND handle;  // null when creation failed: every operation is then harmless
};
