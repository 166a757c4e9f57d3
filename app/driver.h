// The setup driver: the whole installation as the user sees it, run once by start().
#pragma once
#include <windows.h>

#include "app/command_line.h"
#include "model/context.h"

class SetupLog;
struct SetupChoices;

class SetupDriver {
public:
    explicit SetupDriver(SetupContext& context);
    SetupDriver(const SetupDriver&) = delete;
    SetupDriver& operator=(const SetupDriver&) = delete;

    // The whole run; returns the process exit code (ExitCode).
    int run();

private:
    void messageBox(HWND owner, const char* text, UINT type) const;
    // Writes to the log, and shows the text unless the run is silent; bad input is also
    // shown in a silent run, never in a very silent one.
    void report(const char* text, UINT type, bool badInput);
    int runUnattended(SetupChoices& choices);

    SetupContext& context_;
    char title_[260];
    SetupLog* log_ = nullptr;
    UiLevel ui_ = UiFull;
};

// The companion picture's path: `modulePath` with ".bmp" for a final ".exe" (any case).
// False when the path is too short or does not end so.
bool companionBitmapPath(const char* modulePath, char* buffer, size_t capacity);
// The success message's menu entry: the menu text without its first "&" and its last
// three characters ("..."), cut to the capacity.
void menuEntryText(const char* menuText, char* buffer, size_t capacity);
