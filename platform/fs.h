// File-system services of the operating system.
#pragma once

#include <string>

bool plat_is_file(const char* path);
bool plat_is_dir(const char* path);
std::string plat_getcwd();
std::string plat_home_dir();
// Directory holding the running program, with a trailing '/'.
std::string plat_program_dir(const char* argv0);
// Physical memory in KB (total, available); false when unknown.
bool plat_memory_kb(unsigned long* total, unsigned long* avail);
// Milliseconds of a monotonic clock.
long long plat_ticks_ms();
// Local time parts.
void plat_local_time(int* hour, int* minute, int* second, int* month, int* day, int* year);
