// Held estimation results: the slot table, moving and copying the current
// results into a slot's kinds and back, dropping and listing slots. The
// `_estimates` subcommands that read their lines are in est_hold_cmd.cpp.
#include "kernel/estimation/est_hold.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_services.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

// Holds estimation results in numbered slots, so that a command can set the current results aside
// and bring them back later. A slot owns one object kind per block, and holding or restoring means
// retagging or copying objects between those kinds and the current ones. The sample marker "(e)"
// travels separately, as a dataset variable under the slot's marker name. g_est_hold.state tells
// whether a slot is free (0), holds an empty set of results (-1) or holds real ones (their
// estimation kind). The estimates_release_slot family empties a slot's kinds and name at once, and
// est_hold_sync finishes that work later, so est_hold_make runs the sync before it looks for a
// slot.
est_hold_table g_est_hold = {{0}, {0}, {0}, {0}, {{{0}}}, {{0}}, 1, 0};
// An empty name beside a nonzero state marks a slot whose contents are already released but whose
// table entry and marker variable still await est_hold_sync.
char est_hold_name[EST_HOLD_SLOTS][NOBJ_NAME_MAX + 1];
// Set to 1 when results are held under a name of the temporary shape; estimates_drop_temp_held
// works it out again from the names that remain.
uint8_t est_temp_held_flag = 0;

namespace {

enum {
    // Slot tried first when est_hold_make is called with estsystem; if it is taken, the search
    // goes on through the ordinary slots.
    SLOT_SYSTEM = 300
};

// Must stay the same text as the name res_esample_var looks up, or restored markers would not be
// found as e(sample).
const char kSampleVar[] = "(e)";
const char kPrefix[] = "S_E_";
const char kLabelEstimates[] = "esample() from estimates store";
const char kLabelHold[] = "esample() from _estimates hold";

bool prefixed(const char* name)
{
    // sizeof counts the closing NUL, so the length is 5 - 1 = 4 and just the characters "S_E_" are
    // compared.
    return strncmp(name, kPrefix, sizeof kPrefix - 1) == 0;
}

// Names of the objects of a kind (optionally only the "S_E_" ones).
std::vector<std::string> names_of(int kind, bool only_prefixed)
{
    // Names are collected before the caller acts on them, so copying or dropping objects cannot
    // disturb the walk through the kind.
    std::vector<std::string> out;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, kind, nullptr); o; o = nobj_next(o, name, kind, nullptr))
        if (!only_prefixed || prefixed(name)) out.push_back(name);
    return out;
}

// Every object of a kind (optionally only the "S_E_" ones).
std::vector<void*> objects_of(int kind, bool only_prefixed)
{
    // Pointers are gathered first because the callers change the kind of these objects, which
    // would upset a walk by nobj_next still in progress.
    std::vector<void*> out;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, kind, nullptr); o; o = nobj_next(o, name, kind, nullptr))
        if (!only_prefixed || prefixed(name)) out.push_back(o);
    return out;
}

// Brings the part kind recorded in every stripe record of a kind in line
// with the kind (after whole kinds were moved).
void refresh_stripes(int kind)
{
    // Needed after nobj_move_kind, which moves whole kinds without touching the part kind written
    // inside a stripe; objects with another tag are passed over.
    for (void* o : objects_of(kind, false))
        if (nobj_head(o)->tag1 == STRIPE_TAG) stripe_parts_kind((matrix_stripe*)o);
}

// Moves a whole kind, or only its "S_E_" objects one by one.
void move_objects(int from, int to, bool only_prefixed)
{
    if (!only_prefixed) {
        nobj_move_kind(from, to);
        return;
    }
    for (void* o : objects_of(from, true)) nobj_set_kind(o, to);
}

// Moves the stripe records of a kind (all, or the "S_E_" ones) with their parts.
void move_stripes(int from, int to, bool only_prefixed)
{
    // stripe_set_kind takes a stripe's parts along, so selected stripes can move while the others
    // of the kind stay with theirs. No refresh_stripes call is needed afterwards.
    for (void* o : objects_of(from, only_prefixed))
        if (nobj_head(o)->tag1 == STRIPE_TAG) stripe_set_kind((matrix_stripe*)o, to);
}

// Copies the objects of a kind into another kind as flat data. 0 or 950.
int copy_objects(int from, int to, bool only_prefixed)
{
    for (void* o : objects_of(from, only_prefixed)) {
        nobj_header* h = nobj_head(o);
        if (!nobj_create_copy(h->name, to, h->value, h->size, h->tag1, h->tag2, o)) return RC_NO_MEMORY;
    }
    return 0;
}

// Copies the stripes of a kind with their elements into another stripe kind.
int copy_stripes(int from, int to, bool only_prefixed)
{
    for (const std::string& n : names_of(from, only_prefixed)) {
        // Objects of the kind that are not found as stripes are skipped, not treated as a failure.
        if (!stripe_find(from, n.c_str())) continue;
        int rc = stripe_copy(n.c_str(), n.c_str(), to, from, 1);
        // Break keeps its own code so the caller can tell an interruption from a failure; other
        // codes are reported as lack of memory.
        if (rc) return rc == RC_BREAK ? rc : RC_NO_MEMORY;
    }
    return 0;
}

void free_slot_kinds(int slot)
{
    // Covers every block of the slot, including those that the last hold left empty.
    for (int j = 0; j < EST_HOLD_BLOCKS; j++) nobj_free_kind(est_held_kind(slot, j));
}

// A byte variable holding only 0 and 1.
bool is_marker_variable(int v)
{
    dataset* ds = ds_current;
    // The type is tested first, so other variables are refused without a scan. With no
    // observations the loop does not run and a byte variable passes.
    if (v <= 0 || ds->types[v - 1] != ST_BYTE) return false;
    for (int64_t o = 1; o <= ds->n; o++) {
        const double x = ds_get_num(o, ds, v);
        if (x != 0 && x != 1) return false;
    }
    return true;
}

int rename_unchecked(int v, const char* name)
{
    // The flag is raised just around the call and put back to 0 whether or not the rename
    // succeeds, so later names are checked again.
    var_unchecked = 1;
    const int rc = var_rename(v, name);
    var_unchecked = 0;
    return rc;
}

// Drops the variable that carried a held slot's sample marker.
void drop_marker_variable(const char* name)
{
    if (!ds_current || !name[0]) return;
    const int v = var_find_exact(name);
    if (v <= 0) return;
    // Done while the variable still exists under this name.
    char_drop_owner(name);
    var_label_set(v, "");
    const int k = ds_current->k;
    // The variable is moved to the last position and dropped there. Variables that stood after it
    // get lower numbers, so a caller must not keep variable numbers across this call.
    if (v != k) var_move(v, k, nullptr, 0);
    if (ds_drop_var_at(ds_current, k, 1) == 0 && ds_kept_vars > 0) ds_kept_vars--;
}

// Moves every current item into the slot's kinds.
void move_into(int slot)
{
    // Blocks moved whole here belong entirely to the estimation results. The calls with true take
    // just the "S_E_" objects out of kinds shared with the user.
    move_objects(NK_E_SCALAR, est_held_kind(slot, EST_HELD_E_SCALARS), false);
    move_objects(NK_E_MACRO, est_held_kind(slot, EST_HELD_E_MACROS), false);
    move_objects(NK_E_MATRIX, est_held_kind(slot, EST_HELD_E_MATRICES), false);
    move_objects(NK_E_ROWS, est_held_kind(slot, EST_HELD_E_ROWS), false);
    move_objects(NK_E_COLS, est_held_kind(slot, EST_HELD_E_COLS), false);
    move_objects(NK_E_ROW_PARTS, est_held_kind(slot, EST_HELD_E_ROW_PARTS), false);
    move_objects(NK_E_COL_PARTS, est_held_kind(slot, EST_HELD_E_COL_PARTS), false);
    move_objects(NK_EST_STRIPES, est_held_kind(slot, EST_HELD_STRIPES), false);
    move_objects(NK_EST_PARTS, est_held_kind(slot, EST_HELD_PARTS), false);
    move_objects(NK_EST_RESULT, est_held_kind(slot, EST_HELD_INTERNALS), false);
    // These globals join the estimation internals in one block; move_back tells them apart again
    // by their prefix.
    move_objects(NK_GLOBAL, est_held_kind(slot, EST_HELD_INTERNALS), true);
    move_stripes(NK_MATRIX_ROWS, est_held_kind(slot, EST_HELD_SE_ROWS), true);
    move_stripes(NK_MATRIX_COLS, est_held_kind(slot, EST_HELD_SE_COLS), true);
    move_objects(NK_MATRIX, est_held_kind(slot, EST_HELD_SE_MATRICES), true);
    move_objects(NK_SCALAR, est_held_kind(slot, EST_HELD_SE_SCALARS), true);
    move_objects(NK_EST_VALUE_LABEL, est_held_kind(slot, EST_HELD_VALUE_LABELS), false);
    // The three stripe blocks were moved together with their part blocks, so their records still
    // name the current part kinds until this step.
    refresh_stripes(est_held_kind(slot, EST_HELD_E_ROWS));
    refresh_stripes(est_held_kind(slot, EST_HELD_E_COLS));
    refresh_stripes(est_held_kind(slot, EST_HELD_STRIPES));
}

// Copies every current item into the slot's kinds. 0 or 950 (Break 1).
int copy_into(int slot)
{
    // The first failure stops the chain and leaves the slot partly filled; est_hold_make then
    // frees its kinds. The part kinds have no line here because copy_stripes brings the elements
    // along.
    int rc = copy_objects(NK_E_SCALAR, est_held_kind(slot, EST_HELD_E_SCALARS), false);
    if (!rc) rc = copy_objects(NK_E_MACRO, est_held_kind(slot, EST_HELD_E_MACROS), false);
    if (!rc) rc = copy_objects(NK_E_MATRIX, est_held_kind(slot, EST_HELD_E_MATRICES), false);
    if (!rc) rc = copy_stripes(NK_E_ROWS, est_held_kind(slot, EST_HELD_E_ROWS), false);
    if (!rc) rc = copy_stripes(NK_E_COLS, est_held_kind(slot, EST_HELD_E_COLS), false);
    if (!rc) rc = copy_stripes(NK_EST_STRIPES, est_held_kind(slot, EST_HELD_STRIPES), false);
    if (!rc) rc = copy_objects(NK_EST_RESULT, est_held_kind(slot, EST_HELD_INTERNALS), false);
    if (!rc) rc = copy_objects(NK_GLOBAL, est_held_kind(slot, EST_HELD_INTERNALS), true);
    if (!rc) rc = copy_stripes(NK_MATRIX_ROWS, est_held_kind(slot, EST_HELD_SE_ROWS), true);
    if (!rc) rc = copy_stripes(NK_MATRIX_COLS, est_held_kind(slot, EST_HELD_SE_COLS), true);
    if (!rc) rc = copy_objects(NK_MATRIX, est_held_kind(slot, EST_HELD_SE_MATRICES), true);
    if (!rc) rc = copy_objects(NK_SCALAR, est_held_kind(slot, EST_HELD_SE_SCALARS), true);
    if (!rc) rc = copy_objects(NK_EST_VALUE_LABEL, est_held_kind(slot, EST_HELD_VALUE_LABELS), false);
    return rc;
}

// The e() scalars that stood in the fixed table when the results were held
// (slot's recorded names) go back there in their order.
void refill_table(int slot)
{
    // Walking the recorded names in ascending order rebuilds the table in its former order. A name
    // that no longer has an object is skipped.
    for (int i = 0; i < g_est_hold.table_count[slot] && i < RES_TABLE_SLOTS; i++) {
        const char* name = g_est_hold.table_names[slot][i];
        void* o = nobj_find_quiet(name, NK_E_SCALAR);
        if (!o) continue;
        double value = 0;
        // Value and category are read before nobj_free, since both live in the object being
        // released. The name stays valid because it points into the slot table.
        memcpy(&value, o, sizeof value);
        const int category = nobj_head(o)->tag2;
        nobj_free(o);
        res_set_e_scalar(name, value, category);
    }
}

// Moves the slot's items back into the current kinds.
void move_back(int slot)
{
    move_objects(est_held_kind(slot, EST_HELD_E_SCALARS), NK_E_SCALAR, false);
    move_objects(est_held_kind(slot, EST_HELD_E_MACROS), NK_E_MACRO, false);
    move_objects(est_held_kind(slot, EST_HELD_E_MATRICES), NK_E_MATRIX, false);
    move_objects(est_held_kind(slot, EST_HELD_E_ROWS), NK_E_ROWS, false);
    move_objects(est_held_kind(slot, EST_HELD_E_COLS), NK_E_COLS, false);
    move_objects(est_held_kind(slot, EST_HELD_E_ROW_PARTS), NK_E_ROW_PARTS, false);
    move_objects(est_held_kind(slot, EST_HELD_E_COL_PARTS), NK_E_COL_PARTS, false);
    move_objects(est_held_kind(slot, EST_HELD_STRIPES), NK_EST_STRIPES, false);
    move_objects(est_held_kind(slot, EST_HELD_PARTS), NK_EST_PARTS, false);
    // The internals block also carries the "S_E_" globals, so everything goes to NK_EST_RESULT
    // first and the next line picks the prefixed ones out to NK_GLOBAL.
    move_objects(est_held_kind(slot, EST_HELD_INTERNALS), NK_EST_RESULT, false);
    move_objects(NK_EST_RESULT, NK_GLOBAL, true);
    // A user matrix, stripe or scalar made under an "S_E_" name while the
    // results were held is replaced by the held one.
    for (const std::string& n : names_of(est_held_kind(slot, EST_HELD_SE_MATRICES), false))
        mat_drop_kind(NK_MATRIX, n.c_str());
    for (const std::string& n : names_of(est_held_kind(slot, EST_HELD_SE_SCALARS), false))
        nobj_free(nobj_find_quiet(n.c_str(), NK_SCALAR));
    move_stripes(est_held_kind(slot, EST_HELD_SE_ROWS), NK_MATRIX_ROWS, false);
    move_stripes(est_held_kind(slot, EST_HELD_SE_COLS), NK_MATRIX_COLS, false);
    move_objects(est_held_kind(slot, EST_HELD_SE_MATRICES), NK_MATRIX, false);
    move_objects(est_held_kind(slot, EST_HELD_SE_SCALARS), NK_SCALAR, false);
    move_objects(est_held_kind(slot, EST_HELD_VALUE_LABELS), NK_EST_VALUE_LABEL, false);
    refresh_stripes(NK_E_ROWS);
    refresh_stripes(NK_E_COLS);
    refresh_stripes(NK_EST_STRIPES);
    // Removes whatever was not moved, so the slot's kinds are empty for its next use.
    free_slot_kinds(slot);
    // Must follow the move of the scalars, because it looks for them in NK_E_SCALAR.
    refill_table(slot);
}

void set_slot_free(int slot)
{
    // Resets table entries and nothing else: the callers free the objects and deal with the marker
    // variable beforehand, while marker_name can still be read.
    g_est_hold.state[slot] = 0;
    g_est_hold.listed_mark[slot] = 0;
    g_est_hold.saved_op_labels[slot] = 0;
    g_est_hold.table_count[slot] = 0;
    g_est_hold.marker_name[slot][0] = '\0';
    est_hold_name[slot][0] = '\0';
    // restore holds the slot number plus 1, so that 0 can mean no automatic restore; slot 0 is
    // stored as 1.
    if (g_est_hold.restore == slot + 1) g_est_hold.restore = 0;
}

// "__" followed by six base-36 digits (0-9, A-Z) whose value is at least counter.
bool is_temp_name(const char* name, int counter, bool* is_temp) {
    *is_temp = false;
    // The result and *is_temp answer different questions: "__00000A" has the value 10, so with
    // counter 10 both are true, while with counter 11 *is_temp is true and the result false.
    if (name[0] != '_' || name[1] != '_') return false;
    long v = 0;
    for (int i = 2; i < 8; ++i) {
        char c = name[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
        else return false;
        // Builds the value digit by digit: "__000012" gives 1 * 36 + 2 = 38.
        v = v * 36 + d;
    }
    *is_temp = true;
    return v >= counter;
}

bool is_temp(const char* name)
{
    // "__" followed by six base-36 digits: a name from the temporary-name service.
    if (strlen(name) != 8 || name[0] != '_' || name[1] != '_') return false;
    for (int i = 2; i < 8; i++) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

}  // namespace

int est_held_kind(int slot, int block)
{
    // Blocks lie EST_HOLD_SLOTS apart, so slot 2 of block 3 is NK_HELD_BASE + 2 + 3 *
    // EST_HOLD_SLOTS. No two pairs share a kind as long as slot stays below EST_HOLD_SLOTS.
    return NK_HELD_BASE + slot + EST_HOLD_SLOTS * block;
}

int est_hold_find(const char* name)
{
    for (int s = 0; s < EST_HOLD_SLOTS; s++)
        if (g_est_hold.state[s] != 0 && strcmp(est_hold_name[s], name) == 0) return s;
    return -1;
}

void est_hold_sync()
{
    for (int s = 0; s < EST_HOLD_SLOTS; s++) {
        // Picks slots still marked as taken whose name was emptied by estimates_release_slot. The
        // marker name outlives that release, which is what lets the variable be dropped here.
        if (g_est_hold.state[s] == 0 || est_hold_name[s][0]) continue;
        drop_marker_variable(g_est_hold.marker_name[s]);
        free_slot_kinds(s);
        set_slot_free(s);
    }
}

int est_hold_make(const char* name, int copy, int nullok, int estsystem, int listed,
                  const char* marker, int restore)
{
    // Runs before the name checks, so released slots and their marker variables no longer stand in
    // the way.
    est_hold_sync();
    if (est_hold_find(name) >= 0) return rc_name_error(name, 3);
    const char* mname = marker && marker[0] ? marker : name;
    // A hold without a marker name of its own uses its own name for the variable, so that name
    // must be free in the dataset too.
    if (ds_current && var_find_exact(mname) > 0) return rc_name_error(mname, 3);
    if (est_kind_code == 0 && !nullok) return rc_message(RC_NO_ESTIMATES);
    // One slot at a time can be due for automatic restore.
    if (restore && g_est_hold.restore) {
        out_msg_class = OUT_ERROR;
        out_print_text("already exist held estimates for automatic restore\n");
        return RC_ALREADY_PRESERVED;
    }
    int slot = -1;
    if (estsystem && g_est_hold.state[SLOT_SYSTEM] == 0) slot = SLOT_SYSTEM;
    // The slot < 0 test skips the search when the system slot was taken above, and ends it at the
    // first free slot.
    for (int s = 0; slot < 0 && s < EST_HOLD_ORDINARY; s++)
        if (g_est_hold.state[s] == 0) slot = s;
    if (slot < 0) return rc_message(RC_LIMIT);
    free_slot_kinds(slot);

    if (est_kind_code == 0) {
        // Holds the fact that there were no results; restoring such a slot clears the current
        // ones.
        g_est_hold.state[slot] = -1;
        g_est_hold.saved_op_labels[slot] = 0;
    } else {
        // The table's names and order are recorded before res_e_table_to_objects turns its entries
        // into objects, since refill_table needs them to rebuild it.
        g_est_hold.table_count[slot] = (int16_t)e_scalar_table.count;
        for (int i = 0; i < e_scalar_table.count; i++)
            snprintf(g_est_hold.table_names[slot][i], EST_HOLD_NAME_BYTES, "%s", e_scalar_table.name[i]);
        if (res_e_table_to_objects()) return rc_message(RC_NO_MEMORY);
        const int e = ds_current ? var_find_exact(kSampleVar) : 0;
        const char* label = listed ? kLabelEstimates : kLabelHold;
        if (copy) {
            int rc = copy_into(slot);
            int mv = 0;
            if (!rc && e > 0) {
                rc = var_add(mname, ST_BYTE);
                if (!rc) {
                    mv = ds_current->k;
                    // The new variable is the last one, so e still numbers "(e)" while its bytes
                    // are copied.
                    for (int64_t o = 1; o <= ds_current->n; o++)
                        ds_put_byte_cur(o, mv, ds_get_byte_cur(o, e));
                    var_label_set(mv, label);
                }
            }
            // Undoes a partial copy: the slot's kinds are emptied and the new variable dropped.
            // state[slot] has not been set yet, so the slot remains free.
            if (rc) {
                free_slot_kinds(slot);
                if (mv > 0) ds_drop_var_at(ds_current, mv, 1);
                return rc == RC_BREAK ? rc : rc_message(RC_NO_MEMORY);
            }
            if (mv > 0) ds_note_vars_added(ds_current->k);
            // The current results stay in use after a copy, so their scalars go back from objects
            // into the fixed table.
            refill_table(slot);
        } else {
            if (e > 0) {
                // Comes before move_into, so a refused rename returns with the objects still in
                // the current kinds.
                int rc = rename_unchecked(e, mname);
                if (rc) return rc;
                var_label_set(e, label);
            }
            move_into(slot);
        }
        // From here on the slot counts as taken.
        g_est_hold.state[slot] = est_kind_code;
        g_est_hold.saved_op_labels[slot] = est_op_labels;
        // After a move nothing is left in the current kinds, so the codes that announce results
        // are cleared; after a copy they stay.
        if (!copy) {
            est_kind_code = 0;
            est_op_labels = 0;
        }
    }
    g_est_hold.listed_mark[slot] = (uint8_t)(listed ? 1 : 0);
    snprintf(est_hold_name[slot], sizeof est_hold_name[slot], "%s", name);
    snprintf(g_est_hold.marker_name[slot], EST_HOLD_NAME_BYTES, "%s", mname);
    if (restore) g_est_hold.restore = slot + 1;
    if (is_temp(name)) est_temp_held_flag = 1;
    return 0;
}

int est_hold_restore(int slot)
{
    if (slot < 0 || slot >= EST_HOLD_SLOTS || g_est_hold.state[slot] == 0) return 0;
    // The contents were already released, so there is nothing to bring back; the sync tidies the
    // slot and the call succeeds.
    if (!est_hold_name[slot][0]) {
        est_hold_sync();
        return 0;
    }
    // Comes before move_back, so the held objects do not mix with the results they replace.
    est_clear_all(1);
    if (g_est_hold.state[slot] == -1) {
        est_kind_code = 0;
        est_op_labels = 0;
        free_slot_kinds(slot);
    } else {
        move_back(slot);
        const int v = ds_current ? var_find_exact(g_est_hold.marker_name[slot]) : 0;
        // The variable may have been changed or replaced while the results were held. It becomes
        // "(e)" again only if it is still a byte variable of 0s and 1s; otherwise it stays in the
        // data under its present name.
        if (v > 0 && is_marker_variable(v)) {
            char_drop_owner(g_est_hold.marker_name[slot]);
            var_label_set(v, "");
            if (rename_unchecked(v, kSampleVar) == 0) est_sample_flag = 1;
        }
        est_kind_code = g_est_hold.state[slot];
        est_op_labels = g_est_hold.saved_op_labels[slot];
    }
    if (g_est_hold.restore == slot + 1) g_est_hold.restore = 0;
    // Comes last because it clears the state and marker name read above.
    set_slot_free(slot);
    return 0;
}

void est_hold_drop(int slot)
{
    if (slot < 0 || slot >= EST_HOLD_SLOTS) return;
    if (g_est_hold.restore == slot + 1) g_est_hold.restore = 0;
    // A slot in state -1 got no objects and no marker variable from est_hold_make, so just its
    // table entry is cleared.
    if (g_est_hold.state[slot] != -1) {
        free_slot_kinds(slot);
        if (g_est_hold.state[slot] != 0) drop_marker_variable(g_est_hold.marker_name[slot]);
    }
    set_slot_free(slot);
}

void estimates_discard()
{
    // Unlike estimates_drop_all_held, this also drops the marker variables and frees the table
    // entries right away.
    for (int s = 0; s < EST_HOLD_SLOTS; s++)
        if (g_est_hold.state[s] != 0) est_hold_drop(s);
    est_temp_held_flag = 0;
}

void est_hold_flush_pending()
{
    // The first call zeroes every state, so the sync below finds no taken slot; later calls do the
    // sync alone.
    if (g_est_hold.first_use) {
        memset(g_est_hold.state, 0, sizeof g_est_hold.state);
        memset(g_est_hold.listed_mark, 0, sizeof g_est_hold.listed_mark);
        g_est_hold.first_use = 0;
    }
    est_hold_sync();
}


void estimates_release_slot(int slot)
{
    if (slot < 0 || slot >= EST_HOLD_SLOTS) return;
    // State and marker name are left as they are, and the dataset is not touched; est_hold_sync
    // uses both to finish the release.
    free_slot_kinds(slot);
    est_hold_name[slot][0] = '\0';
}

void estimates_drop_all_held()
{
    for (int s = 0; s < EST_HOLD_SLOTS; ++s) estimates_release_slot(s);
    est_temp_held_flag = 0;
}

void estimates_drop_temp_held(int counter)
{
    bool older_left = false;
    for (int s = 0; s < EST_HOLD_SLOTS; ++s) {
        if (!est_hold_name[s][0]) continue;
        bool is_temp;
        // Releases temporary names whose value is at least counter. One with a lower value stays
        // held and keeps est_temp_held_flag at 1; ordinary names affect neither.
        if (is_temp_name(est_hold_name[s], counter, &is_temp)) estimates_release_slot(s);
        else if (is_temp) older_left = true;
    }
    est_temp_held_flag = older_left ? 1 : 0;
}

int est_hold_dir(int listed_only)
{
    res_clear_r();
    // Both buffers are given back together by releasing to this mark, also when the second one
    // could not be taken.
    char* top = mem_scratch_mark();
    char* names = mem_scratch_take();
    char* vars = names ? mem_scratch_take() : nullptr;
    if (!names || !vars) {
        mem_scratch_release(top);
        return RC_NO_SCRATCH;
    }
    const size_t limit = (size_t)mem_macro_limit();
    size_t nlen = 0, vlen = 0;
    names[0] = vars[0] = '\0';
    auto append = [limit](char* list, size_t* len, const char* word) {
        const size_t add = strlen(word) + (*len ? 1 : 0);
        // A word that does not fit whole, with its space and the NUL, is left out. With limit 10
        // and "abcd" in the list, "efghi" needs 6 more and 4 + 6 reaches the limit, so it is
        // skipped, while a shorter later word may still go in.
        if (*len + add >= limit) return;
        if (*len) list[(*len)++] = ' ';
        memcpy(list + *len, word, strlen(word) + 1);
        *len += strlen(word);
    };
    out_msg_class = OUT_TEXT;
    int rc = 0;
    for (int s = 0; s < EST_HOLD_SLOTS; s++) {
        if (g_est_hold.state[s] == 0) continue;
        if (listed_only && !g_est_hold.listed_mark[s]) continue;
        // The printed line does not depend on the limit, so a slot is shown even when its name no
        // longer fits the macro.
        out_printf("%s\n", est_hold_name[s]);
        append(names, &nlen, est_hold_name[s]);
        append(vars, &vlen, g_est_hold.marker_name[s]);
    }
    // With nothing listed, neither macro is set and r() stays as cleared at the start.
    if (nlen) rc = res_set_r_macro("names", names, RES_VISIBLE);
    if (!rc && vlen) rc = res_set_r_macro("varnames", vars, RES_VISIBLE);
    // Released after the macros are set, since their text is read from the scratch buffers.
    mem_scratch_release(top);
    return rc ? rc_message(rc) : g_break.pending;
}
