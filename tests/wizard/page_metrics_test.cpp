// The layout arithmetic of the pages at any resolution.
#include <gtest/gtest.h>

#include "wizard/page_metrics.h"

TEST(PageMetrics, FittingDialogUnitsNeverMapBackNarrowerThanTheText) {
    struct Case {
        unsigned extent, baseUnit;
        bool button;
        unsigned expected;
    };
    const Case cases[] = {
        {60, 6, false, 40},   // ten average characters
        {61, 6, false, 41},   // a pixel more takes a unit more: rounded up, not to the nearest
        {60, 6, true, 54},
        {0, 6, true, 50},     // empty button text
        {0, 6, false, 0},
        {90, 9, false, 40},   // the same text at 144 dpi: the same units
        {120, 12, false, 40}, // and at 192 dpi
        {600, 6, true, 414},
        {10, 0, false, 40},   // no base unit: 1, no division by zero
    };
    for (const Case& c : cases) {
        unsigned units = fittingDialogUnits(c.extent, c.baseUnit, c.button);
        EXPECT_EQ(units, c.expected) << c.extent << "/" << c.baseUnit << (c.button ? " button" : "");
    }
    // Mapped back as the dialog maps units (rounded to the nearest pixel), never narrower.
    for (unsigned base = 5; base <= 16; ++base) {
        for (unsigned extent = 0; extent < 400; ++extent) {
            unsigned units = fittingDialogUnits(extent, base, false);
            unsigned pixels = (units * base + 2) / 4;
            ASSERT_GE(pixels, extent) << extent << "/" << base;
        }
    }
}

TEST(PageMetrics, FitPictureKeepsTheAspectRatio) {
    struct Case {
        int width, height, boxWidth, boxHeight, fitWidth, fitHeight;
    };
    const Case cases[] = {
        {120, 228, 120, 228, 120, 228},  // the wizard picture in its panel at 96 dpi
        {120, 228, 240, 455, 239, 455},  // at 192 dpi the panel is a pixel short of twice
        {120, 228, 240, 456, 240, 456},
        {120, 228, 180, 341, 179, 341},  // at 144 dpi
        {100, 100, 120, 228, 120, 120},  // a square picture in a tall panel: the width decides
        {200, 50, 120, 228, 120, 30},
        {0, 228, 120, 228, 0, 0},
        {120, 228, 0, 228, 0, 0},
    };
    for (const Case& c : cases) {
        int w = -1, h = -1;
        fitPicture(c.width, c.height, c.boxWidth, c.boxHeight, &w, &h);
        EXPECT_EQ(w, c.fitWidth) << c.width << "x" << c.height << " in " << c.boxWidth << "x" << c.boxHeight;
        EXPECT_EQ(h, c.fitHeight) << c.width << "x" << c.height << " in " << c.boxWidth << "x" << c.boxHeight;
        EXPECT_LE(w, c.boxWidth);
        EXPECT_LE(h, c.boxHeight);
    }
}
