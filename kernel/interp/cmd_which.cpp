// Commands that ask the command table and the ado-path: `unabcmd`, `which`; and `shell`
// (also `!`), and the internal cell-access timing test `_datatest`.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fs.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/commands.h"
#include "kernel/base/convert.h"
#include "kernel/interp/dispatch.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

// Prints a message in the error class made of the pieces given, then a line end.
static void print_error_line(const char* a, const char* b, const char* c)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_print_text(a);
    if (b) out_print_text(b);
    if (c) out_print_text(c);
    out_newline();
}

static int not_found_as_command(const char* name)
{
    print_error_line("command ", name, " not found as either built-in or ado-file");
    return RC_NOT_FOUND;
}

// ---- unabcmd ----

int cmd_unabcmd(int arg)
{
    res_clear_r();
    static const char blank_sep[] = " ";
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(&g_tok, blank_sep));
    if (word[0] == '\0') return rc_message(RC_SYNTAX);
    bool period = strcmp(word, ".") == 0;
    if (!period && !cmd_valid_name(word)) {
        print_error_line(word, " is an invalid command name", nullptr);
        return RC_SYNTAX;
    }
    const char* second = tok_next(&g_tok, blank_sep);
    if (second[0] != '\0') {
        out_msg_class = OUT_ERROR;
        out_ensure_qmrk();
        out_print_text("\"");
        out_print_text(word);
        out_print_text(" ");
        out_print_text(second);
        out_print_text("\"");
        out_print_text(" is an invalid command name");
        out_newline();
        return RC_SYNTAX;
    }

    const char* result = nullptr;
    if (period) result = ".";
    if (!result) result = cmd_builtin_name(word);
    if (!result) result = cmd_estimator_name(word);
    if (!result) {
        char path[PATH_MAX_LEN];
        if (!path_find_on_adopath(path, word, "ado", 1)) return not_found_as_command(word);
        result = word;
    }
    return res_set_r_macro("cmd", result, RES_VISIBLE);
}

// ---- which ----

// File kinds of the ado tree that `which` accepts besides commands.
struct ado_kind {
    const char* ext;  // extension without the period
    uint8_t text;     // 1: a text file whose version lines are shown
};
static const ado_kind ado_kinds[] = {
    {"ado", 1},  {"class", 1}, {"dlg", 1},    {"idlg", 1},  {"hlp", 1},  {"ihlp", 1},
    {"qvhlp", 1}, {"style", 1}, {"scheme", 1}, {"mnu", 1},  {"vlib", 0}, {"vo", 0},
    {"plugin", 0}, {"do", 1},  {"qmrk", 1},   {"key", 1},   {"maint", 1}, {"qvbcal", 1},
};

static bool same_nocase(const char* a, const char* b)
{
    for (; *a && *b; a++, b++) {
        char x = (*a >= 'A' && *a <= 'Z') ? (char)(*a - 'A' + 'a') : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? (char)(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

static const ado_kind* find_ado_kind(const char* ext)
{
    for (const ado_kind& k : ado_kinds)
        if (same_nocase(ext, k.ext)) return &k;
    return nullptr;
}

// Help files show their version lines in the help form "{* *!".
static bool is_help_ext(const char* ext)
{
    static const char* const help_exts[] = {"qvhlp", "QVHLP", "hlp", "HLP", "ihlp", "IHLP"};
    for (const char* h : help_exts)
        if (strcmp(ext, h) == 0) return true;
    return false;
}

enum { WHICH_EXT_MAX = 12, WHICH_PIECE = 81, WHICH_BLOCK = 512 };

// The extension of a name (after the last period) when that period lies among the last 12
// characters and after the last directory separator; else empty.
static std::string name_extension(const std::string& name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "";
    size_t sep = name.find_last_of("/\\:");
    if (sep != std::string::npos && sep > dot) return "";
    if (name.size() - dot > WHICH_EXT_MAX) return "";
    return name.substr(dot + 1);
}

// The state of the version-line scan over one file.
struct vline_scan {
    char piece[WHICH_PIECE + 1];  // characters of the current piece
    int len;                      // characters in piece
    int col;                      // column in the current line (for tabs)
    int decided;                  // 0 undecided, 1 print this line, -1 pass it over
    char last_end;                // CR or LF just ended a line, else 0
    bool help;                    // help form: lines begin with "{* *!"
};

static int vline_flush(vline_scan* s)
{
    s->piece[s->len] = '\0';
    s->len = 0;
    out_msg_class = OUT_RESULT;
    int rc = out_print_text(s->piece);
    if (!rc) rc = out_newline();
    return rc;
}

static int vline_put(vline_scan* s, char c)
{
    if (s->decided < 0) return 0;
    s->piece[s->len++] = c;
    s->col++;
    if (s->decided == 0) {
        const char* lead = s->help ? "{* *!" : "*!";
        int need = (int)strlen(lead);
        if (s->col == need) {
            if (memcmp(s->piece, lead, (size_t)need) == 0) {
                s->decided = 1;
            } else {
                s->decided = -1;
                s->len = 0;
            }
        }
    }
    if (s->decided > 0 && s->len == WHICH_PIECE) return vline_flush(s);
    return 0;
}

static int vline_end(vline_scan* s)
{
    int rc = 0;
    if (s->decided > 0 && s->len > 0) rc = vline_flush(s);
    s->len = 0;
    s->col = 0;
    s->decided = 0;
    return rc;
}

// Feeds one byte of the file to the scan.
static int vline_byte(vline_scan* s, unsigned char c)
{
    if (c == '\r' || c == '\n') {
        // A CR LF or LF CR pair ends one line.
        if (s->last_end && s->last_end != (char)c) {
            s->last_end = 0;
            return 0;
        }
        s->last_end = (char)c;
        return vline_end(s);
    }
    s->last_end = 0;
    if (c == '\t') {
        do {
            int rc = vline_put(s, ' ');
            if (rc) return rc;
        } while (s->col % 8 != 0 && s->decided >= 0);
        return 0;
    }
    if (c < 32 || c == 127) c = '.';
    return vline_put(s, (char)c);
}

// Prints the version lines of a text file (lines that begin with "*!").
static int which_version_lines(const char* path, bool help)
{
    int fd = plat_open(path, PLAT_O_READ, 0);
    if (fd < 0) return 0;
    vline_scan s;
    memset(&s, 0, sizeof s);
    s.help = help;
    unsigned char block[WHICH_BLOCK];
    int rc = 0;
    long got;
    while (!rc && (got = plat_read(fd, block, sizeof block)) > 0) {
        poll_step();
        if (g_break.pending) {
            rc = g_break.pending;
            break;
        }
        for (long i = 0; i < got && !rc; i++) rc = vline_byte(&s, block[i]);
    }
    if (!rc) rc = vline_end(&s);
    plat_close(fd);
    return rc;
}

static int print_path_line(const char* path)
{
    out_msg_class = OUT_TEXT;
    int rc = out_print_text(path);
    if (!rc) rc = out_newline();
    return rc;
}

// Reads `which name [, all]`: the name, then the option list.
static int which_parse(std::string* name, bool* all)
{
    static const char name_sep[] = " ,";
    const char* t = tok_next(&g_tok, name_sep);
    if (t[0] == '\0' || t[0] == ',') return rc_message(RC_SYNTAX);
    *name = t[0] == '"' ? t + 1 : t;
    t = tok_next(&g_tok, TOK_SEP_CMD);
    if (t[0] == '\0') return 0;
    if (t[0] != ',') return rc_message(RC_SYNTAX);
    while (true) {
        t = tok_next(&g_tok, TOK_SEP_CMD);
        if (t[0] == '\0') return 0;
        if (strcmp(t, "all") == 0) {
            *all = true;
            continue;
        }
        out_msg_class = OUT_ERROR;
        out_ensure_qmrk();
        out_print_text("option ");
        out_print_text(t);
        out_print_text(" not allowed");
        out_newline();
        return RC_SYNTAX;
    }
}

int cmd_which(int arg)
{
    std::string name;
    bool all = false;
    int rc = which_parse(&name, &all);
    if (rc) return rc;

    std::string ext = name_extension(name);
    std::string base = ext.empty() ? name : name.substr(0, name.size() - ext.size() - 1);
    char path[PATH_MAX_LEN];

    if (ext.empty() || ext == "ado") {
        out_msg_class = OUT_TEXT;
        const char* builtin = cmd_builtin_name(base.c_str());
        if (builtin) {
            if (all) out_newline();
            out_print_text("built-in command:  ");
            out_print_text(builtin);
            rc = out_newline();
            if (rc) return rc;
            if (!all) return 0;
        }
        bool found = false;
        if (cmd_valid_name(base.c_str())) {
            for (int sel = 1; path_find_on_adopath(path, base.c_str(), "ado", sel); sel++) {
                found = true;
                rc = print_path_line(path);
                if (!rc) rc = which_version_lines(path, false);
                if (rc) return rc;
                if (!all) break;
            }
        }
        if (!found && !builtin) return not_found_as_command(base.c_str());
        return 0;
    }

    const ado_kind* kind = find_ado_kind(ext.c_str());
    if (!kind) {
        print_error_line("file ", name.c_str(), " not allowable filetype");
        return 610;
    }
    bool found = false;
    for (int sel = 1; path_find_on_adopath(path, base.c_str(), ext.c_str(), sel); sel++) {
        found = true;
        rc = print_path_line(path);
        if (!rc) {
            if (strcmp(kind->ext, "plugin") == 0) rc = plugin_which(path);
            else if (kind->text) rc = which_version_lines(path, is_help_ext(ext.c_str()));
        }
        if (rc) return rc;
        if (!all) break;
    }
    if (!found) {
        print_error_line("file ", name.c_str(), " not found along ado-path");
        return RC_NOT_FOUND;
    }
    return 0;
}

// ---- _datatest ----

enum { DATATEST_STR_BUF = ST_STR_MAX + 1 };

// `_datatest n [s]`: reads every cell n times, the numeric variables as numbers, or with a
// second word starting with s the string variables as text; a timing test of cell access.
int cmd_datatest(int arg)
{
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    if (t[0] == '\0') return rc_message(RC_SYNTAX);
    long long n = 0;
    for (const char* p = t; *p; p++) {
        if (*p < '0' || *p > '9') return rc_message(RC_SYNTAX);
        n = n * 10 + (*p - '0');
        if (n > 2147483647LL) return rc_message(RC_SYNTAX);
    }
    t = tok_next(&g_tok, TOK_SEP_CMD);
    bool strings = t[0] == 's';

    int k = ds_nvars();
    int64_t nobs = ds_nobs();
    volatile double sink = 0;
    char buf[DATATEST_STR_BUF];
    for (long long rep = 0; rep < n; rep++) {
        for (int64_t obs = 1; obs <= nobs; obs++) {
            for (int v = 1; v <= k; v++) {
                bool is_str = ds_current->types[v - 1] <= ST_STR_MAX;
                if (strings && is_str) {
                    ds_get_str(obs, ds_current, buf, v);
                    sink = sink + (unsigned char)buf[0];
                } else if (!strings && !is_str) {
                    sink = sink + ds_get_num(obs, ds_current, v);
                }
            }
            poll_step();
            if (g_break.pending) return g_break.pending;
        }
    }
    (void)sink;
    return g_break.pending;
}
