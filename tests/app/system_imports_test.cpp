// The programs' binding of the system libraries they do not import at load time, in a
// program built with the same binder: user32 and gdi32 at start, the common controls, the
// shell and COM only when first called, or bound on purpose; a call before that reaches
// the function with its arguments, never an empty entry.
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include "app/system_imports.h"

// The programs' import entries, by the names the calls use.
extern void* importOfStrCmpNA asm("__imp__StrCmpNA@12");
extern void* importOfStrChrA asm("__imp__StrChrA@8");
extern void* importOfSHChangeNotify asm("__imp__SHChangeNotify@16");
extern void* importOfInitCommonControls asm("__imp__InitCommonControls@0");
extern void* importOfPropertySheetA asm("__imp__PropertySheetA@4");
extern void* importOfCoInitialize asm("__imp__CoInitialize@4");
extern void* importOfCoTaskMemFree asm("__imp__CoTaskMemFree@4");
extern void* importOfMessageBoxA asm("__imp__MessageBoxA@16");
extern void* importOfBitBlt asm("__imp__BitBlt@36");

namespace {

DWORD startResult = ~0u;

struct Entry {
    const char* library;
    const char* function;
    void** entry;
};
const Entry kDeferred[] = {
    {"shell32.dll", "StrCmpNA", &importOfStrCmpNA},
    {"shell32.dll", "StrChrA", &importOfStrChrA},
    {"shell32.dll", "SHChangeNotify", &importOfSHChangeNotify},
    {"comctl32.dll", "InitCommonControls", &importOfInitCommonControls},
    {"comctl32.dll", "PropertySheetA", &importOfPropertySheetA},
    {"ole32.dll", "CoInitialize", &importOfCoInitialize},
    {"ole32.dll", "CoTaskMemFree", &importOfCoTaskMemFree},
};

void* functionIn(const char* library, const char* function) {
    HMODULE module = GetModuleHandleA(library);
    return module ? reinterpret_cast<void*>(GetProcAddress(module, function)) : nullptr;
}

// Runs first (the tests of a file run in their order): what start left for later is still
// unloaded.
TEST(SystemImports, StartBindsOnlyWhatTheFirstWindowNeeds) {
    ASSERT_EQ(0u, startResult);
    EXPECT_EQ(functionIn("user32.dll", "MessageBoxA"), importOfMessageBoxA);
    EXPECT_EQ(functionIn("gdi32.dll", "BitBlt"), importOfBitBlt);
    for (const char* library : {"comctl32.dll", "shell32.dll", "ole32.dll"})
        EXPECT_EQ(nullptr, GetModuleHandleA(library)) << library << " loaded at start";
    for (const Entry& deferred : kDeferred) EXPECT_NE(nullptr, *deferred.entry) << deferred.function;
}

TEST(SystemImports, FirstCallBindsTheRestAndReachesTheFunction) {
    // Arguments on the stack and the result in a register, through the binder.
    EXPECT_EQ(0, StrCmpNA("abcdef", "abcxyz", 3));
    EXPECT_GT(0, StrCmpNA("abcdef", "abcxyz", 4));
    const char text[] = "C:\\Tools\\PM2";
    EXPECT_EQ(text + 2, StrChrA(text, '\\'));
    for (const Entry& deferred : kDeferred)
        EXPECT_EQ(functionIn(deferred.library, deferred.function), *deferred.entry)
            << deferred.function << " not bound to its function";
    // Bound once: asking again changes nothing.
    bindDeferredSystemImports();
    EXPECT_EQ(functionIn("shell32.dll", "StrCmpNA"), importOfStrCmpNA);
    InitCommonControls();
}

}  // namespace

int main(int argc, char** argv) {
    // As the programs' entry does, before anything calls into those libraries.
    startResult = bindSystemImports(restrictLibrarySearch());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
