// Fault injection over the table of the operating system in force.
#include "tests/unit/support/fault.h"

#include <cerrno>

#include "platform/os.h"

namespace {

struct fault_kind {
    long calls;    // calls seen since armed
    long fail_at;  // the call that fails (0: none)
    bool repeat;   // every call from fail_at on fails
};

struct fault_state {
    const plat_os* below;  // the table wrapped; null while not installed
    plat_os table;         // its copy with the counted entries replaced
    fault_kind kind[PLAT_FAULT_KINDS];
    long long room;        // bytes the device still takes, -1 no limit
};
fault_state g_fault = {nullptr, {}, {}, -1};

// Counts a call of a kind; true when it is to fail.
bool strikes(int k)
{
    fault_kind& f = g_fault.kind[k];
    f.calls++;
    if (!f.fail_at) return false;
    return f.repeat ? f.calls >= f.fail_at : f.calls == f.fail_at;
}

int fault_open(const char* path, int flags, int mode)
{
    if (strikes(PLAT_FAULT_OPEN)) {
        errno = EACCES;
        return -1;
    }
    if (strikes(PLAT_FAULT_OPEN_LIMIT)) {
        errno = EMFILE;
        return -1;
    }
    return g_fault.below->open(path, flags, mode);
}

long fault_read(int fd, void* buf, unsigned long count)
{
    if (strikes(PLAT_FAULT_READ)) {
        errno = EIO;
        return -1;
    }
    return g_fault.below->read(fd, buf, count);
}

long fault_write(int fd, const void* buf, unsigned long count)
{
    if (strikes(PLAT_FAULT_WRITE)) {
        errno = ENOSPC;
        return -1;
    }
    if (g_fault.room < 0) return g_fault.below->write(fd, buf, count);
    if (g_fault.room == 0) {
        errno = ENOSPC;
        return -1;
    }
    if ((long long)count > g_fault.room) count = (unsigned long)g_fault.room;
    long n = g_fault.below->write(fd, buf, count);
    if (n > 0) g_fault.room -= n;
    return n;
}

void* fault_heap_alloc(size_t size)
{
    if (strikes(PLAT_FAULT_ALLOC)) {
        errno = ENOMEM;
        return nullptr;
    }
    return g_fault.below->heap_alloc(size);
}

void* fault_heap_alloc_zeroed(size_t size)
{
    if (strikes(PLAT_FAULT_ALLOC)) {
        errno = ENOMEM;
        return nullptr;
    }
    return g_fault.below->heap_alloc_zeroed(size);
}

void* fault_pages_map(size_t size)
{
    if (strikes(PLAT_FAULT_ALLOC)) {
        errno = ENOMEM;
        return nullptr;
    }
    return g_fault.below->pages_map(size);
}

void install()
{
    if (!g_fault.below) {
        g_fault.below = plat_os_current();
        g_fault.table = *g_fault.below;
        g_fault.table.open = fault_open;
        g_fault.table.read = fault_read;
        g_fault.table.write = fault_write;
        g_fault.table.heap_alloc = fault_heap_alloc;
        g_fault.table.heap_alloc_zeroed = fault_heap_alloc_zeroed;
        g_fault.table.pages_map = fault_pages_map;
        plat_os_in_force = &g_fault.table;
    }
}

}  // namespace

void plat_fault_arm(int kind, long n, int repeat)
{
    if (kind < 0 || kind >= PLAT_FAULT_KINDS || n < 1) return;
    install();
    g_fault.kind[kind] = fault_kind{0, n, repeat != 0};
}

void plat_fault_device_room(long long bytes)
{
    if (bytes < 0) return;
    install();
    g_fault.room = bytes;
}

void plat_fault_clear()
{
    if (g_fault.below) plat_os_in_force = g_fault.below;
    g_fault = fault_state{nullptr, {}, {}, -1};
}

long plat_fault_calls(int kind)
{
    return kind >= 0 && kind < PLAT_FAULT_KINDS ? g_fault.kind[kind].calls : 0;
}
