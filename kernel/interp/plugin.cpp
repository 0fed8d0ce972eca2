// Plugins: loading a library for `program name, plugin`, calling its entries
// and the `plugin` command, and the version lines that `which` shows for a
// plugin file. See plugin.h; the callback table is in plugin_table.cpp.
//
//   plugin call name [varlist] [if] [in] [, options]
//   plugin xeq name entry
#include "kernel/interp/plugin.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/dispatch.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/interp/programs.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "platform/dl.h"
#include "platform/fs.h"

namespace {

enum {
    PHRASE_ALREADY_DEFINED = 42,
    OPTIONS_MAX = 50,           // plugin call passes fewer options than this
    OPTIONS_BYTES = 4999,       // bytes of the option texts with their NULs
    WHICH_PIECE = 512,          // plugin_which reads the file in pieces of this size
    WHICH_TEXT_MAX = 80,        // longest version text shown
    QUIET_LEVEL = 3,
    PATH_BUF = 1024
};

const char WHICH_MARKER[] = "pluginversionnumber*!";
const char SEP_SHORT[] = " \"'`;,<>()=[]{}|";

plugin_record* rec_of(void* obj)
{
    return (plugin_record*)obj;
}

void version_messages(int major, int minor)
{
    out_msg_class = OUT_ERROR;
    out_printf("plugin interface version is %d.%d.\n", major, minor);
    out_printf("This Orvex only understands plugin interfaces up to %d.%d.\n", PLUGIN_MAJOR_MAX, 0);
}

// The source a program or plugin was defined by.
const char* source_of(void* obj)
{
    return nobj_head(obj)->kind == NK_PLUGIN ? rec_of(obj)->source : prog_rec(obj)->source;
}

bool defined_here(const char* name)
{
    for (int kind : {(int)NK_PROGRAM, (int)NK_PLUGIN})
        for (void* o = nobj_find_quiet(name, kind); o; o = nobj_find_next_same_name(o, kind))
            if (std::strcmp(source_of(o), prog_cur_source) == 0) return true;
    return false;
}

// True for a name that needs no search: rooted, a drive form, or a URL.
bool is_absolute(const char* f)
{
    if (f[0] == '/' || f[0] == '\\') return true;
    if (((f[0] >= 'A' && f[0] <= 'Z') || (f[0] >= 'a' && f[0] <= 'z')) && f[1] == ':' &&
        (f[2] == '/' || f[2] == '\\'))
        return true;
    return path_is_url(f);
}

// Finds a relative name along the ado-path: the listed directories first,
// then the ado-path search with its letter subdirectories.
bool find_relative(const char* file, char* out)
{
    std::snprintf(out, PATH_BUF, "%s", file);
    if (path_find_on_adopath_flat(out)) return true;
    std::string base = file, ext;
    const size_t dot = base.rfind('.');
    const size_t slash = base.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        ext = base.substr(dot + 1);
        base.resize(dot);
    }
    return path_find_on_adopath(out, base.c_str(), ext.c_str(), 1);
}

// Runs an entry of a plugin with the caller's arguments.
int call_entry(int kind, plugin_record* rec, int argc, char** argv)
{
    if (rec->major != 1 && rec->major != 2) {
        version_messages(rec->major, rec->minor);
        return RC_INTERNAL_STORAGE;
    }
    fill_plugin_callbacks();
    char entry[TOK_MAX + 1];
    const char* name = kind == PLUGIN_ENTRY_XEQ    ? tok_next(&g_tok, SEP_SHORT)
                       : kind == PLUGIN_ENTRY_NAME ? "orvex_entry"
                                                   : "orvex_call";
    std::snprintf(entry, sizeof entry, "%s", name);
    if (!rec->library) return RC_INTERNAL;
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    void* fn = entry[0] ? plat_dl_sym(rec->library, entry) : nullptr;
    if (!fn) return RC_INTERNAL_ENTRY;
    return ((orvex_plugin_entry_fn)fn)(argc, argv);
}

// The plugin of a name for the current source, or null.
plugin_record* find_plugin(const char* name)
{
    void* o = prog_find(name, PROG_FIND_PLUGIN, prog_cur_source);
    return o && nobj_head(o)->kind == NK_PLUGIN ? rec_of(o) : nullptr;
}

// Splits the options text of `plugin call` into argument texts.
int split_options(const char* p, std::vector<std::string>* out)
{
    size_t bytes = 0;
    for (;;) {
        while (*p == ' ') p++;
        if (!*p) return 0;
        std::string text;
        if (p[0] == '"') {
            const char* close = std::strchr(p + 1, '"');
            const char* end = close ? close : p + std::strlen(p);
            text.assign(p + 1, end);
            p = close ? close + 1 : end;
        } else if (p[0] == '`' && p[1] == '"') {
            int open = 0;
            const char* after = tok_skip_compound_quote(p, &open);
            const char* end = open ? after : after - 2;
            text.assign(p + 2, end > p + 2 ? end : p + 2);
            p = after;
        } else {
            const char* s = p;
            while (*p && *p != ' ' && *p != '(') p++;
            const char* q = p;
            while (*q == ' ') q++;
            if (*q == '(') {
                int unbalanced = 0;
                p = tok_skip_group(q, &unbalanced);
            }
            text.assign(s, p);
        }
        // Trim blanks at both ends.
        const size_t a = text.find_first_not_of(' ');
        if (a == std::string::npos) text.clear();
        else text = text.substr(a, text.find_last_not_of(' ') - a + 1);
        if (out->size() + 1 >= OPTIONS_MAX) return rc_message(RC_TOO_MANY_OPTIONS);
        if (bytes + text.size() + 1 >= OPTIONS_BYTES) {
            out_msg_class = OUT_ERROR;
            out_print_text("options too long\n");
            return RC_TOO_MANY_OPTIONS;
        }
        bytes += text.size() + 1;
        out->push_back(text);
    }
}

// The first comma of the line outside quotes and parentheses, or null.
const char* options_comma(const char* p)
{
    while (*p) {
        if (*p == '"') {
            int u = 0;
            p = tok_skip_quote(p, &u);
        } else if (*p == '`' && p[1] == '"') {
            int d = 0;
            p = tok_skip_compound_quote(p, &d);
        } else if (*p == '(' || *p == '[') {
            int u = 0;
            p = tok_skip_group(p, &u);
        } else if (*p == ',') {
            return p;
        } else {
            p++;
        }
    }
    return nullptr;
}

int plugin_call_cmd()
{
    char name[TOK_MAX + 1];
    std::snprintf(name, sizeof name, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    plugin_record* found = find_plugin(name);
    if (!found) return rc_message(RC_UNRECOGNIZED);
    // The record may go while the entry runs; work on a copy.
    plugin_record rec = *found;

    const char* rest = g_tok.pos;
    const char* comma = options_comma(rest);
    std::string head = comma ? std::string(rest, comma) : std::string(rest);
    std::vector<std::string> opts;
    if (comma) {
        const int rc = split_options(comma + 1, &opts);
        if (rc) return rc;
    }
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->by_elem = ELEM_REFUSED;
    tok_state ts;
    tok_begin(&ts, head.c_str());
    int rc = parse_command_line(ctx, &ts);
    if (rc) return rc;

    std::vector<char*> argv;
    for (std::string& s : opts) argv.push_back(s.data());
    argv.push_back(nullptr);
    const plugin_call_state saved = g_plugin_call;
    g_plugin_call.nvars = ctx->varlist_given ? ctx->nvars : 0;
    g_plugin_call.vars = ctx->vars;
    g_plugin_call.first_obs = ctx->first_obs;
    g_plugin_call.last_obs = ctx->last_obs;
    g_plugin_call.has_if = ctx->if_given;
    char** args = opts.empty() ? nullptr : argv.data();
    rc = call_entry(PLUGIN_ENTRY_CALL, &rec, (int)opts.size(), args);
    g_plugin_call = saved;
    return rc;
}

int plugin_xeq_cmd()
{
    char name[TOK_MAX + 1];
    std::snprintf(name, sizeof name, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    plugin_record* found = find_plugin(name);
    if (!found) return rc_message(RC_UNRECOGNIZED);
    plugin_record rec = *found;
    return plugin_call(PLUGIN_ENTRY_XEQ, &rec);
}

}  // namespace

int plugin_load(const char* file, const char* name, int pclass)
{
    char fname[PATH_BUF];
    if (file && file[0]) std::snprintf(fname, sizeof fname, "%s", file);
    else std::snprintf(fname, sizeof fname, "%s.plugin", name);
    if (defined_here(name))
        return rc_phrase_message(name, PHRASE_ALREADY_DEFINED, RC_ALREADY_DEFINED);

    char path[PATH_BUF];
    if (!is_absolute(fname)) {
        if (!find_relative(fname, path)) return file_msg_rc(fname, RC_FILE_NOT_FOUND);
    } else {
        const int fd = file_open(fname, fo_quiet);
        if (fd < 0) return file_msg_rc(fname, RC_FILE_NOT_FOUND);
        file_close(fd);
        std::snprintf(path, sizeof path, "%s", fname);
    }

    void* lib = plat_dl_open(path);
    if (!lib) {
        out_msg_class = OUT_ERROR;
        out_print_text("Could not load plugin: ");
        out_print_text(path);
        out_newline();
        return RC_INTERNAL;
    }
    auto init = (orvex_plugin_init_fn)plat_dl_sym(lib, "pginit");
    if (!init) {
        plat_dl_close(lib);
        return RC_INTERNAL_ENTRY;
    }
    fill_plugin_callbacks();
    const unsigned version = (unsigned)init(&plugin_table);
    const int major = (int)(version & 0xFFFF), minor = (int)(version >> 16);
    if (major > PLUGIN_MAJOR_MAX) {
        version_messages(major, minor);
        // Nothing will ever call it: unload rather than keep it loaded unowned.
        plat_dl_close(lib);
        return RC_INTERNAL_STORAGE;
    }

    void* obj = nobj_create(name, NK_PLUGIN, 0, (int)sizeof(plugin_record));
    if (!obj) {
        plat_dl_close(lib);
        return rc_message(RC_NO_MEMORY);
    }
    plugin_record* rec = rec_of(obj);
    std::memset(rec, 0, sizeof *rec);
    rec->load_stamp = cmd_autoload_depth > 0 ? cmd_autoload_cmdno : 0;
    rec->defined = cmd_counter;
    rec->library = lib;
    rec->major = (int16_t)major;
    rec->minor = (int16_t)minor;
    rec->pclass = (uint8_t)(pclass ? pclass : 1);
    std::snprintf(rec->path, sizeof rec->path, "%s", path);
    if (std::strcmp(prog_cur_source, name) != 0)
        std::snprintf(rec->source, sizeof rec->source, "%s", prog_cur_source);
    prog_store_changed();
    return 0;
}

int plugin_call(int kind, void* record)
{
    const plugin_call_state saved = g_plugin_call;
    if (kind != PLUGIN_ENTRY_CALL) {
        g_plugin_call.nvars = 0;
        g_plugin_call.vars = nullptr;
        g_plugin_call.first_obs = 1;
        g_plugin_call.last_obs = ds_nobs();
        g_plugin_call.has_if = 0;
    }
    const int rc = call_entry(kind, rec_of(record), 0, nullptr);
    g_plugin_call = saved;
    return rc;
}

const char* plugin_source(const void* record)
{
    return ((const plugin_record*)record)->source;
}

void plugin_release(void* record)
{
    plugin_record* rec = rec_of(record);
    plat_dl_close(rec->library);
    rec->library = nullptr;
}

int cmd_plugin(int)
{
    char word[TOK_MAX + 1];
    std::snprintf(word, sizeof word, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (name_abbrev_match(word, "call", 4)) return plugin_call_cmd();
    if (name_abbrev_match(word, "xeq", 3)) return plugin_xeq_cmd();
    return rc_message(RC_SYNTAX);
}

int plugin_which(const char* file)
{
    if (out_threshold >= QUIET_LEVEL) return 0;
    const int fd = file_open(file, 0);
    if (fd < 0) return -fd;
    const size_t mlen = sizeof WHICH_MARKER - 1;
    std::string data;       // unread bytes kept from earlier pieces
    bool eof = false;
    int pieces = 0, rc = 0;
    char piece[WHICH_PIECE];
    while (!rc) {
        if (!eof) {
            const long n = plat_read(fd, piece, sizeof piece);
            if (n <= 0) eof = true;
            else data.append(piece, (size_t)n);
            if (++pieces >= g_set.pollrate) {
                pieces = 0;
                gui_poll();
            }
            if (g_break.pending) {
                rc = g_break.pending;
                break;
            }
        }
        size_t at = 0;
        for (;;) {
            const size_t m = data.find(WHICH_MARKER, at, mlen);
            if (m == std::string::npos) {
                // Keep a tail long enough to hold a marker split across pieces.
                at = data.size() > mlen ? data.size() - mlen + 1 : 0;
                break;
            }
            const size_t start = m + mlen - 2;  // the text begins at "*!"
            size_t end = start;
            while (end < data.size() && end - start < WHICH_TEXT_MAX && data[end] != '\r' &&
                   data[end] != '\n' && data[end] != '\0')
                end++;
            if (end == data.size() && end - start < WHICH_TEXT_MAX && !eof) {
                at = m;  // the text goes on in the next piece
                break;
            }
            out_msg_class = OUT_RESULT;
            out_print_text(data.substr(start, end - start).c_str());
            rc = out_newline();
            if (rc) break;
            at = start;
        }
        data.erase(0, at);
        if (eof) break;
    }
    file_close(fd);
    return rc;
}
