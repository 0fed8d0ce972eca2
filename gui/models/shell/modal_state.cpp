// The modal state's bookkeeping: which windows a modal dialog disables, and
// the disable counts that give every window back its state when the dialog
// closes, also when modal windows nest.
#include "gui/models/shell/modal_state.h"

void modal_reset(modal_state* st)
{
    st->tracked.clear();
    st->stack.clear();
    st->was_enabled.clear();
    st->dockable_saved_once = false;
    st->saved_dockable = 1;
    st->active = false;
}

// A window destroyed since the last rebuild keeps its entry but is never
// touched again: its handle would point at freed memory.
static bool entry_alive(const modal_entry& e, const modal_ops* ops)
{
    return !ops->alive || ops->alive(ops->user, e.id);
}

void modal_rebuild(modal_state* st, const std::vector<modal_entry>& fresh, const modal_ops* ops)
{
    std::vector<modal_entry> list;
    for (const modal_entry& f : fresh) {
        bool dup = false;
        for (const modal_entry& e : list) dup = dup || e.id == f.id;
        if (dup || !entry_alive(f, ops)) continue;
        modal_entry e = f;
        e.count = ops->is_enabled(ops->user, f.id) ? 0 : 1;
        for (const modal_entry& old : st->tracked)
            if (old.id == f.id) e.count = old.count;
        list.push_back(e);
    }
    st->tracked = list;
}

// Whether a modal state of these flags disables the tracked window e.
static bool selected(const modal_entry& e, bool frame_too, bool viewers, bool floatwindows,
                     const modal_ops* ops)
{
    switch (e.kind) {
    case MODAL_KIND_MAIN_FRAME: return frame_too;
    case MODAL_KIND_DATA_EDITOR: return !ops->interp_idle || ops->interp_idle(ops->user);
    case MODAL_KIND_FLOATING_PANE: return (!frame_too || !floatwindows) && e.main_pane;
    case MODAL_KIND_VIEWER: return viewers;
    case MODAL_KIND_PANE: return !frame_too;
    case MODAL_KIND_FLOATING_RESULTS: return false;
    default: return true;
    }
}

static void disable_entry(modal_entry* e, const modal_ops* ops)
{
    if (ops->is_enabled(ops->user, e->id)) e->count = 0;
    else e->count++;
    ops->set_enabled(ops->user, e->id, false);
}

void modal_begin(modal_state* st, uint64_t modal, bool frame_too, bool viewers, bool floatwindows,
                 int* dockable, const modal_ops* ops)
{
    if (!st->dockable_saved_once) {
        st->dockable_saved_once = true;
        st->saved_dockable = *dockable;
    }
    // Whether the window took input before its state: asked before the window
    // below is disabled: a dialog that window owns (the label editor over the
    // value-label manager) is disabled with it by the toolkit.
    const bool alive = !ops->alive || ops->alive(ops->user, modal);
    const bool was_enabled = !alive || ops->is_enabled(ops->user, modal);
    if (!st->stack.empty()) {
        // Nested: only the modal window below loses the input.
        uint64_t below = st->stack.back();
        if (!ops->alive || ops->alive(ops->user, below)) ops->set_enabled(ops->user, below, false);
    } else {
        st->saved_dockable = *dockable;
        *dockable = 0;
        for (modal_entry& e : st->tracked) {
            if (e.id == modal || !entry_alive(e, ops)) continue;
            if (selected(e, frame_too, viewers, floatwindows, ops)) disable_entry(&e, ops);
        }
        st->active = true;
    }
    st->stack.push_back(modal);
    st->was_enabled.push_back(was_enabled);
    if (alive) ops->set_enabled(ops->user, modal, true);
}

void modal_end(modal_state* st, uint64_t modal, bool frame_too, bool viewers, bool floatwindows,
               int* dockable, const modal_ops* ops)
{
    bool was_enabled = true;
    if (!st->stack.empty()) {
        st->stack.pop_back();
        was_enabled = st->was_enabled.back();
        st->was_enabled.pop_back();
    }
    if (!st->stack.empty()) {
        // A window that a state below had disabled (the main frame under a
        // dialog, asking a box of its own) is disabled again.
        if (!was_enabled && modal != st->stack.back() && (!ops->alive || ops->alive(ops->user, modal)))
            ops->set_enabled(ops->user, modal, false);
        uint64_t top = st->stack.back();
        if (!ops->alive || ops->alive(ops->user, top)) ops->set_enabled(ops->user, top, true);
        return;
    }
    *dockable = st->saved_dockable;
    for (modal_entry& e : st->tracked) {
        if (e.id == modal || !entry_alive(e, ops)) continue;
        if (!selected(e, frame_too, viewers, floatwindows, ops)) continue;
        int c = e.count;
        e.count = c - 1;
        if (c == 0) ops->set_enabled(ops->user, e.id, true);
    }
    st->active = false;
}

bool modal_disable_window(modal_state* st, uint64_t id, bool disable, const modal_ops* ops)
{
    for (modal_entry& e : st->tracked) {
        if (e.id != id) continue;
        if (!entry_alive(e, ops)) return false;
        if (disable) {
            e.count++;
            ops->set_enabled(ops->user, id, false);
        } else {
            e.count--;
            ops->set_enabled(ops->user, id, true);
        }
        return true;
    }
    return false;
}
