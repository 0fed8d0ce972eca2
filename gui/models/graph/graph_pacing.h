// The pacing of a graph window's copies to the screen while a graph is
// drawn, and the guard that keeps one graph from being replayed twice at
// once; free of any toolkit.
#pragma once

#include <cstdint>

enum {
    GPH_COPY_PRIMITIVES = 100,  // primitives drawn between two progressive copies, at least
    GPH_COPY_MS = 50            // milliseconds between two progressive copies, at least
};

// The progressive-copy counter and the time of the last copy, shared by all
// graph windows (one graph is drawn at a time).
struct gph_pacer {
    int count = 0;          // primitives since the counter was last restarted
    int64_t last_ms = 0;    // time of the last copy, milliseconds of a steady clock
};

// Counts n primitives drawn at now_ms: true when the window should be
// copied now (100 primitives or more since the last restart, at least 50 ms
// after the last copy). Nothing is counted before start-up has completed.
bool gph_pacer_tick(gph_pacer* p, int64_t now_ms, bool startup_done, int n = 1);
// A whole copy was made at now_ms: the count starts again.
void gph_pacer_copied(gph_pacer* p, int64_t now_ms);

// The replay guard. A window replays its graph only between a begin that
// succeeds and its end; a begin while the same graph is being replayed (a
// resize while it prints) is refused and remembered, and the end of the
// first replay tells that the window must be drawn again.
// True when the replay of key may start now.
bool gph_replay_begin(const void* key);
// Ends the replay of key: true when another replay was refused meanwhile.
bool gph_replay_end(const void* key);
// True while key is being replayed.
bool gph_replaying(const void* key);
