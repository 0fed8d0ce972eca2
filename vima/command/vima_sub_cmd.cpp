// The vima subcommands that manage what Vima holds in memory: describe,
// memory, drop, rename, which and clear.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/utilities.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "vima/builtins/builtin_table.h"
#include "vima/builtins/vb_fhandle.h"
#include "vima/command/commands.h"
#include "vima/command/vima_namelist.h"
#include "vima/command/vima_sub.h"
#include "vima/library/vlib_file.h"
#include "vima/library/vlib_search.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/command/vima_hooks.h"


namespace {

// Carries out the subcommands that list, count, drop, rename, locate and clear the values and
// functions held in memory. Describe and drop build their object table with the name-list routines
// and then parse options from where g_tok was left, while rename, which and memory read g_tok
// themselves. Drop and clear empty the run-time caches after their frees, since compiled code may
// still point at what is gone. vima_clear_all, vima_nothing_held and vima_holds_objects work on
// the whole store and need no command line.
const char k_rule[] = "{hline 79}\n";

void text_qmrk(const std::string& s)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk(s.c_str());
}

void text_plain(const std::string& s)
{
    out_msg_class = OUT_TEXT;
    out_print_text(s.c_str());
}

void error_text(const std::string& s) { out_print_error(s.c_str()); }

// Text already w characters or longer comes back whole, never cut, so a long type pushes the name
// column to the right instead of losing letters.
std::string pad_right(std::string s, size_t w)
{
    if (s.size() < w) s.append(w - s.size(), ' ');
    return s;
}

std::string pad_left(const std::string& s, size_t w)
{
    return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}

// Looks past blanks without moving g_tok.pos, so callers can test what follows and still read it
// with tok_next. A null position reads as an empty line.
const char* rest()
{
    const char* p = g_tok.pos ? g_tok.pos : "";
    while (*p == ' ') ++p;
    return p;
}

// Options after a list: none of them are known; 0 or 198.
int no_options()
{
    // The parse has to come first, since parse_opts_unused judges what it left in g_parse.
    int rc = parse_options_only(&g_parse, &g_tok, rest());
    if (rc) return rc;
    return parse_opts_unused(&g_tok, &g_parse);
}

// Indexed by element type code up to VT_CLASS, so the order of the strings must follow the codes.
const char* const k_eltype_names[] = {"transmorphic", "real", "string", "complex",
                                      "numeric", "pointer", "struct", "class"};
// Indexed by organization code below VO_VOID; void has no entry because function_type returns
// before the lookup.
const char* const k_org_names[] = {"matrix", "scalar", "vector", "rowvector", "colvector"};

// The type text of a function (without "auto ").
std::string function_type(int eltype, int org)
{
    // The definition codes are tested before the table lookup, so that a struct or class
    // definition is not described by an element type. Codes outside either table print as `?`.
    if (eltype == VM_DEF_STRUCT) return "structdef";
    if (eltype == VM_DEF_CLASS) return "classdef";
    if (org == VO_VOID) return "void";
    std::string t = eltype >= 0 && eltype <= VT_CLASS ? k_eltype_names[eltype] : "?";
    t += " ";
    t += org >= 0 && org < VO_VOID ? k_org_names[org] : "?";
    return t;
}

// Returns the type text and puts the bracketed size in *extent. A 1 by 5 value gives `rowvector`
// and `[5]`, 3 by 1 gives `colvector` and `[3]`, and 0 by 0 falls through to `matrix` and `[0,0]`;
// a scalar clears the extent. Any level other than -1 is marked local.
std::string value_type(const value_object* v, std::string* extent)
{
    std::string t = v->level == -1 ? "" : "local ";
    t += vm_eltype_name(v->eltype);
    char buf[48];
    if (v->rows == 1 && v->cols == 1) {
        t += " scalar";
        extent->clear();
    } else if (v->rows == 1) {
        t += " rowvector";
        snprintf(buf, sizeof buf, "[%d]", v->cols);
        *extent = buf;
    } else if (v->cols == 1) {
        t += " colvector";
        snprintf(buf, sizeof buf, "[%d]", v->rows);
        *extent = buf;
    } else {
        t += " matrix";
        snprintf(buf, sizeof buf, "[%d,%d]", v->rows, v->cols);
        *extent = buf;
    }
    return t;
}

void describe_header(bool linkcount)
{
    text_qmrk(std::string("\n      ") + (linkcount ? "linkcnt" : "# bytes") + "   type" +
              std::string(24, ' ') + "name and extent\n" + k_rule);
}

// Both forms are at least 13 wide, so the columns after it line up whether bytes or link counts
// are shown.
std::string size_column(int64_t bytes, int links, bool linkcount)
{
    if (linkcount) {
        char buf[24];
        snprintf(buf, sizeof buf, "%13d", links);
        return buf;
    }
    return pad_left(gui_format_thousands(bytes), 13);
}

// Swapping only on a strictly greater name keeps objects with equal names in list order. The cost
// grows with the square of the list length.
void sort_by_name(std::vector<value_object*>* v)
{
    // A stable exchange sort on the names, byte by byte.
    for (size_t i = 1; i < v->size(); ++i)
        for (size_t j = i; j > 0 && strcmp(vm_name((*v)[j - 1]), vm_name((*v)[j])) > 0; --j)
            std::swap((*v)[j - 1], (*v)[j]);
}

void describe_function(const value_object* f, bool linkcount, bool member_line)
{
    // A function object keeps its return element type in cols and its organization in eltype,
    // hence the argument order. The same cols field holds the definition codes that
    // is_class_definition tests.
    std::string type = std::string(f->rep == 1 ? "auto " : "") + function_type(f->cols, f->eltype);
    const value_name_block* nb = f->name_block;
    std::string name;
    // Under its class a member prints as ` ::total()`; on a line of its own it prints as
    // `acct::total()`.
    if (member_line) name = std::string(" ::") + (nb ? nb->qualifier : "");
    else name = std::string(nb ? nb->name : "") + (nb && nb->qualifier[0] ? std::string("::") + nb->qualifier : "");
    text_plain(size_column(f->size, f->links, linkcount) + "   " + pad_right(type, 28) + name + "()\n");
}

int describe_using()
{
    char lib[TOK_ARG_BYTES];
    const char* t = tok_next(&g_tok, " \"'`;,<>()=[]{}|");
    if (!t[0]) return rc_found_where_expected(0, "nothing", "filename", 0);
    // The name is copied out of the tokenizer before rest() and the library calls go on.
    snprintf(lib, sizeof lib, "%s", t);
    if (*rest()) return rc_found_where_expected(1, rest(), "nothing", 0);
    const bool has_ext = strchr(path_name_start(lib), '.') != nullptr;
    auto* d = new vlib_directory;
    int fd = vlib_open(lib, d, 0, has_ext ? 0 : 1);
    // A negative descriptor is a negated return code, so -fd is what the command returns. The
    // directory block is owned here and has to be deleted on this path too.
    if (fd < 0) {
        delete d;
        return -fd;
    }
    struct row {
        std::string primary, member, line;
    };
    // Lines are collected before anything is printed, so a header that cannot be read ends the
    // command without a partial listing, and the rows can be sorted first.
    std::vector<row> rows;
    int rc = 0;
    for (int i = 0; i < d->n && !rc; ++i) {
        vlib_member_header h;
        rc = vlib_read_member_header(fd, d, i, &h, 0);
        if (rc) break;
        const bool member = h.class_name[0] != '\0';
        std::string type = "auto " + function_type(h.eltype, h.org);
        std::string line = pad_left(gui_format_thousands(h.code_bytes), 13) + "   " + pad_right(type, 28) +
                           (member ? " ::" : "") + h.name + "()" +
                           (h.stamp < VLIB_STAMP_OLDEST ? "*" : h.stamp > VLIB_STAMP_NEWEST ? "**" : "") + "\n";
        // The sort key of a member is its class name and then its own name; anything else has an
        // empty second key. Class acct with members add and total therefore sorts as acct,
        // acct::add, acct::total.
        rows.push_back({member ? h.class_name : h.name, member ? h.name : "", line});
    }
    // The count is saved because d is deleted before it is printed. Closing and deleting come
    // ahead of the rc test so that a failed read releases both as well.
    const int n = d->n;
    vlib_close(fd);
    delete d;
    if (rc) return rc;
    for (size_t i = 1; i < rows.size(); ++i)
        for (size_t j = i; j > 0; --j) {
            int c = strcmp(rows[j - 1].primary.c_str(), rows[j].primary.c_str());
            // Stopping on equal keys keeps the sort stable, and rows before j are already in
            // order, so the first pair that fits ends the inner loop.
            if (c < 0 || (c == 0 && strcmp(rows[j - 1].member.c_str(), rows[j].member.c_str()) <= 0)) break;
            std::swap(rows[j - 1], rows[j]);
        }
    text_plain("(library contains " + std::to_string(n) + " member" + (n == 1 ? "" : "s") + ")\n");
    describe_header(false);
    for (const row& r : rows) {
        // The library is already closed by now, so a break can return straight from the loop.
        if (g_break.pending) return g_break.pending;
        text_plain(r.line);
    }
    text_qmrk(k_rule);
    return g_break.pending;
}

bool is_class_definition(const value_object* obj)
{
    return vm_is_function(obj) && obj->cols == VM_DEF_CLASS;
}

// Whether an object may not be dropped or renamed by `vima drop` and
// `vima rename`: one held by something other than its name (a pointer to a
// value, a function referred to by compiled code) or a value on the stack of
// a running statement. (The name-list routine that drops one object takes
// only the name of a value held elsewhere; these commands refuse instead.)
bool in_use(const value_object* obj)
{
    // A link count of 1 is the name's own hold, so anything above it means another holder. Values
    // must also pass vm_value_droppable, which functions are not asked.
    if (vm_is_function(obj)) return obj->links > 1;
    return obj->links > 1 || !vm_value_droppable(obj);
}

// Name checks of rename and which: 0 or 198 after the message.
int check_name(const char* s)
{
    // An empty string fails on n > 0, and ok then keeps the loop from running. The rules match
    // valid_name in the name-list code, but here the message is printed as well.
    size_t n = strlen(s);
    bool ok = n > 0 && n <= VM_NAME_MAX && (isalpha((unsigned char)s[0]) || s[0] == '_');
    for (size_t i = 0; ok && i < n; ++i) ok = isalnum((unsigned char)s[i]) || s[i] == '_';
    if (ok) return 0;
    std::string msg = std::string(s) + " invalid name\n";
    out_print_error(msg.c_str());
    return RC_SYNTAX;
}

// Reads name, name() or name( ) from g_tok: 0 with *paren set when "()" followed.
int read_name(char* out, size_t size, bool* paren)
{
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    if (!t[0]) return rc_found_where_expected(0, "nothing", "name", 0);
    // Copied at once, because tok_next is called again below for the parentheses.
    snprintf(out, size, "%s", t);
    if (int rc = check_name(out)) return rc;
    *paren = false;
    const char* p = g_tok.pos ? g_tok.pos : "";
    // The `(` is looked for exactly at g_tok.pos, without skipping blanks. Blanks between the
    // parentheses are left to the tokenizer.
    if (*p == '(') {
        tok_next(&g_tok, TOK_SEP_CMD);
        const char* c = tok_next(&g_tok, TOK_SEP_CMD);
        if (strcmp(c, ")") != 0) return rc_found_where_expected(c[0] != 0, c[0] ? c : "nothing", ")", 0);
        *paren = true;
    }
    return 0;
}

}  // namespace

// For a member function the name block holds the class in name and the member in qualifier, so
// members are found by comparing name with the definition's own name. The vector borrows the
// objects and is valid only until one of them is freed.
std::vector<value_object*> vima_class_members(const value_object* def)
{
    std::vector<value_object*> out;
    const char* cls = vm_name(def);
    for (value_object* f = vm_next_function(nullptr); f; f = vm_next_function(f))
        if (f->name_block && f->name_block->qualifier[0] && strcmp(f->name_block->name, cls) == 0)
            out.push_back(f);
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && strcmp(out[j - 1]->name_block->qualifier, out[j]->name_block->qualifier) > 0; --j)
            std::swap(out[j - 1], out[j]);
    return out;
}

int vima_cmd_describe(int arg)
{
    (void)arg;
    const char* p = rest();
    // The test for a blank or the end after the word keeps names such as `using2` out of this
    // branch.
    if (strncmp(p, "using", 5) == 0 && (p[5] == ' ' || !p[5])) {
        tok_next(&g_tok, TOK_SEP_CMD);
        return describe_using();
    }
    // The empty braces zero the three flags, so values and functions are both accepted and an
    // omitted list describes everything. vima_name_list_init does not touch those flags.
    vima_name_list list{};
    vima_name_list_init(&list);
    if (int rc = vima_name_list_parse(&list)) return rc;
    int rc = parse_options_only(&g_parse, &g_tok, rest());
    if (rc) return rc;
    // The known flags are fetched before parse_opts_unused, which then refuses whatever option is
    // left over.
    const bool all = parse_opt_flag(&g_tok, &g_parse, "all", 1, 0) == 1;
    const bool detail = parse_opt_flag(&g_tok, &g_parse, "detail", 6, 0) == 1;
    const bool linkcount = parse_opt_flag(&g_tok, &g_parse, "linkcount", 4, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;

    std::vector<value_object*> functions, values;
    // A member function is listed under its class when the class is listed,
    // else on a line of its own.
    std::vector<std::string> classes;
    // Class names are gathered in a pass of their own, because a member may come before its class
    // in the list and the next loop must already know the class.
    for (value_object* obj : list.items)
        if (vm_is_function(obj) && is_class_definition(obj)) classes.push_back(vm_name(obj));
    for (value_object* obj : list.items) {
        if (vm_is_function(obj)) {
            // Here rep == 1 marks an autoloaded function, shown only with the all option, even
            // when it was named in the list.
            if (obj->rep == 1 && !all) continue;
            const value_name_block* nb = obj->name_block;
            // The member is skipped because its class prints it further down; listing it here too
            // would show it twice.
            if (nb && nb->qualifier[0] && std::find(classes.begin(), classes.end(), nb->name) != classes.end())
                continue;
            functions.push_back(obj);
        } else {
            values.push_back(obj);
        }
    }
    sort_by_name(&functions);
    sort_by_name(&values);
    describe_header(linkcount);
    for (value_object* f : functions) {
        if (g_break.pending) return g_break.pending;
        describe_function(f, linkcount, false);
        // Members come from the store rather than from the list, so naming a class shows its
        // members although patterns never collect them.
        if (is_class_definition(f))
            for (value_object* m : vima_class_members(f)) {
                if (m->rep == 1 && !all) continue;
                describe_function(m, linkcount, true);
            }
    }
    for (value_object* v : values) {
        if (g_break.pending) return g_break.pending;
        std::string extent;
        std::string type = value_type(v, &extent);
        int64_t bytes = vm_value_bytes(v);
        text_plain(size_column(bytes, v->links, linkcount) + "   " + pad_right(type, 28) + vm_name(v) + extent + "\n");
    }
    text_qmrk(k_rule);
    if (detail) {
        char buf[160];
        snprintf(buf, sizeof buf, "bytes:  ttl = %10d free = %10d\nsclrs:  ttl = %10d free = %10d\nkeys:   ttl = %10d free = %10d\n",
                 0, 0, VM_SCALAR_POOL, g_vmstore.nscalars, 0, 0);
        text_plain(buf);
    }
    return g_break.pending;
}

int vima_cmd_memory(int arg)
{
    (void)arg;
    if (*rest()) return rc_message(RC_SYNTAX);
    // Old results are cleared only after the syntax check, so a mistyped command leaves r() as it
    // was.
    res_clear_r();
    vm_totals t;
    vm_memory_totals(&t);
    // Prints one table line in two output classes, the label as text and the numbers as results.
    // Without a count, 13 - 4 = 9 blanks fill the width of the count column, so the bytes stay
    // aligned.
    auto row = [](const char* label, int64_t count, bool show_count, int64_t bytes) {
        std::string line = "  " + pad_right(label, 23);
        out_msg_class = OUT_TEXT;
        out_print_text(line.c_str());
        out_msg_class = OUT_RESULT;
        std::string nums = (show_count ? pad_left(gui_format_thousands(count), 9) : std::string(13 - 4, ' ')) +
                           "    " + pad_left(gui_format_thousands(bytes), 15) + "\n";
        out_print_text(nums.c_str());
    };
    const std::string sep = "  {hline 51}\n";
    text_qmrk(std::string(33, ' ') + "#" + std::string(14, ' ') + "bytes\n");
    text_qmrk(sep);
    row("autoloaded functions", t.autoload_count, true, t.autoload_bytes);
    row("ado functions", t.private_count, true, t.private_bytes);
    row("defined functions", t.function_count, true, t.function_bytes);
    text_plain("\n");
    row("matrices & scalars", t.value_count, true, t.value_bytes);
    text_plain("\n");
    row("overhead", 0, false, t.header_bytes);
    text_qmrk(sep);
    row("total", t.objects, true, t.total_bytes);
    auto u32 = [](int64_t x) { return (double)(uint32_t)x; };
    res_set_r_scalar((double)t.autoload_count, "Nf_al", -1);
    res_set_r_scalar((double)t.private_count, "Nf_ado", -1);
    res_set_r_scalar((double)t.function_count, "Nf_def", -1);
    res_set_r_scalar((double)t.value_count, "Nm", -1);
    res_set_r_scalar((double)t.objects, "Ntotal", -1);
    res_set_r_scalar(u32(t.autoload_bytes), "Mf_al", -1);
    res_set_r_scalar(u32(t.private_bytes), "Mf_ado", -1);
    res_set_r_scalar(u32(t.function_bytes), "Mf_def", -1);
    res_set_r_scalar(u32(t.value_bytes), "Mm", -1);
    res_set_r_scalar(u32(t.header_bytes), "Moh", -1);
    res_set_r_scalar(u32(t.total_bytes), "Mtotal", -1);
    return 0;
}

int vima_cmd_drop(int arg)
{
    (void)arg;
    vima_name_list list{};
    // Set before the parse, so a bare `drop` is an error; otherwise the omitted list would stand
    // for every global object.
    list.names_required = true;
    vima_name_list_init(&list);
    if (int rc = vima_name_list_parse(&list)) return rc;
    if (int rc = no_options()) return rc;
    // The first pass only checks and reports each busy object. Nothing is freed until the whole
    // list has passed, so a refusal leaves memory untouched.
    bool busy = false;
    for (value_object* obj : list.items) {
        if (is_class_definition(obj)) {
            // A class whose members or instances are held cannot go.
            bool held = obj->links > 1;
            // The members are looked at as well as the definition, since one held member is enough
            // to keep the class.
            for (value_object* m : vima_class_members(obj)) held = held || m->links > 1;
            if (held) {
                error_text(std::string("classdef ") + vm_name(obj) + "() in use\n");
                busy = true;
            }
        } else if (in_use(obj)) {
            const value_name_block* nb = obj->name_block;
            std::string name = vm_name(obj);
            if (nb && nb->qualifier[0] && vm_is_function(obj)) name += std::string("::") + nb->qualifier;
            error_text(name + (vm_is_function(obj) ? "()" : "") + " in use\n");
            busy = true;
        }
    }
    if (busy) {
        error_text("(nothing dropped)\n");
        return RC_IN_USE;
    }
    // A function may be listed twice (a pattern and its name): drop it once.
    std::vector<value_object*> done;
    for (value_object* obj : list.items) {
        bool seen = false;
        // Only the addresses are compared, so an entry whose object is already freed is skipped
        // without being read.
        for (value_object* d : done) seen = seen || d == obj;
        if (seen) continue;
        done.push_back(obj);
        // Objects with more than one link were turned away above, so this call frees the object
        // and does not merely take its name.
        vima_drop_named(obj);
    }
    // Anything freed may still be referenced by a cache of compiled code.
    vima_clear_all_caches();
    return 0;
}

int vima_cmd_rename(int arg)
{
    (void)arg;
    char old_name[TOK_MAX + 1], new_name[TOK_MAX + 1];
    bool old_paren = false, new_paren = false;
    if (int rc = read_name(old_name, sizeof old_name, &old_paren)) return rc;
    if (int rc = read_name(new_name, sizeof new_name, &new_paren)) return rc;
    if (*rest()) return rc_found_where_expected(1, rest(), "nothing", 0);
    const char* parens = old_paren ? "()" : "";
    // The parentheses after the old name choose between the function and the value lookup, and the
    // same choice is used for the new name below. A function and a value may therefore share a
    // name without blocking the rename.
    value_object* obj = old_paren ? vm_find_function("", old_name, "") : vm_find_global(old_name);
    if (!obj) {
        error_text(std::string(old_name) + parens + " not found\n");
        return RC_NOT_FOUND;
    }
    if (is_class_definition(obj)) {
        error_text("classdef may not be renamed\n");
        return RC_NOT_FOUND;
    }
    // Renaming an object to the name it already has finds the object itself and ends with `already
    // exists`.
    value_object* taken = old_paren ? vm_find_function("", new_name, "") : vm_find_global(new_name);
    if (taken) {
        error_text(std::string(new_name) + parens + " already exists\n");
        return RC_ALREADY_DEFINED;
    }
    if (in_use(obj)) {
        error_text(std::string(old_name) + parens + " in use\n");
        return RC_IN_USE;
    }
    if (old_paren) {
        vm_rename_function(obj, new_name);
        // A renamed autoloaded function becomes an ordinary one, so its size leaves the autoload
        // total: with 5000 bytes counted and a size of 800, 4200 remain. Both changes belong
        // together, or the total would disagree with the functions still marked.
        if (obj->rep == 1) {
            obj->rep = 0;
            g_vmstore.autoload_bytes -= obj->size;
        }
    } else if (vm_set_name(obj, new_name) != 0) {
        return rc_message(909);
    }
    return 0;
}

int vima_cmd_which(int arg)
{
    (void)arg;
    // Colons are not separators here, so `acct::total(` yields the single word `acct::total`,
    // which is split below.
    const char* t = tok_next(&g_tok, " (,");
    std::string word = t;
    std::string cls, name = word;
    size_t colons = word.find("::");
    if (colons != std::string::npos) {
        cls = word.substr(0, colons);
        name = word.substr(colons + 2);
        // The class part is checked only when `::` was present, so `::total` fails on its empty
        // class name.
        if (int rc = check_name(cls.c_str())) return rc;
    }
    if (name.empty()) return rc_found_where_expected(0, "nothing", "name", 0);
    if (int rc = check_name(name.c_str())) return rc;
    const char* p = g_tok.pos ? g_tok.pos : "";
    if (*p == '(') {
        ++p;
        while (*p == ' ') ++p;
        if (*p != ')') return rc_found_where_expected(*p != 0, *p ? p : "nothing", ")", 0);
        // Moves past the `)` so that no_options sees only what follows the call form. The
        // parentheses may be left out altogether.
        g_tok.pos = p + 1;
    }
    if (int rc = no_options()) return rc;
    std::string label = "  " + (cls.empty() ? name : cls + "::" + name) + "():  ";
    // Built-ins are tried before the library search, and only for a name without a class.
    if (cls.empty() && vb_builtin_find(name.c_str())) {
        text_plain(label + "built-in\n");
        return 0;
    }
    vima_autoload_result r;
    vima_autoload(cls.c_str(), name.c_str(), &r, 0);
    // The break is tested before the status, so an interrupted search is not reported as a
    // function that was not found.
    if (g_break.pending) return RC_BREAK;
    if (r.status != VA_FOUND) {
        error_text("function " + (cls.empty() ? name + "()" : cls + "::" + name) + " not found\n");
        return RC_NOT_FOUND;
    }
    text_plain(label + r.location + "\n");
    return 0;
}

int vima_cmd_clear(int arg)
{
    (void)arg;
    if (*rest()) return rc_message(RC_SYNTAX);
    // With no hook installed the builder counts as closed and the clear goes ahead.
    if (g_vima_hooks.sem_builder_open && g_vima_hooks.sem_builder_open()) {
        error_text("-vima clear- not allowed while an SEM Builder is open\n");
        return RC_BREAK;
    }
    vima_clear_all();
    return 0;
}

void vima_clear_all()
{
    const bool running = g_vima.nesting > 0;
    // Scans from the top entry down to the base; stack_top points one past the last entry, hence
    // the decrement before the read. Without a stack nothing is on it.
    auto on_stack = [](const value_object* v) {
        if (!g_vm.stack_base) return false;
        for (value_object** p = g_vm.stack_top; p-- > g_vm.stack_base;)
            if (*p == v) return true;
        return false;
    };
    // Named global values go unless the running code holds them on the stack.
    for (value_object* v = vm_next_value(nullptr); v;) {
        value_object* next = vm_next_value(v);
        if (v->level < 1 && v->name_block && v->name_block->name[0] && (!running || !on_stack(v))) {
            // Releasing a value may free others it refers to, perhaps the saved next one. When the
            // object count drops, the walk restarts from the beginning; when it does not, next is
            // still good, and moving on avoids releasing the same value forever. Each restart has
            // fewer objects, so the loop ends.
            int before = vm_count_objects();
            vm_release(v);
            if (vm_count_objects() < before) {
                v = vm_next_value(nullptr);
                continue;
            }
        }
        v = next;
    }
    // Functions nobody else holds, except those private to ado-files.
    for (value_object* f = vm_next_function(nullptr); f;) {
        // The successor is fetched first, because f may be freed on the following line.
        value_object* next = vm_next_function(f);
        if (!(f->name_block && f->name_block->private_flag) && f->links == 1) vm_free_function(f);
        f = next;
    }
    // With no code running, link counts no longer protect anything: the remaining functions that
    // are not private go whatever holds them, and then values are discarded until none is left,
    // locals and unnamed ones included.
    if (!running) {
        for (value_object* f = vm_next_function(nullptr); f;) {
            value_object* next = vm_next_function(f);
            if (!(f->name_block && f->name_block->private_flag)) vm_free_function(f);
            f = next;
        }
        while (value_object* v = vm_next_value(nullptr)) vm_discard_value(v);
    }
    vb_fh_close_level();
    vima_clear_all_caches();
    // Running code still uses the store, so the pools are reset only when the nesting level is
    // zero.
    if (!running) vm_store_reset();
}

bool vima_nothing_held()
{
    // Tested before anything is dropped, so a false result from here has changed nothing. A false
    // from the last line comes after the drops, which are not undone.
    if (g_vima.nesting > 0 || vm_next_value(nullptr)) return false;
    // The programs go first, so that functions held only by them can be dropped by the next call.
    if (g_vima_hooks.drop_ado_programs) g_vima_hooks.drop_ado_programs();
    vima_drop_loaded();
    return vm_next_function(nullptr) == nullptr;
}

// A plain query that changes nothing, unlike vima_nothing_held, which drops loaded functions
// before it answers.
bool vima_holds_objects()
{
    return g_vima.nesting > 0 || vm_next_value(nullptr) || vm_next_function(nullptr);
}
