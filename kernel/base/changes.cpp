// Change notification: the listener table, the pending marks and their delivery.
#include "kernel/base/changes.h"

#include <cstring>

#include "kernel/base/rc.h"

int chg_listeners = 0;
uint64_t chg_data_epoch = 1;
int chg_data_writers = 0;

namespace {

struct chg_slot {
    chg_listener fn;  // null: the slot is free
    void* context;    // handed back to fn
    uint32_t kinds;   // mask of the kinds it hears
    int handle;       // its subscription's handle
};

struct chg_state {
    chg_slot slots[CHG_LISTENERS_MAX];  // the listeners
    int last_handle;                    // handle given most recently
    uint32_t pending;                   // kinds marked since the last flush
    chg_detail detail[CHG_KINDS];       // per pending kind: what its marks say
    int paused;                         // depth of chg_pause
    bool delivering;                    // chg_flush is calling listeners
};
chg_state g_chg;

template <class T>
void widen(T& first, T& last, T f, T l)
{
    if (f <= 0 || l < f) return;
    if (first == 0) {
        first = f;
        last = l;
        return;
    }
    if (f < first) first = f;
    if (l > last) last = l;
}

}  // namespace

int chg_subscribe(chg_listener fn, void* context, uint32_t kinds)
{
    if (!fn) return 0;
    for (chg_slot& s : g_chg.slots) {
        if (s.fn) continue;
        // Handles are never reused, so a stale handle cannot end a later subscription.
        s = chg_slot{fn, context, kinds, ++g_chg.last_handle};
        chg_listeners++;
        return s.handle;
    }
    return 0;
}

int chg_unsubscribe(int handle)
{
    if (handle <= 0) return RC_NOT_FOUND;
    for (chg_slot& s : g_chg.slots)
        if (s.fn && s.handle == handle) {
            s = chg_slot{};
            chg_listeners--;
            // Nobody left to hear them: the marks are dropped, so that a
            // later listener does not hear of changes made before it came.
            if (chg_listeners == 0) g_chg.pending = 0;
            return 0;
        }
    return RC_NOT_FOUND;
}

void chg_note(int kind, int32_t var_first, int32_t var_last, int64_t obs_first, int64_t obs_last,
              const char* name)
{
    if (kind < 0 || kind >= CHG_KINDS || g_chg.paused) return;
    const uint32_t bit = 1u << kind;
    if (kind == CHG_DATA_CLEARED || kind == CHG_DATA_LOADED) g_chg.pending &= ~CHG_DATA_KINDS;
    chg_detail& d = g_chg.detail[kind];
    const bool first = !(g_chg.pending & bit);
    if (first) {
        d = chg_detail{};
        g_chg.pending |= bit;
    }
    widen(d.var_first, d.var_last, var_first, var_last);
    widen(d.obs_first, d.obs_last, obs_first, obs_last);
    // The name is kept while every mark of the kind names the same thing.
    const char* n = name ? name : "";
    if (first) {
        strncpy(d.name, n, CHG_NAME_BYTES - 1);
        d.name[CHG_NAME_BYTES - 1] = '\0';
    } else if (d.name[0] && strncmp(d.name, n, CHG_NAME_BYTES - 1) != 0) {
        d.name[0] = '\0';
    }
    d.marks++;
}

void chg_pause()
{
    g_chg.paused++;
}

void chg_resume()
{
    if (g_chg.paused > 0) g_chg.paused--;
}

void chg_flush()
{
    if (!g_chg.pending || g_chg.delivering) return;
    // The marks are taken before any listener runs: what listeners change
    // while they are told waits for the next flush.
    const uint32_t pending = g_chg.pending;
    chg_detail detail[CHG_KINDS];
    memcpy(detail, g_chg.detail, sizeof detail);
    g_chg.pending = 0;
    // Listeners subscribed during the delivery have larger handles and are
    // skipped; one unsubscribed during it has its slot emptied and is skipped.
    const int newest = g_chg.last_handle;
    g_chg.delivering = true;
    for (int kind = 0; kind < CHG_KINDS; kind++) {
        const uint32_t bit = 1u << kind;
        if (!(pending & bit)) continue;
        for (const chg_slot& s : g_chg.slots) {
            if (!s.fn || s.handle > newest || !(s.kinds & bit)) continue;
            s.fn(s.context, kind, &detail[kind]);
        }
    }
    g_chg.delivering = false;
}

void chg_reset()
{
    g_chg = chg_state{};
    chg_listeners = 0;
}
