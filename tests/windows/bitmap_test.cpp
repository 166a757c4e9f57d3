/*
 * Tests loadBitmapFile by building bitmap files with bmpBytes, writing each to a scratch file,
 * loading it, and reading the resulting DIB section back through GDI to compare its size, depth,
 * pixel bytes and colour table with the bytes written. Loaded owns each loaded bitmap and does the
 * reading back. wizardFile supplies an 8-bit file whose palette entries and pixel pattern make a
 * shifted or misread byte show. The cases cover the data offset, larger headers, top-down rows,
 * files ending early, refused headers and a file held open elsewhere.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/windows/bmp_fixture.h"
#include "tests/windows/scratch_file.h"
#include "windows/bitmap.h"

namespace {

// Owns a loaded bitmap.
struct Loaded {
    // loadBitmapFile may return null; the destructor then deletes nothing.
    explicit Loaded(const char* path) : bitmap(loadBitmapFile(path)) {}
    ~Loaded() {
        if (bitmap) DeleteObject(bitmap);
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    DIBSECTION section() const {
        DIBSECTION s;
        ZeroMemory(&s, sizeof s);
        GetObjectA(bitmap, sizeof s, &s);
        return s;
    }
    std::string pixels() const {
        DIBSECTION s = section();
        // The byte count is stride times rows: for the wizard bitmap, 120 bytes a row times 228
        // rows is 27360.
        return std::string(static_cast<const char*>(s.dsBm.bmBits), s.dsBm.bmWidthBytes * s.dsBm.bmHeight);
    }
    std::vector<RGBQUAD> colourTable() const {
        // A colour table is read only from a bitmap selected into a device context; the old object
        // is put back before the context is deleted.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        std::vector<RGBQUAD> table(256);
        UINT n = GetDIBColorTable(dc, 0, 256, table.data());
        SelectObject(dc, old);
        DeleteDC(dc);
        // GetDIBColorTable returns how many entries it copied, zero for a 24-bit bitmap, so the
        // vector shrinks to that count.
        table.resize(n);
        return table;
    }
    HBITMAP bitmap;
};

// The wizard bitmap's form: a palette of distinct colours and a pattern of pixels.
std::vector<unsigned char> wizardFile() {
    // The generator gets each byte's index in the file; the i / 256 term keeps successive 256-byte
    // stretches from repeating each other.
    std::vector<unsigned char> file = bmpBytes(wizardFields(), 1078 + 27360,
                                               [](size_t i) { return static_cast<unsigned char>(i * 13 + i / 256); });
    // The table starts at 54, just after the two headers, with four bytes an entry in blue, green,
    // red, reserved order, overwriting what the generator put there.
    for (int i = 0; i < 256; ++i) {
        file[54 + 4 * i] = static_cast<unsigned char>(i);            // blue
        file[54 + 4 * i + 1] = static_cast<unsigned char>(255 - i);  // green
        file[54 + 4 * i + 2] = static_cast<unsigned char>(i / 2);    // red
        file[54 + 4 * i + 3] = 0;
    }
    return file;
}

}  // namespace

TEST(LoadBitmapFile, WizardBitmapWith256ColoursAnd27360PixelBytesFromOffset1078) {
    std::vector<unsigned char> bytes = wizardFile();
    ScratchFile file("mossel-wizard.bmp", bytes);
    Loaded loaded(file.path());
    ASSERT_NE(loaded.bitmap, nullptr);
    DIBSECTION s = loaded.section();
    EXPECT_EQ(s.dsBm.bmWidth, 120);
    EXPECT_EQ(s.dsBm.bmHeight, 228);
    EXPECT_EQ(s.dsBm.bmBitsPixel, 8);
    EXPECT_EQ(s.dsBm.bmWidthBytes * s.dsBm.bmHeight, 27360);
    // The pixels start at 1078, that is 54 plus 1024 for 256 four-byte entries.
    EXPECT_TRUE(loaded.pixels() == std::string(bytes.begin() + 1078, bytes.end()));
    std::vector<RGBQUAD> table = loaded.colourTable();
    ASSERT_EQ(table.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(table[i].rgbBlue, i);
        ASSERT_EQ(table[i].rgbGreen, 255 - i);
        ASSERT_EQ(table[i].rgbRed, i / 2);
    }
}

TEST(LoadBitmapFile, PixelsComeFromTheDataOffset) {
    BmpFields f = wizardFields();
    f.dataOffset = 3000;  // a gap behind the colour table
    std::vector<unsigned char> bytes = bmpBytes(f, 3000 + 27360);
    ScratchFile file("mossel-offset.bmp", bytes);
    Loaded loaded(file.path());
    ASSERT_NE(loaded.bitmap, nullptr);
    EXPECT_TRUE(loaded.pixels() == std::string(bytes.begin() + 3000, bytes.end()));
}

TEST(LoadBitmapFile, TwentyFourBitFileHasNoColourTable) {
    BmpFields f;
    f.width = 5;
    f.height = 3;
    f.dataOffset = 54;
    std::vector<unsigned char> bytes = bmpBytes(f, 54 + 48);
    ScratchFile file("mossel-24.bmp", bytes);
    Loaded loaded(file.path());
    ASSERT_NE(loaded.bitmap, nullptr);
    DIBSECTION s = loaded.section();
    EXPECT_EQ(s.dsBm.bmBitsPixel, 24);
    // Five pixels of three bytes make 15, padded to a 16-byte row; three rows give the 48 bytes
    // written.
    EXPECT_EQ(s.dsBm.bmWidthBytes, 16);
    EXPECT_TRUE(loaded.pixels() == std::string(bytes.begin() + 54, bytes.end()));
    EXPECT_EQ(loaded.colourTable().size(), 0u);
}

TEST(LoadBitmapFile, WithoutDataOffsetThePixelsFollowTheColourTable) {
    BmpFields f = wizardFields();
    f.dataOffset = 0;
    f.infoSize = 124;  // a larger header: the table follows it
    std::vector<unsigned char> bytes = bmpBytes(f, 14 + 124 + 1024 + 27360);
    // Offset 138 is 14 plus the 124-byte header, where the colour table begins.
    bytes[138] = 0x11;  // first colour's blue
    ScratchFile file("mossel-v5.bmp", bytes);
    Loaded loaded(file.path());
    ASSERT_NE(loaded.bitmap, nullptr);
    EXPECT_TRUE(loaded.pixels() == std::string(bytes.begin() + 138 + 1024, bytes.end()));
    ASSERT_EQ(loaded.colourTable().size(), 256u);
    EXPECT_EQ(loaded.colourTable()[0].rgbBlue, 0x11);
}

TEST(LoadBitmapFile, TopDownBitmapReadsNoMoreThanItsPixels) {
    BmpFields f;
    f.width = 3;
    f.height = -4;
    f.bitCount = 8;
    f.dataOffset = 1078;
    // Rows of 3 bytes pad to 4, so four rows are 16 bytes; the load must stop there although 100
    // more follow.
    std::vector<unsigned char> bytes = bmpBytes(f, 1078 + 16 + 100);  // 100 bytes too many
    ScratchFile file("mossel-topdown.bmp", bytes);
    Loaded loaded(file.path());
    ASSERT_NE(loaded.bitmap, nullptr);
    // The section reports the row count without the minus sign.
    EXPECT_EQ(loaded.section().dsBm.bmHeight, 4);
    EXPECT_TRUE(loaded.pixels() == std::string(bytes.begin() + 1078, bytes.begin() + 1078 + 16));
}

TEST(LoadBitmapFile, FileEndingEarlyKeepsZerosForTheMissingPixels) {
    std::vector<unsigned char> bytes = wizardFile();
    // The file ends 100 bytes into the pixel data.
    bytes.resize(1078 + 100);
    ScratchFile file("mossel-short.bmp", bytes);
    Loaded loaded(file.path());
    ASSERT_NE(loaded.bitmap, nullptr);
    std::string pixels = loaded.pixels();
    ASSERT_EQ(pixels.size(), 27360u);
    EXPECT_TRUE(pixels.substr(0, 100) == std::string(bytes.begin() + 1078, bytes.end()));
    // The remaining 27360 - 100 = 27260 bytes stay zero.
    EXPECT_TRUE(pixels.substr(100) == std::string(27260, '\0'));
}

TEST(LoadBitmapFile, RefusedFiles) {
    BmpFields notBm = wizardFields();
    // The type field no longer reads BM; the next file has a 12-byte core header instead.
    notBm.type[0] = 'X';
    BmpFields core = wizardFields();
    core.infoSize = 12;
    ScratchFile a("mossel-notbm.bmp", bmpBytes(notBm, 1078 + 27360));
    ScratchFile b("mossel-core.bmp", bmpBytes(core, 1078 + 27360));
    EXPECT_EQ(loadBitmapFile(a.path()), nullptr);
    EXPECT_EQ(loadBitmapFile(b.path()), nullptr);
    EXPECT_EQ(loadBitmapFile("C:\\no such folder\\none.bmp"), nullptr);
}

TEST(LoadBitmapFile, HostileHeadersAreRefused) {
    for (const HostileBmp& c : hostileBitmaps()) {
        ScratchFile file("mossel-hostile.bmp", c.bytes);
        HBITMAP bitmap = loadBitmapFile(file.path());
        EXPECT_EQ(bitmap, nullptr) << c.what;
        // A wrongly accepted bitmap is still deleted so the loop does not leak it.
        if (bitmap) DeleteObject(bitmap);
    }
}

TEST(LoadBitmapFile, OpensWithoutSharing) {
    ScratchFile file("mossel-shared.bmp", wizardFile());
    // This handle allows only read sharing, and loadBitmapFile's open conflicts with it, so the
    // load fails until the handle is closed.
    HANDLE other = CreateFileA(file.path(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(loadBitmapFile(file.path()), nullptr);
    CloseHandle(other);
    Loaded loaded(file.path());
    EXPECT_NE(loaded.bitmap, nullptr);
}
