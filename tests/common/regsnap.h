// Registry snapshots: every key and value below a few roots, to compare before and after.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

// Key paths as "HKLM\Software\...", value entries as "<key>\\<name>" -> "<type>:<hex data>";
// keys themselves as "<key>\" -> "".
typedef std::map<std::string, std::string> RegistrySnapshot;

RegistrySnapshot takeSnapshot();

struct RegistryChange {
    std::string entry;
    std::string before;  // empty when added
    std::string after;   // empty when removed
};
std::vector<RegistryChange> compareSnapshots(const RegistrySnapshot& before,
                                             const RegistrySnapshot& after);

// Data formatting helpers for expectations.
std::string stringData(const std::string& text);  // REG_SZ with its terminator
std::string dwordData(DWORD value);
std::string keyEntry(const std::string& key);
std::string valueEntry(const std::string& key, const std::string& name);
