/*
 * Builds, when the page is made, a palette and a heap copy of the picture's information header
 * with its colour table, and paints the left panel from them: a sunken edge, the panel colour,
 * then the picture from the DIB section's bits. onPaint draws the picture only when the palette,
 * the picture and the copy all exist, then leaves the rest to WizardPage.
 */
#include "wizard/panel_page.h"

#include "support/gdi.h"
#include "support/owners.h"
#include "support/system.h"
#include "support/text.h"
#include "wizard/page_metrics.h"

enum { kColourCount = 256 };

WizardPanelPage::WizardPanelPage(int templateId, HBITMAP picture, COLORREF panelColour)
    : WizardPage(templateId),
      picture_(picture),
      palette_(),
      pictureHeader_(nullptr),
      panelBrush_(CreateSolidBrush(panelColour)),
      systemColours_(false) {
    if (picture_) {
        RGBQUAD colours[kColourCount];
        // Zeroed so that a failed read, or a table of fewer than 256 entries, leaves black entries
        // in the palette and the copied header.
        ZeroMemory(colours, sizeof colours);
        MemoryDc dc(nullptr);
        if (dc.get()) {
            // GetDIBColorTable reads the table of the bitmap selected into the DC, so the picture
            // is selected first.
            ObjectSelection selection(dc.get(), picture_);
            GetDIBColorTable(dc.get(), 0, kColourCount, colours);
        }
        HeapBlock<LOGPALETTE> logical(static_cast<LOGPALETTE*>(
            heapAlloc(sizeof(LOGPALETTE) + (kColourCount - 1) * sizeof(PALETTEENTRY))));
        if (logical.get()) {
            logical->palVersion = 0x300;
            logical->palNumEntries = kColourCount;
            for (int i = 0; i < kColourCount; ++i) {
                logical->palPalEntry[i].peRed = colours[i].rgbRed;
                logical->palPalEntry[i].peGreen = colours[i].rgbGreen;
                logical->palPalEntry[i].peBlue = colours[i].rgbBlue;
                logical->palPalEntry[i].peFlags = 0;
            }
            palette_.reset(CreatePalette(logical.get()));
        }
        DIBSECTION section;
        ZeroMemory(&section, sizeof section);
        // GetObject fills a whole DIBSECTION only for a DIB section; for another bitmap the header
        // stays null and the picture is never drawn.
        if (GetObjectA(picture_, sizeof section, &section) == sizeof section) {
            pictureHeader_ = heapAlloc(sizeof(BITMAPINFOHEADER) + sizeof colours);
            if (pictureHeader_) {
                CopyMemory(pictureHeader_, &section.dsBmih, sizeof(BITMAPINFOHEADER));
                CopyMemory(static_cast<char*>(pictureHeader_) + sizeof(BITMAPINFOHEADER), colours,
                           sizeof colours);
            }
        }
    }
}

WizardPanelPage::~WizardPanelPage() { heapFree(pictureHeader_); }

bool WizardPanelPage::onPaint(HDC dc) {
    RECT panel, client;
    SetRect(&panel, 0, 0, 80, 140);
    // 80 x 140 dialog units, turned into pixels for this page's font.
    MapDialogRect(window(), &panel);
    GetClientRect(window(), &client);
    // Within the page, as its controls are (see keepControlsInside).
    if (panel.right > client.right) panel.right = client.right;
    if (panel.bottom > client.bottom) panel.bottom = client.bottom;
    DrawEdge(dc, &panel, EDGE_SUNKEN, BF_RECT);
    if (palette_.get() && picture_ && pictureHeader_) {
        PaletteSelection palette(dc, palette_.get());
        RealizePalette(dc);
        DIBSECTION section;
        ZeroMemory(&section, sizeof section);
        GetObjectA(picture_, sizeof section, &section);
        // Two pixels in from the panel, the width of the sunken edge, so the fill and the picture
        // leave the edge as drawn.
        OwnedRegion clip(CreateRectRgn(2, 2, panel.right - 2, panel.bottom - 2));
        SelectClipRgn(dc, clip.get());
        RECT inner;
        SetRect(&inner, 2, 2, panel.right - 2, panel.bottom - 2);
        FillRect(dc, &inner,
                 systemColours_ ? reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1) : panelBrush_.get());
        const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(pictureHeader_);
        const BITMAPINFO* info = static_cast<const BITMAPINFO*>(pictureHeader_);
        int w = header->biWidth;
        int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;  // top-down too
        // The picture fills the panel as it does at 96 dpi, whatever the resolution.
        int fw, fh;
        fitPicture(w, h, panel.right, panel.bottom, &fw, &fh);
        // Only when the fitted size equals the picture's own is it copied unscaled; any other
        // size, larger or smaller, is stretched.
        if (section.dsBm.bmBits && fw == w && fh == h) {
            SetDIBitsToDevice(dc, (panel.right - w) / 2, (panel.bottom - h) / 2, w, h, 0, 0, 0, h,
                              section.dsBm.bmBits, info, DIB_RGB_COLORS);
        } else if (section.dsBm.bmBits && fw > 0 && fh > 0) {
            // The 9x family has no smooth stretch; there each pixel is taken whole.
            int previousMode = SetStretchBltMode(dc, isWindows9x() ? COLORONCOLOR : HALFTONE);
            // HALFTONE stretching needs the brush origin set after the mode is chosen.
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchDIBits(dc, (panel.right - fw) / 2, (panel.bottom - fh) / 2, fw, fh, 0, 0, w, h,
                          section.dsBm.bmBits, info, DIB_RGB_COLORS, SRCCOPY);
            SetStretchBltMode(dc, previousMode);
        }
        // The clip is removed before the base class paints, so its drawing is not confined to the
        // panel.
        SelectClipRgn(dc, nullptr);
    }
    return WizardPage::onPaint(dc);
}
