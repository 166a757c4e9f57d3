/*
 * Captures a screen rectangle through GDI and writes it as a hand-built PNG: filtered rows go into
 * an uncompressed zlib stream, which goes into IHDR, IDAT and IEND chunks, each carrying a CRC-32.
 * saveScreenshot turns the captured pixels into the RGB rows writePng takes.
 */
#include "tests/common/screenshot.h"

#include "tests/common/files.h"

namespace {

unsigned long crcTable[256];

// Fills the lookup table for the CRC-32 that PNG chunks carry; writePng rebuilds it on each call
// before putChunk reads it.
void makeCrcTable() {
    for (unsigned n = 0; n < 256; ++n) {
        unsigned long c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
        crcTable[n] = c;
    }
}

// Big-endian, as PNG stores integers: 300 becomes the bytes 00 00 01 2C.
void putBig(std::string& out, unsigned long v) {
    out += static_cast<char>((v >> 24) & 0xFF);
    out += static_cast<char>((v >> 16) & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

// The length counts only the data, while the CRC covers the four type bytes and the data.
void putChunk(std::string& out, const char* type, const std::string& data) {
    putBig(out, data.size());
    std::string body = std::string(type, 4) + data;
    unsigned long c = 0xFFFFFFFFUL;
    for (unsigned char b : body) c = crcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    out += body;
    putBig(out, c ^ 0xFFFFFFFFUL);
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::string& rgbRows) {
    if (width <= 0 || height <= 0 ||
        rgbRows.size() != static_cast<size_t>(width) * height * 3)
        return false;
    makeCrcTable();
    std::string raw;
    // Each row starts with a zero filter byte, so a 2 by 1 image gives 1 + 6 = 7 raw bytes.
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        raw.append(rgbRows, static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
    }
    std::string z = "\x78\x01";
    unsigned long a = 1, b = 0;
    // Adler-32 of the raw bytes, the trailer a zlib stream requires after its data.
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // Stored blocks hold at most 65535 bytes, each headed by a final flag, then LEN little-endian
    // and its one's complement: 70000 raw bytes become blocks of 65535 and 4465, only the second
    // flagged last. raw is never empty here, so a final block is always written.
    for (size_t pos = 0; pos < raw.size();) {
        size_t n = raw.size() - pos > 65535 ? 65535 : raw.size() - pos;
        bool last = pos + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, pos, n);
        pos += n;
    }
    putBig(z, (b << 16) | a);
    std::string header;
    putBig(header, width);
    putBig(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", "");
    return writeFile(path, png);
}

bool saveScreenshot(const std::string& path, const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP shot = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool captured = false;
    std::string rgb;
    if (shot) {
        HGDIOBJ previous = SelectObject(memory, shot);
        captured = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != 0;
        // GDI may batch drawing, so the flush comes before the DIB's memory is read directly.
        GdiFlush();
        rgb.reserve(static_cast<size_t>(width) * height * 3);
        const unsigned char* p = static_cast<const unsigned char*>(bits);
        // 32-bit DIB pixels lie in memory as blue, green, red and an unused byte, with no row
        // padding, so one flat walk reads every pixel.
        for (int i = 0; i < width * height; ++i, p += 4) {
            rgb += static_cast<char>(p[2]);
            rgb += static_cast<char>(p[1]);
            rgb += static_cast<char>(p[0]);
        }
        SelectObject(memory, previous);
        DeleteObject(shot);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // When BitBlt failed, no file is written even though rgb was filled.
    return captured && writePng(path, width, height, rgb);
}

bool saveScreenshot(const std::string& path) {
    // SM_CXSCREEN and SM_CYSCREEN give the primary monitor's size, measured from its top-left
    // origin.
    RECT all = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return saveScreenshot(path, all);
}
