// PhoneMosselUninstall.exe: removes PhoneMossel. For now it only asks and says what it would
// do; the removal itself joins it later.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const char title[] = "PhoneMossel Uninstall";
    if (MessageBoxA(nullptr, "Remove PhoneMossel and all of its components?", title,
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    MessageBoxA(nullptr, "PhoneMossel could not be removed automatically.", title,
                MB_OK | MB_ICONINFORMATION);
    return 0;
}
