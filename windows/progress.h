// The modeless progress dialog (template 130): a status line and a bar.
#pragma once
#include <windows.h>

#include "model/install_progress.h"

enum { kProgressDialogId = 130, kProgressBarId = 900, kProgressStatusId = 901 };

class ProgressDialog final : public InstallProgress {
public:
    ProgressDialog() : window_(nullptr) {}
    ~ProgressDialog() { destroy(); }
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // Creates, centres by its client rectangle and shows the dialog; owner may be null.
    void create(HWND owner);
    void setRange(WORD count);
    void step() override;
    void setStatus(const char* text) override;
    void destroy();

    // The dialog, or null when it was not created or creation failed: every operation is
    // then harmless.
    HWND window() const { return window_; }

private:
    HWND window_;
};
