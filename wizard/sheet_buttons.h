// The property sheet's own wizard buttons, as comctl32 numbers them (its public headers do
// not): the pages relabel and hide them, and whatever drives the wizard presses them.
#pragma once

enum SheetButton { kSheetBack = 0x3023, kSheetNext = 0x3024, kSheetFinish = 0x3025 };
