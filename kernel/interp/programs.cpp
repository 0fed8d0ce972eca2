// Programs: definition, lookup, listing, dropping and `discard`.
//
// A program record is a named object of kind 7: a prog_record, the offsets
// of its stored lines and the lines. The record of the running program is
// cached for the line reader and forgotten whenever an object is freed that
// might be it.
#include "kernel/estimation/est_hold.h"
#include "kernel/interp/programs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/names.h"
#include "kernel/base/short_copy.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/options.h"
#include "kernel/interp/plugin.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "kernel/base/base_hooks.h"
#include "kernel/interp/interp_hooks.h"

void* prog_found = nullptr;
uint8_t prog_member_def = 0;

uint64_t g_prog_generation = 1;

static_assert(PROG_READER_KEPT == FRAME_MAX_DEPTH, "a kept record for each open frame");
prog_reader_cache g_prog_reader = {nullptr, false, {}, 0};

namespace {

// The last answer of prog_find_kept, valid while the store's generation
// (records of programs and plug-ins made or freed) stands still.
struct find_memo {
    char name[PROG_NAME_MAX + 1];    // the name looked for; empty: none kept
    char source[PROG_NAME_MAX + 1];  // the source it was looked for under
    int name_len;                    // their lengths
    int source_len;
    int mode;                        // the PROG_FIND_* mode
    uint64_t generation;             // g_prog_generation then
    void* rec;                       // the answer
};
find_memo g_find_memo = {};

// The command separators with the period: names split at class.member.
const char SEP_CMD_PERIOD[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}.";

enum { OFFSETS_AT = (sizeof(prog_record) + 3) & ~(size_t)3, DIR_WORD_WIDTH = 5 };

int32_t* offsets_of(void* obj)
{
    return (int32_t*)((char*)obj + OFFSETS_AT);
}

void ensure_hook()
{
    if (g_prog_reader.hook_set) return;
    g_base_hooks.nobj_on_free = prog_on_free;
    nobj_free_heard_kinds |= PROG_FREE_HEARD;
    g_prog_reader.hook_set = true;
}

const char* skip_blanks(const char* s)
{
    while (*s == ' ') s++;
    return s;
}

// The source of a record of kind 7 or 31.
const char* source_of(void* obj, int kind)
{
    return kind == NK_PROGRAM ? prog_rec(obj)->source : plugin_source(obj);
}

// Every program record, in the order of the program list.
std::vector<void*> all_programs()
{
    std::vector<void*> v;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_PROGRAM, nullptr); o;
         o = nobj_next(o, name, NK_PROGRAM, nullptr))
        v.push_back(o);
    return v;
}

const char* name_of(void* obj)
{
    return nobj_head(obj)->name;
}

// The global (source-less) program of a name, or null.
void* find_global(const char* name)
{
    for (void* o = nobj_find_quiet(name, NK_PROGRAM); o; o = nobj_find_next_same_name(o, NK_PROGRAM))
        if (!prog_rec(o)->source[0]) return o;
    return nullptr;
}

// The program of a name defined by a source, or null.
void* find_with_source(const char* name, const char* source)
{
    for (void* o = nobj_find_quiet(name, NK_PROGRAM); o; o = nobj_find_next_same_name(o, NK_PROGRAM))
        if (strcmp(prog_rec(o)->source, source) == 0) return o;
    return nullptr;
}

// One stored line being collected.
struct body_line {
    int indent;        // leading blanks
    std::string text;  // squeezed text
};

// Splits a line into its indentation and its text with runs of blanks
// outside double quotes squeezed to one and no trailing blank.
body_line compact(const char* line)
{
    body_line b;
    const char* p = line;
    while (*p == ' ') p++;
    b.indent = (int)(p - line) > 255 ? 255 : (int)(p - line);
    bool quoted = false;
    for (; *p; p++) {
        if (*p == '"') quoted = !quoted;
        if (*p == ' ' && !quoted && !b.text.empty() && b.text.back() == ' ') continue;
        b.text.push_back(*p);
    }
    if (!b.text.empty() && b.text.back() == ' ') b.text.pop_back();
    return b;
}

bool first_word_is_end(const char* line)
{
    tok_state ts;
    tok_begin(&ts, line);
    return strcmp(tok_next(&ts, TOK_SEP_CMD), "end") == 0;
}

// Reads the body of a definition into lines; 0, 1 (abandoned or Break), 612
// or 1000. With first_line (a typed loop) reading stops when the braces close.
int collect_body(std::vector<body_line>* lines, const char* first_line, size_t* text_bytes)
{
    int number = (int)lines->size() + 1;
    int balance = 0;
    auto add = [&](const char* text) -> int {
        body_line b = compact(text);
        *text_bytes += b.text.size() + 2;
        lines->push_back(std::move(b));
        if ((int)lines->size() > PROG_MAX_LINES || *text_bytes > (size_t)PROG_MAX_TEXT)
            return rc_message(RC_LIMIT);
        return 0;
    };
    if (first_line) {
        int rc = add(first_line);
        if (rc) return rc;
        balance = prog_brace_balance(first_line);
        number++;
    }
    // Typed loops are announced only at the prompt; definitions also in do-files.
    bool announce = !prog_running && (!first_line || !frame_dofile_open());
    for (;;) {
        if (first_line && balance <= 0) return 0;
        if (announce && out_threshold < 3) {
            uint8_t saved = out_msg_class;
            out_msg_class = OUT_TEXT;
            out_printf("%3d", number);
            out_msg_class = saved;
        }
        if (frame_read_raw_line()) {
            out_newline();
            return g_break.pending ? 1 : 612;
        }
        number++;
        // Empty lines are not stored; comment lines are (the trace shows them).
        const char* p = skip_blanks(kern_line_buf);
        if (*p == '\0') continue;
        if (first_word_is_end(p)) return first_line ? 1 : 0;
        int rc = add(kern_line_buf);
        if (rc) return rc;
        if (first_line) balance += prog_brace_balance(kern_line_buf);
    }
}

}  // namespace

// A freed object must not stay the reader's current record or the last program
// found, and a freed plug-in record releases its library.
void prog_on_free(void* obj)
{
    // Only program and plug-in records are ever kept here.
    const int kind = nobj_head(obj)->kind;
    if (kind != NK_PROGRAM && kind != NK_PLUGIN) return;
    g_prog_generation++;
    if (kind == NK_PLUGIN) plugin_release(obj);
    if (obj == g_prog_reader.rec) g_prog_reader.rec = nullptr;
    for (int i = 0; i < g_prog_reader.nkept && i < FRAME_MAX_DEPTH; i++)
        if (g_prog_reader.kept[i] == obj) g_prog_reader.kept[i] = nullptr;
    if (obj == prog_found) prog_found = nullptr;
}

int prog_line_count(void* obj)
{
    return nobj_head(obj)->value;
}

const char* prog_line_text(void* obj, int i, int* indent)
{
    const char* line = (const char*)obj + offsets_of(obj)[i];
    if (indent) *indent = (unsigned char)line[0];
    return line + 1;
}

bool prog_valid_name(const char* name)
{
    return name[0] && cmd_valid_name(name);
}

void* prog_find(const char* name, int mode, const char* source)
{
    void* fallback = nullptr;
    for (int kind : {(int)NK_PROGRAM, (int)NK_PLUGIN}) {
        if (kind == NK_PROGRAM && !(mode & PROG_FIND_PROGRAM)) continue;
        if (kind == NK_PLUGIN && !(mode & PROG_FIND_PLUGIN)) continue;
        for (void* o = nobj_find(name, kind, nullptr); o; o = nobj_find_next_same_name(o, kind)) {
            const char* src = source_of(o, kind);
            if (source && strcmp(src, source) == 0) {
                prog_found = o;
                return o;
            }
            if (!src[0] && !fallback) fallback = o;
        }
    }
    prog_found = fallback;
    return fallback;
}

void prog_store_changed()
{
    g_prog_generation++;
}


// prog_find_kept when the last answer does not stand: looked up and kept.
[[gnu::noinline]] static void* find_and_keep(const char* name, int mode, const char* source)
{
    find_memo& m = g_find_memo;
    void* rec = prog_find(name, mode, source);
    if (strlen(name) <= PROG_NAME_MAX && (!source || strlen(source) <= PROG_NAME_MAX)) {
        snprintf(m.name, sizeof m.name, "%s", name);
        snprintf(m.source, sizeof m.source, "%s", source ? source : "");
        m.name_len = (int)strlen(m.name);
        m.source_len = (int)strlen(m.source);
        m.mode = mode;
        m.generation = g_prog_generation;
        m.rec = rec;
    }
    return rec;
}

// Whether the name field a (PROG_NAME_MAX + 1 bytes) holds the n-byte text
// of the memo's field b: its n + 1 bytes with the end, eight at a time (the
// last eight read again over the ones before); both fields are read only
// within their bytes.
[[gnu::always_inline]] static inline bool same_name_field(const char* a, const char* b, int n)
{
    const int bytes = n + 1;
    if (bytes >= 8) return short_same_words(a, b, (size_t)bytes);
    uint64_t x, y;
    memcpy(&x, a, 8);
    memcpy(&y, b, 8);
    const uint64_t keep = ~0ull >> (64 - 8 * bytes);
    return ((x ^ y) & keep) == 0;
}

[[gnu::hot, gnu::aligned(64)]] void* prog_find_kept(const char* name, int mode, const char* source)
{
    const find_memo& m = g_find_memo;
    if (m.generation == g_prog_generation && m.mode == mode && m.name[0] && source &&
        same_name_field(name, m.name, m.name_len) && same_name_field(source, m.source, m.source_len)) {
        prog_found = m.rec;
        return m.rec;
    }
    return find_and_keep(name, mode, source);
}

void* prog_find_sub(const char* name, const char* source, int* found_global)
{
    void* rec = strcmp(name, source) == 0 ? find_global(name) : find_with_source(name, source);
    if (found_global) *found_global = !rec && find_global(source) != nullptr;
    return rec;
}

int prog_byable()
{
    void* rec = prog_find(cmd_word, PROG_FIND_PROGRAM, prog_cur_source);
    return rec ? (int)prog_rec(rec)->byable : (int)PROG_NOT_DEFINED;
}

// The running program's record found again after the cache lost it; null
// when it cannot be found.
static void* reader_record_lookup()
{
    void* rec = g_frame.class_program ? prog_find_sub(prog_cur_name, prog_cur_source, nullptr)
                                      : prog_find(prog_cur_name, PROG_FIND_PROGRAM, prog_cur_source);
    if (!rec) return nullptr;
    ensure_hook();
    g_prog_reader.rec = rec;
    return rec;
}

int prog_next_stored_line(char* buf, int cap)
{
    void* rec = g_prog_reader.rec ? g_prog_reader.rec : reader_record_lookup();
    if (!rec) return 1;
    int i = g_frame.line_index;
    if (i < 0 || i >= nobj_head(rec)->value) return 1;
    const int32_t* off = offsets_of(rec);
    int n = off[i + 1] - off[i];
    if (n > cap) n = cap;
    memcpy(buf, (const char*)rec + off[i], (size_t)n);
    buf[n - 1] = '\0';
    buf[0] = ' ';
    g_frame.line_index = i + 1;
    return 0;
}

// The close-brace lines prog_next_line_closes found last, by the parity of
// their index (a loop in a loop meets two): a loop meets the same one on
// every pass, and its text need not be scanned again while the record stands.
struct close_memo {
    const void* rec;      // the record; null: none kept
    uint64_t generation;  // g_prog_generation then
    int32_t index;        // the line's index
    int32_t n;            // its length with the NUL
    const char* text;     // its text in the record
};
static close_memo g_close_memo[2];

// Copies the close-brace line m holds, the line at index i, into buf and
// moves the line index past it.
[[gnu::always_inline]] inline bool put_close_line(char* buf, const close_memo& m, int i)
{
    // A close-brace line is short: a byte loop copies it sooner than a call.
    const int n = m.n;
    for (int k = 1; k < n - 1; k++) buf[k] = m.text[k];
    buf[0] = ' ';
    buf[n - 1] = '\0';
    g_frame.line_index = i + 1;
    return true;
}

// prog_next_line_closes when the line is not the one kept: its text read
// from the record (looked up again when the cache lost it) and kept.
[[gnu::noinline]] static bool next_line_closes_read(char* buf, int cap)
{
    const int i = g_frame.line_index;
    close_memo& m = g_close_memo[i & 1];
    void* rec = g_prog_reader.rec;
    if (!rec) rec = reader_record_lookup();
    if (!rec || i < 0 || i >= nobj_head(rec)->value) return false;
    const int32_t* off = offsets_of(rec);
    const int n = off[i + 1] - off[i];
    if (n < 2 || n > cap) return false;
    // The text after the indentation byte, up to its terminating NUL.
    const char* text = (const char*)rec + off[i];
    int k = 1;
    while (k < n - 1 && text[k] == ' ') k++;
    if (k >= n - 1 || text[k] != '}') return false;
    for (k++; k < n - 1; k++)
        if (text[k] != ' ') return false;
    m.rec = rec;
    m.index = i;
    m.generation = g_prog_generation;
    m.n = n;
    m.text = text;
    return put_close_line(buf, m, i);
}

[[gnu::hot]] bool prog_next_line_closes(char* buf, int cap)
{
    const int i = g_frame.line_index;
    const close_memo& m = g_close_memo[i & 1];
    const void* rec = g_prog_reader.rec;
    if (!rec || m.rec != rec || m.index != i || m.generation != g_prog_generation || m.n > cap)
        return next_line_closes_read(buf, cap);
    return put_close_line(buf, m, i);
}

void prog_reader_set_hook()
{
    ensure_hook();
}

int prog_properties(const char* name, const char** props)
{
    *props = "";
    if (cmd_builtin_name(name)) return 0;
    void* prog = prog_find(name, PROG_FIND_PROGRAM, prog_cur_source);
    if (!prog && prog_valid_name(name)) {
        // Not defined yet: load it from the ado-path when a file is there.
        char path[PATH_MAX_LEN];
        if (path_find_on_adopath(path, name, "ado", 1)) {
            char saved_word[CMD_WORD_MAX + 1];
            memcpy(saved_word, cmd_word, sizeof saved_word);
            char saved_cut = cmd_word_cut;
            // The loader keeps the line only up to its first NUL, and a reference
            // being expanded has its closing quote replaced by one: keep it all.
            std::vector<char> line;
            if (kern_line_buf) line.assign(kern_line_buf, kern_line_buf + kern_line_len);
            cmd_set_word(name);
            const int rc = prog_autoload("ado", 0);
            if (!line.empty() && (int)line.size() == kern_line_len)
                memcpy(kern_line_buf, line.data(), line.size());
            memcpy(cmd_word, saved_word, sizeof saved_word);
            cmd_word_cut = saved_cut;
            if (rc) return rc;
            prog = prog_find(name, PROG_FIND_PROGRAM, prog_cur_source);
        }
    }
    if (!prog) return rc_not_found(name);
    *props = prog_rec(prog)->properties;
    return 0;
}

static int store_program(const char* name, const std::vector<body_line>& lines, size_t text_bytes,
                         int pclass, int byable, int sortpreserve, const char* properties,
                         bool class_defs, bool typed);

int prog_define(const char* name, int pclass, int byable, int sortpreserve,
                const char* properties, const char* first_line)
{
    bool class_defs = cmd_autoload_class || prog_member_def;
    void* existing = prog_find(name, PROG_FIND_EITHER, prog_cur_source);
    bool discard_body = false;
    if (existing) {
        nobj_header* h = nobj_head(existing);
        const char* src = source_of(existing, h->kind);
        if (h->kind == NK_PROGRAM) {
            bool shadows = strcmp(src, prog_cur_source) != 0 && strcmp(name, prog_cur_source) != 0;
            if (!shadows) {
                if (class_defs && prog_rec(existing)->class_program) discard_body = true;
                else return rc_phrase_message(name, 42, 110);
            }
        } else if (strcmp(src, prog_cur_source) == 0) {
            return rc_phrase_message(name, 42, 110);
        }
    }

    std::vector<body_line> lines;
    size_t text_bytes = 0;
    if (class_defs) {
        // Member programs start under the version they were defined with.
        char v[48];
        body_line b;
        b.indent = 8;
        b.text = std::string("version ") + macro_fmt_g(kern_version / 100.0, 11, v);
        text_bytes += b.text.size() + 2;
        lines.push_back(b);
    }
    int rc = collect_body(&lines, first_line, &text_bytes);
    if (rc) return rc;
    if (discard_body) return 0;
    return store_program(name, lines, text_bytes, pclass, byable, sortpreserve, properties,
                         class_defs, first_line != nullptr);
}

int prog_define_lines(const char* name, const char* const* texts, int n)
{
    if (prog_find(name, PROG_FIND_EITHER, "")) return rc_phrase_message(name, 42, 110);
    std::vector<body_line> lines;
    size_t text_bytes = 0;
    for (int i = 0; i < n; i++) {
        body_line b;
        b.indent = 0;
        b.text = texts[i];
        text_bytes += b.text.size() + 2;
        lines.push_back(b);
    }
    char saved[sizeof prog_cur_source];
    memcpy(saved, prog_cur_source, sizeof saved);
    prog_cur_source[0] = '\0';
    int rc = store_program(name, lines, text_bytes, PCLASS_NONE, 0, 0, "", false, true);
    memcpy(prog_cur_source, saved, sizeof saved);
    return rc;
}

// Stores a program record from its body lines; 0 or 950 after its message.
static int store_program(const char* name, const std::vector<body_line>& lines, size_t text_bytes,
                         int pclass, int byable, int sortpreserve, const char* properties,
                         bool class_defs, bool typed)
{
    size_t size = OFFSETS_AT + sizeof(int32_t) * (lines.size() + 1) + text_bytes;
    void* obj = nobj_create(name, NK_PROGRAM, (int)lines.size(), (int)size);
    if (!obj) return rc_message(RC_NO_MEMORY);
    memset(obj, 0, OFFSETS_AT);
    prog_record* r = prog_rec(obj);
    r->load_stamp = (cmd_autoload_depth > 0 && !typed) ? cmd_autoload_cmdno : 0;
    r->last_use = cmd_counter;
    r->running = 0;
    r->sortpreserve = (uint8_t)sortpreserve;
    r->class_program = class_defs ? 1 : 0;
    r->prog_class = (uint8_t)pclass;
    r->byable = (uint8_t)byable;
    r->version = (int16_t)kern_version;
    if (strcmp(prog_cur_source, name) != 0)
        snprintf(r->source, sizeof r->source, "%s", prog_cur_source);
    snprintf(r->properties, sizeof r->properties, "%s", properties ? properties : "");
    int32_t* off = offsets_of(obj);
    int32_t at = (int32_t)(OFFSETS_AT + sizeof(int32_t) * (lines.size() + 1));
    for (size_t i = 0; i < lines.size(); i++) {
        off[i] = at;
        char* dst = (char*)obj + at;
        dst[0] = (char)lines[i].indent;
        memcpy(dst + 1, lines[i].text.c_str(), lines[i].text.size() + 1);
        at += (int32_t)lines[i].text.size() + 2;
    }
    off[lines.size()] = at;
    prog_store_changed();
    return 0;
}

int prog_drop(const char* name)
{
    void* global = find_global(name);
    std::vector<void*> subs;
    for (void* o : all_programs())
        if (strcmp(prog_rec(o)->source, name) == 0) subs.push_back(o);
    // A running program keeps its lines, and a class keeps its members while one runs.
    if (global && prog_rec(global)->running) return 0;
    for (void* o : subs)
        if (prog_rec(o)->running) return 0;
    int dropped = 0;
    if (global) {
        nobj_free(global);
        dropped = 1;
    }
    for (void* o : subs) {
        nobj_free(o);
        dropped = 1;
    }
    if (g_interp_hooks.vima_drop_ado_functions) g_interp_hooks.vima_drop_ado_functions(name);
    std::vector<void*> plugins;
    for (void* o = nobj_find_quiet(name, NK_PLUGIN); o; o = nobj_find_next_same_name(o, NK_PLUGIN))
        plugins.push_back(o);
    for (void* o : plugins) {
        nobj_free(o);
        dropped = 1;
    }
    return dropped;
}

void prog_drop_autoloaded()
{
    for (;;) {
        void* victim = nullptr;
        for (void* o : all_programs()) {
            prog_record* r = prog_rec(o);
            if (!r->load_stamp || r->running) continue;
            if (r->source[0]) {
                // A subprogram whose file's own program is gone (its load failed
                // before defining it) goes too, unless its file is running.
                void* owner = find_global(r->source);
                if (owner) continue;
            }
            victim = o;
            break;
        }
        if (!victim) return;
        if (prog_rec(victim)->source[0]) {
            nobj_free(victim);
        } else {
            char name[NOBJ_NAME_MAX + 1];
            snprintf(name, sizeof name, "%s", name_of(victim));
            if (!prog_drop(name)) return;  // a member of it is running
        }
    }
}

int prog_names_of_source(const char* cls)
{
    if (!cls || !prog_valid_name(cls)) return rc_message(RC_SYNTAX);
    std::string names;
    for (void* o : all_programs()) {
        if (strcmp(prog_rec(o)->source, cls) != 0 || !prog_rec(o)->class_program) continue;
        if (!names.empty()) names += ' ';
        names += '.';
        names += name_of(o);
    }
    return res_set_r_macro("names", names.c_str(), RES_VISIBLE);
}

// ---- program dir, list, drop ----

namespace {

// source.name, or the name alone.
std::string full_name(void* o)
{
    const char* src = prog_rec(o)->source;
    std::string s = src[0] ? std::string(src) + "." : std::string();
    return s + name_of(o);
}

int program_dir()
{
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    long long total = 0;
    bool any = false;
    out_msg_class = OUT_RESULT;
    for (void* o : all_programs()) {
        prog_record* r = prog_rec(o);
        const char* word = r->class_program ? "class" : r->load_stamp ? "ado" : "";
        int size = nobj_head(o)->size;
        std::string name = full_name(o);
        int rc = out_printf("%*s %8d  %s\n", DIR_WORD_WIDTH, word, size, name.c_str());
        if (rc) return rc;
        total += size;
        any = true;
    }
    if (any) {
        out_qmrkf("      {hline 8}\n");
        out_printf("      %8lld\n", total);
    }
    out_newline();
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_PLUGIN, nullptr); o;
         o = nobj_next(o, name, NK_PLUGIN, nullptr)) {
        int rc = g_set.debug ? out_printf("%-17s     %p %s\n", name, ((plugin_record*)o)->library,
                                          ((plugin_record*)o)->path)
                             : out_printf("%-17s     |%s|\n", name, ((plugin_record*)o)->path);
        if (rc) return rc;
    }
    return g_break.pending ? 1 : 0;
}

int list_one(void* o)
{
    static const char* const suffix[] = {"", ", rclass", ", sclass", ", eclass"};
    prog_record* r = prog_rec(o);
    out_msg_class = OUT_RESULT;
    out_newline();
    std::string name = full_name(o);
    out_printf("%s%s:\n", name.c_str(), suffix[r->prog_class & 3]);
    int n = prog_line_count(o);
    for (int i = 0; i < n; i++) {
        int indent = 0;
        const char* text = prog_line_text(o, i, &indent);
        out_printf("%3d. ", i + 1);
        out_print_repeat(indent, ' ');
        int rc = out_print_text(text);
        out_newline();
        if (rc || g_break.pending) return 1;
    }
    return 0;
}

int program_list()
{
    std::vector<std::string> names;
    for (;;) {
        const char* t = tok_next(&g_tok, TOK_SEP_CMD);
        if (!t[0]) break;
        names.emplace_back(t);
    }
    bool all = names.empty() || (names.size() == 1 && names[0] == "_all");
    if (all) {
        for (void* o : all_programs()) {
            prog_record* r = prog_rec(o);
            if (r->source[0] || r->class_program) continue;
            if (list_one(o)) return 1;
            for (void* s : all_programs()) {
                if (strcmp(prog_rec(s)->source, name_of(o)) != 0) continue;
                if (list_one(s)) return 1;
            }
        }
        for (void* o : all_programs()) {
            if (!prog_rec(o)->class_program) continue;
            if (list_one(o)) return 1;
        }
        return 0;
    }
    std::vector<void*> found;
    for (const std::string& n : names) {
        size_t dot = n.find('.');
        void* o = dot == std::string::npos
                      ? find_global(n.c_str())
                      : find_with_source(n.substr(dot + 1).c_str(), n.substr(0, dot).c_str());
        if (!o) return rc_not_found(n.c_str());
        found.push_back(o);
    }
    for (void* o : found)
        if (list_one(o)) return 1;
    return 0;
}

int program_drop()
{
    std::vector<std::string> names;
    for (;;) {
        const char* t = tok_next(&g_tok, TOK_SEP_CMD);
        if (!t[0]) break;
        names.emplace_back(t);
    }
    if (names.empty()) return rc_required("name or _all");
    if (names[0] == "_allado" && names.size() == 1) {
        prog_drop_autoloaded();
        return 0;
    }
    if (names[0] == "_all") {
        if (names.size() > 1) return rc_not_allowed(names[1].c_str());
        std::vector<std::string> globals;
        for (void* o : all_programs())
            if (!prog_rec(o)->source[0]) globals.emplace_back(name_of(o));
        char name[NOBJ_NAME_MAX + 1];
        for (void* o = nobj_next(nullptr, name, NK_PLUGIN, nullptr); o;
             o = nobj_next(o, name, NK_PLUGIN, nullptr))
            globals.emplace_back(name);
        for (const std::string& g : globals) prog_drop(g.c_str());
        return 0;
    }
    for (const std::string& n : names) {
        size_t dot = n.find('.');
        if (dot != std::string::npos) {
            out_msg_class = OUT_ERROR;
            out_printf("subprograms not allowed:  %s.%s\n", n.substr(0, dot).c_str(),
                       n.substr(dot + 1).c_str());
            return RC_SYNTAX;
        }
        if (!find_global(n.c_str()) && !nobj_find_quiet(n.c_str(), NK_PLUGIN))
            return rc_not_found(n.c_str());
    }
    for (const std::string& n : names) {
        if (prog_drop(n.c_str())) continue;
        // Its lines are being read: dropping it now would pull them away.
        out_msg_class = OUT_ERROR;
        out_printf("program %s is running and cannot be dropped\n", n.c_str());
        return RC_SYNTAX;
    }
    return 0;
}

// The text of byable(): 1 onecall, 2 recall, 3 recall with noheader; 0 when wrong.
int byable_mode(const char* text)
{
    tok_state ts;
    tok_begin(&ts, text);
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&ts, TOK_SEP_CMD));
    if (name_abbrev_match(w, "onecall", 1)) return tok_next(&ts, TOK_SEP_CMD)[0] ? 0 : 1;
    if (!name_abbrev_match(w, "recall", 1)) return 0;
    const char* t = tok_next(&ts, TOK_SEP_CMD);
    if (!t[0]) return 2;
    if (strcmp(t, ",") != 0) return 0;
    snprintf(w, sizeof w, "%s", tok_next(&ts, TOK_SEP_CMD));
    int mode = name_abbrev_match(w, "header", 3) ? 2 : name_abbrev_match(w, "noheader", 1) ? 3 : 0;
    if (tok_next(&ts, TOK_SEP_CMD)[0]) return 0;
    return mode;
}

// The options of a definition; 0 or a return code after its message.
// A plugin definition is made here at once (*plugin_done set).
int definition_options(const char* rest, const char* name, int* pclass, int* byable,
                       int* sortpreserve, char* props, bool* plugin_done)
{
    tok_state ts;
    parse_ctx* ctx = &g_parse;
    int rc = parse_options_only(ctx, &ts, rest);
    if (rc) return rc;
    if (parse_opt_find(&ts, ctx, "plugin", 4, 0)) {
        char file[PLUGIN_PATH_BYTES + 2];
        parse_opt_text_short(5, "using", &ts, ctx, file, sizeof file);
        parse_opt_find(&ts, ctx, "rclass", 1, 0);
        rc = parse_opts_unused(&ts, ctx);
        if (rc) return rc;
        size_t n = strlen(file);
        const char* f = file;
        if (n >= 2 && file[0] == '"' && file[n - 1] == '"') {
            file[n - 1] = '\0';
            f = file + 1;
        }
        ensure_hook();
        *plugin_done = true;
        return plugin_load(f[0] ? f : nullptr, name, PCLASS_R);
    }
    static const struct {
        const char* name;
        int cls;
    } classes[] = {{"rclass", PCLASS_R}, {"eclass", PCLASS_E}, {"sclass", PCLASS_S},
                   {"return", PCLASS_R}, {"nclass", PCLASS_NONE}};
    for (const auto& c : classes) {
        if (parse_opt_find(&ts, ctx, c.name, 1, 0)) {
            *pclass = c.cls;
            break;
        }
    }
    char text[PROG_PROPS_MAX + 2];
    parse_opt_text_short(2, "byable", &ts, ctx, text, PROG_BYABLE_TEXT_MAX + 1);
    if (parse_opt_last) {
        *byable = byable_mode(text);
        if (!*byable) {
            out_msg_class = OUT_ERROR;
            out_print_text("option byable() incorrectly specified\n");
            return RC_SYNTAX;
        }
    }
    if (parse_opt_find(&ts, ctx, "sortpreserve", 4, 0)) *sortpreserve = 1;
    parse_opt_text_short(4, "properties", &ts, ctx, text, PROG_PROPS_MAX + 1);
    if (parse_opt_last) {
        tok_state ps;
        tok_begin(&ps, text);
        std::string joined;
        for (;;) {
            const char* w = tok_next(&ps, TOK_SEP_CMD);
            if (!w[0]) break;
            if (name_check(w, 0)) return rc_invalid_name(w);
            if (!joined.empty()) joined += ' ';
            joined += w;
        }
        snprintf(props, PROG_PROPS_MAX + 1, "%s", joined.c_str());
    }
    return parse_opts_unused(&ts, ctx);
}

int program_define(bool member)
{
    const char* seps = prog_cur_source[0] ? TOK_SEP_CMD : SEP_CMD_PERIOD;
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(&g_tok, seps));
    if (name[0] == '"') return rc_invalid_name(name + 1);
    bool class_defs = cmd_autoload_class || prog_member_def || member;
    if (class_defs) {
        if (!prog_valid_name(name)) return rc_invalid_name(name);
        if (cls_is_builtin_member(0, name, 1)) return RC_SYNTAX;
    } else {
        int rc = name_check(name, 1);
        if (rc) return rc;
    }
    name[PROG_NAME_MAX] = '\0';

    // class.member with no source current: a member program of that class.
    char cls[PROG_NAME_MAX + 1] = "";
    if (!prog_cur_source[0] && *g_tok.pos == '.') {
        tok_next(&g_tok, seps);
        char member_name[TOK_MAX + 1];
        snprintf(member_name, sizeof member_name, "%s", tok_next(&g_tok, seps));
        if (!prog_valid_name(member_name)) return rc_message(RC_SYNTAX);
        snprintf(cls, sizeof cls, "%.*s", PROG_NAME_MAX, name);
        snprintf(name, sizeof name, "%.*s", PROG_NAME_MAX, member_name);
    }

    int pclass = PCLASS_NONE, byable = PROG_BY_NONE, sortpreserve = 0;
    char props[PROG_PROPS_MAX + 1] = "";
    bool plugin_done = false;
    int rc = definition_options(g_tok.pos, name, &pclass, &byable, &sortpreserve, props,
                                &plugin_done);
    if (rc || plugin_done) return rc;
    if (!cls[0]) return prog_define(name, pclass, byable, sortpreserve, props, nullptr);

    uint8_t saved_member = prog_member_def;
    char saved_source[PROG_NAME_MAX + 1];
    memcpy(saved_source, prog_cur_source, sizeof saved_source);
    snprintf(prog_cur_source, sizeof prog_cur_source, "%s", cls);
    prog_member_def = 1;
    rc = prog_define(name, pclass, byable, sortpreserve, props, nullptr);
    prog_member_def = saved_member;
    memcpy(prog_cur_source, saved_source, sizeof saved_source);
    return rc;
}

}  // namespace

int cmd_program(int arg)
{
    const char* p = skip_blanks(g_tok.pos);
    bool member = false;
    while (*p == '.') {
        p++;
        member = true;
    }
    tok_begin(&g_tok, p);
    if (!member) {
        char word[TOK_MAX + 1];
        snprintf(word, sizeof word, "%s", tok_next(&g_tok, TOK_SEP_CMD));
        if (name_abbrev_match(word, "dir", 2)) return program_dir();
        if (name_abbrev_match(word, "list", 1)) return program_list();
        if (name_abbrev_match(word, "drop", 4)) return program_drop();
        if (name_abbrev_match(word, "define", 2)) {
            p = skip_blanks(g_tok.pos);
            while (*p == '.') {
                p++;
                member = true;
            }
        }
        tok_begin(&g_tok, p);
    }
    return program_define(member);
}

int cmd_discard(int arg)
{
    tok_state ts;
    int rc = parse_options_only(&g_parse, &ts, g_tok.pos);
    if (rc) return rc;
    rc = parse_opts_unused(&ts, &g_parse);
    if (rc) return rc;
    if (g_interp_hooks.gr_sem_builder_open && g_interp_hooks.gr_sem_builder_open()) {
        out_msg_class = OUT_ERROR;
        out_print_text("-discard- not allowed while an SEM Builder is open\n");
        return 1;
    }
    if (g_interp_hooks.dlg_close_all) g_interp_hooks.dlg_close_all();
    if (g_interp_hooks.cls_clear_all) g_interp_hooks.cls_clear_all();
    if (g_interp_hooks.ser_clear_all)
        for (int slot = 0; slot < 2000; slot++) g_interp_hooks.ser_clear_all(slot);
    res_clear_e();
    int e = var_find_exact("(e)");
    if (e && ds_current) ds_drop_var_at(ds_current, e, 0);
    nobj_free_kind(NK_VARLIST);
    nobj_free_kind(NK_LAST_COMMAND);
    for (int level = 0; level < 50; level++) fv_clear_level(level);
    estimates_discard();  // held results with their sample markers
    estimates_drop_all_held();
    res_clear_r();
    prog_drop_autoloaded();
    if (g_interp_hooks.gr_close_graph) g_interp_hooks.gr_close_graph(nullptr);
    if (g_interp_hooks.vima_drop_loaded) g_interp_hooks.vima_drop_loaded();
    return 0;
}
