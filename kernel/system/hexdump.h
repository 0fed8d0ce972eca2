// hexdump's engine: a file, or the data of a named object, shown byte by byte
// or analysed (line ends, line lengths, kinds of characters), the analysis
// left in r().
#pragma once

#include <cstdint>

constexpr int64_t HEXDUMP_POS_MAX = 2147483647;  // largest from() and to()

// What to show.
struct hexdump_request {
    const char* name;  // the file, or the named object when kind is not -1
    int kind;          // named-object kind whose data is shown; -1 for a file
    int64_t from;      // first byte (1-based; the dump starts at its line); 0 the start
    int64_t to;        // byte where the range ends
    bool analyze;      // analyse instead of dumping
    bool tabulate;     // analyse and tabulate every byte value
    bool results;      // analyse and leave the count of every byte value in r()
    bool extended;     // characters 160-254 shown as themselves
};

// Dumps or analyses as asked: 0, or a return code after its message.
int hexdump_run(const hexdump_request* rq);
