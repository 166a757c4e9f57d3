// The setup driver: the whole installation as the user sees it, run once by start().
#pragma once
#include <windows.h>

#include "core/context.h"

class SetupDriver {
public:
    explicit SetupDriver(SetupContext& context);
    SetupDriver(const SetupDriver&) = delete;
    SetupDriver& operator=(const SetupDriver&) = delete;

    void run();

private:
    void messageBox(HWND owner, const char* text, UINT type) const;

    SetupContext& context_;
    char title_[260];
};

// The companion picture's path: `modulePath` with ".bmp" for a final ".exe" (any case).
// False when the path is too short or does not end so.
bool companionBitmapPath(const char* modulePath, char* buffer, size_t capacity);
// The success message's menu entry: the menu text without its first "&" and its last
// three characters ("..."), cut to the capacity.
void menuEntryText(const char* menuText, char* buffer, size_t capacity);
