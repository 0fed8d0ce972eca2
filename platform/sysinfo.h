// Facts about the machine, the operating system and the user, as c() reports them.
#pragma once

#include <string>

// The operating system in detail: name, release, version and machine (uname).
std::string plat_os_detail();
// The machine's architecture name (uname), such as "x86_64".
std::string plat_machine();
// The logged-on user's name; empty when the system does not tell it.
std::string plat_user_name();
// Processors the system has online (at least 1).
int plat_processor_count();
// Processors this process may run on: those of its affinity mask, which a
// pinned job (taskset, a container's CPU set) narrows (at least 1).
int plat_usable_processor_count();
// True on a machine that stores the least significant byte first.
bool plat_little_endian();
