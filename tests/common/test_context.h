// A live setup context for this build's product, as start() builds it, with a scratch
// install directory when the test names one. Destroyed with the object.
#pragma once
#include <string>

#include "model/context.h"

class TestContext {
public:
    // `productCount` 2 adds a second product of the family (NewsMossel), as a larger table
    // would carry it. An empty `installDir` leaves installDir unset, as before the wizard.
    explicit TestContext(const std::string& installDir = "", unsigned productCount = 1);
    ~TestContext();
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;
    SetupContext& operator*() { return *context_; }
    SetupContext* operator->() { return context_; }
    SetupContext* get() { return context_; }

private:
    SetupContext* context_;
};
