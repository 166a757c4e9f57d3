// A live setup context for this build's product, as start() builds it, with a scratch
// install directory when the test names one. Destroyed with the object.
#pragma once
#include <string>

#include "actions/install_run.h"
#include "model/context.h"

class InstallProgress;
class Journal;

class TestContext {
public:
    // `productCount` 2 adds a second product of the family (NewsMossel), as a larger table
    // would carry it. An empty `installDir` names no install directory, as before the wizard.
    explicit TestContext(const std::string& installDir = "", unsigned productCount = 1);
    ~TestContext();
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;
    SetupContext& operator*() { return *context_; }
    SetupContext* operator->() { return context_; }
    SetupContext* get() { return context_; }

    // The install directory the test named, or null.
    const char* folder() const { return installDir_.empty() ? nullptr : installDir_.c_str(); }
    // A run of the engine into the install directory (none when the test named none),
    // telling `progress` and recording in `journal` when they are given.
    InstallRun run(InstallProgress* progress = nullptr, Journal* journal = nullptr) const {
        return InstallRun(installDir_.c_str(), progress, journal);
    }
    // Why `run` failed, in the words the installer gives it.
    static std::string reason(const InstallRun& run);

private:
    SetupContext* context_;
    std::string installDir_;
};
