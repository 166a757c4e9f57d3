// Files of the tests: reading, writing and scratch folders under the temporary directory.
#pragma once
#include <set>
#include <string>
#include <vector>

bool fileExists(const std::string& path);
// The whole content; "" when the file cannot be read.
std::string fileContent(const std::string& path);
// Creates or replaces the file; false when it cannot be written completely.
bool writeFile(const std::string& path, const std::string& content);
// A scratch folder of the test under the temporary directory, created empty.
std::string scratchDirectory(const char* name);
// Full paths of the files that match a pattern such as "C:\dir\QK*.tmp", sorted.
std::vector<std::string> matchingFiles(const std::string& pattern);
// The names of everything in a folder given with its closing backslash, "." and ".." too;
// empty when it cannot be listed.
std::set<std::string> directoryListing(const std::string& dir);
