// wizard_bitmap OUTPUT: draws the wizard's side picture, a telephone keypad and a number
// under a magnifying glass in the panel's pink and purple tones, as an 8-bit BMP of
// 120 x 228 pixels with a 256-entry colour table (28440 bytes: the pixel rows and two
// bytes of padding).
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <vector>

namespace {

const int kWidth = 120;
const int kHeight = 228;
const int kFileSize = 28440;
const int kPixelOffset = 14 + 40 + 256 * 4;

// Every pixel is a tone on one ramp: deep purple, the panel's base colour 0xCE8EE7, its
// light colour 0xEFD7FF, white. The colour table is that ramp in 256 steps.
struct Anchor {
    double tone, r, g, b;
};
const Anchor kRamp[] = {
    {0.00, 0x3C, 0x14, 0x50},
    {0.55, 0xE7, 0x8E, 0xCE},
    {0.85, 0xFF, 0xD7, 0xEF},
    {1.00, 0xFF, 0xFF, 0xFF},
};

void rampColour(double t, unsigned char rgb[3])
{
    int i = 0;
    while (i < 2 && t > kRamp[i + 1].tone)
        ++i;
    const Anchor& a = kRamp[i];
    const Anchor& b = kRamp[i + 1];
    double f = (t - a.tone) / (b.tone - a.tone);
    rgb[0] = static_cast<unsigned char>(lround(a.r + (b.r - a.r) * f));
    rgb[1] = static_cast<unsigned char>(lround(a.g + (b.g - a.g) * f));
    rgb[2] = static_cast<unsigned char>(lround(a.b + (b.b - a.b) * f));
}

// Digits and the two keypad signs as 3 x 5 glyphs, rows top to bottom, bit 2 on the left.
const unsigned char kGlyphs[12][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 5, 2, 5, 0}, {5, 7, 5, 7, 5},
};

bool glyphAt(int glyph, double left, double top, double scale, double x, double y)
{
    int column = static_cast<int>(floor((x - left) / scale));
    int row = static_cast<int>(floor((y - top) / scale));
    if (column < 0 || column > 2 || row < 0 || row > 4)
        return false;
    return kGlyphs[glyph][row] >> (2 - column) & 1;
}

bool inRoundedRect(double x, double y, double left, double top, double w, double h, double r)
{
    if (x < left || y < top || x > left + w || y > top + h)
        return false;
    double cx = x < left + r ? left + r : x > left + w - r ? left + w - r : x;
    double cy = y < top + r ? top + r : y > top + h - r ? top + h - r : y;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

double distanceToSegment(double x, double y, double ax, double ay, double bx, double by)
{
    double dx = bx - ax, dy = by - ay;
    double f = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    f = f < 0 ? 0 : f > 1 ? 1 : f;
    double px = ax + f * dx - x, py = ay + f * dy - y;
    return sqrt(px * px + py * py);
}

// The picture at one point, painted back to front.
double toneAt(double x, double y)
{
    double tone = 0.86 - 0.26 * y / kHeight;  // light at the top, the base colour below
    const double ink = 0.12;

    // The number being searched for, on a display strip.
    if (inRoundedRect(x, y, 10, 28, 100, 34, 6))
        tone = 0.97;
    const int number[] = {5, 5, 5, -1, 0, 1, 2, 3};
    for (int i = 0; i < 8; ++i)
        if (number[i] >= 0 && glyphAt(number[i], 16 + i * 11.5, 36, 3.4, x, y))
            tone = ink;

    // The keypad: 1 to 9, *, 0, #.
    const int keys[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 11};
    for (int k = 0; k < 12; ++k) {
        double left = 15 + (k % 3) * 32, top = 106 + (k / 3) * 28;
        if (inRoundedRect(x + 1.5, y + 1.5, left + 1.5, top + 1.5, 26, 22, 5))
            tone = tone * 0.85;  // shadow
        if (inRoundedRect(x, y, left, top, 26, 22, 5))
            tone = 0.93 - 0.10 * (y - top) / 22;
        if (glyphAt(keys[k], left + 10, top + 6, 2, x, y))
            tone = 0.25;
    }

    // The magnifying glass over the number: a lighter lens, its rim and handle.
    const double cx = 74, cy = 46, radius = 21;
    double d = sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    if (d < radius - 2)
        tone = tone + (1.0 - tone) * 0.35;
    if (d >= radius - 2 && d <= radius + 2)
        tone = 0.22;
    if (distanceToSegment(x, y, cx + 17, cy + 17, cx + 36, cy + 36) <= 3.6)
        tone = 0.18;
    if (distanceToSegment(x, y, cx + 17, cy + 17, cx + 36, cy + 36) <= 1.2)
        tone = 0.40;  // highlight along the handle
    return tone;
}

void put16(std::vector<unsigned char>& b, size_t at, unsigned v)
{
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8 & 0xFF;
}

void put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = v >> (8 * i) & 0xFF;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: wizard_bitmap OUTPUT\n");
        return 2;
    }
    std::vector<unsigned char> bmp(kFileSize, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp, 2, kFileSize);
    put32(bmp, 10, kPixelOffset);
    put32(bmp, 14, 40);
    put32(bmp, 18, kWidth);
    put32(bmp, 22, kHeight);
    put16(bmp, 26, 1);
    put16(bmp, 28, 8);
    put32(bmp, 38, 2835);  // 72 dots per inch
    put32(bmp, 42, 2835);
    // compression, image size, colours used and important colours stay 0
    for (int i = 0; i < 256; ++i) {
        unsigned char rgb[3];
        rampColour(i / 255.0, rgb);
        bmp[54 + 4 * i] = rgb[2];
        bmp[54 + 4 * i + 1] = rgb[1];
        bmp[54 + 4 * i + 2] = rgb[0];
    }
    const int kSamples = 4;  // 4 x 4 samples per pixel smooth the edges
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            double sum = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    sum += toneAt(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
            double tone = sum / (kSamples * kSamples);
            tone = tone < 0 ? 0 : tone > 1 ? 1 : tone;
            // Rows are stored bottom-up.
            bmp[kPixelOffset + (kHeight - 1 - y) * kWidth + x] =
                static_cast<unsigned char>(lround(tone * 255));
        }
    }
    FILE* f = fopen(argv[1], "wb");
    if (!f || fwrite(bmp.data(), 1, bmp.size(), f) != bmp.size() || fclose(f) != 0) {
        perror(argv[1]);
        remove(argv[1]);
        return 1;
    }
    return 0;
}
