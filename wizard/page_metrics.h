// Arithmetic of the pages' layout at any resolution, kept apart from the calls that feed it
// so it can be checked without a display. Pure: no system calls.
#pragma once

// Dialog units of a page whose average character is `baseUnit` pixels wide (the pixels of
// four horizontal units) that hold a text `extent` pixels wide: rounded up, so the units
// mapped back to pixels are never narrower than the text. As a push button holding it with
// `button`: 14 more, at least 50. A base unit of 0 counts as 1.
unsigned fittingDialogUnits(unsigned extent, unsigned baseUnit, bool button);

// The size of a `width` x `height` picture scaled to fit a `boxWidth` x `boxHeight` box,
// keeping its aspect ratio: one side equals the box's, the other fits inside it. An empty
// picture or box gives 0 x 0.
void fitPicture(int width, int height, int boxWidth, int boxHeight, int* fitWidth, int* fitHeight);
