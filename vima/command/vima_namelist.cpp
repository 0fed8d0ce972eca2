// Reading the object lists of the vima subcommands.
#include "vima/command/vima_namelist.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/alloc.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "vima/library/vlib_search.h"
#include "vima/vm/value.h"

namespace {

// Turns the text after a subcommand into a table of object pointers. vima_name_list_parse takes
// tokens from g_tok and hands each to element, which tells functions, patterns, plain names and
// class members apart and stores what it finds through vima_name_list_add. The table only borrows
// its objects, so freeing one through vima_drop_named leaves its pointer behind in items.
// vima_name_list_init has to run before a parse, because the capacity it sets bounds each add.
const char k_list_seps[] = " ,";
constexpr int LIST_SLACK = 1001;        // capacity beyond the objects in memory
constexpr int RC_LIST_TOO_LONG = 1000;  // too many list elements

int fail_text(const char* text, bool function, const char* what, int rc)
{
    std::string msg = std::string(text) + (function ? "() " : " ") + what + "\n";
    out_print_error(msg.c_str());
    return rc;
}

bool valid_name(const char* s)
{
    size_t n = strlen(s);
    if (n == 0 || n > VM_NAME_MAX) return false;
    if (!(isalpha((unsigned char)s[0]) || s[0] == '_')) return false;
    for (size_t i = 0; i < n; ++i)
        if (!(isalnum((unsigned char)s[i]) || s[i] == '_')) return false;
    return true;
}

// Member functions carry a nonempty qualifier and private functions a flag; both are left out, so
// a pattern such as `*()` reaches neither.
bool global_function(const value_object* f)
{
    return f->level <= 0 && f->name_block && f->name_block->name[0] && !f->name_block->qualifier[0] &&
           !f->name_block->private_flag;
}

// An empty prefix has length 0 and strncmp then matches each name, which is how `*` and an omitted
// list select everything. A pattern that matches nothing adds nothing and still returns 0.
int add_pattern(vima_name_list* l, const char* prefix, bool function)
{
    size_t n = strlen(prefix);
    if (function) {
        for (value_object* f = vm_next_function(nullptr); f; f = vm_next_function(f))
            if (global_function(f) && strncmp(f->name_block->name, prefix, n) == 0)
                if (int rc = vima_name_list_add(l, f)) return rc;
    } else {
        for (value_object* v = vm_next_value(nullptr); v; v = vm_next_value(v))
            if (v->level <= 0 && v->name_block && strncmp(v->name_block->name, prefix, n) == 0)
                if (int rc = vima_name_list_add(l, v)) return rc;
    }
    return 0;
}

int element(vima_name_list* l, const char* token)
{
    std::string text = token;
    bool function = false;
    size_t n = text.size();
    if (n >= 2 && text.compare(n - 2, 2, "()") == 0) {
        if (l->no_functions) {
            out_print_error("functions not allowed\n");
            return RC_SYNTAX;
        }
        function = true;
        // `ar*()` has n = 5, so cutting to 3 leaves `ar*`, and functions and values can share the
        // pattern and name tests below.
        text.resize(n - 2);
    } else if (n >= 1 && text[n - 1] == ')') {
        // A `)` without `(` directly before it, as in `f(x)`, is refused before the name tests.
        return rc_found_where_expected(1, token, "list element", 0);
    } else if (l->no_values) {
        out_print_error("matrices not allowed\n");
        return RC_SYNTAX;
    }
    if (!text.empty() && text.back() == '*') {
        text.pop_back();
        return add_pattern(l, text.c_str(), function);
    }
    if (valid_name(text.c_str())) {
        value_object* obj = function ? vm_find_function("", text.c_str(), "") : vm_find_global(text.c_str());
        if (!obj) return fail_text(text.c_str(), function, "not found", RC_NOT_FOUND);
        return vima_name_list_add(l, obj);
    }
    // Text that is no plain name gets here. `acct::total()` is split into class acct and member
    // total; without the parentheses it is not looked up and ends in the syntax error.
    size_t colons = text.find("::");
    if (function && colons != std::string::npos) {
        std::string cls = text.substr(0, colons), member = text.substr(colons + 2);
        if (valid_name(cls.c_str()) && valid_name(member.c_str())) {
            value_object* f = vm_find_function("", cls.c_str(), member.c_str());
            if (!f) return fail_text(text.c_str(), true, "not found", RC_NOT_FOUND);
            return vima_name_list_add(l, f);
        }
    }
    return fail_text(text.c_str(), function, "found where name expected", RC_SYNTAX);
}

}  // namespace

void vima_name_list_init(vima_name_list* l)
{
    // With 5 objects in memory the table takes 1006 entries and the next add fails.
    l->capacity = vm_count_objects() + LIST_SLACK;
    l->items.clear();
    l->given = false;
}

int vima_name_list_add(vima_name_list* l, value_object* obj)
{
    if ((int)l->items.size() >= l->capacity) {
        out_print_error("too many list elements\n");
        return RC_LIST_TOO_LONG;
    }
    // Duplicates are not filtered: an object given by name and again by a pattern is stored twice,
    // and the caller has to allow for it.
    l->items.push_back(obj);
    return 0;
}

int vima_name_list_parse(vima_name_list* l)
{
    l->items.clear();
    l->given = false;
    for (;;) {
        const char* p = g_tok.pos ? g_tok.pos : "";
        while (*p == ' ') ++p;
        // The comma is tested before tok_next runs; reading first would consume it and hide the
        // start of the options.
        if (!*p || *p == ',') break;
        char token[TOK_MAX + 1];
        snprintf(token, sizeof token, "%s", tok_next(&g_tok, k_list_seps));
        l->given = true;
        if (int rc = element(l, token)) return rc;
    }
    if (l->given) return 0;
    if (l->names_required) {
        out_print_error("name(s) required\n");
        return RC_SYNTAX;
    }
    // Without any element the list stands for each kind the caller permits, values first and then
    // functions.
    if (!l->no_values)
        if (int rc = add_pattern(l, "", false)) return rc;
    if (!l->no_functions)
        if (int rc = add_pattern(l, "", true)) return rc;
    return 0;
}

bool vima_drop_named(value_object* obj)
{
    if (!obj || obj->level > 0 || !obj->name_block) return false;
    // Other holders keep the object alive, so only one link is given up. A function is renamed to
    // the empty string, which global_function rejects; a value loses its name block, and the
    // pointer is nulled so that later tests see it as unnamed.
    if (obj->links > 1) {
        obj->links -= 1;
        if (vm_is_function(obj)) {
            vm_rename_function(obj, "");
        } else {
            // The value lives on for what still refers to it, without a name.
            mem_free(obj->name_block);
            obj->name_block = nullptr;
        }
        return false;
    }
    if (vm_is_function(obj)) {
        vima_free_function(obj);
    } else {
        vm_free_value(obj);
    }
    return true;
}
