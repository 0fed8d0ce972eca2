// The type-ahead ring and the pushes into it.
#include "kernel/base/frontend/ring.h"

#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/scratch.h"
#include "kernel/system/settings/settings.h"

keystroke_queue g_ring = {nullptr, 0, 0, 0};
key_wait_state g_key_wait = {0, 0, 0, 0};

// The command-line length for the maxvar in force.
static uint32_t ring_line_length()
{
    int maxvar = g_set.maxvar > 0 ? g_set.maxvar : 5000;
    return (uint32_t)kern_line_length_for(maxvar);
}

int gui_queue_alloc()
{
    gui_queue_free();
    uint32_t cap = ring_line_length() + 1;
    g_ring.buffer = (unsigned char*)mem_alloc(cap);
    if (!g_ring.buffer) return 1;
    g_ring.capacity = cap;
    g_ring.read = g_ring.write = 0;
    return 0;
}

void gui_queue_free()
{
    if (g_ring.buffer) mem_free(g_ring.buffer);
    g_ring = {nullptr, 0, 0, 0};
}

// The ring exists before the first push even when start-up has not sized it
// (unit tests, benchmarks).
static bool ring_ready()
{
    return g_ring.buffer || gui_queue_alloc() == 0;
}

void gui_queue_clear()
{
    g_ring.read = g_ring.write;
}

uint32_t gui_queue_count()
{
    if (!g_ring.capacity) return 0;
    return (g_ring.write + g_ring.capacity - g_ring.read) % g_ring.capacity;
}

uint32_t gui_queue_room()
{
    if (!g_ring.capacity) return ring_line_length();
    return g_ring.capacity - 1 - gui_queue_count();
}

bool gui_queue_empty()
{
    return g_ring.read == g_ring.write;
}

int gui_queue_take()
{
    if (g_ring.read == g_ring.write) return -1;
    int c = g_ring.buffer[g_ring.read];
    g_ring.read = (g_ring.read + 1) % g_ring.capacity;
    return c;
}

bool gui_queue_push_bytes(const unsigned char* bytes, size_t n)
{
    if (!ring_ready()) {
        gui_beep();
        return false;
    }
    if (g_key_wait.key_wait) g_key_wait.wait_interrupted = 1;
    if (n > gui_queue_room()) {
        gui_beep();
        return false;
    }
    for (size_t i = 0; i < n; i++) {
        g_ring.buffer[g_ring.write] = bytes[i];
        g_ring.write = (g_ring.write + 1) % g_ring.capacity;
    }
    return true;
}

bool gui_queue_push_byte(unsigned char c)
{
    if (!ring_ready()) {
        gui_beep();
        return false;
    }
    uint32_t next = (g_ring.write + 1) % g_ring.capacity;
    if (next == g_ring.read) {
        gui_beep();
        return false;
    }
    g_ring.buffer[g_ring.write] = c;
    g_ring.write = next;
    return true;
}

bool gui_queue_push_string(const char* text)
{
    return gui_queue_push_bytes((const unsigned char*)text, strlen(text));
}

bool gui_queue_line_ok(const char* text)
{
    return !strpbrk(text, "\r\n\x06");
}

bool gui_queue_push_line(const char* text, int hidden)
{
    // One command is one line: a line break inside it would end the line
    // there and run the rest as a command of its own, and a function-key byte
    // would expand to a macro that may do the same. Such a line is refused
    // whole, with one beep, as a line that does not fit is.
    if (!gui_queue_line_ok(text)) {
        gui_beep();
        return false;
    }
    size_t n = strlen(text);
    std::vector<unsigned char> line;
    line.reserve(n + 2);
    if (hidden) line.push_back(RING_HIDDEN);
    line.insert(line.end(), (const unsigned char*)text, (const unsigned char*)text + n);
    line.push_back(RING_CR);
    return gui_queue_push_bytes(line.data(), line.size());
}
