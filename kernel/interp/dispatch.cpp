// The built-in command dispatcher: turns the command word of an executed line into a call.
//
// The word is matched by minimum abbreviation against the rows of the command table of its
// first character (cmdtable.cpp); a word no row takes is looked up as a defined program or
// plugin, then as an abbreviation of an estimation command's name (reg for regress), and
// failing that the ado-path is searched for word.ado, which is run to define the program
// (prog_autoload). While lines are skipped only the block-shaping commands count.
#include "kernel/interp/dispatch.h"
#include "kernel/interp/dispatch_begin.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "classes/commands.h"
#include "kernel/base/changes.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/names.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/cmdtable.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/interp/programs.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"

char cmd_word[CMD_WORD_MAX + 1];
char cmd_word_cut;
int cmd_autoload_depth;
int cmd_autoload_cmdno;
uint8_t cmd_autoload_class;
uint8_t cmd_frame_clears_source = 1;

void cmd_set_word(const char* token)
{
    size_t n = strlen(token);
    if (n > CMD_WORD_MAX) {
        memcpy(cmd_word, token, CMD_WORD_MAX);
        cmd_word[CMD_WORD_MAX] = '\0';
        cmd_word_cut = token[CMD_WORD_MAX];
    } else {
        memcpy(cmd_word, token, n + 1);
        cmd_word_cut = '\0';
    }
}

const char* cmd_builtin_name(const char* word)
{
    const cmd_row* r = cmd_group_find(cmd_table_group((unsigned char)word[0]), word);
    return r ? r->name : nullptr;
}

// Estimation commands whose user names keep minimum abbreviations of their own, although
// their programs are ado-files.
struct estimator_name {
    const char* name;  // full command name
    uint8_t min;       // minimum abbreviation
};
static const estimator_name estimator_names[] = {
    {"cnreg", 3}, {"logit", 4}, {"mlogit", 4}, {"ologit", 4}, {"oprobit", 5},
    {"probit", 4}, {"regress", 3}, {"tobit", 3},
};

const char* cmd_estimator_name(const char* word)
{
    for (const estimator_name& e : estimator_names)
        if (name_abbrev_match(word, e.name, e.min)) return e.name;
    return nullptr;
}

// Built-ins allowed after `by`, in test order.
struct byable_row {
    const char* name;  // command name
    uint8_t min;       // minimum abbreviation
    uint8_t guard;     // CMD_GUARD_*
};
static const byable_row byable_rows[] = {
    {"_anova10", 7, CMD_GUARD_NONE},   {"_clogit", 4, CMD_GUARD_NONE},
    {"_cnreg", 6, CMD_GUARD_NONE},     {"_logit", 6, CMD_GUARD_NONE},
    {"_manova10", 9, CMD_GUARD_NONE},  {"_mlogit", 7, CMD_GUARD_NONE},
    {"_ologit", 7, CMD_GUARD_NONE},    {"_oprobit", 8, CMD_GUARD_NONE},
    {"_probit", 7, CMD_GUARD_NONE},    {"_regress", 8, CMD_GUARD_NONE},
    {"_tobit", 6, CMD_GUARD_NONE},     {"assert", 2, CMD_GUARD_NONE},
    {"correlate", 3, CMD_GUARD_NONE},  {"count", 3, CMD_GUARD_NONE},
    {"cox", 3, CMD_GUARD_NONE},        {"clist", 2, CMD_GUARD_NONE},
    {"drop", 4, CMD_GUARD_NONE},       {"factor_cmd8", 11, CMD_GUARD_NONE},
    {"fft", 3, CMD_GUARD_NONE},        {"flist", 2, CMD_GUARD_NONE},
    {"generate", 1, CMD_GUARD_NONE},   {"graph", 2, CMD_GUARD_BELOW800},
    {"inspect", 3, CMD_GUARD_NONE},    {"keep", 4, CMD_GUARD_NONE},
    {"list", 1, CMD_GUARD_NONE},       {"oneway", 2, CMD_GUARD_NONE},
    {"plot", 2, CMD_GUARD_NONE},       {"replace", 7, CMD_GUARD_NONE},
    {"summarize", 2, CMD_GUARD_NONE},  {"tabdisp", 4, CMD_GUARD_NONE},
    {"tabulate", 2, CMD_GUARD_NONE},
};

const char* cmd_byable_builtin()
{
    for (const byable_row& r : byable_rows) {
        if (r.guard != CMD_GUARD_NONE && !cmd_guard_holds(r.guard)) continue;
        if (name_abbrev_match(cmd_word, r.name, r.min)) return r.name;
    }
    return nullptr;
}

bool cmd_valid_name(const char* word)
{
    static const char refused[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";
    char c = word[0];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return false;
    size_t n = 0;
    for (const char* p = word; *p; p++, n++) {
        if (n >= CMD_WORD_MAX) return false;
        if (strchr(refused, *p)) return false;
    }
    return true;
}

namespace {

// Moves the data's epoch on around a command that may change the data: at
// its start and while it runs (a writer), or at its end only.
struct data_watch {
    int role;
    explicit data_watch(int r) : role(r)
    {
        if (role == CMD_DATA_WRITES) chg_data_writer_begin();
    }
    ~data_watch()
    {
        if (role == CMD_DATA_WRITES) chg_data_writer_end();
        else if (role == CMD_DATA_AT_END) chg_data_moved();
    }
    data_watch(const data_watch&) = delete;
    data_watch& operator=(const data_watch&) = delete;
};

}  // namespace

int cmd_row_run(const cmd_row* r)
{
    if (!r->handler) return cmd_not_built(r->not_built);
    data_watch watch(cmd_row_data_role(r));
    try {
        return r->handler(r->arg);
    } catch (const std::bad_alloc&) {
        // A standard container inside the command could not grow (or be made
        // that large): the command fails as when the system refuses memory,
        // and the program goes on.
        return rc_message(RC_OS_MEMORY);
    } catch (const std::length_error&) {
        return rc_message(RC_OS_MEMORY);
    }
}

// Prints "unrecognized command:  " and the word, then the rest (error class).
static void print_unrecognized(const char* word, const char* rest)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_print_text("unrecognized command:  ");
    out_print_text(word);
    if (rest) out_print_text(rest);
    out_newline();
}

// ---- autoloading ado-files ----

// Header of the saved reading state (a kind-12 object named by the autoload depth); a copy
// of the line buffer follows it. Tokenizer positions inside the line buffer are kept as
// offsets, so the state survives the line buffer being reallocated meanwhile.
struct autoload_saved {
    int32_t cmdno;            // autoload command number in force before
    uint8_t class_file;       // class-file flag in force before
    uint8_t pos_in_line;      // 1: pos is an offset into the line buffer
    uint8_t start_in_line;    // 1: start is an offset into the line buffer
    char word_cut;            // the character cut from the command word
    int64_t pos;              // g_tok position (offset, or address when not in the line)
    int64_t start;            // g_tok token start (offset, address, or 0 for none)
    char source[33];          // current source name
    char word[CMD_WORD_MAX + 1];  // the command word
    int32_t line_bytes;       // bytes of the line copy that follows
};

static bool in_line_buffer(const char* p)
{
    return p && kern_line_buf && p >= kern_line_buf && p < kern_line_buf + kern_line_len;
}

static void autoload_name(char* buf, int depth)
{
    snprintf(buf, 16, "%d", depth);
}

// Saves the reading state and points g_tok at the quoted path; false when memory is refused.
static bool autoload_save(const char* path, bool class_file)
{
    int32_t line_bytes = kern_line_buf ? (int32_t)strlen(kern_line_buf) + 1 : 0;
    char name[16];
    autoload_name(name, cmd_autoload_depth);
    void* obj = nobj_create(name, NK_CMD_BUFFER, 0, (int)sizeof(autoload_saved) + line_bytes);
    if (!obj) return false;
    autoload_saved h;
    memset(&h, 0, sizeof h);
    h.cmdno = cmd_autoload_cmdno;
    h.class_file = cmd_autoload_class;
    h.pos_in_line = in_line_buffer(g_tok.pos);
    h.pos = h.pos_in_line ? (int64_t)(g_tok.pos - kern_line_buf) : (int64_t)(intptr_t)g_tok.pos;
    h.start_in_line = in_line_buffer(g_tok.start);
    h.start = h.start_in_line ? (int64_t)(g_tok.start - kern_line_buf)
                              : (int64_t)(intptr_t)g_tok.start;
    memcpy(h.source, prog_cur_source, sizeof h.source);
    memcpy(h.word, cmd_word, sizeof h.word);
    h.word_cut = cmd_word_cut;
    h.line_bytes = line_bytes;
    memcpy(obj, &h, sizeof h);
    if (line_bytes) memcpy((char*)obj + sizeof h, kern_line_buf, (size_t)line_bytes);

    // The programs the file defines belong to it and to this load.
    snprintf(prog_cur_source, sizeof prog_cur_source, "%s", cmd_word);
    cmd_autoload_class = class_file ? 1 : 0;
    cmd_autoload_cmdno = cmd_counter;
    snprintf(kern_line_buf, (size_t)kern_line_len, "\"%s\"", path);
    tok_begin(&g_tok, kern_line_buf);
    return true;
}

// Puts the saved reading state back and frees it; false when it is not found.
static bool autoload_restore()
{
    char name[16];
    autoload_name(name, cmd_autoload_depth);
    void* obj = nobj_find(name, NK_CMD_BUFFER, nullptr);
    if (!obj) return false;
    autoload_saved h;
    memcpy(&h, obj, sizeof h);
    if (h.line_bytes && kern_line_buf && kern_line_len > 0) {
        size_t n = (size_t)h.line_bytes < (size_t)kern_line_len ? (size_t)h.line_bytes
                                                                 : (size_t)kern_line_len;
        memcpy(kern_line_buf, (char*)obj + sizeof h, n);
        kern_line_buf[n - 1] = '\0';
    }
    cmd_autoload_cmdno = h.cmdno;
    cmd_autoload_class = h.class_file;
    // An offset beyond a shrunken line buffer stops at its end.
    int64_t last = kern_line_buf ? (int64_t)strlen(kern_line_buf) : 0;
    if (h.pos_in_line) g_tok.pos = kern_line_buf + (h.pos < last ? h.pos : last);
    else g_tok.pos = (const char*)(intptr_t)h.pos;
    if (h.start_in_line) g_tok.start = kern_line_buf + (h.start < last ? h.start : last);
    else g_tok.start = (const char*)(intptr_t)h.start;
    g_tok.pushed = 0;
    g_tok.served = 0;
    memcpy(prog_cur_source, h.source, sizeof h.source);
    memcpy(cmd_word, h.word, sizeof h.word);
    cmd_word_cut = h.word_cut;
    nobj_free(obj);
    // The running program's record is looked up again under the restored source.
    if (prog_running) prog_find(prog_running, PROG_FIND_PROGRAM, prog_cur_source);
    return true;
}

int prog_autoload(const char* ext, int must_define)
{
    bool class_file = strcmp(ext, "class") == 0;
    if (!cmd_valid_name(cmd_word)) {
        if (class_file) return RC_UNRECOGNIZED;
        print_unrecognized(cmd_word, " invalid command name");
        return RC_UNRECOGNIZED;
    }
    char path[PATH_MAX_LEN];
    if (!path_find_on_adopath(path, cmd_word, ext, 1)) {
        print_unrecognized(cmd_word, nullptr);
        return RC_UNRECOGNIZED;
    }
    // The quoted path must fit the line buffer that the frame reads it from.
    bool fits = kern_line_buf && (int)strlen(path) + 3 <= kern_line_len;
    if (!fits || !autoload_save(path, class_file)) {
        out_msg_class = OUT_ERROR;
        out_ensure_qmrk();
        out_print_text("...meaning insufficient memory to load ado-file");
        out_newline();
        rc_message(RC_UNRECOGNIZED);
        return RC_UNRECOGNIZED;
    }

    uint8_t clears_source = cmd_frame_clears_source;
    cmd_autoload_depth++;
    cmd_frame_clears_source = 0;
    int rc = prog_run(FRAME_RUN);
    cmd_frame_clears_source = clears_source;
    cmd_autoload_depth--;

    if (!autoload_restore()) return 9403;

    if (rc) {
        out_msg_class = OUT_COMMAND;
        out_print_text("(error occurred while loading ");
        out_print_text(cmd_word);
        out_print_text(".");
        out_print_text(ext);
        out_print_text(")");
        out_newline();
        prog_drop_autoloaded();
        return rc;
    }
    if (!must_define) return 0;
    if (prog_find(cmd_word, PROG_FIND_PROGRAM, prog_cur_source)) return 0;
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_print_text("unrecognized command:  ");
    out_print_text(cmd_word);
    out_print_text(" not defined by ");
    out_print_text(cmd_word);
    out_print_text(".");
    out_print_text(ext);
    out_newline();
    return RC_UNRECOGNIZED;
}

// ---- the dispatcher ----

// cmd_fallback for a word that is not a defined program: a plugin (rec), an
// estimation command's abbreviation, else an ado-file.
[[gnu::noinline]] static int fallback_not_program(void* rec)
{
    if (rec) {
        nobj_header* h = nobj_head(rec);
        if (h->kind == NK_PLUGIN) {
            // The call may drop the plugin; it works on a copy of the record.
            std::vector<unsigned char> copy((const unsigned char*)rec,
                                            (const unsigned char*)rec + h->size);
            return plugin_call(1, copy.data());
        }
    }
    // An abbreviation of an estimation command runs the program of its full name, when
    // that program is defined or found along the ado-path.
    const char* full = cmd_estimator_name(cmd_word);
    if (full && strcmp(full, cmd_word) != 0) {
        char path[PATH_MAX_LEN];
        void* prog = prog_find(full, PROG_FIND_PROGRAM, prog_cur_source);
        if (prog || path_find_on_adopath(path, full, "ado", 1)) {
            cmd_set_word(full);
            if (prog) return prog_run(FRAME_PROGRAM);
        }
    }
    int rc = prog_autoload("ado", 1);
    if (rc) return rc;
    return prog_run(FRAME_PROGRAM);
}

// A word that no built-in takes: a defined program or plugin, else an ado-file.
[[gnu::always_inline]] static inline int cmd_fallback()
{
    void* rec = prog_find_kept(cmd_word, PROG_FIND_EITHER, prog_cur_source);
    if (rec && nobj_head(rec)->kind == NK_PROGRAM) {
        prog_handover = rec;  // found under cmd_word just now
        return prog_run(FRAME_PROGRAM);
    }
    // A plug-in or an ado-file may do anything: no frame of it answers for the word.
    const int rc = fallback_not_program(rec);
    prog_call_macros_only = false;
    return rc;
}

// The built-in row of a command word in normal mode. Which row takes a word
// depends only on the word, the version and the regress setting (the guards),
// so the answers for the last words looked up are kept, a word that no row
// takes (a program's name) among them: a loop body's commands are matched
// against the table once.
[[gnu::always_inline]] static inline const cmd_row* builtin_row(const char* word)
{
    enum { MEMO_SLOTS = 8 };
    struct memo {
        char word[CMD_WORD_MAX + 1];  // the word
        bool used;                    // the slot holds an answer
        int version;                  // version in force
        uint8_t regress;              // regress setting in force
        const cmd_row* row;           // the row that took the word; null: none does
    };
    static memo slots[MEMO_SLOTS];
    static int next;
    static int last;  // the slot that took the last word: tried first
    for (int k = 0; k < MEMO_SLOTS; k++) {
        const int slot = k == 0 ? last : (k <= last ? k - 1 : k);
        const memo& m = slots[slot];
        if (!m.used || m.version != kern_version || m.regress != g_set.regress) continue;
        // Words are short: a byte loop settles them sooner than a library call.
        int i = 0;
        while (m.word[i] && m.word[i] == word[i]) i++;
        if (m.word[i] == word[i]) {
            last = slot;
            return m.row;
        }
    }
    const cmd_row* r = cmd_group_find(cmd_table_group((unsigned char)word[0]), word);
    if (strlen(word) <= CMD_WORD_MAX) {
        memo& m = slots[next];
        last = next;
        next = (next + 1) % MEMO_SLOTS;
        memcpy(m.word, word, strlen(word) + 1);
        m.used = true;
        m.version = kern_version;
        m.regress = g_set.regress;
        m.row = r;
    }
    return r;
}

const cmd_row* cmd_builtin_row(const char* word)
{
    return builtin_row(word);
}

// Runs the command of cmd_word; known: its built-in row, when the caller found
// it; none_known: the caller found that no row takes it.
template <bool none_known = false>
[[gnu::hot]] static int dispatch_word(const cmd_row* known)
{
    if (!cmd_dispatch_begin()) return 0;

    if (cmd_word[0] == '\0' || cmd_word[0] == '*') return 0;

    if (!blk_executing) {
        const cmd_row* r = cmd_group_find(cmd_skip_group((unsigned char)cmd_word[0]), cmd_word);
        return r ? cmd_row_run(r) : 0;
    }

    // A lone period puts the next word in command position; a word that starts with a
    // period and goes on is an object member call or assignment.
    while (cmd_word[0] == '.') {
        if (cmd_word[1] != '\0') {
            data_watch watch(CMD_DATA_WRITES);  // a member program may change the data
            return cls_cmd_dot(0);
        }
        cmd_set_word(tok_next(&g_tok, TOK_SEP_CMD));
        if (cmd_word[0] == '\0' || cmd_word[0] == '*') return 0;
    }

    unsigned char first = (unsigned char)cmd_word[0];
    if (first == '!') return sys_cmd_shell(0);
    if (first == '{') return cmd_brace(0);
    const cmd_row* r = none_known ? nullptr : known ? known : builtin_row(cmd_word);
    if (r) return cmd_row_run(r);
    // A program runs lines that answer for themselves; its ending (temporary
    // variables dropped, preserved data restored) may change the data.
    data_watch watch(CMD_DATA_AT_END);
    return cmd_fallback();
}

int cmd_dispatch()
{
    return dispatch_word(nullptr);
}

[[gnu::hot]] int cmd_dispatch_row(const cmd_row* row)
{
    return dispatch_word(row);
}

[[gnu::hot, gnu::aligned(64)]] int cmd_dispatch_no_row()
{
    return dispatch_word<true>(nullptr);
}
