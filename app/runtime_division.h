// 64-bit division for the installer's programs on 32-bit processors, smaller than the
// runtime library's (app/runtime_division.cpp). Division by zero is undefined, as with `/`.
#pragma once

extern "C" unsigned long long __udivdi3(unsigned long long dividend, unsigned long long divisor);
extern "C" long long __divdi3(long long dividend, long long divisor);
