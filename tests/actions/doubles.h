// Stand-ins for the payload reader and the progress dialog, linked into the copy step's
// test in place of the library's own. The progress stand-in shows nothing and records what
// it is told, for the test to compare; the payload stand-in expands the test's own
// resources (payload_test.rc) through a real file open without sharing, so files in use and
// unwritable directories fail as they do for the real reader.
#pragma once
#include <string>
#include <vector>

// What the progress dialog was told, in order: "step" or "status:<text>".
extern std::vector<std::string> progressLog;
// What test resource `id` expands to: "payload <id>" and CR LF.
std::string payloadContent(int id);
