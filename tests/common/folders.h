// Folders the Wine tests look into, and the removal of the scratch trees they make.
#pragma once
#include <string>

std::string windowsDirectory();
std::string systemDirectory();
std::string tempDirectory();  // with its trailing backslash
// Deletes a directory with everything below it; a missing one is fine.
void removeDirectoryTree(const std::string& dir);

// A Unix path as Wine's drive Z: names it ("/a/b" -> "Z:\a\b"); any other path as given.
std::string windowsPath(const std::string& unixPath);
// The Unix path an environment variable of the build names, as a Windows path; "" when the
// variable is unset or empty.
std::string pathFromEnvironment(const char* variable);
