/*
 * Turns pixel widths into dialog units and scales pictures into a box, in integer arithmetic
 * alone.
 */
#include "wizard/page_metrics.h"

unsigned fittingDialogUnits(unsigned extent, unsigned baseUnit, bool button) {
    if (baseUnit == 0) baseUnit = 1;
    // Rounded up: 100 pixels at a base unit of 7 give 406 / 7, so 58 units, and 72 as a button.
    unsigned width = (extent * 4 + baseUnit - 1) / baseUnit;
    if (button) {
        width += 14;
        if (width < 50) width = 50;
    }
    return width;
}

void fitPicture(int width, int height, int boxWidth, int boxHeight, int* fitWidth, int* fitHeight) {
    *fitWidth = 0;
    *fitHeight = 0;
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return;
    // Compare the two scales boxWidth / width and boxHeight / height without dividing.
    long long across = static_cast<long long>(boxWidth) * height;
    long long down = static_cast<long long>(boxHeight) * width;
    // A 160 x 100 picture in a 120 x 140 box gives 12000 against 22400, so the width is the
    // tighter side: 120 wide and 12000 / 160 = 75 high.
    if (across <= down) {
        *fitWidth = boxWidth;
        *fitHeight = static_cast<int>(across / width);
    } else {
        *fitWidth = static_cast<int>(down / height);
        *fitHeight = boxHeight;
    }
}
