// The entry function's product table, completed with the catalogue's texts.
#pragma once
#include "model/context.h"

// Copies this build's product table (one entry) and fills in its catalogue texts.
void fillProductTable(ProductDescriptor table[1]);
// The exported entry function: builds the context, runs the setup, destroys the context.
extern "C" __declspec(dllexport) void start();
// What start() does, with the process exit code (ExitCode) as its result.
int runSetup();
