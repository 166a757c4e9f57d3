// The rule by which every installation action names a file in a product's install directory.
#pragma once

class SetupContext;

// Product `index`'s install directory joined with `fileName`, in one buffer shared by every
// call (the next call overwrites it). Null when the product has no install directory or the
// joined path would not fit a path buffer.
const char* installedFilePath(const SetupContext& context, unsigned index, const char* fileName);
