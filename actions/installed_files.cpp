#include "actions/installed_files.h"

#include "support/bytes.h"
#include "support/paths.h"

const char* folderFilePath(const char* directory, const char* fileName, char* path) {
    // Never hand out a cut path: a caller would write or delete another file.
    if (!directory || !copyText(path, kPathCapacity, directory) ||
        !appendPathComponent(path, kPathCapacity, fileName)) {
        path[0] = '\0';
        return nullptr;
    }
    return path;
}
