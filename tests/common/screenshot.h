// Screenshots of the tests: a rectangle of the screen as it shows, saved as a PNG file.
#pragma once
#include <windows.h>

#include <string>

// Saves `area` (screen pixels) to `path`; false when nothing could be captured or written.
bool saveScreenshot(const std::string& path, const RECT& area);
// The whole screen.
bool saveScreenshot(const std::string& path);
// Rows of 8-bit RGB triples, top row first, as a PNG file (stored deflate blocks: no
// compression library needed).
bool writePng(const std::string& path, int width, int height, const std::string& rgbRows);
