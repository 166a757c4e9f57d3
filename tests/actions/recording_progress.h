// An InstallProgress that records what the installation reports, for the tests to compare.
#pragma once
#include <string>
#include <vector>

#include "model/install_progress.h"

// What the installation reported, in order: "step" or "status:<text>".
class RecordingProgress final : public InstallProgress {
public:
    void step() override { log.push_back("step"); }
    void setStatus(const char* text) override { log.push_back(std::string("status:") + text); }
    std::vector<std::string> log;
};
