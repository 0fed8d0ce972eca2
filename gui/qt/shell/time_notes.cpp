// Timing notes on standard error for the windowed program's benchmarks.
#include "gui/qt/shell/time_notes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool qt_time_notes_on()
{
    static const bool on = [] {
        const char* v = std::getenv("ORVEX_NOTE_TIMES");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}

void qt_time_note(const char* what, double ms)
{
    if (!qt_time_notes_on()) return;
    std::fprintf(stderr, "orvex-time: %s %.3f ms\n", what, ms);
    std::fflush(stderr);
}
