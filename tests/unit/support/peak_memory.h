// The process's resident memory for tests that bound what a routine takes:
// the peak since the last reset, read from /proc/self/status.
#pragma once

#include <cstdio>

// With reset, sets the peak to the memory resident now (through
// /proc/self/clear_refs) and gives that; else the peak since the last reset.
// kB, -1 when unknown.
inline long peak_kb(bool reset)
{
    if (reset) {
        FILE* f = fopen("/proc/self/clear_refs", "w");
        if (!f) return -1;
        bool ok = fputs("5", f) >= 0;
        if (fclose(f) != 0 || !ok) return -1;
    }
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, reset ? "VmRSS: %ld" : "VmHWM: %ld", &kb) == 1) break;
    fclose(f);
    return kb;
}
