// The exported entry function of setup.exe.
#pragma once

// The exported entry function: builds the context, runs the setup, destroys the context.
extern "C" __declspec(dllexport) void start();
// What start() does, with the process exit code (ExitCode) as its result.
int runSetup();
