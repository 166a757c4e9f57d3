// Test-only stand-ins for the payload reader and the progress dialog, linked into the copy
// step's test until their real implementations are merged. The payload stand-in expands the
// test's own resources (payload_test.rc) through a real file open without sharing, so files
// in use and unwritable directories fail as they do for the real reader.
#pragma once
#include <string>
#include <vector>

// What the progress dialog was told, in order: "step" or "status:<text>".
extern std::vector<std::string> progressLog;
// The expanded content of the test resource `id`.
std::string payloadContent(int id);
