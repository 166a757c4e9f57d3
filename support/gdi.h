// Owners of GDI objects and of what is selected into a device context: each frees or puts
// back what it holds when it goes out of scope, so no path leaves an object behind.
#pragma once
#include <windows.h>

// An object freed with DeleteObject: a brush, palette, region or bitmap.
template <typename Handle>
class GdiObject {
public:
    explicit GdiObject(Handle handle = nullptr) : handle_(handle) {}
    ~GdiObject() { reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle get() const { return handle_; }
    // Frees the object held, if any, and holds `handle` instead.
    void reset(Handle handle = nullptr) {
        if (handle_) DeleteObject(handle_);
        handle_ = handle;
    }

private:
    Handle handle_;
};

using OwnedBrush = GdiObject<HBRUSH>;
using OwnedPalette = GdiObject<HPALETTE>;
using OwnedRegion = GdiObject<HRGN>;

// A memory device context compatible with `like` (null: with the screen), deleted with
// DeleteDC. get() is null when it could not be made.
class MemoryDc {
public:
    explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDc() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// `object` (a font, bitmap, brush or pen) selected into `dc` for the owner's lifetime; the
// object it replaced goes back at the end. A null object or device context selects nothing.
class ObjectSelection {
public:
    ObjectSelection(HDC dc, HGDIOBJ object)
        : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~ObjectSelection() {
        if (previous_) SelectObject(dc_, previous_);
    }
    ObjectSelection(const ObjectSelection&) = delete;
    ObjectSelection& operator=(const ObjectSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// `palette` selected into `dc` in the foreground for the owner's lifetime; the palette it
// replaced goes back at the end. A null palette or device context selects nothing.
class PaletteSelection {
public:
    PaletteSelection(HDC dc, HPALETTE palette)
        : dc_(dc), previous_(dc && palette ? SelectPalette(dc, palette, FALSE) : nullptr) {}
    ~PaletteSelection() {
        if (previous_) SelectPalette(dc_, previous_, FALSE);
    }
    PaletteSelection(const PaletteSelection&) = delete;
    PaletteSelection& operator=(const PaletteSelection&) = delete;

private:
    HDC dc_;
    HPALETTE previous_;
};
