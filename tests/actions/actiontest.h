// Shared ground of the action tests under Wine: the common test toolkit (a live context
// with a scratch install directory, direct registry reads that do not go through RegKey,
// files, the Windows family, the clean-up of every key the actions write).
#pragma once
#include <windows.h>

#include "tests/common/family.h"
#include "tests/common/files.h"
#include "tests/common/folders.h"
#include "tests/common/registry.h"
#include "tests/common/test_context.h"
#include "tests/common/windows_family.h"
