// Machine, operating-system and user facts, through the table of the
// operating system in force.
#include "platform/sysinfo.h"

#include <cstdint>
#include <cstring>

#include "platform/os.h"

namespace {

// Forwards each query to the current system's table, except byte order, which it tests in memory;
// text passes through a fixed stack buffer.
enum { FACT_BYTES = 1024 };

std::string os_name(int detail)
{
    char buf[FACT_BYTES];
    // A nonzero return means failure: buf is uninitialised, so it must not be read then.
    if (plat_os_current()->os_name(buf, sizeof buf, detail) != 0) return std::string();
    return buf;
}

}  // namespace

std::string plat_os_detail()
{
    return os_name(1);
}

std::string plat_machine()
{
    return os_name(0);
}

std::string plat_user_name()
{
    char buf[FACT_BYTES];
    if (plat_os_current()->user_name(buf, sizeof buf) != 0) return std::string();
    return buf;
}

int plat_processor_count()
{
    return plat_os_current()->processors();
}

int plat_usable_processor_count()
{
    return plat_os_current()->usable_processors();
}

bool plat_little_endian()
{
    const uint16_t probe = 1;
    unsigned char first;
    // Takes the byte at the lowest address: 1 is stored as 01 00 little-endian, 00 01 big-endian.
    memcpy(&first, &probe, 1);
    return first == 1;
}
