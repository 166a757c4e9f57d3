#include <gtest/gtest.h>

#include "tests/windows/bmp_fixture.h"
#include "windows/bitmap_rules.h"

namespace {

bool plan(const std::vector<unsigned char>& file, BitmapLayout* layout) {
    return planBitmapLoad(file.data(), file.size(), file.size(), layout);
}

}  // namespace

TEST(BitmapLayout, WizardBitmapGets256ColoursAndItsPaddedImageSize) {
    BitmapLayout layout;
    ASSERT_TRUE(plan(bmpBytes(wizardFields(), 1078 + 27360), &layout));
    EXPECT_EQ(layout.width, 120);
    EXPECT_EQ(layout.height, 228);
    EXPECT_EQ(layout.colourCount, 256u);
    EXPECT_EQ(layout.colourTableOffset, 54u);
    EXPECT_EQ(layout.imageSize, 27360u);
    EXPECT_EQ(layout.sectionSize, 27360u);
    EXPECT_EQ(layout.pixelOffset, 1078u);
}

TEST(BitmapLayout, ColourTableAndImageSizeByDepth) {
    struct Case {
        uint16_t bits;
        int32_t width, height;
        uint32_t coloursUsed, storedSize;
        uint32_t colours, imageSize;
    } cases[] = {
        {24, 5, 3, 0, 0, 0, 48},       // rows of 15 bytes padded to 16; no colour table
        {24, 5, 3, 2, 0, 2, 48},       // an optional table is read when the header says so
        {1, 9, 2, 0, 0, 2, 8},         // 9 bits -> 4 bytes a row
        {4, 3, 3, 0, 0, 16, 12},
        {8, 4, 2, 16, 0, 16, 8},       // colours-used below the depth's maximum
        {8, 3, -4, 0, 0, 256, 16},     // top-down: rows counted without the sign
        {16, 3, 2, 0, 0, 0, 16},       // no 65536-entry table for deeper bitmaps
        {32, 2, 2, 0, 0, 0, 16},
        {8, 4, 4, 0, 10, 256, 10},     // a stored image size smaller than the pixels is kept
    };
    for (const Case& c : cases) {
        BmpFields f;
        f.bitCount = c.bits;
        f.width = c.width;
        f.height = c.height;
        f.coloursUsed = c.coloursUsed;
        f.imageSize = c.storedSize;
        BitmapLayout layout;
        ASSERT_TRUE(plan(bmpBytes(f, 2000), &layout)) << c.bits << " bits " << c.width << "x" << c.height;
        EXPECT_EQ(layout.colourCount, c.colours) << c.bits << " bits";
        EXPECT_EQ(layout.imageSize, c.imageSize) << c.bits << " bits";
        EXPECT_EQ(layout.pixelOffset, 54 + 4 * c.colours) << c.bits << " bits";
    }
}

TEST(BitmapLayout, LargerInfoHeadersAreSkippedToTheirColourTable) {
    BmpFields f = wizardFields();
    f.infoSize = 124;
    f.dataOffset = 0;
    BitmapLayout layout;
    ASSERT_TRUE(plan(bmpBytes(f, 14 + 124 + 1024 + 27360), &layout));
    EXPECT_EQ(layout.colourTableOffset, 138u);
    EXPECT_EQ(layout.pixelOffset, 138u + 1024);
}

TEST(BitmapLayout, ShortPixelDataAndAnOffsetAtTheEndAreAccepted) {
    // Reading stops at the end of the file; the rest of the pixels stay as they were made.
    BitmapLayout layout;
    EXPECT_TRUE(plan(bmpBytes(wizardFields(), 2000), &layout));
    BmpFields f = wizardFields();
    f.dataOffset = 2000;
    EXPECT_TRUE(plan(bmpBytes(f, 2000), &layout));
}

TEST(BitmapLayout, HostileHeadersAreRefused) {
    for (const HostileBmp& c : hostileBitmaps()) {
        BitmapLayout layout;
        EXPECT_FALSE(plan(c.bytes, &layout)) << c.what;
    }
}

TEST(BitmapLayout, FileSizeIsCheckedApartFromTheBytesAtHand) {
    std::vector<unsigned char> headers = bmpBytes(wizardFields(), 54);
    BitmapLayout layout;
    EXPECT_TRUE(planBitmapLoad(headers.data(), 54, 1078 + 27360, &layout));
    EXPECT_FALSE(planBitmapLoad(headers.data(), 53, 1078 + 27360, &layout));
    EXPECT_FALSE(planBitmapLoad(headers.data(), 54, 1077, &layout));  // data offset beyond it
    EXPECT_FALSE(planBitmapLoad(nullptr, 54, 1078, &layout));
}
