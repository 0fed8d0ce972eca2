// The vima subcommands that write libraries: vosave (one function, or a
// class definition with its member functions, as a .vo file) and vlib
// (create, add, index, query).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "vima/command/commands.h"
#include "vima/command/vima_namelist.h"
#include "vima/command/vima_sub.h"
#include "vima/compiler/vc_class.h"
#include "vima/library/vlib_file.h"
#include "vima/library/vlib_search.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/value.h"

namespace {

enum { DIR_TEXT_MAX = 499 };

bool g_official = false;  // `vima vlib OFFICIAL`: lvima names may be created

const char* rest()
{
    const char* p = g_tok.pos ? g_tok.pos : "";
    while (*p == ' ') ++p;
    return p;
}

void created_message(const std::string& path)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{p 0 4 2}\n");
    out_print_qmrk(("(file " + path + " created)\n").c_str());
    out_print_qmrk("{p_end}\n");
}

// dir/name.ext with a system-directory word resolved, or the current directory.
std::string target_path(const char* dir, const std::string& file)
{
    if (!dir[0]) return file;
    char entry[PATH_BYTES];
    snprintf(entry, sizeof entry, "%s", dir);
    path_sysdir(entry);
    std::string d = entry;
    if (!d.empty() && d.back() != '/') d += '/';
    return d + file;
}

// The objects a function stands for in a library: itself, and for a class
// definition its member functions after it.
std::vector<value_object*> expand(value_object* f)
{
    std::vector<value_object*> out{f};
    if (f->cols == VM_DEF_CLASS)
        for (value_object* m : vima_class_members(f)) out.push_back(m);
    return out;
}

std::string member_text(const value_object* f)
{
    const value_name_block* nb = f->name_block;
    if (!nb) return "<tmp>";
    return nb->qualifier[0] ? std::string(nb->name) + "::" + nb->qualifier : std::string(nb->name);
}

int name_check_plain(const char* name)
{
    size_t n = strlen(name);
    bool ok = n > 0 && n <= VM_NAME_MAX;
    for (size_t i = 0; ok && i < n; ++i) ok = isalnum((unsigned char)name[i]) || name[i] == '_';
    if (ok) return 0;
    out_print_error((std::string(name) + " invalid name\n").c_str());
    return RC_SYNTAX;
}

// A class definition some of whose member functions are not compiled: the
// missing ones are listed.
bool incomplete_class(const value_object* f)
{
    if (f->cols != VM_DEF_CLASS || vc_class_functions_defined(f)) return false;
    vc_class_report_undefined(f);
    return true;
}

// Library name checks of create and add.
int check_library_name(const char* name)
{
    if (name[0] != 'l') {
        out_print_error((std::string(name) + " invalid .vlib library name;\n").c_str());
        out_print_error("library names must start with letter lowercase l\n");
        return RC_SYNTAX;
    }
    if (!g_official && vima_is_reserved_library(name)) {
        out_print_error((std::string(name) + " invalid .vlib library name;\n").c_str());
        out_print_error("prefix lvima reserved for official libraries\n");
        return RC_SYNTAX;
    }
    return name_check_plain(name);
}

}  // namespace

int vima_cmd_vosave(int arg)
{
    (void)arg;
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    if (!t[0]) return rc_found_where_expected(0, "nothing", "name", 0);
    std::string name = t;
    if (int rc = name_check_plain(name.c_str())) return rc;
    const char* p = g_tok.pos ? g_tok.pos : "";
    if (*p == '(') {
        tok_next(&g_tok, TOK_SEP_CMD);
        const char* c = tok_next(&g_tok, TOK_SEP_CMD);
        if (strcmp(c, ")") != 0) return rc_found_where_expected(c[0] != 0, c[0] ? c : "nothing", ")", 0);
    }
    int rc = parse_options_only(&g_parse, &g_tok, rest());
    if (rc) return rc;
    const bool replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0) == 1;
    const bool complete = parse_opt_flag(&g_tok, &g_parse, "complete", 8, 0) == 1;
    char dir[DIR_TEXT_MAX + 1] = "";
    parse_opt_text_short(3, "dir", &g_tok, &g_parse, dir, sizeof dir);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;

    value_object* f = vm_find_function("", name.c_str(), "");
    if (!f) {
        out_print_error((name + "() not found\n").c_str());
        return RC_NOT_FOUND;
    }
    if (complete && incomplete_class(f)) return RC_NOT_FOUND;
    const std::string path = target_path(dir, name + ".vo");
    const std::vector<value_object*> members = expand(f);
    rc = vlib_write_new(path.c_str(), VLIB_VO_SLOTS, replace ? 1 : 0, members.data(), (int)members.size());
    if (rc) return rc;
    created_message(path);
    return 0;
}

namespace {

int vlib_create_cmd()
{
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    if (!t[0]) return rc_found_where_expected(0, "nothing", "name", 0);
    std::string lib = t;
    if (int rc = check_library_name(lib.c_str())) return rc;
    int rc = parse_options_only(&g_parse, &g_tok, rest());
    if (rc) return rc;
    const bool replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0) == 1;
    const int size = parse_opt_int(&g_tok, &g_parse, "size", 4, VLIB_DEFAULT_SLOTS);
    char dir[DIR_TEXT_MAX + 1] = "";
    parse_opt_text_short(3, "dir", &g_tok, &g_parse, dir, sizeof dir);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    if ((rc = parse_check_int_range(size, "size()", VLIB_MAX_SLOTS, VLIB_MIN_SLOTS)) != 0) return rc;
    const std::string path = target_path(dir, lib + ".vlib");
    if ((rc = vlib_write_new(path.c_str(), size, replace ? 1 : 0, nullptr, 0)) != 0) return rc;
    created_message(path);
    return 0;
}

int vlib_add_cmd()
{
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    if (!t[0]) return rc_found_where_expected(0, "nothing", "name", 0);
    std::string lib = t;
    vima_name_list list{};
    list.names_required = true;
    list.no_values = true;
    vima_name_list_init(&list);
    if (int rc = vima_name_list_parse(&list)) return rc;
    for (value_object* obj : list.items)
        if (!vm_is_function(obj)) {
            out_print_error((std::string(obj->name_block && obj->name_block->name[0] ? obj->name_block->name : "<tmp>") +
                             ":  only functions may be written in libraries\n").c_str());
            out_print_error("nothing added; library unchanged\n");
            return RC_SYNTAX;
        }
    if (int rc = check_library_name(lib.c_str())) return rc;
    int rc = parse_options_only(&g_parse, &g_tok, rest());
    if (rc) return rc;
    const bool complete = parse_opt_flag(&g_tok, &g_parse, "complete", 8, 0) == 1;
    char dir[DIR_TEXT_MAX + 1] = "";
    parse_opt_text_short(3, "dir", &g_tok, &g_parse, dir, sizeof dir);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    if (complete) {
        bool missing = false;
        for (value_object* obj : list.items) missing = incomplete_class(obj) || missing;
        if (missing) return RC_ALREADY_DEFINED;
    }

    char path[PATH_BYTES];
    if (!(dir[0] ? vlib_find(target_path(dir, lib + ".vlib").c_str(), 0, 0, path, sizeof path)
                 : vlib_find(lib.c_str(), 1, 0, path, sizeof path)))
        return RC_FILE_NOT_FOUND;
    auto* d = new vlib_directory;
    int fd = vlib_open(path, d, 0, 0);
    if (fd < 0) {
        delete d;
        return -fd;
    }
    std::vector<value_object*> all;
    for (value_object* obj : list.items)
        for (value_object* o : expand(obj)) {
            bool seen = false;
            for (value_object* a : all) seen = seen || a == o;
            if (!seen) all.push_back(o);
        }
    for (value_object* obj : all) {
        const value_name_block* nb = obj->name_block;
        const bool member = nb && nb->qualifier[0];
        if (vlib_find_slot(d, member ? nb->name : "", member ? nb->qualifier : vm_name(obj)) >= 0) {
            out_print_error((member_text(obj) + "() already in library\n").c_str());
            rc = RC_ALREADY_DEFINED;
            break;
        }
    }
    if (!rc) rc = vlib_add_members(path, fd, d, all.data(), (int)all.size());
    vlib_close(fd);
    delete d;
    if (rc) return rc;
    const int added = (int)all.size();
    out_msg_class = OUT_TEXT;
    out_print_text(("(" + std::to_string(added) + " function" + (added == 1 ? "" : "s") + " added)\n").c_str());
    return 0;
}

void show_list(const char* head)
{
    out_msg_class = OUT_TEXT;
    out_print_text(head);
    out_print_text((std::string("    ") + g_set.vimalibs + "\n").c_str());
}

}  // namespace

int vima_cmd_vlib(int arg)
{
    (void)arg;
    std::string word = tok_next(&g_tok, TOK_SEP_CMD);
    if (word.empty()) return rc_message(RC_SYNTAX);
    if (word == "create") return vlib_create_cmd();
    if (word == "add") return vlib_add_cmd();
    const bool nothing_after = !*rest();
    if (word == "index") {
        if (!nothing_after) return rc_message(RC_SYNTAX);
        vlib_rebuild_list();
        g_set.vimalibs_stale = 0;
        show_list(".vlib libraries to be searched are now\n");
        return 0;
    }
    if (word.size() <= 5 && strncmp("query", word.c_str(), word.size()) == 0) {
        if (!nothing_after) return rc_message(RC_SYNTAX);
        vima_refresh_index();
        show_list(".vlib libraries to be searched are\n");
        return 0;
    }
    if (word == "OFFICIAL" || word == "USER") {
        if (!nothing_after) return rc_message(RC_SYNTAX);
        g_official = word == "OFFICIAL";
        return 0;
    }
    out_print_error((word + ":  invalid vlib subcommand\n").c_str());
    return RC_SYNTAX;
}
