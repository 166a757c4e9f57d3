// Shared ground of the action tests under Wine: a live context for this build's product
// with a scratch install directory, direct registry reads that do not go through RegKey,
// and the clean-up of every key and file the actions write.
#pragma once
#include <windows.h>

#include <string>

#include "model/context.h"
#include "tests/common/folders.h"

// The live context, with installDir set for every product. Destroyed with the object.
class TestContext {
public:
    explicit TestContext(const std::string& installDir, unsigned productCount = 1);
    ~TestContext();
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;
    SetupContext& operator*() { return *context_; }
    SetupContext* operator->() { return context_; }

private:
    SetupContext* context_;
};

// A registry value as stored: type and raw bytes; type 0 when the value (or key) is absent.
struct StoredValue {
    DWORD type;
    std::string data;
};
StoredValue storedValue(HKEY root, const char* key, const char* name);
bool keyExists(HKEY root, const char* key);
// REG_SZ data as stored, terminator included.
std::string sz(const std::string& text);
// A scratch folder of the test under the temporary directory, created empty.
std::string scratchDirectory(const char* name);
bool fileExists(const std::string& path);
std::string fileContent(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// Deletes every key and value the actions of this product family write.
void removeFamilyRegistry();
// Whether Wine reports the 9x family to this program, asked without the code under test.
bool runningAs9x();
