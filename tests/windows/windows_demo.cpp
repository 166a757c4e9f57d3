// Shows the setup windows for screenshots (screenshots.sh):
//   windows_demo.exe plain|picture|progress <ready file> <quit file>
// Shows the scene, writes the ready file, and keeps it on screen until the quit file
// appears (at most a minute).
#include <windows.h>

#include <math.h>

#include <string>
#include <vector>

#include "tests/common/test_context.h"
#include "tests/windows/bmp_fixture.h"
#include "tests/windows/scratch_file.h"
#include "windows/background.h"
#include "windows/bitmap.h"
#include "windows/progress.h"

// A 24-bit picture of 200 x 150: a shaded disc on white, for the top-left corner.
static std::vector<unsigned char> pictureBytes() {
    // A stride of 600 is 200 * 3 bytes, already a multiple of 4, so rows need no padding. A data
    // offset of 54 means there is no palette.
    const int w = 200, h = 150, stride = 600;
    BmpFields f;
    f.width = w;
    f.height = h;
    f.dataOffset = 54;
    // A filler of 255 makes every pixel white before the disc is drawn. The positive height makes
    // the rows bottom-up.
    std::vector<unsigned char> bytes = bmpBytes(f, 54 + stride * h, [](size_t) { return (unsigned char)255; });
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double dx = x - 100.0, dy = y - 75.0, d = sqrt(dx * dx + dy * dy);
            // Only pixels within 60 of the centre (100,75) are painted.
            if (d > 60) continue;
            unsigned char* p = &bytes[54 + y * stride + x * 3];
            // Shade falls from 1 at the centre to 1 - 60/90 = 0.33 at the rim, where blue is 230 *
            // 0.33 = 76.
            double shade = 1.0 - d / 90.0;
            p[0] = (unsigned char)(230 * shade);  // blue
            p[1] = (unsigned char)(120 * shade);
            p[2] = (unsigned char)(40 * shade);
        }
    }
    return bytes;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // All three arguments are required; otherwise the program exits with 2.
    if (__argc < 4) return 2;
    std::string scene = __argv[1];
    const char* ready = __argv[2];
    const char* quit = __argv[3];

    TestContext context;
    ScratchFile picture("mossel-demo-picture.bmp", pictureBytes());
    BackgroundLook look = {context->baseColour, context->lightColour, nullptr, false};
    // Only the picture and progress scenes load the bitmap; the plain scene keeps a null picture.
    if (scene == "picture" || scene == "progress") look.picture = loadBitmapFile(picture.path());

    HWND background = createBackgroundWindow("PhoneMossel Installation", look);
    ShowWindow(background, SW_MAXIMIZE);
    UpdateWindow(background);
    ProgressDialog progress;
    if (scene == "progress") {
        progress.create(background);
        progress.setRange(5 * 1 + 4);
        for (int i = 0; i < 4; ++i) progress.step();
        progress.setStatus("Modifying registry...");
    }

    // An empty ready file, created only once every window of the scene is shown.
    HANDLE h = CreateFileA(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
    // The unsigned subtraction keeps the 60-second limit right across a wrap of the tick count.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (GetFileAttributesA(quit) != INVALID_FILE_ATTRIBUTES) break;
        // Waits up to 100 ms or until input arrives, so the quit file is checked about ten times a
        // second.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    progress.destroy();
    DestroyWindow(background);
    // The bitmap is deleted only after the window that shows it is gone; ScratchFile removes the
    // file on return.
    if (look.picture) DeleteObject(look.picture);
    return 0;
}
