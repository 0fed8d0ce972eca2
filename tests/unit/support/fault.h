// Fault injection: a table of the operating system that wraps the one in force
// and makes chosen calls fail as the system fails them. A test arms a kind of
// call to fail at its Nth occurrence (and, if asked, every one after), runs
// the code under test and clears the faults again.
#pragma once

enum {
    PLAT_FAULT_OPEN = 0,   // open fails, refused for access
    PLAT_FAULT_READ = 1,   // read fails with an input/output error
    PLAT_FAULT_WRITE = 2,  // write fails for lack of room on the device
    PLAT_FAULT_ALLOC = 3,  // a heap block or a page mapping is refused
    PLAT_FAULT_OPEN_LIMIT = 4,  // open fails, too many files open
    PLAT_FAULT_KINDS = 5
};

// Arms kind to fail its nth call from now on (n >= 1); with repeat set, every
// later call of that kind fails too. Installs the fault table on first use.
void plat_fault_arm(int kind, long n, int repeat);
// Leaves the device room for bytes more bytes in all: a write beyond them is
// cut short, and a write with no room left fails for lack of room, as on a
// full disk (bytes >= 0). Installs the fault table on first use.
void plat_fault_device_room(long long bytes);
// Disarms every kind and puts back the table that was in force before.
void plat_fault_clear();
// Calls of a kind since it was last armed, failed ones included.
long plat_fault_calls(int kind);
