// The rule by which every installation action names a file in a product's install directory.
#pragma once

class SetupContext;

// Product `index`'s install directory joined with `fileName`, written into `path` (a path
// buffer of the caller's) and returned. Null (and "" in `path`) when the product has no
// install directory or the joined path would not fit: a cut path would name another file.
const char* installedFilePath(const SetupContext& context, unsigned index, const char* fileName,
                              char* path);
// The same for any folder: `folder` joined with `fileName`; null (and "") when it would not fit.
const char* folderFilePath(const char* folder, const char* fileName, char* path);
