// The GDI owners free what they hold and put back what they replaced, at the end of scope.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/gdi.h"

// GetObjectType returns 0 for a handle that has been deleted, which shows each owner freed its
// object when its scope ended.
TEST(Gdi, ObjectsAreDeletedAtTheEndOfScope) {
    HBRUSH brush;
    HRGN region;
    HPALETTE palette;
    {
        OwnedBrush ownedBrush(CreateSolidBrush(RGB(1, 2, 3)));
        OwnedRegion ownedRegion(CreateRectRgn(0, 0, 4, 4));
        LOGPALETTE logical = {0x300, 1, {{1, 2, 3, 0}}};
        OwnedPalette ownedPalette(CreatePalette(&logical));
        brush = ownedBrush.get();
        region = ownedRegion.get();
        palette = ownedPalette.get();
        EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
        EXPECT_EQ(GetObjectType(region), static_cast<DWORD>(OBJ_REGION));
        EXPECT_EQ(GetObjectType(palette), static_cast<DWORD>(OBJ_PAL));
    }
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(GetObjectType(region), 0u);
    EXPECT_EQ(GetObjectType(palette), 0u);
}

// reset deletes the object held before taking the new one, and reset with no argument deletes and
// leaves the owner null.
TEST(Gdi, ResetDeletesTheObjectHeldBefore) {
    OwnedBrush owned(CreateSolidBrush(RGB(1, 2, 3)));
    HBRUSH first = owned.get();
    owned.reset(CreateSolidBrush(RGB(4, 5, 6)));
    EXPECT_EQ(GetObjectType(first), 0u);
    HBRUSH second = owned.get();
    EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_BRUSH));
    owned.reset();
    EXPECT_EQ(owned.get(), nullptr);
    EXPECT_EQ(GetObjectType(second), 0u);
    OwnedBrush empty;  // holds nothing, frees nothing
    EXPECT_EQ(empty.get(), nullptr);
}

// The memory device context is a GDI object of its own, checked like the others once its owner's
// scope ends.
TEST(Gdi, MemoryDcIsDeletedAtTheEndOfScope) {
    HDC dc;
    {
        MemoryDc memory(nullptr);
        dc = memory.get();
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    }
    EXPECT_EQ(GetObjectType(dc), 0u);
}

// Each selection puts back the object it replaced when it goes out of scope.
TEST(Gdi, SelectionsPutBackWhatTheyReplaced) {
    MemoryDc memory(nullptr);
    HDC dc = memory.get();
    ASSERT_NE(dc, nullptr);
    HGDIOBJ fontBefore = GetCurrentObject(dc, OBJ_FONT);
    HGDIOBJ paletteBefore = GetCurrentObject(dc, OBJ_PAL);
    HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
    // The stock GUI font must differ from the context's first font, or the restore check could not
    // tell the two apart.
    ASSERT_NE(guiFont, fontBefore);
    LOGPALETTE logical = {0x300, 1, {{1, 2, 3, 0}}};
    OwnedPalette palette(CreatePalette(&logical));
    {
        ObjectSelection font(dc, guiFont);
        PaletteSelection selected(dc, palette.get());
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), guiFont);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), palette.get());
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), fontBefore);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), paletteBefore);
    {
        // Nothing to select: the device context is left as it is.
        ObjectSelection font(dc, nullptr);
        PaletteSelection selected(dc, nullptr);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), fontBefore);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), paletteBefore);
    }
    // After the empty selections end, the font is still the original: they had nothing to put
    // back.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), fontBefore);
}
