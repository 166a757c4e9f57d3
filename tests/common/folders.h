// Folders the Wine tests look into, and the removal of the scratch trees they make.
#pragma once
#include <string>

std::string windowsDirectory();
std::string systemDirectory();
std::string tempDirectory();  // with its trailing backslash
// Deletes a directory with everything below it; a missing one is fine.
void removeDirectoryTree(const std::string& dir);
