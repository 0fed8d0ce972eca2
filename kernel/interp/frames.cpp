// Execution frames of do-files, run files, included files and programs;
// `exit`, `class exit` and the positional-argument locals.
//
// A frame lives on the C stack of prog_run. Opening it records every setting
// that is local to the running text; closing it always runs in full, whatever
// the code, so settings and temporary objects never leak out of a frame.
#include "kernel/interp/frames.h"
#include "kernel/interp/by_prefix.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/names.h"
#include "kernel/data/dataset.h"
#include "kernel/data/datatimer.h"
#include "kernel/data/preserve.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/est_hold.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/expr_services.h"
#include "kernel/base/short_copy.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/line_plan.h"
#include "kernel/base/breakctl.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/estimation/est_hold.h"
#include "kernel/interp/kernel.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/options.h"
#include "kernel/interp/prefix.h"
#include "kernel/interp/programs.h"
#include "kernel/base/rc.h"
#include "kernel/interp/return_hold.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/interp/trace.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/filecmd.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"
#include "kernel/interp/interp_hooks.h"

frame_state g_frame = {nullptr, 0, 0, 0, VERSION_DEFAULT, 0, 0, 0, {0, 0, 0, 0}};
void* prog_handover = nullptr;
const char* prog_file_handover = nullptr;
cls_ret_slot cls_exit_value = {CLS_RET_NONE, 0.0, nullptr};
bool prog_call_macros_only = false;

namespace {

enum {
    OPT_WORDS_MAX = 70,       // option words of do and run
};

// One active frame: what its close puts back.
struct exec_frame {
    int kind;                       // FRAME_*
    text_reader* reader;            // the file being read (file kinds)
    text_reader* prev_reader;       // the do-file reader of the frame below
    int32_t tempname_mark;          // temporary-name counter at entry
    int32_t delimit;                // delimiter mode at entry
    int32_t line_index;             // program line index at entry
    int32_t tempfile_mark;          // temporary-file counter at entry
    int32_t preserve_mark;          // preserve marker at entry
    int more;                       // `more` at entry
    int trace_base;                 // trace base at entry
    int trace_limit;                // trace limit at entry
    int version;                    // version at entry
    int caller_version;             // caller version at entry
    uint8_t out_level;              // output level at entry
    uint8_t out_base;               // output base level at entry
    char prog_name[PROG_NAME_MAX + 1];    // current program name at entry
    char prog_source[PROG_NAME_MAX + 1];  // current source at entry
    const char* running_ptr;        // prog_running at entry
    uint8_t trace;                  // `trace` at entry
    uint8_t modern;                 // modern missing-value flag at entry
    uint8_t rmsg;                   // `rmsg` at entry (program kind)
    uint8_t stop;                   // stop at the first failing command
    uint8_t running;                // the record's running flag before this activation
    uint8_t class_program;          // class-program flag at entry
    uint8_t executing;              // executing flag at entry
    uint8_t in_loop;                // in-loop flag at entry
    uint8_t temp_handles;           // temporary file handles flag at entry
    uint8_t temp_objects;           // temporary class objects flag at entry
    uint8_t temp_vars;              // temporary variables flag at entry
    uint8_t temp_returns;           // held _return results under temporary names at entry
    uint8_t last_if;                // last-if result at entry
    uint8_t cont;                   // continue state at entry
    int32_t est_restore;            // pending held-estimates restore at entry
    uint8_t prog_class;             // class of the current program at entry
    uint8_t own_class;              // class of the program this frame runs
    uint8_t graph_open;             // graph-in-progress state at entry
    int32_t by_state[4];            // by-group state at entry
    uint8_t sortpreserve;           // sort order saved at entry
    uint8_t buildfvinfo;            // the three estimation settings at entry
    uint8_t coeftabresults;
    uint8_t marginscmd;
    int reader_slot;                // where the caller's program record is kept (prog_reader_keep)
    void* rec;                      // the program's record (program kind)
};

// Open frames, innermost last (for frame_close_all).
exec_frame* g_stack[FRAME_MAX_DEPTH + 1];
int g_stack_n = 0;

const char* skip_blanks(const char* s)
{
    while (*s == ' ') s++;
    return s;
}

// Copies a name field (cut to 32 characters) into another: both are whole
// 33-byte fields, so they are copied as a whole and the last byte ended.
void copy_name(char* dst, const char* src)
{
    memcpy(dst, src, PROG_NAME_MAX + 1);
    dst[PROG_NAME_MAX] = '\0';
}
static_assert(sizeof cmd_word == PROG_NAME_MAX + 1 && sizeof prog_cur_name == PROG_NAME_MAX + 1 &&
                  sizeof prog_cur_source == PROG_NAME_MAX + 1 &&
                  sizeof(prog_record::source) == PROG_NAME_MAX + 1,
              "the name fields copy_name copies are 33 bytes");

// Reads the file name after the command word: quoted (simple or compound
// quotes) or up to a blank or comma. Leaves g_tok after it.
bool read_filename(char* out, size_t size)
{
    const char* p = skip_blanks(g_tok.pos);
    out[0] = '\0';
    if (p[0] == '"' || (p[0] == '`' && p[1] == '"')) {
        const char* open = nullptr;
        const char* close = nullptr;
        const char* after = nullptr;
        if (tok_find_quoted(&g_tok, p, &open, &close, &after) != 0) return false;
        snprintf(out, size, "%.*s", (int)(close - open), open);
        p = after;
    } else {
        size_t n = 0;
        while (p[n] && p[n] != ' ' && p[n] != ',') n++;
        snprintf(out, size, "%.*s", (int)n, p);
        p += n;
    }
    tok_begin(&g_tok, p);
    return true;
}

// The last comma of text outside quotes and parentheses, or null.
const char* last_comma(const char* text)
{
    const char* found = nullptr;
    int depth = 0;
    for (const char* p = text; *p; p++) {
        if (*p == '"') {
            int open = 0;
            const char* q = tok_skip_quote(p, &open);
            if (!*q) break;
            p = q - 1;
        } else if (*p == '`' && p[1] == '"') {
            int left = 0;
            const char* q = tok_skip_compound_quote(p, &left);
            if (!*q) break;
            p = q - 1;
        } else if (*p == '(') {
            depth++;
        } else if (*p == ')') {
            if (depth > 0) depth--;
        } else if (*p == ',' && depth == 0) {
            found = p;
        }
    }
    return found;
}

// The file, arguments and options of do, run and include.
int file_command_line(int kind, char* path, size_t size, char* args, size_t args_size,
                      uint8_t* stop)
{
    if (!read_filename(path, size)) return rc_quotes_unbalanced();
    if (!path[0]) return rc_message(RC_SYNTAX);
    const char* rest = g_tok.pos;
    if (kind == FRAME_INCLUDE) {
        if (*skip_blanks(rest)) return rc_message(RC_SYNTAX);
        args[0] = '\0';
    } else {
        const char* comma = last_comma(rest);
        size_t n = comma ? (size_t)(comma - rest) : strlen(rest);
        if (n >= args_size) return rc_message(RC_COMMAND_TOO_LONG);
        memcpy(args, rest, n);
        args[n] = '\0';
        if (comma) {
            tok_state ts;
            int rc = parse_options_only(&g_parse, &ts, comma);
            if (rc) return rc;
            if (g_parse.opt_count > OPT_WORDS_MAX) return rc_message(RC_TOO_MANY_OPTIONS);
            *stop = (uint8_t)parse_opt_flag(&ts, &g_parse, "stop", 1, 1);
            parse_opt_find(&ts, &g_parse, "delay", 1, 0);
            rc = parse_opts_unused(&ts, &g_parse);
            if (rc) return rc;
        }
    }
    // A name without an extension in its last component is a do-file.
    char ext[PATH_BYTES];
    const char* last = path_name_start(path);
    path_extension(last, ext, (int)strlen(last));
    if (!ext[0] && strlen(path) + 3 < size) strcat(path, ".do");
    path_absolute(path);
    return 0;
}

// The stored name of argument local i: "_" and the number.
void arg_name(char* out, int i)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = (char)('0' + i % 10);
        i /= 10;
    } while (i);
    *out++ = '_';
    while (n) *out++ = digits[--n];
    *out = '\0';
}

// The argument locals of the last frame that ended at each level, when they
// were all its level held: left linked in the level's kind, which is parked
// (no lookup, listing or command reaches a level above the current one, and
// the store's walks pass a parked kind over), so that the next frame at that
// level fills them in place. Each one filled in place is the same block under
// the same name, so the level's serial does not move, and the lookups that
// lines kept of those locals (a program's `1' run call after call) hold; one
// made anew or freed moves it, as in any level.
enum {
    ARGS_KEPT_MAX = 10,       // argument locals kept at one level (_0 to _9)
    ARGS_KEPT_CAPACITY = 64,  // largest block kept; a level with a larger one is freed at the frame's end
};

struct args_kept {
    nobj_header* obj[ARGS_KEPT_MAX];  // _0, _1, ... as they were made at the level
    int made;                         // locals prog_set_args made there (-1: none known, or not to keep)
    uint64_t made_serial;             // the level's serial just after
    int parked;                       // >0: the level is left, its kind parked holding just obj[0..parked-1]
    uint64_t parked_serial;           // the kind's serial then (a free of the kind moves it)
};

args_kept g_args_keep[FRAME_MAX_LOCAL_LEVEL + 1] = {};

// The level of the current locals, or -1 beyond the levels kept.
int args_level()
{
    const int lvl = g_macro.local_kind - NK_LOCAL_BASE;
    return lvl >= 0 && lvl <= FRAME_MAX_LOCAL_LEVEL ? lvl : -1;
}

// At a frame's end, as its level is left: when the level holds just the
// argument locals that prog_set_args made (its serial has not moved since),
// parks its kind with them for the next frame at this level; true then, and
// the level is left without freeing them.
bool args_park_at_end()
{
    const int lvl = args_level();
    if (lvl <= 0) return false;
    args_kept* k = &g_args_keep[lvl];
    const int made = k->made;
    k->made = -1;
    if (made <= 0) return false;
    const int kind = g_macro.local_kind;
    const uint64_t serial = nobj_kind_serial(kind);
    if (serial != k->made_serial) return false;
    k->parked = made;
    k->parked_serial = serial;
    nobj_park_kind(kind, true);
    return true;
}

// Leaves the level of locals: without freeing them when they were parked and
// nothing touched the level since; else freeing what it holds.
void args_leave_level(bool parked)
{
    if (parked) {
        const int kind = g_macro.local_kind;
        args_kept* k = &g_args_keep[kind - NK_LOCAL_BASE];
        if (nobj_kind_serial(kind) == k->parked_serial) {
            macro_level_leave_parked();
            return;
        }
        k->parked = 0;
        nobj_park_kind(kind, false);
    }
    macro_level_leave();
}

// The argument locals being made by one prog_set_args.
struct args_fill {
    args_kept* kept;  // the level's record (a slot of its own when there is no level)
    int reuse;        // parked locals _0 .. _(reuse-1) that may be filled in place
    int made;         // locals made so far
    bool keep;        // every one made is small enough to keep and has a slot
};

// Frees the parked locals from the first not filled in place.
void args_free_parked(args_fill* f, int from)
{
    for (int i = from; i < f->reuse; i++) nobj_free(nobj_data(f->kept->obj[i]));
    if (from < f->reuse) f->reuse = from;
}

// Puts text (len bytes) in the parked block h of an argument local, whose
// capacity is len + 1, as making the local anew would leave it.
[[gnu::always_inline]] inline void fill_parked(nobj_header* h, const char* text, size_t len)
{
    char* data = (char*)nobj_data(h);
    short_copy(data, text, len);
    data[len] = '\0';
    h->size = (int32_t)len + 1;
    h->value = (int32_t)len + 1;
    h->tag1 = -1;
    h->tag2 = -1;
    h->hits = 0;
}

// Makes argument local i from text (len bytes): in the parked block of the
// same local when it has the same capacity, else anew (after freeing that
// parked local and those after it, so that the kind's list keeps the order
// of a level made afresh).
[[gnu::always_inline]] inline int put_arg(args_fill* f, int i, const char* text, size_t len)
{
    f->made++;
    if (i < f->reuse) {
        nobj_header* h = f->kept->obj[i];
        if (h->capacity == (int32_t)len + 1) {
            fill_parked(h, text, len);
            return 0;
        }
        args_free_parked(f, i);
    }
    char name[16];
    arg_name(name, i);
    void* obj = nobj_create(name, g_macro.local_kind, (int)len + 1, (int)len + 1);
    if (!obj) return RC_NO_MEMORY;
    memcpy(obj, text, len);
    ((char*)obj)[len] = '\0';
    if (i < ARGS_KEPT_MAX && (int)len + 1 <= ARGS_KEPT_CAPACITY) f->kept->obj[i] = nobj_head(obj);
    else f->keep = false;
    return 0;
}

// What ends a search for a text of one plain argument word: the end, a blank
// and a double quote (a compound quote holds one too).
constexpr std::array<bool, 256> plain_arg_ends()
{
    std::array<bool, 256> t{};
    t[0] = t[' '] = t['"'] = true;
    return t;
}
constexpr std::array<bool, 256> PLAIN_ARG_ENDS = plain_arg_ends();
inline bool ends_plain_arg(unsigned char c)
{
    return PLAIN_ARG_ENDS[c];
}

// Defines the argument locals of text at the current level; 0 or the code
// after its message.
[[gnu::always_inline]] inline int set_args_from(args_fill* f, const char* text)
{
    text = skip_blanks(text);
    const size_t limit = (size_t)(g_scratch.macro_limit > 0 ? g_scratch.macro_limit : mem_macro_limit());
    // The first word, up to a blank or a double quote: when it runs to the
    // end, it is the one argument and `0' is the same text.
    size_t total = 0;
    while (!ends_plain_arg((unsigned char)text[total])) total++;
    const bool one_word = text[total] == '\0';
    if (!one_word) total += strlen(text + total);
    if (total == 0) return 0;
    if (total >= limit) return rc_message(RC_COMMAND_TOO_LONG);
    int rc = put_arg(f, 0, text, total);
    if (!rc && one_word) rc = put_arg(f, 1, text, total);
    if (rc) return rc_message(rc);
    if (one_word) return 0;
    const char* p = text;
    for (int i = 1;; i++) {
        p = skip_blanks(p);
        if (!*p) break;
        const char* start;
        size_t len;
        if (*p == '"') {
            start = p + 1;
            const char* q = strchr(start, '"');
            len = q ? (size_t)(q - start) : strlen(start);
            p = q ? q + 1 : start + len;
        } else if (p[0] == '`' && p[1] == '"') {
            int left = 0;
            const char* after = tok_skip_compound_quote(p, &left);
            start = p + 2;
            len = left ? strlen(start) : (size_t)(after - 2 - start);
            p = after;
        } else {
            start = p;
            while (*p && *p != ' ' && *p != '"' && !(p[0] == '`' && p[1] == '"')) p++;
            len = (size_t)(p - start);
        }
        if (len >= limit) return rc_message(RC_SYNTAX);
        rc = put_arg(f, i, start, len);
        if (rc) return rc_message(rc);
    }
    return 0;
}

// Opens the frame: the numbered steps of a frame's opening.
// The program profiler's mark: milliseconds of the clock at the last charge.
static long long g_profile_mark = 0;

// While profiling is on, charges the time since the last charge to the
// running program (count 1 when it ends) and moves the mark. A failed charge
// has printed its message; the program runs on.
static void frame_profile_charge(int count)
{
    if (!g_set.profiling) return;
    long long now = plat_ticks_ms();
    double seconds = g_profile_mark ? (double)(now - g_profile_mark) / 1000.0 : 0.0;
    g_profile_mark = now;
    (void)profile_account(prog_cur_name, count, seconds);
}

int frame_open(exec_frame* f, int kind)
{
    // A record handed over is for this call only, whatever becomes of it.
    void* handed = prog_handover;
    prog_handover = nullptr;
    const char* handed_file = prog_file_handover;
    prog_file_handover = nullptr;
    if (g_frame_depth >= FRAME_MAX_DEPTH) return rc_message(RC_LIMIT);
    // Locals of level L live in kind 5179 + L, and the level after 63 has no kinds of its own.
    if (kind != FRAME_INCLUDE && g_macro.local_kind >= NK_LOCAL_BASE + FRAME_MAX_LOCAL_LEVEL)
        return rc_message(RC_LIMIT);
    // Every field is written below before the frame is used, so the frame is
    // not cleared first (a call of a short program pays for each store); the
    // program-only fields start at zero for the file kinds.
    f->kind = kind;
    f->stop = 1;
    f->rmsg = 0;
    f->running = 0;
    f->own_class = 0;

    void* rec = nullptr;
    text_reader* reader = nullptr;
    char* const mark = g_scratch.base ? g_scratch.top : mem_scratch_mark();
    char* args = nullptr;
    if (kind == FRAME_PROGRAM) {
        // The dispatcher has just looked the word up; its answer is reused.
        rec = handed;
        if (!rec && prog_found && nobj_head(prog_found)->kind == NK_PROGRAM &&
            nobj_same_name(nobj_head(prog_found)->name, cmd_word))
            rec = prog_found;
        if (!rec) rec = prog_find(cmd_word, PROG_FIND_PROGRAM, prog_cur_source);
        if (!rec) return rc_message(RC_UNRECOGNIZED);
        frame_profile_charge(0);  // the caller's time until now
    } else {
        char path[PATH_BYTES];
        args = mem_scratch_take();
        if (!args) return SCRATCH_NO_BLOCK;
        int rc = 0;
        if (handed_file) {
            // The file as it was found: nothing of it is read as the language's.
            if (strlen(handed_file) >= sizeof path) rc = rc_message(RC_FILE_NOT_FOUND);
            else snprintf(path, sizeof path, "%s", handed_file);
            args[0] = '\0';
        } else {
            rc = file_command_line(kind, path, sizeof path, args, (size_t)g_scratch.block, &f->stop);
        }
        if (rc) {
            mem_scratch_release(mark);
            return rc;
        }
        reader = kern_textfile_open(path, &rc);
        if (!reader) {
            mem_scratch_release(mark);
            return rc;
        }
        if (gui_batch_mode && !g_frame.reader) {
            long long size = plat_file_size(path);
            reader->size = size > 0 ? size : 0;
            reader->progress = 1;
        }
    }

    if (kind != FRAME_INCLUDE) {
        macro_level_enter();
        int rc = prog_set_args(kind == FRAME_PROGRAM ? g_tok.pos : args);
        if (rc) {
            res_clear_level();
            macro_level_leave();
            kern_textfile_close(reader);
            mem_scratch_release(mark);
            return rc;
        }
    }
    // A program's frame takes no block itself.
    if (g_scratch.top != mark) mem_scratch_release(mark);

    if (g_set.trace) {
        if (kind == FRAME_PROGRAM) {
            const char* src = prog_rec(rec)->source;
            prog_trace_frame(cmd_word, 0, src[0] ? src : nullptr);
        } else {
            prog_trace_frame(nullptr, 0, nullptr);
        }
    }

    f->reader = reader;
    f->prev_reader = g_frame.reader;
    f->reader_slot = prog_reader_keep();
    f->rec = rec;
    f->tempname_mark = g_tempname.name_counter;
    f->tempfile_mark = g_tempname.file_counter;
    f->delimit = g_frame.delimit;
    f->line_index = g_frame.line_index;
    f->preserve_mark = g_preserve.mark;
    f->more = g_set.more;
    f->trace_base = g_set.trace_base;
    f->trace_limit = g_set.trace_limit;
    f->version = kern_version;
    f->caller_version = g_frame.caller_version;
    f->out_level = out_threshold;
    f->out_base = g_prefix.out_base;
    memcpy(f->prog_name, prog_cur_name, sizeof f->prog_name);
    memcpy(f->prog_source, prog_cur_source, sizeof f->prog_source);
    f->running_ptr = prog_running;
    f->trace = g_set.trace;
    f->modern = kern_modern_missing;
    f->class_program = g_frame.class_program;
    f->executing = blk_executing;
    f->in_loop = g_ctl.in_loop;
    f->temp_handles = fh_temp_handles;
    f->temp_objects = g_frame.temp_objects;
    f->temp_vars = var_temp_added;
    f->temp_returns = return_temp_held;
    f->last_if = g_ctl.last_if;
    f->cont = g_ctl.cont;
    f->est_restore = g_est_hold.restore;
    f->prog_class = prog_cur_class;
    f->graph_open = g_frame.graph_open;
    memcpy(f->by_state, g_frame.by_state, sizeof f->by_state);
    f->sortpreserve = g_frame.sortpreserve;
    f->buildfvinfo = g_set.buildfvinfo;
    f->coeftabresults = g_set.coeftabresults;
    f->marginscmd = g_set.marginscmd;

    g_frame.line_index = 0;
    if (kind != FRAME_INCLUDE) g_preserve.mark = -1;

    if (kind == FRAME_PROGRAM) {
        f->rmsg = g_set.rmsg;
        g_set.rmsg = 0;
        copy_name(prog_cur_name, cmd_word);
        prog_running = prog_cur_name;
        prog_record* r = prog_rec(rec);
        copy_name(prog_cur_source, r->source[0] ? r->source : cmd_word);
        f->running = r->running;
        r->running = 1;
        r->last_use = cmd_counter;
        prog_cur_class = r->prog_class;
        f->own_class = r->prog_class;
        g_frame.class_program = r->class_program;
        g_frame.sortpreserve = r->sortpreserve;
        // Most calls are not made by `by`: they start without its context.
        if (g_by.pending.mode) by_program_enter();
        else memset(g_frame.by_state, 0, sizeof g_frame.by_state);
        if (r->sortpreserve) by_sortpreserve_begin();
        prog_reader_reset(rec);
    } else {
        g_frame.reader = reader;
        g_frame.delimit = 0;
        if (kind != FRAME_INCLUDE) {
            prog_cur_class = PCLASS_NONE;
            if (cmd_frame_clears_source) prog_cur_source[0] = '\0';
        }
        f->own_class = prog_cur_class;
        prog_running = nullptr;
        g_frame.by_state[0] = 0;
        g_frame.sortpreserve = 0;
        g_frame.class_program = 0;
    }

    if (kind != FRAME_INCLUDE) {
        fh_temp_handles = 0;
        g_frame.temp_objects = 0;
        var_temp_added = 0;
        return_temp_held = 0;
        g_prefix.out_base = out_threshold;
        if (kind == FRAME_RUN && out_threshold < OUT_LEVEL_QUIET) out_threshold = OUT_LEVEL_QUIET;
    }

    g_frame_depth++;
    g_stack[g_stack_n++] = f;
    if (kind == FRAME_INCLUDE) return 0;
    g_frame.caller_version = kern_version;
    g_est_hold.restore = 0;
    g_ctl.in_loop = 0;
    g_ctl.cont = CTL_CONT_NONE;
    return 0;
}

// The code of a failure while a frame closed (its sort order not restored).
static int frame_close_rc = 0;
// Whether the close had nothing to put back but what the frame saved: no
// temporary file, handle, name, object or held result to drop, no held
// estimates or sort order to restore, no graph to end.
static bool frame_close_calm = true;

void frame_close(exec_frame* f, int keep_class_value)
{
    int kind = f->kind;
    bool parked = false;  // the level's argument locals parked for the next frame
    if (kind == FRAME_PROGRAM) {
        frame_profile_charge(1);  // the program's own time, and one call
        g_set.rmsg = f->rmsg;
        if (!f->running) {
            // The line reader's record is the program's own while it is not
            // freed (a freed record leaves the reader without one, and a
            // record found again is found under the program's name).
            void* rec = prog_reader_record();
            if ((rec != f->rec || g_frame.class_program) &&
                (!rec || nobj_head(rec)->kind != NK_PROGRAM ||
                 !nobj_same_name(nobj_head(rec)->name, prog_cur_name)))
                rec = g_frame.class_program
                          ? prog_find_sub(prog_cur_name, prog_cur_source, nullptr)
                          : prog_find(prog_cur_name, PROG_FIND_PROGRAM, prog_cur_source);
            if (rec) prog_rec(rec)->running = 0;
        }
    } else {
        kern_textfile_close(f->reader);
        f->reader = nullptr;
        g_frame.reader = f->prev_reader;
        g_frame.delimit = f->delimit;
    }

    if (kind != FRAME_INCLUDE) {
        out_threshold = f->out_level;
        g_prefix.out_base = f->out_base;
        // Handles under the caller's temporary names stay open; the flag then
        // stays set so that the caller closes them when it ends.
        if (fh_temp_handles) {
            file_handle_status(f->tempname_mark);
            frame_close_calm = false;
        }
        fh_temp_handles = f->temp_handles | fh_temp_handles;
        // No temporary file was named in the frame while the counter stands still.
        if (g_tempname.file_counter != f->tempfile_mark) {
            if (kern_version >= VERSION_TMPFILES) file_erase_tempfiles(f->tempfile_mark);
            frame_close_calm = false;
        }
        g_tempname.file_counter = f->tempfile_mark;
        g_set.trace_base = f->trace_base;
        g_set.trace = f->trace;
        g_set.trace_limit = f->trace_limit;
        kern_version = f->version;
        if (g_set.more != f->more) {
            g_set.more = f->more;
            if (out_current_ctx) out_current_ctx->more_on = g_set.more != 1;
        }
        kern_modern_missing = f->modern;
        g_frame.caller_version = f->caller_version;
        prog_cur_class = f->prog_class;
        g_ctl.in_loop = f->in_loop;
        g_ctl.cont = f->cont;
    }

    g_frame.line_index = f->line_index;
    prog_running = f->running_ptr;
    g_frame.class_program = f->class_program;
    memcpy(g_frame.by_state, f->by_state, sizeof f->by_state);
    g_ctl.last_if = f->last_if;
    blk_executing = f->executing;

    if (kind != FRAME_INCLUDE) {
        if (g_est_hold.restore) {
            est_hold_restore(g_est_hold.restore - 1);
            frame_close_calm = false;
        }
        g_est_hold.restore = f->est_restore;
        if (est_temp_held_flag) {
            estimates_drop_temp_held(f->tempname_mark);
            frame_close_calm = false;
        }
        if (g_frame.sortpreserve) {
            int src = by_sortpreserve_end();
            if (src) frame_close_rc = src;
            frame_close_calm = false;
        }
        g_frame.sortpreserve = f->sortpreserve;
        if (return_temp_held) {
            return_drop_temp_holds(f->tempname_mark);
            frame_close_calm = false;
        }
        return_temp_held = f->temp_returns;
        g_preserve.mark = f->preserve_mark;
        // Every variable under a temporary name of this frame goes, however it
        // was made (generate, rename, merge's _merge(), a posted file ...):
        // the names are reused by the next frame.
        if (var_temp_added || g_tempname.name_counter != f->tempname_mark) {
            res_level_drop_tempvars(f->tempname_mark);
            var_temp_added = 0;
            frame_close_calm = false;
        }
        var_temp_added = f->temp_vars;
        if (g_frame.temp_objects) {
            int rc = kern_last_rc;
            if (g_interp_hooks.cls_release_temp_named) g_interp_hooks.cls_release_temp_named(f->tempname_mark);
            if (rc) kern_last_rc = rc;
            frame_close_calm = false;  // after the release, which may run frames of its own
        }
        g_frame.temp_objects = f->temp_objects;
        parked = args_park_at_end();
        res_level_end(f->tempname_mark, f->own_class);
        g_tempname.name_counter = f->tempname_mark;
        g_set.buildfvinfo = f->buildfvinfo ? 1 : 0;
        g_set.coeftabresults = f->coeftabresults ? 1 : 0;
        g_set.marginscmd = f->marginscmd ? 1 : 0;
    }

    if (g_set.trace) {
        g_frame_depth--;
        if (kind == FRAME_PROGRAM) {
            bool show_source = strcmp(prog_cur_source, prog_cur_name) != 0;
            prog_trace_frame(prog_cur_name, 1, show_source ? prog_cur_source : nullptr);
        } else {
            prog_trace_frame(nullptr, 1, nullptr);
        }
        g_frame_depth++;
    }

    memcpy(prog_cur_name, f->prog_name, sizeof f->prog_name);
    memcpy(prog_cur_source, f->prog_source, sizeof f->prog_source);
    prog_reader_give_back(f->reader_slot);
    g_frame_depth--;
    g_stack_n--;

    if (kind == FRAME_INCLUDE) return;
    if (g_frame.graph_open && !f->graph_open) {
        if (g_interp_hooks.gr_graph_end) g_interp_hooks.gr_graph_end();
        frame_close_calm = false;
    }
    g_frame.graph_open = f->graph_open;
    args_leave_level(parked);
    // A value left by `class exit` goes now (nothing is left after most frames).
    if (!keep_class_value && (cls_exit_value.kind != CLS_RET_NONE || cls_exit_value.node)) kern_run_deferred();

    if (kind == FRAME_DO && !g_busy.exiting) {
        uint8_t saved = out_msg_class;
        out_msg_class = OUT_TEXT;
        out_newline();
        out_print_text("end of do-file");
        out_newline();
        if (g_frame_depth == 0 && !gui_batch_mode) out_newline();
        out_msg_class = saved;
    }
}

}  // namespace

// Set by frame_run_lines: every line it ran was put in place by its index
// and only set macros by its plan (the go-on result 2), and none failed.
static bool g_lines_macros_only;

[[gnu::hot, gnu::aligned(64)]] int frame_run_lines(int file_kind, int stop, int* exited)
{
    int rc = 0;
    bool macros = true;
    for (;;) {
        // A Break that arrived while the last line ran ends the frame.
        if (g_break.pending) {
            rc = 1;
            break;
        }
        if (file_kind) {
            uint8_t saved = out_msg_class;
            out_msg_class = OUT_TEXT;
            out_newline();
            out_msg_class = saved;
        }
        // A program's line met before (the program called again) is put in
        // place by its index, with its plan, as a block's line is; with trace
        // on the general line path shows it.
        const int32_t at = g_frame.line_index;
        const bool planned = !file_kind && prog_running && blk_executing && !g_set.trace;
        // Past the record's last line the program ends, as reading the next
        // line would find.
        const bool ended = planned && prog_reader_past_end(at);
        const bool bound = planned && !ended && line_plan_read_bound(at);
        if (!bound) {
            if (ended || kern_next_line(1, 0)) {
                if (g_break.pending) rc = 1;
                else if (file_kind && g_frame.reader && g_frame.reader->rc) rc = g_frame.reader->rc;
                break;
            }
            if (planned) line_plan_note_read(at, g_frame.line_index - 1);
        }
        // A Break that came while the line was read would be cleared by the executor.
        if (g_break.pending) {
            line_plan_forget_read();
            rc = 1;
            break;
        }
        int go_on;
        if (bound && g_macro.expand_on) {
            go_on = kern_exec_bound_line();
            if (go_on != 2) macros = false;
        } else {
            // This road reads the line's text, and may not ask for its plan.
            if (bound) line_plan_forget_read();
            go_on = kern_exec_line();
            line_plan_forget_read();
            macros = false;
        }
        rc = kern_last_rc;
        if (!go_on) {
            if (exited) *exited = 1;
            macros = false;
            break;
        }
        if (rc != 0 && stop) break;
    }
    g_lines_macros_only = macros && rc == 0;
    return rc;
}

[[gnu::hot, gnu::aligned(64)]] int prog_run(int kind, int keep_class_value)
{
    exec_frame f;
    int rc = frame_open(&f, kind);
    if (rc) return rc;
    rc = frame_run_lines(kind != FRAME_PROGRAM, f.stop, nullptr);
    // Lines that only set macros by their plans made nothing the close has
    // to undo; what the frame's opening set up it checks here.
    const bool lines_calm = kind == FRAME_PROGRAM && g_lines_macros_only && g_preserve.mark == -1;
    if (kind != FRAME_INCLUDE && g_preserve.mark != -1) preserve_restore(0, 0, 1, g_busy.exiting);
    frame_close_rc = 0;
    frame_close_calm = true;
    frame_close(&f, keep_class_value);
    const bool calm = lines_calm && frame_close_calm;
    // A sort order that could not be restored fails a program that succeeded.
    if (rc == 0 && frame_close_rc) rc = frame_close_rc;
    prog_call_macros_only = calm && rc == 0;
    return rc;
}

namespace {

// prog_set_args for every form: the locals of text made at level lvl (-1:
// beyond the levels kept), in the parked blocks of the level's record k
// where they fit.
[[gnu::noinline]] int set_args_at(args_kept* k, int lvl, int kind, const char* text)
{
    args_fill f = {k, 0, 0, true};
    k->made = -1;
    if (k->parked) {
        // The parked locals stand while nothing freed the kind since (a
        // store emptied whole); else whatever it holds goes, as a new level
        // starts empty.
        nobj_park_kind(kind, false);
        if (nobj_kind_serial(kind) == k->parked_serial) f.reuse = k->parked;
        else nobj_free_kind(kind);
        k->parked = 0;
    }
    int rc = set_args_from(&f, text);
    // The parked locals beyond the last made go.
    args_free_parked(&f, f.made < f.reuse ? f.made : f.reuse);
    if (rc || lvl < 0) return rc;
    if (f.keep) {
        k->made = f.made;
        k->made_serial = nobj_kind_serial(kind);
    }
    return 0;
}

}  // namespace

[[gnu::hot, gnu::aligned(64)]] int prog_set_args(const char* text)
{
    const int lvl = args_level();
    const int kind = g_macro.local_kind;
    static args_kept none;  // nothing is parked beyond the levels
    args_kept* k = lvl >= 0 ? &g_args_keep[lvl] : &none;
    // The call of most loops: one plain word, as the last frame at this level
    // had one of the same length, so that `0' and `1' are filled in place.
    if (k->parked == 2 && nobj_kind_serial(kind) == k->parked_serial) {
        const char* t = skip_blanks(text);
        size_t n = 0;
        while (!ends_plain_arg((unsigned char)t[n])) n++;
        nobj_header* const a0 = k->obj[0];
        nobj_header* const a1 = k->obj[1];
        const size_t limit = (size_t)(g_scratch.macro_limit > 0 ? g_scratch.macro_limit : mem_macro_limit());
        if (t[n] == '\0' && n > 0 && n < limit && a0->capacity == (int32_t)n + 1 &&
            a1->capacity == (int32_t)n + 1) {
            nobj_park_kind(kind, false);
            k->parked = 0;
            fill_parked(a0, t, n);
            fill_parked(a1, t, n);
            k->made = 2;
            k->made_serial = k->parked_serial;
            return 0;
        }
    }
    return set_args_at(k, lvl, kind, text);
}

int frame_read_raw_line()
{
    if (prog_running) return prog_next_stored_line(kern_line_buf, kern_line_len);
    if (frame_dofile_open() && g_break.pending) return 1;
    uint8_t busy = g_busy.busy;
    g_busy.busy = 0;
    int end = gui_read_line(kern_line_buf, kern_line_len, GUI_READ_FROM_FILE, 0);
    while (g_busy.busy) gui_poll_if_input();
    g_busy.busy = busy;
    return end;
}

int kern_caller_version_value()
{
    return g_frame.caller_version;
}

bool frame_dofile_open()
{
    return g_frame.reader != nullptr;
}

void frame_set_delimit(int mode)
{
    g_frame.delimit = mode;
}

int prog_dofile_read_line(char* buf, int limit)
{
    text_reader* r = g_frame.reader;
    if (!r) return 1;
    int eof = 0;
    int echo = out_msg_class >= out_threshold;
    int n = prog_dofile_read_line(buf, limit, r, g_frame.delimit, &eof, echo);
    if (eof) return 1;
    while (n > 0 && buf[n - 1] == ' ') buf[--n] = '\0';
    return 0;
}

void frame_close_all()
{
    // The frames still unwind afterwards; none of them may find a reader again.
    for (int i = g_stack_n - 1; i >= 0; i--) {
        kern_textfile_close(g_stack[i]->reader);
        g_stack[i]->reader = nullptr;
        g_stack[i]->prev_reader = nullptr;
    }
    g_frame.reader = nullptr;
}

// ---- exit ----

int cmd_exit(int arg)
{
    const char* text = skip_blanks(g_tok.pos);
    const char* comma = last_comma(text);
    int clear = 0, orvex = 0;
    if (comma) {
        tok_state ts;
        int rc = parse_options_only(&g_parse, &ts, comma);
        if (rc) return rc;
        clear = parse_opt_find(&ts, &g_parse, "clear", 5, 0) ? 1 : 0;
        orvex = parse_opt_find(&ts, &g_parse, "ORVEX", 5, 0) ? 1 : 0;
        rc = parse_opts_unused(&ts, &g_parse);
        if (rc) return rc;
    }
    char exp[TOK_MAX + 1];
    size_t n = comma ? (size_t)(comma - text) : strlen(text);
    if (n >= sizeof exp) return rc_message(RC_SYNTAX);
    memcpy(exp, text, n);
    exp[n] = '\0';
    while (n > 0 && exp[n - 1] == ' ') exp[--n] = '\0';
    const char* e = exp;
    if (*e == '=') e = skip_blanks(e + 1);
    if (strncmp(e, "if", 2) == 0 && (e[2] == ' ' || e[2] == '\0')) return rc_not_allowed("if");
    if (strncmp(e, "in", 2) == 0 && (e[2] == ' ' || e[2] == '\0')) return rc_not_allowed("in range");

    bool leaving = orvex || (!frame_dofile_open() && !prog_running);
    // A nonzero code is returned without an exit request, so nothing is left
    // and the data are not at risk: the code is taken before the check of
    // changed data (a dialog button's "exit 3000" typed at the prompt closes
    // its dialog whatever the data).
    if (*e) {
        compiled_expr ce;
        expr_reset_all(nullptr);
        int rc = expr_compile_text(&ce, e, EXPR_KIND_NUM);
        if (rc) return rc;
        double x = expr_eval(nullptr, &ce, 1);
        rc = expr_pending_report();
        if (rc) return rc;
        double t = std::trunc(x);
        int code = t >= 2147483647.0 ? 2147483647 : t <= -2147483647.0 ? -2147483647 : (int)t;
        if (code && !(g_frame.by_state[0] && (code == 2000 || code == 2001))) return code;
    }
    if (leaving && ds_change_counter != 0 && !clear) return rc_message(4);
    // Modified Do-file Editor documents (each asks Save, Don't Save or
    // Cancel) and SEM Builder diagrams with unsaved changes: the user may stay.
    if (leaving && !gui_doedit_close_all()) return 1;
    if (leaving && g_interp_hooks.gui_sem_confirm_exit && !g_interp_hooks.gui_sem_confirm_exit())
        return 1;
    if (leaving && g_interp_hooks.cls_clear_all) g_interp_hooks.cls_clear_all();
    g_busy.exit_requested = 1;
    if (orvex) g_busy.exit_confirmed = 1;
    return 0;
}

// ---- class exit ----

void kern_run_deferred()
{
    switch (cls_exit_value.kind) {
    case CLS_RET_STRING: nobj_free_kind(NK_CLASS_RET); break;
    case CLS_RET_NODE:
        if (cls_exit_value.node && g_interp_hooks.cls_release) g_interp_hooks.cls_release(cls_exit_value.node);
        break;
    default: break;
    }
    cls_exit_value.kind = CLS_RET_NONE;
    cls_exit_value.node = nullptr;
}

void cls_ret_set_double(double x)
{
    kern_run_deferred();
    cls_exit_value.kind = CLS_RET_NUMBER;
    cls_exit_value.number = x;
}

int cls_ret_set_string(const char* first, const char* end)
{
    kern_run_deferred();
    size_t n = (size_t)(end - first);
    void* obj = nobj_create("cret", NK_CLASS_RET, (int)n + 1, (int)n + 1);
    if (!obj) return RC_NO_MEMORY;
    memcpy(obj, first, n);
    ((char*)obj)[n] = '\0';
    cls_exit_value.kind = CLS_RET_STRING;
    return 0;
}

void cls_ret_set_node(void* node)
{
    kern_run_deferred();
    cls_exit_value.kind = CLS_RET_NODE;
    cls_exit_value.node = node;
}

int cls_exit()
{
    if (!prog_running || !g_frame.class_program) {
        out_msg_class = OUT_ERROR;
        out_print_text("command -class exit- can only be used in a class program\n");
        return RC_SYNTAX;
    }
    kern_run_deferred();
    const char* p = skip_blanks(g_tok.pos);
    int rc = 0;
    if (!*p) {
        // no value
    } else if ((p[0] == '`' && p[1] == '"') || p[0] == '"') {
        const char* open = nullptr;
        const char* close = nullptr;
        const char* after = nullptr;
        if (tok_find_quoted(&g_tok, p, &open, &close, &after) != 0) return rc_quotes_unbalanced();
        if (!*skip_blanks(after)) rc = cls_ret_set_string(open, close);
        else p = nullptr;  // quoted strings followed by more text: an expression
        if (p) {
            if (rc) return rc_message(rc);
            g_busy.exit_requested = 1;
            return 0;
        }
        p = skip_blanks(g_tok.pos);
    } else if (*p == '{') {
        void* node = nullptr;
        rc = g_interp_hooks.cls_exit_braces ? g_interp_hooks.cls_exit_braces(&node) : cmd_not_built("class exit {...}");
        if (rc) return rc;
        cls_ret_set_node(node);
        g_busy.exit_requested = 1;
        return 0;
    } else if (*p == '.' && !(p[1] >= '0' && p[1] <= '9')) {
        double x = 0;
        char text[EXPR_STR_SLOT];
        void* node = nullptr;
        int kind = 0;
        rc = g_interp_hooks.cls_exit_member ? g_interp_hooks.cls_exit_member(p, &x, text, sizeof text, &node, &kind)
                                  : cmd_not_built("class exit .member");
        if (rc) return rc;
        if (kind == CLS_RET_NUMBER) cls_ret_set_double(x);
        else if (kind == CLS_RET_STRING) rc = cls_ret_set_string(text, text + strlen(text));
        else cls_ret_set_node(node);
        if (rc) return 4050;
        g_busy.exit_requested = 1;
        return 0;
    }
    if (p && *p) {
        compiled_expr ce;
        expr_reset_all(nullptr);
        rc = expr_compile_text(&ce, p, EXPR_KIND_EITHER);
        if (rc) return rc;
        if (ce.kind == EXPR_KIND_STR) {
            char text[EXPR_STR_SLOT];
            text[0] = '\0';
            expr_eval_into(text, &ce, 1);
            rc = cls_ret_set_string(text, text + strlen(text));
            if (rc) return rc_message(rc);
        } else {
            int64_t n = ds_nobs();
            cls_ret_set_double(expr_eval(nullptr, &ce, n > 0 ? n : 1));
        }
        rc = expr_pending_report();
        if (rc) return rc;
    }
    g_busy.exit_requested = 1;
    return 0;
}
