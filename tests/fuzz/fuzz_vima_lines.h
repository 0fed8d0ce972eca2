// Vima source as the compiler reads it in a fuzz target: the first line in the
// interpreter's line buffer, the others handed out as continuation lines
// through g_vc_hooks.input_line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/scratch.h"
#include "vima/compiler/vc.h"

namespace fuzz_vima {

inline std::vector<std::string> g_lines;  // the input's lines
inline size_t g_next = 0;                 // the next line to hand out

// Puts a line (up to its first NUL, cut to the buffer) into the line buffer.
inline void put_line(const std::string& line)
{
    size_t n = strnlen(line.c_str(), line.size());
    if (n > (size_t)kern_line_len - 1) n = (size_t)kern_line_len - 1;
    memcpy(kern_line_buf, line.data(), n);
    kern_line_buf[n] = '\0';
}

// The continuation-line reader: 1 when the input has no line left.
inline int next_line(int, int)
{
    if (g_next >= g_lines.size()) return 1;
    put_line(g_lines[g_next++]);
    return 0;
}

// Splits the input into lines and puts the first into the line buffer.
inline void start(const uint8_t* data, size_t size)
{
    g_lines.clear();
    g_next = 0;
    std::string text((const char*)data, size);
    size_t from = 0;
    for (;;) {
        size_t nl = text.find('\n', from);
        g_lines.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    put_line(g_lines[g_next++]);
}

}  // namespace fuzz_vima
