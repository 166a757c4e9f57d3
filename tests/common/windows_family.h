// The Windows family Wine reports to this program (winecfg's version, or --win98 of
// wine-run.sh), asked directly of the system, never through the code under test.
#pragma once

bool runningAs9x();
// Whether the run was asked to be the 9x family: wine-run.sh --win98 runs a copy of the
// program named "...-9x.exe". Checks that the request reached the system (runningAs9x).
bool startedAs9x();
