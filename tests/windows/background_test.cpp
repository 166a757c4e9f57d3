#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/windows/bmp_fixture.h"
#include "tests/windows/scratch_file.h"
#include "windows/background.h"
#include "windows/bitmap.h"

namespace {

// This build's colours.
const COLORREF kBase = 0xCE8EE7;
const COLORREF kLight = 0xEFD7FF;

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult hasColour(COLORREF c, Rgb want) {
    if (GetRValue(c) == want.r && GetGValue(c) == want.g && GetBValue(c) == want.b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel is (" << int(GetRValue(c)) << ", " << int(GetGValue(c))
                                         << ", " << int(GetBValue(c)) << "), expected (" << want.r << ", "
                                         << want.g << ", " << want.b << ")";
}

// A memory canvas of the given size and depth (32 bits unless told), painted by
// drawBackground over `area`.
class Canvas {
public:
    Canvas(int width, int height, int bitCount = 32) : size_(0) {
        BITMAPINFO info;
        ZeroMemory(&info, sizeof info);
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (bitmap_) size_ = static_cast<size_t>((width * bitCount + 31) / 32 * 4) * height;
        old_ = SelectObject(dc_, bitmap_);
        RECT all = {0, 0, width, height};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
    // The pixels as stored, once the drawing has reached them.
    std::string pixels() const {
        GdiFlush();
        return bitmap_ ? std::string(static_cast<const char*>(bits_), size_) : std::string();
    }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    void* bits_;
    size_t size_;
};

// The bands as first drawn, with a brush each: what drawBackground must still show.
void drawBandsWithBrushes(COLORREF base, COLORREF light, HDC dc, const RECT* area) {
    const int bandHeight = area->bottom / 255 + 1;
    for (int band = 0; band < 255; ++band) {
        int channels[3];
        const int bases[3] = {GetRValue(base), GetGValue(base), GetBValue(base)};
        const int lights[3] = {GetRValue(light), GetGValue(light), GetBValue(light)};
        for (int i = 0; i < 3; ++i) {
            int dark = bases[i] - bases[i] / 4;
            channels[i] = (dark + ((lights[i] - dark) * (254 - band)) / 254) & 0xFF;
        }
        HBRUSH brush = CreateSolidBrush(RGB(channels[0], channels[1], channels[2]));
        RECT strip;
        SetRect(&strip, 0, band * bandHeight, area->right, (band + 1) * bandHeight);
        FillRect(dc, &strip, brush);
        DeleteObject(brush);
    }
}

// A 24-bit picture file of 40 x 30 in pure blue.
std::vector<unsigned char> bluePicture() {
    BmpFields f;
    f.width = 40;
    f.height = 30;
    f.dataOffset = 54;
    return bmpBytes(f, 54 + 120 * 30,
                    [](size_t i) { return static_cast<unsigned char>((i - 54) % 3 == 0 ? 255 : 0); });
}

class Background : public ::testing::Test {
protected:
    BackgroundLook look_ = {kBase, kLight, nullptr, false};
};

}  // namespace

// Painted onto a black canvas: the colour of each pixel named, or that it is not that colour.
TEST_F(Background, BandsRunFromTheLightColourToThreeQuartersOfTheBase) {
    struct Pixel {
        int x, y;
        Rgb colour;
        bool is;
    };
    struct Case {
        const char* name;
        int width, height;  // of the canvas
        RECT area;
        COLORREF base, light;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        // 1020 rows over a rectangle 1019 high: bands of 4 rows, band 254 at rows 1016..1019.
        {"1019 rows", 8, 1020, {0, 0, 8, 1019}, kBase, kLight,
         {{0, 0, {255, 215, 239}, true},
          {7, 3, {255, 215, 239}, true},
          {0, 4, {255, 215, 239}, false},  // band 1 starts at row 4
          {0, 764, {194, 133, 175}, true},  // band 191
          {0, 1016, {174, 107, 155}, true},
          {7, 1019, {174, 107, 155}, true}}},
        // A screen of 768 rows shows bands 0 to 191.
        {"768 rows", 4, 768, {0, 0, 4, 768}, kBase, kLight,
         {{0, 0, {255, 215, 239}, true},
          {3, 767, {194, 133, 175}, true},
          {3, 764, {194, 133, 175}, true},
          {3, 763, {194, 133, 175}, false}}},
        // A short area gets bands one row high; bands beyond the area are drawn too and left
        // to clipping: band 254 at row 254.
        {"200 rows", 2, 300, {0, 0, 2, 200}, kBase, kLight,
         {{0, 0, {255, 215, 239}, true},
          {0, 191, {194, 133, 175}, true},  // row = band
          {0, 254, {174, 107, 155}, true},
          {0, 255, {0, 0, 0}, true}}},
        // Filled to the area's right edge only.
        {"right edge", 10, 300, {0, 0, 6, 254}, kBase, kLight,
         {{5, 0, {255, 215, 239}, true}, {6, 0, {0, 0, 0}, true}}},
        // Other colours follow the same rule: the last band is d - d/4; red at band 127 (dark
        // 3, light 0) is 3 + (-3 * 127) / 254 = 3 - 1 (toward zero) = 2.
        {"other colours", 1, 255, {0, 0, 1, 254}, RGB(3, 200, 255), RGB(0, 255, 10),
         {{0, 0, {0, 255, 10}, true},
          {0, 254, {3, 150, 192}, true},
          {0, 127, {2, 202, 101}, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        look_.baseColour = c.base;
        look_.lightColour = c.light;
        Canvas canvas(c.width, c.height);
        drawBackground(look_, canvas.dc(), &c.area);
        for (const Pixel& p : c.pixels) {
            if (p.is) {
                EXPECT_TRUE(hasColour(canvas.at(p.x, p.y), p.colour)) << p.x << "," << p.y;
            } else {
                EXPECT_FALSE(hasColour(canvas.at(p.x, p.y), p.colour)) << p.x << "," << p.y;
            }
        }
    }
}

// Where two canvases of the given size first differ, or "" where they show the same.
static std::string firstDifference(const Canvas& drawn, const Canvas& expected, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (drawn.at(x, y) != expected.at(x, y)) {
                char text[96];
                wsprintfA(text, "(%d, %d) is %06lx instead of %06lx", x, y,
                          static_cast<unsigned long>(drawn.at(x, y)),
                          static_cast<unsigned long>(expected.at(x, y)));
                return text;
            }
    return "";
}

TEST_F(Background, BandsMatchTheBrushDrawingPixelForPixel) {
    struct Case {
        COLORREF base, light;
        int width, height, areaHeight, bitCount;
    };
    const Case cases[] = {
        {kBase, kLight, 8, 1020, 1019, 32},     // bands of 4 rows
        {kBase, kLight, 5, 2100, 2100, 32},     // bands of 9 rows, the last ones clipped
        {kBase, kLight, 3, 300, 200, 32},       // bands of one row, beyond the area
        {kBase, kLight, 4, 260, 0, 32},         // an empty area still gets its bands
        {RGB(3, 200, 255), RGB(0, 255, 10), 2, 600, 510, 32},
        {RGB(255, 255, 255), RGB(0, 0, 0), 3, 520, 511, 32},  // light darker than base
        {RGB(0, 0, 0), RGB(255, 255, 255), 3, 520, 511, 32},
        {kBase, kLight, 6, 800, 768, 24},
        {kBase, kLight, 6, 800, 768, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << std::hex << c.base << " light " << c.light
                                        << std::dec << ", " << c.width << " x " << c.height
                                        << ", area height " << c.areaHeight << ", "
                                        << c.bitCount << " bits");
        look_.baseColour = c.base;
        look_.lightColour = c.light;
        // Wider than the area, so a band running past its right edge shows.
        Canvas drawn(c.width + 2, c.height, c.bitCount), expected(c.width + 2, c.height, c.bitCount);
        RECT area = {0, 0, c.width, c.areaHeight};
        const COLORREF background = SetBkColor(drawn.dc(), RGB(9, 8, 7));
        ASSERT_NE(background, CLR_INVALID);
        drawBackground(look_, drawn.dc(), &area);
        EXPECT_EQ(GetBkColor(drawn.dc()), RGB(9, 8, 7));  // the device context as it was
        drawBandsWithBrushes(c.base, c.light, expected.dc(), &area);
        ASSERT_FALSE(expected.pixels().empty());
        if (drawn.pixels() != expected.pixels()) {
            EXPECT_EQ(firstDifference(drawn, expected, c.width + 2, c.height), "");
        }
    }
}

class BackgroundWindow : public Background {
protected:
    void TearDown() override {
        if (window_) DestroyWindow(window_);
        if (look_.picture) DeleteObject(look_.picture);
        look_.picture = nullptr;
    }
    // Shows the window as the setup driver does and lets it paint.
    void showMaximised(bool highContrast = false) {
        look_.highContrast = highContrast;
        window_ = createBackgroundWindow("PhoneMossel Installation", look_);
        ASSERT_NE(window_, nullptr);
        ShowWindow(window_, SW_MAXIMIZE);
        UpdateWindow(window_);
    }
    COLORREF pixel(int x, int y) {
        HDC dc = GetDC(window_);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window_, dc);
        return c;
    }
    HWND window_ = nullptr;
};

TEST_F(BackgroundWindow, ClassStyleAndTitle) {
    window_ = createBackgroundWindow("PhoneMossel Installation", look_);
    ASSERT_NE(window_, nullptr);
    char text[64], className[64];
    GetWindowTextA(window_, text, sizeof text);
    GetClassNameA(window_, className, sizeof className);
    EXPECT_STREQ(text, "PhoneMossel Installation");
    EXPECT_STREQ(className, "MOSSELSETUPWNDCLASS");
    // WS_POPUP | WS_BORDER | WS_SYSMENU; the system adds clipping of siblings to popups.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window_, GWL_STYLE)) & ~DWORD(WS_CLIPSIBLINGS), 0x80880000u);
    EXPECT_EQ(GetWindowLongA(window_, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);
    EXPECT_FALSE(IsWindowVisible(window_));
    WNDCLASSA windowClass;
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "MOSSELSETUPWNDCLASS", &windowClass));
    EXPECT_EQ(windowClass.hbrBackground, nullptr);
    EXPECT_EQ(windowClass.style, 0u);
    EXPECT_EQ(windowClass.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    // A second window registers again harmlessly.
    HWND second = createBackgroundWindow("again", look_);
    EXPECT_NE(second, nullptr);
    DestroyWindow(second);
}

TEST_F(BackgroundWindow, MaximisedWindowShowsTheGradient) {
    showMaximised();
    EXPECT_TRUE(IsZoomed(window_));
    RECT client;
    GetClientRect(window_, &client);
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    EXPECT_GE(client.right, screen.right - 2);
    EXPECT_GE(client.bottom, screen.bottom - 2);
    EXPECT_TRUE(hasColour(pixel(client.right / 2, 0), {255, 215, 239}));
    EXPECT_TRUE(hasColour(pixel(0, 0), {255, 215, 239}));  // no picture in the corner
    // Band 0 ends where the colour first changes: there band 1 starts, at least as high.
    int band1 = 1;
    while (band1 < client.bottom && hasColour(pixel(client.right - 1, band1), {255, 215, 239})) ++band1;
    ASSERT_LT(band1, client.bottom);
    EXPECT_TRUE(hasColour(pixel(client.right - 1, band1), {254, 214, 238}));
    EXPECT_TRUE(hasColour(pixel(client.right - 1, 2 * band1 - 1), {254, 214, 238}));
}

// The window paints with its own copy of the look: the caller's may change or go.
TEST_F(BackgroundWindow, KeepsItsOwnCopyOfTheLook) {
    window_ = createBackgroundWindow("PhoneMossel Installation", look_);
    ASSERT_NE(window_, nullptr);
    look_ = {RGB(0, 0, 0), RGB(0, 0, 0), nullptr, true};
    ShowWindow(window_, SW_MAXIMIZE);
    UpdateWindow(window_);
    RECT client;
    GetClientRect(window_, &client);
    EXPECT_TRUE(hasColour(pixel(client.right / 2, 0), {255, 215, 239}));
}

TEST_F(BackgroundWindow, PictureInTheTopLeftCorner) {
    ScratchFile file("mossel-picture.bmp", bluePicture());
    look_.picture = loadBitmapFile(file.path());
    ASSERT_NE(look_.picture, nullptr);
    showMaximised();
    EXPECT_TRUE(hasColour(pixel(0, 0), {0, 0, 255}));
    EXPECT_TRUE(hasColour(pixel(39, 29), {0, 0, 255}));
    EXPECT_TRUE(hasColour(pixel(40, 0), {255, 215, 239}));
    EXPECT_FALSE(hasColour(pixel(0, 30), {0, 0, 255}));
}

TEST_F(BackgroundWindow, HighContrastShowsTheWindowColourAloneWithoutThePicture) {
    ScratchFile file("mossel-picture.bmp", bluePicture());
    look_.picture = loadBitmapFile(file.path());
    ASSERT_NE(look_.picture, nullptr);
    showMaximised(true);
    RECT client;
    GetClientRect(window_, &client);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(pixel(0, 0), window);  // where the picture would be
    EXPECT_EQ(pixel(39, 29), window);
    EXPECT_EQ(pixel(client.right / 2, 0), window);  // where the gradient starts and ends
    EXPECT_EQ(pixel(client.right - 1, client.bottom - 1), window);
}

TEST_F(BackgroundWindow, PaletteChangeRepaintsWithoutErasing) {
    showMaximised();
    RECT update;
    EXPECT_FALSE(GetUpdateRect(window_, &update, FALSE));
    SendMessageA(window_, WM_PALETTECHANGED, 0, 0);
    ASSERT_TRUE(GetUpdateRect(window_, &update, FALSE));
    RECT client;
    GetClientRect(window_, &client);
    EXPECT_TRUE(EqualRect(&update, &client));
    UpdateWindow(window_);
    EXPECT_FALSE(GetUpdateRect(window_, &update, FALSE));
}
