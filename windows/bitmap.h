// Loads a BMP file into a DIB section.
#pragma once
#include <windows.h>

// The bitmap of a BMP file, or null when the file cannot be opened or its headers are
// refused (see planBitmapLoad). A file that ends early gives a bitmap whose missing pixels
// stay zero. The caller deletes the bitmap with DeleteObject.
HBITMAP loadBitmapFile(const char* path);
