// Saves and restores the machine's reboot-time operations around a test, so that what a
// test schedules never reaches a restart of the shared prefix.
#pragma once
#include <string>

class RebootStateGuard {
public:
    RebootStateGuard();
    ~RebootStateGuard();
    RebootStateGuard(const RebootStateGuard&) = delete;
    RebootStateGuard& operator=(const RebootStateGuard&) = delete;

private:
    bool hadPending_;
    std::string pending_;
    bool hadWininit_;
    std::string wininit_;
};

// "PendingFileRenameOperations" as stored, or "" when absent.
std::string pendingRenameData();
void setPendingRenameData(const std::string& data);
std::string wininitPath();
// The short form of an existing path.
std::string shortPath(const std::string& path);
