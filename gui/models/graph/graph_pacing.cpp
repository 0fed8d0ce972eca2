// Progressive-copy pacing and the replay guard of graph windows.
#include "gui/models/graph/graph_pacing.h"

#include <cstddef>
#include <vector>

bool gph_pacer_tick(gph_pacer* p, int64_t now_ms, bool startup_done, int n)
{
    if (!startup_done) return false;
    p->count += n;
    if (p->count < GPH_COPY_PRIMITIVES) return false;
    p->count = 0;
    const int64_t d = now_ms - p->last_ms;
    if (d < GPH_COPY_MS) return false;  // also a clock that went back
    p->last_ms = now_ms;
    return true;
}

void gph_pacer_copied(gph_pacer* p, int64_t now_ms)
{
    p->count = 0;
    p->last_ms = now_ms;
}

namespace {

struct replay_entry {
    const void* key;   // the graph being replayed
    bool refused;      // a second replay was asked for meanwhile
};
std::vector<replay_entry> g_replays;  // replays under way (nested ones of other graphs too)

replay_entry* find(const void* key)
{
    for (replay_entry& e : g_replays)
        if (e.key == key) return &e;
    return nullptr;
}

}  // namespace

bool gph_replay_begin(const void* key)
{
    if (replay_entry* e = find(key)) {
        e->refused = true;
        return false;
    }
    g_replays.push_back({key, false});
    return true;
}

bool gph_replay_end(const void* key)
{
    for (size_t i = 0; i < g_replays.size(); i++) {
        if (g_replays[i].key == key) {
            const bool again = g_replays[i].refused;
            g_replays.erase(g_replays.begin() + (long)i);
            return again;
        }
    }
    return false;
}

bool gph_replaying(const void* key) { return find(key) != nullptr; }
