/*
 * Loads a BMP file into a DIB section. The headers are read once and handed to planBitmapLoad,
 * which checks them and returns the sizes and offsets. The colour table and the pixels are then
 * read from those offsets into memory that the system allocates. The file handle and the
 * description are held in FileHandle and HeapBlock wrappers for the whole load.
 */
#include "windows/bitmap.h"

#include "support/owners.h"
#include "support/text.h"
#include "windows/bitmap_rules.h"

static HBITMAP readBitmap(HANDLE file) {
    unsigned char headers[kBitmapHeadersSize];
    DWORD got = 0;
    // A short file gives a smaller `got`, which planBitmapLoad refuses when it is below
    // kBitmapHeadersSize.
    if (!ReadFile(file, headers, sizeof headers, &got, nullptr)) return nullptr;
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    // INVALID_FILE_SIZE is also a valid low word of a large file, so only an error reported by
    // GetLastError counts as failure.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return nullptr;
    BitmapLayout layout;
    // The two words are joined into 64 bits, so files over 4 GiB are compared whole.
    if (!planBitmapLoad(headers, got, (static_cast<uint64_t>(high) << 32) | low, &layout))
        return nullptr;

    // The description: the 40-byte info header and the colour table behind it.
    const DWORD tableBytes = 4 * layout.colourCount;
    HeapBlock<BITMAPINFO> description(
        static_cast<BITMAPINFO*>(heapAlloc(sizeof(BITMAPINFOHEADER) + tableBytes)));
    if (!description.get()) return nullptr;
    copyBytes(&description->bmiHeader, headers + kBitmapFileHeaderSize, sizeof(BITMAPINFOHEADER));
    // Only the first 40 bytes of a longer info header are copied, so the system is told it is a
    // plain BITMAPINFOHEADER.
    description->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // A table cut short by the end of the file keeps zeros for its missing entries.
    if (tableBytes != 0 &&
        SetFilePointer(file, layout.colourTableOffset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER)
        ReadFile(file, description->bmiColors, tableBytes, &got, nullptr);

    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, description.get(), DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap) return nullptr;

    // Never read more than the section holds, whatever the system made of the description.
    DWORD toRead = layout.imageSize;
    DIBSECTION section;
    if (GetObjectA(bitmap, sizeof section, &section) != sizeof section || !pixels) {
        toRead = 0;
    } else {
        // The section's own stride times its rows. For example, 120 pixels at 8 bits over 228 rows
        // give 120 * 228 = 27360 bytes.
        DWORD held = static_cast<DWORD>(section.dsBm.bmWidthBytes) * static_cast<DWORD>(section.dsBm.bmHeight);
        if (toRead > held) toRead = held;
    }
    if (toRead != 0 &&
        SetFilePointer(file, layout.pixelOffset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER)
        ReadFile(file, pixels, toRead, &got, nullptr);
    return bitmap;
}

HBITMAP loadBitmapFile(const char* path) {
    FileHandle file(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return nullptr;
    return readBitmap(file.get());
}
