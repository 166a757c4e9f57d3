// The rule by which every installation action names a file in a folder it installs into or
// removes from.
#pragma once

// `folder` joined with `fileName`, written into `path` (a path buffer of the caller's) and
// returned. Null (and "" in `path`) without a folder or when the joined path would not fit:
// a cut path would name another file.
const char* folderFilePath(const char* folder, const char* fileName, char* path);
