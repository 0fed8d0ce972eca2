// The dataset object: creation with its tuning defaults, starting and
// releasing storage, the current-dataset pointer, the event history, clearing,
// and the messages the storage manager prints.

#include "kernel/data/dataset.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/data/chars.h"
#include "kernel/data/ds_internal.h"
#include "kernel/data/vartab.h"
#include "kernel/base/alloc.h"
#include "kernel/base/changes.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "platform/fs.h"
#include "kernel/data/ds_hooks.h"

// Null when no dataset is current. ds_set_current moves it together with the is_current flags, and
// ds_free clears it when the current dataset goes away, so code reading it must allow for null.
dataset* ds_current = nullptr;
// Count of variables that ds_drop_uncommitted leaves in place; variables from this position on are
// the ones it drops. ds_clear sets it back to 0.
int ds_kept_vars = 0;
char ds_title_name[DS_TITLE_BYTES];
uint8_t ds_title_changed = 0;

namespace {

// Limits and defaults of the tuning block.
constexpr uint32_t kKMaxLow = 2048, kKMaxHigh = 32767;
// 2^31 - 1. ds_limit_advice quotes one less than this, 2,147,483,646, as the number of
// observations allowed.
constexpr uint32_t kNMaxTop = 2147483647u;
// Segment sizes from 1m to 1g inclusive are accepted by ds_memory_limit_check.
constexpr uint32_t kSegSizeLow = 1u << 20, kSegSizeHigh = 1u << 30;
// Upper bound on the number of segments. With the default 16m segments it allows 51200 * 16m =
// 800g of data.
constexpr uint32_t kSegtabCap = 51200;
constexpr uint32_t kWidthMaxLow = 800;
// Indexed by niceness, 0 to 10: the higher the niceness, the shorter the wait in seconds. The
// default niceness of 5 selects 60.
constexpr double kWaitTable[DS_WAIT_LEVELS] = {1800, 1200, 900, 600, 300, 60, 30, 1, 0.5, 0.125, 0};

// The dataset whose limits the explanation paragraphs quote.
dataset* g_report_ds = nullptr;

// Switches output to the error class and leaves it there. A caller that must go on in the earlier
// class saves out_msg_class first and puts it back, as ds_report_lost and ds_limit_advice do.
void err_class()
{
    out_msg_class = OUT_ERROR;
    out_set_class_color();
}

// An integer with thousands separators (the %20.0gc form of a whole number).
char* comma_int(uint64_t v, char* buf)
{
    // A 64-bit value has at most 20 digits, so with 6 commas and the terminator buf needs 27
    // bytes.
    char digits[32];
    int n = snprintf(digits, sizeof digits, "%llu", (unsigned long long)v);
    int o = 0;
    for (int i = 0; i < n; i++) {
        // A comma goes in wherever the number of digits still to copy is a multiple of three. For
        // 1234567 that is before i = 1 (6 left) and i = 4 (3 left), giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) buf[o++] = ',';
        buf[o++] = digits[i];
    }
    buf[o] = '\0';
    return buf;
}

// Bytes held by the segments, the spare included.
uint64_t held_bytes(const dataset* ds)
{
    // The cast widens the product to 64 bits. The spare is counted from the prelloacate setting,
    // not from the spare pointer: 3 segments of 16m with the setting on give 64m.
    uint64_t held = (uint64_t)ds->S * ds->segment_size;
    if (ds->prelloacate) held += ds->segment_size;
    return held;
}

// Prints the validation failure of the tuning block (when noisy) and gives 198.
int tuning_fail(dataset* ds, const char* fmt, unsigned a = 0, unsigned b = 0)
{
    if (ds->noisy) {
        err_class();
        char line[160];
        // The arguments are passed to each format alike; printf formatting ignores the ones that a
        // format does not use.
        snprintf(line, sizeof line, fmt, a, b, a);
        out_print_qmrk(line);
    }
    return RC_SYNTAX;
}

// Checks one growth rule for a table, with w as the prefix of the setting names in the message. It
// needs 1 <= min < max, init within min to max, an increment of at least 1 but below max - min,
// and a shrink threshold of at least 1.
int check_tabrule(dataset* ds, const ds_tabrule& r, const char* w)
{
    char fmt[160];
    if (r.min < 1 || r.min >= r.max) {
        // The names are filled in here, so the text handed to tuning_fail as its format holds no
        // conversions of its own.
        snprintf(fmt, sizeof fmt, "0 <= %s_min <= %s_max required\n", w, w);
        return tuning_fail(ds, fmt);
    }
    if (r.init < r.min || r.init > r.max) {
        snprintf(fmt, sizeof fmt, "%s_min <= %s_init <= %s_max required\n", w, w, w);
        return tuning_fail(ds, fmt);
    }
    if (r.incr_amt < 1 || r.incr_amt >= r.max - r.min) {
        snprintf(fmt, sizeof fmt, "1 <= %s_incr_amt <= %s_max-%s-min) required\n", w, w, w);
        return tuning_fail(ds, fmt);
    }
    if (r.decr_thresh < 1) {
        snprintf(fmt, sizeof fmt, "%s_decr_threshold > 1 required\n", w);
        return tuning_fail(ds, fmt);
    }
    return 0;
}

// Validates the tuning block in the documented order.
int check_tuning(dataset* ds)
{
    // ds_init calls this while the state is still DS_CONFIGURED, so a failure here prints the
    // one-line requirement without the longer paragraphs kept for a running dataset.
    int rc = ds_memory_limit_check(ds, ds->seg_size_suggested, ds->memory_min, ds->memory_max);
    if (rc) return rc;
    if (ds->K_max < kKMaxLow || ds->K_max > kKMaxHigh)
        return tuning_fail(ds, "%u <= K_max <= %u required\n", kKMaxLow, kKMaxHigh);
    if (ds->N_max > kNMaxTop) return tuning_fail(ds, "_N_max < %u required\n", kNMaxTop);
    // The percentages must not cross: the trigger may not lie below the upper target, nor the
    // lower target above it. The defaults are 90, 85 and 80.
    if (ds->up_trigger < ds->up_target)
        return tuning_fail(ds, "pfull_up_trigger >= pfull_up_target required\n");
    if (ds->dn_target > ds->up_target)
        return tuning_fail(ds, "pfull_dn_trigger <= pfull_up_target required\n");
    // This bound is what lets ds_init index waitsecs_table with niceness without a further test.
    if (ds->niceness > 10) return tuning_fail(ds, "0 <= niceness <= 10 required\n");
    if ((rc = check_tabrule(ds, ds->vartab, "vartab")) != 0) return rc;
    if ((rc = check_tabrule(ds, ds->segtab, "segtab")) != 0) return rc;
    // start_storage may halve the segment size down to seg_size_min. Keeping that at or above
    // width_max means that an observation of the greatest width still fits in the smallest
    // segment.
    if (ds->seg_size_min < ds->width_max)
        return tuning_fail(ds, "segsize_min >= width_max required\n");
    if (ds->free_big > ds->width_max)
        return tuning_fail(ds, "width_free_big < width_max required\n");
    if (ds->width_max < kWidthMaxLow)
        return tuning_fail(ds, "width_max >= %d required\n", kWidthMaxLow);
    return 0;
}

// The values must pass check_tuning as a set, so changing one may require changing another. For
// example, seg_size_min and width_max are both 1m, which only just meets the rule that the first
// is not below the second. A memory_min or memory_max of 0 means that no limit is set.
void set_defaults(dataset* ds)
{
    ds->memory_min = 0;
    ds->memory_max = 0;
    ds->memory_min_S = 1;
    ds->memory_max_S = 0;
    ds->K_max = 5000;
    ds->N_max = kNMaxTop;
    ds->up_trigger = 90;
    ds->up_target = 85;
    ds->dn_target = 80;
    ds->niceness = 5;
    ds->waitsecs = 60;
    memcpy(ds->waitsecs_table, kWaitTable, sizeof kWaitTable);
    ds->vartab = {20, 200, 32767, 100, 100};
    ds->segtab = {100, 500, kSegtabCap, 50, 50};
    ds->seg_size_min = 1u << 20;
    ds->seg_size_suggested = 16u << 20;
    ds->prelloacate = 1;
    ds->width_max = 1u << 20;
    ds->width_suggested = 4000;
    ds->free_big = 1600;
}

// Frees what ds_init allocated so far and reports the refusal.
int start_failed(dataset* ds, uint64_t amount)
{
    // Releasing puts the state back to DS_CONFIGURED, so ds_report_refused then picks its start-up
    // wording. The amount has to come in as an argument because the release zeroes the dataset's
    // own size fields.
    ds_release_data(ds);
    return ds_report_refused(ds, amount);
}

// Steps 3-9 of starting storage; 0 or 909 (everything released).
int start_storage(dataset* ds)
{
    ds->state = DS_STARTING;
    int rc = ds_vartabs_plan(ds, 0);
    if (rc) {
        ds_release_data(ds);
        return rc;
    }
    ds->sortlist[0] = 0;

    ds->memory_min_S = 1;
    ds->memory_max_S = 0;
    // The table of segment pointers starts at its minimum length; seg_cap records how many entries
    // it has room for.
    ds->seg = (uint8_t**)ds_block_alloc((size_t)ds->segtab.min * sizeof(uint8_t*));
    if (!ds->seg) return start_failed(ds, (uint64_t)ds->segtab.min * sizeof(uint8_t*));
    ds->seg_cap = ds->segtab.min;

    uint32_t size = ds->seg_size_suggested;
    uint8_t* first = nullptr;
    // Asks for the suggested size and halves it after each refusal, stopping before it would fall
    // below seg_size_min. With the defaults it tries 16m, 8m, 4m, 2m and 1m; if 1m is refused as
    // well, size still holds 1m and that is the amount reported.
    for (;;) {
        first = (uint8_t*)ds_block_alloc(size);
        if (first || size / 2 < ds->seg_size_min) break;
        size /= 2;
    }
    if (!first) return start_failed(ds, size);
    ds->seg[0] = first;
    // S has to count the segment as soon as seg[0] is filled, because ds_release_data frees only
    // the first S entries when a later step fails.
    ds->S = 1;
    ds->segment_size = size;

    // The limits become segment counts using the size actually obtained, not the suggested one.
    // The division rounds down and the result is held between 1 and kSegtabCap: a minimum of 100m
    // with 16m segments gives 6, and 10m gives 0, which is raised to 1.
    if (ds->memory_min) {
        uint64_t s = ds->memory_min / size;
        ds->memory_min_S = (uint32_t)(s < 1 ? 1 : s > kSegtabCap ? kSegtabCap : s);
    }
    // When memory_max is 0 this is skipped and memory_max_S stays 0, which stands for no maximum.
    if (ds->memory_max) {
        uint64_t s = ds->memory_max / size;
        ds->memory_max_S = (uint32_t)(s < 1 ? 1 : s > kSegtabCap ? kSegtabCap : s);
    }
    if (ds->prelloacate) {
        // The spare has the same size as the other segments, but it is held outside seg and is not
        // counted in S.
        ds->spare = (uint8_t*)ds_block_alloc(size);
        if (!ds->spare) return start_failed(ds, size);
    }
    ds->width = ds->width_suggested;
    // Whole observations per segment; the remainder is left unused. A 16m segment at the default
    // width of 4000 holds 16777216 / 4000 = 4194.
    ds->n_per_S = ds->segment_size / ds->width;

    // One block holds two arrays: DS_MAP_CHUNKS_MAX chunk pointers, then one byte for each chunk.
    // The pointers come first so that they stay aligned. map_block points into the same allocation
    // and must not be freed by itself.
    const size_t table = DS_MAP_CHUNKS_MAX * (sizeof(uint16_t*) + 1);
    ds->map = (uint16_t**)ds_block_alloc(table);
    if (!ds->map) return start_failed(ds, table);
    memset(ds->map, 0, table);
    ds->map_block = (uint8_t*)(ds->map + DS_MAP_CHUNKS_MAX);
    if (ds_map_reserve(ds, 1)) {
        ds_release_data(ds);
        return 909;
    }
    ds->map_n_per_S = 0;
    ds->map_slots = 0;
    return 0;
}

// Prints whether or not the dataset is noisy, since the user's own setting was dropped. The old
// value is a parameter because ds_init has already zeroed memory_min by then.
void print_min_memory_ignored(uint64_t old_min)
{
    char amt[32];
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_newline();
    out_print_qmrk("{p 0 4 2}\n({bf:set min_memory} was ignored){break}\n"
                   "{bf:min_memory} was set to\n");
    out_qmrkf("%s and that amount of memory was unavailable.\n", ds_amount_text(old_min, amt));
    out_print_qmrk("In order to initialize Orvex's data areas, the setting\n"
                   "was ignored and, in fact, reset to 0 for this session.\n"
                   "Orvex is 100 percent whole and functional.\n"
                   "See {help memory:help memory} to learn more.\n{p_end}\n");
    out_msg_class = saved;
}

}  // namespace

// ---- shared helpers of the store files ----

void* ds_block_alloc(size_t size)
{
    // A hook can stand in for the allocator, but the blocks obtained here are released with
    // mem_free, so a hook must return memory that mem_free accepts.
    return g_ds_hooks.alloc ? g_ds_hooks.alloc(size) : mem_alloc(size);
}

// Milliseconds from the clock hook when one is set, otherwise from the platform's tick count.
int64_t ds_clock_ms()
{
    if (g_ds_hooks.clock) return g_ds_hooks.clock();
    return plat_ticks_ms();
}

// Silences the dataset and returns the earlier noisy value, which the caller hands to
// ds_quiet_end. If it was already quiet this returns 0 and the matching end does nothing, so pairs
// can be nested.
int ds_quiet_begin(dataset* ds)
{
    int saved = ds->noisy;
    if (saved) {
        ds->noisy = 0;
        dsa_history_add(ds, DSH_NOISY, 0);
    }
    return saved;
}

void ds_quiet_end(dataset* ds, int saved)
{
    if (saved) {
        ds->noisy = (uint8_t)saved;
        dsa_history_add(ds, DSH_NOISY, saved);
    }
}

// Writes the amount in the largest unit that divides it exactly, so nothing is rounded: 16777216
// gives 16m, 1.5g gives 1536m and 1000 stays 1000. Zero divides by every unit, hence the test of
// bytes, and comes out as plain 0. buf needs at least 24 bytes.
char* ds_amount_text(uint64_t bytes, char* buf)
{
    static const struct { uint64_t unit; char letter; } units[] = {
        {1ull << 30, 'g'}, {1ull << 20, 'm'}, {1ull << 10, 'k'}};
    for (const auto& u : units) {
        if (bytes && bytes % u.unit == 0) {
            snprintf(buf, 24, "%llu%c", (unsigned long long)(bytes / u.unit), u.letter);
            return buf;
        }
    }
    snprintf(buf, 24, "%llu", (unsigned long long)bytes);
    return buf;
}

// Returns code unchanged so that callers can return the result directly. With force set it prints
// even for a quiet or null dataset.
int ds_report_limit(dataset* ds, int code, int force)
{
    if (!force && !(ds && ds->noisy)) return code;
    // ds_limit_advice reads g_report_ds, so pointing it at ds makes the advice quote this
    // dataset's limits even when another one is current. The earlier value is restored so that
    // nested reports work.
    dataset* saved = g_report_ds;
    g_report_ds = ds;
    rc_message(code);
    g_report_ds = saved;
    return code;
}

// Returns 909 whether or not it prints. While the dataset is not running, the text speaks of
// start-up; once it runs, the text also gives the bytes already held.
int ds_report_refused(dataset* ds, uint64_t amount)
{
    if (!ds->noisy) return 909;
    rc_message(909);
    char a[32], b[32];
    err_class();
    if (ds->state != DS_RUNNING) {
        out_qmrkf("{p 4 4 2}\nIn the process of initializing itself, Orvex's\n"
                  "data-storage memory manager attempted to allocate\n%s\n"
                  "bytes of memory and the operating system said no.\n{p_end}\n",
                  ds_amount_text(amount, a));
        return 909;
    }
    out_qmrkf("{p 4 4 2}\nOrvex's data-storage memory manager has already allocated\n%s\n"
              "bytes and it just attempted\nto allocate another\n%s bytes.\n",
              ds_amount_text(held_bytes(ds), a), ds_amount_text(amount, b));
    out_print_qmrk("The operating system said no.\n"
                   "Perhaps you are running another memory-consuming task\n"
                   "and the command will work later when the task\n"
                   "completes.  Perhaps you are on a multiuser system\n"
                   "that is especially busy and the command will work\n"
                   "later when activity quiets down.  Perhaps a system\n"
                   "administrator has put a limit on what you can allocate;\n"
                   "see {help memory:help memory}.\n"
                   "Or perhaps that's all the memory your computer can\n"
                   "allocate to Orvex.\n{p_end}\n");
    return 909;
}

// For a request whose size cannot be expressed in 64 bits, which is why no amount is passed in or
// printed.
int ds_report_uncountable(dataset* ds)
{
    if (!ds->noisy) return 909;
    rc_message(909);
    err_class();
    out_print_qmrk("{p 4 4 2}\n...and for good reason.  You have attempted something\n"
                   "that requires more bytes of memory than this\n64-bit\n"
                   "computer can even count, much less allocate.\n{p_end}\n");
    return 909;
}

int ds_report_map_refused(dataset* ds, uint32_t have_chunks, uint32_t want_chunks,
                          uint32_t have_slots, uint32_t want_slots)
{
    if (!ds->noisy) return 909;
    rc_message(909);
    char a[32], b[32];
    // The counts are unsigned, so the comparison keeps the difference from wrapping when no more
    // chunks are wanted. A chunk counts as 1m: going from 2 to 5 reports 3m extra, in 3 pieces.
    uint32_t extra = want_chunks > have_chunks ? want_chunks - have_chunks : 0;
    err_class();
    out_qmrkf("{p 4 4 2}\nOrvex ran out of room to track where\nobservations are stored.\n"
              "Right now, Orvex has\n%s\nbytes allocated to track observations.\n"
              "Orvex requested an extra\n%s\nbytes\n",
              ds_amount_text((uint64_t)have_chunks << 20, a),
              ds_amount_text((uint64_t)extra << 20, b));
    if (extra > 1) out_qmrkf("(in %u\n1m\npieces)\n", extra);
    out_qmrkf("and the operating system said no.\nOrvex is currently tracking\n%u\n"
              "observations and was asked to track\n%u.\n"
              "You are up against the memory limits of\nthis computer.\n{p_end}\n",
              have_slots, want_slots);
    return 909;
}

// The ceiling is the greatest number of segments times their real size, which may be smaller than
// the size the user set. In that case a further paragraph explains the reduced size.
int ds_report_segtab_max(dataset* ds)
{
    if (!ds->noisy) return 909;
    char a[32], b[32];
    err_class();
    out_print_text("attempt to use too much memory\n");
    out_qmrkf("{p 4 4 2}\nYou just attempted to use more memory than this\n"
              "Orvex can currently accomodate.  The maximum is\n%s\nbytes."
              "That maximum is probably more than your computer\n"
              "can provide.  You can, however, increase the maximum\n"
              "by increasing {bf:segmentsize}, which is currently\n%s"
              "; see {help memory:help memory}.\n"
              "Double segment size, and you double the maximum.\n",
              ds_amount_text((uint64_t)ds->segtab.max * ds->segment_size, a),
              ds_amount_text(ds->seg_size_suggested, b));
    if (ds->segment_size < ds->seg_size_suggested)
        out_qmrkf("In your case, however, Orvex already had to\nuse a reduced segment size of\n"
                  "%s\nbytes because your computer refused to\n"
                  "allocate segments as large as set.\n",
                  ds_amount_text(ds->segment_size, a));
    out_print_qmrk("{p_end}\n");
    return 909;
}

int ds_report_max_memory(dataset* ds)
{
    if (!ds->noisy) return 909;
    char a[32], b[32];
    err_class();
    out_print_text("attempt to use too much memory\n");
    // The amount attempted is what is held now plus the one segment that was refused.
    out_qmrkf("{p 4 4 2}\nYou just attempted to use\n%s\nbytes of memory to store\n",
              ds_amount_text(held_bytes(ds) + ds->segment_size, a));
    if (ds->prelloacate)
        out_qmrkf("data, including %s of\nbuffers and overhead.\n",
                  ds_amount_text(ds->segment_size, b));
    else
        out_print_qmrk("data.\n");
    // memory_max is kept without the spare segment, so the spare is added back to show the figure
    // in the user's terms: 96m stored with 16m segments is shown as 112m.
    uint64_t shown = ds->memory_max + (ds->prelloacate ? ds->segment_size : 0);
    out_qmrkf("You or your system administrator previously\n{bf:set max_memory %s}.\n",
              ds_amount_text(shown, a));
    out_print_qmrk("Assuming your computer has sufficient memory,\n"
                   "you could increase {bf:set max_memory};\nsee help {help memory}.\n"
                   "Right now, Orvex is just honoring your previous\n"
                   "{bf:set max_memory} request.\n{p_end}\n");
    return 909;
}

int ds_report_system_error(dataset* ds)
{
    if (!ds->noisy) return 909;
    err_class();
    out_print_text("system error\n");
    out_print_qmrk("{p 4 4 2}\nYou should not be seeing this message, so please\n"
                   "inform Orvex Technical Services.\n"
                   "In the meantime, relax.  This is a system failure, but\n"
                   "not a serious one.  One part of Orvex thought there\n"
                   "was enough memory to do something, and the part that\n"
                   "actually does it said no, there's not.  Halvane needs\n"
                   "to fix this disagreement, so tell us about it.\n{p_end}\n");
    return RC_INTERNAL_SYSTEM;
}

// The map no longer matches the storage. Rather than let later commands read
// cells through a wrong map, the dataset is emptied of variables and
// observations and every storage operation refuses with 9666 until `clear`
// starts the storage afresh.
int ds_report_lost(dataset* ds, int subcode)
{
    ds->lost = 1;
    ds->k = 0;
    ds->lrec = 0;
    ds_set_slots(ds, 0);
    if (ds->sortlist) ds->sortlist[0] = 0;
    // The dataset has been marked lost and emptied by now, so a quiet dataset loses its data too
    // and differs only in printing nothing.
    if (!ds->noisy) return RC_INTERNAL_LOST;
    uint8_t saved = out_msg_class;
    out_newline();
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_print_text("THE DATA IN MEMORY ARE LOST\n");
    err_class();
    out_qmrkf("{p 4 4 2}\nOrvex has lost the ability to track observations.\n"
              "The data in memory have been discarded, and commands that use data\n"
              "will refuse until you type {bf:clear}.\n"
              "Report return code 9666 and subcode\n%d\nto Orvex Technical Services.\n"
              "{p_end}\n",
              subcode);
    out_msg_class = saved;
    return RC_INTERNAL_LOST;
}

// ---- memory-limit checks ----

int ds_memory_limit_check(dataset* ds, uint64_t seg_size, uint64_t mem_min, uint64_t mem_max)
{
    char a[32], b[32];
    // The long explanations quote current settings and sizes, so they are printed only for a
    // running dataset.
    bool running = ds->state == DS_RUNNING;
    bool say = ds->noisy;
    if (seg_size < kSegSizeLow || seg_size > kSegSizeHigh) {
        if (!say) return RC_SYNTAX;
        err_class();
        out_qmrkf("{bf:segmentsize} %s %s required\n", seg_size < kSegSizeLow ? ">=" : "<=",
                  ds_amount_text(seg_size < kSegSizeLow ? kSegSizeLow : kSegSizeHigh, a));
        if (running) {
            out_qmrkf("{p 4 4 2}\nOrvex allocates memory for storing your data in units of\n"
                      "{bf:segmentsize}; see help {help memory}.\n"
                      "You just attempted to set {bf:segmentsize} to\n%s.\n"
                      "This version of Orvex requires that {bf:segmentsize}\nbe between\n"
                      "%u%c and\n%u%c, inclusive.\n",
                      ds_amount_text(seg_size, a), 1u, 'm', 1u, 'g');
            out_qmrkf("The current value of {bf:segmentsize} is\n%s and the recommended "
                      "value is\n%s.\n{p_end}\n",
                      ds_amount_text(ds->segment_size, a),
                      ds_amount_text(ds->seg_size_suggested, b));
        }
        return RC_SYNTAX;
    }
    if (mem_min && mem_max && mem_max < mem_min) {
        if (!say) return RC_SYNTAX;
        err_class();
        out_print_qmrk("{bf:min_memory} <= {bf:max_memory} required\n");
        if (running) {
            out_qmrkf("{p 4 4 2}\n{bf:min_memory} and {bf:max_memory} are limits you\n"
                      "can set; see help {help memory}.\n"
                      "The defaults are {bf:0} and {bf:.} (missing value),\n"
                      "meaning zero and as much memory as the operating system\n"
                      "will supply. The current values are\n%s and\n",
                      ds_amount_text(ds->memory_min, a));
            if (ds->memory_max)
                out_qmrkf("%s.\n", ds_amount_text(ds->memory_max +
                                                      (ds->prelloacate ? ds->segment_size : 0),
                                                  b));
            else
                out_print_qmrk("{bf:.} (missing value).\n");
            out_print_qmrk("{p_end}\n");
        }
        return RC_SYNTAX;
    }
    // mem_max is taken without the spare, so one segment is the least it can be. The message
    // speaks of the user's figure, which includes the spare, and therefore asks for 2*segmentsize
    // when a spare is kept.
    if (mem_max && mem_max < seg_size) {
        if (!say) return RC_SYNTAX;
        err_class();
        out_qmrkf("{bf:max_memory} >= %s{bf:segmentsize} required\n", ds->prelloacate ? "2*" : "");
        if (running) {
            out_print_qmrk("{p 4 4 2}\nOrvex allocates memory for storing your data in units of\n"
                           "{bf:segmentsize}.  {bf:max_memory} specifies the maximum\n"
                           "amount of memory that Orvex can use for your data.\n"
                           "See help {help memory}.\n"
                           "Clearly, {bf:segmentsize} must be <= {bf:max_memory}.\n");
            if (ds->prelloacate)
                out_print_qmrk("For efficiency reasons, Orvex allocates one\nextra segment, so\n"
                               "2*{bf:segmentsize} must be <= {bf:max_memory}.\n");
            if (ds->memory_max) {
                uint64_t shown = ds->memory_max + (ds->prelloacate ? ds->segment_size : 0);
                out_qmrkf("{bf:max_memory} is currently\n%s.\n"
                          "Thus, {bf:segmentsize} needs to be less than\nhalf of that, or\n%s.\n",
                          ds_amount_text(shown, a), ds_amount_text(shown / 2, b));
            } else {
                out_qmrkf("{bf:segmentsize} is currently\n%s.\n"
                          "Thus, {bf:max_memory} must be >=\n%s.\n",
                          ds_amount_text(ds->segment_size, a),
                          ds_amount_text(2ull * ds->segment_size, b));
            }
            out_print_qmrk("{p_end}\n");
        }
        return RC_SYNTAX;
    }
    // The quotient is the number of segments the minimum would need. With 1m segments, a minimum
    // of 50g gives exactly 51200 and passes.
    if (mem_min && mem_min / seg_size > kSegtabCap) {
        if (!say) return RC_SYNTAX;
        err_class();
        out_qmrkf("{bf:min_memory}/{bf:segmentsize} <= %d required\n", (int)kSegtabCap);
        return RC_SYNTAX;
    }
    return 0;
}

// ---- object life ----

dataset* ds_create(int make_current)
{
    // Gives null if the memory is refused. Zeroing the object also leaves noisy at 0, so a new
    // dataset prints no failure messages until ds_set_noisy turns them on. No storage exists until
    // ds_init.
    dataset* ds = (dataset*)ds_block_alloc(sizeof(dataset));
    if (!ds) return nullptr;
    memset(ds, 0, sizeof(dataset));
    set_defaults(ds);
    dsa_history_reset(ds);
    ds->state = DS_CONFIGURED;
    if (make_current) ds_set_current(ds, 1);
    return ds;
}

// Takes a configured dataset to the running state. A positive k_max replaces K_max before anything
// is checked, so it stays in place even when the call fails; 0 or less keeps the present value. A
// dataset that is already running is refused with RC_INTERNAL_STATE.
int ds_init(dataset* ds, int k_max)
{
    if (!ds) return RC_INTERNAL_NO_OBJECT;
    if (k_max > 0) ds->K_max = (uint32_t)k_max;
    dsa_history_add(ds, DSH_START_BEGINS, 0);
    if (ds->state != DS_CONFIGURED) return RC_INTERNAL_STATE;
    int rc = check_tuning(ds);
    if (rc) return rc;
    ds->waitsecs = ds->waitsecs_table[ds->niceness];
    ds->dn_pending = 0;
    ds_set_slots(ds, 0);
    ds->lrec = 0;
    ds->lost = 0;

    rc = start_storage(ds);
    if (rc) return rc;
    ds->state = DS_RUNNING;

    // One segment exists already, so this step matters only when min_memory asks for more than
    // that.
    if (ds->memory_min_S > 1 && ds->S < ds->memory_min_S) {
        // Kept quiet because a shortfall here does not fail the start; the user gets the note from
        // print_min_memory_ignored instead of an out-of-memory error.
        int saved = ds_quiet_begin(ds);
        dsa_history_add(ds, DSH_ADD_S_UPTO, (int)ds->memory_min_S);
        rc = ds_add_segments(ds, ds->memory_min_S);
        ds_quiet_end(ds, saved);
        if (rc) {
            // The minimum is withdrawn for this dataset and ds_init still goes on to return 0.
            uint64_t old = ds->memory_min;
            ds->memory_min = 0;
            ds->memory_min_S = 1;
            dsa_history_add(ds, DSH_MIN_MEMORY, 0);
            print_min_memory_ignored(old);
        }
    }
    ds_sync_segmap(ds);
    dsa_history_add(ds, DSH_START_OK, 0);
    return 0;
}

// Copes with a partly started dataset, which is how start_failed uses it: the null tests skip what
// was never allocated. The tuning settings, history and label survive, and the state returns to
// DS_CONFIGURED so that ds_init can run again. The lost flag is left as it was.
void ds_release_data(dataset* ds)
{
    if (!ds) return;
    if (ds->seg) {
        for (uint32_t s = 0; s < ds->S; s++)
            if (ds->seg[s]) mem_free(ds->seg[s]);
        mem_free(ds->seg);
    }
    ds->seg = nullptr;
    ds->seg_cap = 0;
    ds->S = 0;
    if (ds->spare) mem_free(ds->spare);
    ds->spare = nullptr;
    ds_map_free(ds);
    ds_vartabs_free(ds);
    ds->k = 0;
    ds->lrec = 0;
    ds_set_slots(ds, 0);
    ds->width = 0;
    ds->n_per_S = 0;
    ds->segment_size = 0;
    ds->dn_pending = 0;
    ds->state = DS_CONFIGURED;
    // Recorded last, so this entry shows the width, segment and observation counts already back at
    // zero.
    dsa_history_add(ds, DSH_SHUTDOWN, 0);
}

void ds_free(dataset* ds)
{
    if (!ds) return;
    ds_release_data(ds);
    // Both globals may point at this dataset and must let go of it before its memory is freed.
    if (ds_current == ds) ds_current = nullptr;
    if (g_report_ds == ds) g_report_ds = nullptr;
    mem_free(ds);
}

// Returns whether ds was current before the call, so a caller can restore it later. Turning one
// dataset on clears the flag of the previous one; turning off a dataset that is not current leaves
// ds_current alone.
int ds_set_current(dataset* ds, int on)
{
    if (!ds) return 0;
    int was = ds->is_current;
    if (on) {
        if (ds_current && ds_current != ds) ds_current->is_current = 0;
        ds->is_current = 1;
        ds_current = ds;
    } else {
        ds->is_current = 0;
        if (ds_current == ds) ds_current = nullptr;
    }
    return was;
}

void ds_set_noisy(dataset* ds, int on)
{
    if (!ds) return;
    ds->noisy = (uint8_t)(on != 0);
    dsa_history_add(ds, DSH_NOISY, ds->noisy);
}

// Gives 0 for a null dataset as well as for one that is not lost, so it does not show that a
// dataset exists. The refusal is printed even when the dataset is quiet.
int ds_usable(dataset* ds)
{
    if (!ds || !ds->lost) return 0;
    err_class();
    out_print_qmrk("the data in memory were lost; type {bf:clear} to start afresh\n");
    return RC_INTERNAL_LOST;
}

namespace {

// Indexed directly by the which argument of the functions below, so which must be 0 or 1 and the
// order here must match the DS_ORIGIN_ constants.
const char* const kOriginName[] = {"S_FN", "S_FNDATE"};

}  // namespace

// Empty text removes the stored object instead of storing an empty string, so ds_origin then finds
// nothing. Other text is stored with its terminator, which is why the sizes below are len + 1.
int ds_origin_set(int which, const char* text)
{
    const char* name = kOriginName[which];
    const size_t len = strlen(text);
    if (len == 0) {
        nobj_free(nobj_find_quiet(name, NK_GLOBAL));
        return 0;
    }
    // The text may be the stored value itself, which storing may free.
    std::string copy(text, len);
    void* obj = nobj_reuse(name, NK_GLOBAL, (int)len + 1, (int)len + 1, -1, -1);
    if (!obj) return RC_NO_MEMORY;
    memcpy(obj, copy.c_str(), len + 1);
    return 0;
}

// The pointer leads into the stored object itself, so it must not be kept across a ds_origin_set
// of the same item. Callers must allow for null.
const char* ds_origin(int which)
{
    return (const char*)nobj_find(kOriginName[which], NK_GLOBAL, nullptr);
}

// Copies the text into the caller's buffer, cut to size - 1 characters and always terminated when
// size is positive; an item that is not set gives an empty string. With size 8, an 11-character
// name keeps its first 7. A size of 0 or less leaves buf untouched.
char* ds_origin_get(int which, char* buf, int size)
{
    if (size <= 0) return buf;
    const char* v = ds_origin(which);
    size_t n = v ? strlen(v) : 0;
    if (n > (size_t)size - 1) n = (size_t)size - 1;
    if (n) memcpy(buf, v, n);
    buf[n] = '\0';
    return buf;
}

// Works on the current dataset, but the named objects, title and counters are reset even when
// there is none. Value labels go only when the caller asks for it.
int ds_clear(int drop_value_labels)
{
    dataset* ds = ds_current;
    if (drop_value_labels) nobj_free_kind(NK_VALUE_LABEL);
    char_drop_owner(nullptr);
    nobj_free_kind(NK_BCAL);
    ds_origin_set(DS_ORIGIN_FN, "");
    ds_title_name[0] = '\0';
    ds_title_changed = 1;
    ds_origin_set(DS_ORIGIN_DATE, "");
    if (ds && ds->lost) {
        // Start the storage afresh: nothing of the lost data is read again.
        int noisy = ds->noisy;
        // ds_init accepts only a dataset in the DS_CONFIGURED state, and this release is what puts
        // it there.
        ds_release_data(ds);
        ds->lost = 0;
        if (ds_init(ds) == 0) ds->noisy = (uint8_t)noisy;
    } else if (ds && ds->state == DS_RUNNING) {
        // An intact dataset keeps its storage running. Shrinking is considered twice: once after
        // the variables are gone and again after the observation slots are set to 0 and the
        // segment map is brought up to date.
        ds_set_k(ds, 0);
        ds_maybe_downsize(ds);
        ds_set_slots(ds, 0);
        ds_sync_segmap(ds);
        ds_maybe_downsize(ds);
    }
    if (ds) {
        ds->label[0] = '\0';
        // sortlist can be null here, for instance when the dataset was created but its storage
        // never started.
        if (ds->sortlist) ds->sortlist[0] = 0;
    }
    ds_kept_vars = 0;
    ds_change_counter = 0;
    chg_mark(CHG_DATA_CLEARED);
    return 0;
}

// ---- history ----

void dsa_history_add(dataset* ds, int code, int value)
{
    if (!ds) return;
    // The history is a ring: hist_pos is the next entry to overwrite and wraps at DS_HISTORY. The
    // sequence number keeps rising, so the order can be recovered after wrapping. The sizes are
    // those at the time of the call, so whether an event is recorded before or after a change
    // decides which values it shows.
    ds_history_entry& e = ds->history[ds->hist_pos];
    e.seq = ++ds->hist_seq;
    e.code = code;
    e.value = value;
    e.width = ds->width;
    e.S = ds->S;
    e.slots = ds->slots;
    e.lrec = ds->lrec;
    ds->hist_pos = (ds->hist_pos + 1) % DS_HISTORY;
}

// The position and sequence are zeroed before the two opening entries are added, so those take
// sequence numbers 1 and 2. An entry whose seq is still 0 has not been used since the reset.
void dsa_history_reset(dataset* ds)
{
    memset(ds->counters, 0, sizeof ds->counters);
    memset(ds->history, 0, sizeof ds->history);
    ds->hist_seq = 0;
    ds->hist_pos = 0;
    dsa_history_add(ds, DSH_HIST_ON, 0);
    dsa_history_add(ds, DSH_INIT, 0);
}

// ---- interpreter-facing helpers ----

int ds_nvars()
{
    return ds_current ? ds_current->k : 0;
}

// Like ds_nvars, gives 0 when no dataset is current.
int64_t ds_nobs()
{
    return ds_current ? ds_current->n : 0;
}

// Prints the paragraph for codes 900 to 903 and no text for other codes.
void ds_limit_advice(int code)
{
    // The dataset named by ds_report_limit comes first, then the current one. With neither, the
    // fallback figures are the same as those in set_defaults.
    dataset* ds = g_report_ds ? g_report_ds : ds_current;
    uint32_t k_max = ds ? ds->K_max : 5000;
    uint32_t n_max = ds ? ds->N_max : kNMaxTop;
    uint32_t width_max = ds ? ds->width_max : 1u << 20;
    char num[40];
    uint8_t saved = out_msg_class;
    err_class();
    switch (code) {
    case 900:
        out_qmrkf("{p 4 4 2}\nUp to\n%s variables are currently\nallowed", comma_int(k_max, num));
        if (k_max < kKMaxHigh)
            out_print_qmrk(", although you could reset the maximum\nusing {bf:set maxvar};\n");
        else
            out_print_qmrk(", which is the maximum you can set;\n");
        out_print_qmrk("see help {help memory}.\n{p_end}\n");
        break;
    case 901:
        // The limit quoted is one below N_max, so the default gives 2,147,483,646.
        out_qmrkf("{p 4 4 2}\nUp to\n%s observations are allowed", comma_int(n_max - 1, num));
        if (n_max == kNMaxTop)
            out_print_qmrk(".\n");
        else
            out_print_qmrk(" with this version of Orvex.\nVersions are available that allow\n"
                           "up to 2,147,483,646 observations.\n");
        out_print_qmrk("{p_end}\n");
        break;
    case 902:
    case 903:
        out_qmrkf("{p 4 4 2}\nWidth refers to the number of bytes required to store\n"
                  "a single observation; it is the sum of the widths\n"
                  "of the individual variables.\nThe maximum width allowed is\n%s bytes.\n"
                  "You just attempted to exceed that.\n{p_end}\n",
                  comma_int(width_max, num));
        break;
    default: break;
    }
    out_msg_class = saved;
}

void ds_drop_uncommitted()
{
    // With 7 variables and ds_kept_vars at 5, the drop starts from position 5. Nothing happens
    // when no dataset is current or the count does not exceed the kept number.
    if (ds_current && ds_current->k > ds_kept_vars) ds_drop_vars_from(ds_current, ds_kept_vars, 0);
}
