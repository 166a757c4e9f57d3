// The stand-in payload programs do what the installer's registrations expect of them: the
// shell extension is an in-process COM server for its class only, and the program carries
// icon 10000 and names the file given with /load:.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace {

const std::string kStandins = MOSSEL_STANDINS_DIR "/";
const CLSID kFindExtensionClass = {
    0x7b2e51a4, 0x3c9d, 0x4f0e, {0xa6, 0xb1, 0x52, 0xc8, 0xd0, 0xe4, 0xf9, 0x13}};

typedef HRESULT(STDAPICALLTYPE* GetClassObject)(REFCLSID, REFIID, void**);
typedef HRESULT(STDAPICALLTYPE* CanUnloadNow)();

TEST(NetMossel, ServesItsClassOnly)
{
    HMODULE dll = LoadLibraryA((kStandins + "NetMossel.dll").c_str());
    ASSERT_NE(nullptr, dll);
    // Through a generic function pointer type, which the compiler accepts as a cast target.
    auto getClassObject = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "DllGetClassObject")));
    auto canUnloadNow = reinterpret_cast<CanUnloadNow>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "DllCanUnloadNow")));
    ASSERT_NE(nullptr, getClassObject);
    ASSERT_NE(nullptr, canUnloadNow);

    void* object = reinterpret_cast<void*>(1);
    const CLSID other = {0x7b2e51a4, 0x3c9d, 0x4f0e, {0xa6, 0xb1, 0x52, 0xc8, 0xd0, 0xe4, 0xf9, 0x14}};
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, getClassObject(other, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(S_OK, getClassObject(kFindExtensionClass, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)));
    IUnknown* outer = factory;
    void* aggregated = nullptr;
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer, IID_IUnknown, &aggregated));
    IShellExtInit* extension = nullptr;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IShellExtInit,
                                            reinterpret_cast<void**>(&extension)));
    void* menu = nullptr;
    EXPECT_EQ(E_NOINTERFACE, extension->QueryInterface(IID_IContextMenu, &menu));
    EXPECT_EQ(S_OK, extension->Initialize(nullptr, nullptr, nullptr));
    EXPECT_EQ(S_FALSE, canUnloadNow());  // an object is alive
    extension->Release();
    factory->Release();
    EXPECT_EQ(S_OK, canUnloadNow());
    FreeLibrary(dll);
}

// The file type's DefaultIcon names "PhoneMossel.exe,-10000": the shell finds the icon by
// that resource id, and by no other.
TEST(PhoneMossel, IconLoadsFromTheRegisteredLocation)
{
    std::string program = kStandins + "PhoneMossel.exe";
    for (char& c : program)
        if (c == '/')
            c = '\\';
    HICON icon = ExtractIconA(GetModuleHandleA(nullptr), program.c_str(), static_cast<UINT>(-10000));
    ASSERT_NE(nullptr, icon);
    ASSERT_NE(reinterpret_cast<HICON>(1), icon);  // 1: not an executable at all
    ICONINFO info = {};
    EXPECT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DestroyIcon(icon);
    EXPECT_EQ(nullptr, ExtractIconA(GetModuleHandleA(nullptr), program.c_str(), static_cast<UINT>(-10001)));
}

TEST(PhoneMossel, ShowsTheFileGivenWithLoad)
{
    std::string commandLine = "\"" + kStandins + "PhoneMossel.exe\" /load:C:\\Searches\\Plumbers in Lyon.pms";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    WaitForInputIdle(process.hProcess, 10000);
    HWND window = nullptr;
    for (int i = 0; i < 100 && !window; ++i) {
        window = FindWindowA("PhoneMosselWindow", "PhoneMossel");
        if (!window)
            Sleep(50);
    }
    ASSERT_NE(nullptr, window);
    char text[300] = "";
    GetWindowTextA(GetDlgItem(window, 100), text, sizeof text);
    EXPECT_STREQ("Search file: C:\\Searches\\Plumbers in Lyon.pms", text);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 10000));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The help viewer reads the help file: its window caption starts with the file's title.
TEST(PhoneMosselHelp, OpensInTheHelpViewer)
{
    char windows[MAX_PATH];
    ASSERT_NE(0u, GetWindowsDirectoryA(windows, sizeof windows));
    std::string commandLine = std::string("\"") + windows + "\\winhlp32.exe\" \"" + kStandins +
                              "PhoneMossel.hlp\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    // The viewer's window appears first; its caption follows once the file is read.
    char caption[300] = "";
    for (int i = 0; i < 100 && strncmp(caption, "PhoneMossel Help", 16) != 0; ++i) {
        Sleep(50);
        HWND window = FindWindowA("MS_WINHELP", nullptr);
        if (window)
            GetWindowTextA(window, caption, sizeof caption);
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    EXPECT_EQ(0, strncmp(caption, "PhoneMossel Help", 16)) << caption;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace
