// What the type-ahead ring holds, read without taking it: the bytes from the
// next one to the last, and whether a whole line (up to CR or LF) is among them.
#pragma once

#include <string>

#include "kernel/base/frontend/ring.h"

inline std::string queued_bytes()
{
    std::string s;
    for (uint32_t i = 0; i < gui_queue_count(); i++)
        s += (char)g_ring.buffer[(g_ring.read + i) % g_ring.capacity];
    return s;
}

inline bool queued_line() { return queued_bytes().find_first_of("\r\n") != std::string::npos; }
