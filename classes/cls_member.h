// Member programs of objects: finding a program along a class and its
// superclasses (Super, Super(class)), running it with its object as the
// current context, the members every object has (classname, Declare, Arrpush,
// ref_n ...), resolving a path with a trailing member name and arguments
// (Global., Local., class.new), and object references inside macros and
// expressions.
#pragma once

#include <string>

#include "classes/cls_node.h"

// The result of a member program or of a resolved reference.
enum { CLS_RES_NONE = 0, CLS_RES_DOUBLE = 1, CLS_RES_STRING = 2, CLS_RES_NODE = 3 };
struct cls_result {
    int kind = CLS_RES_NONE;   // CLS_RES_*
    double number = 0;         // kind 1
    std::string text;          // kind 2
    cls_node* node = nullptr;  // kind 3: the node (null: the null node)
    bool is_ref = false;       // produced by ref, objkey or _lref: assignable only by reference
    bool is_member = false;    // kind 3 and the node is the object's own member (not made)
};

// A native member routine of a built-in class: works on the current context
// object, reads its arguments with cls_native_args() (or g_tok, which stands
// at them), and may set a result with cls_set_result_*. Returns a return code.
typedef int (*cls_member_fn)();
// Maps a program name to the native routine of one built-in class, or null.
typedef cls_member_fn (*cls_method_table_fn)(const char* program);
// Adds the members of a built-in class to its new classtype; 0 or a code.
typedef int (*cls_decl_fn)(cls_node* classtype);

// Runs member program name (also "Super.name" and "Super(class).name") on an
// instance or classtype with args as its arguments; the program's code, or -1
// when there is no such program. *res (may be null) receives its result.
int cls_call_member(const char* name, cls_node* object, const char* args, cls_result* res = nullptr);
// Finds program along classtype (its own table and programs unless skip_own,
// then its superclasses depth-first); true when found, with *native set for a
// native routine and *found_class the class that has it.
bool cls_find_member_program(const char* program, cls_node* classtype, bool skip_own, cls_member_fn* native,
                             std::string* found_class);
// Resolves text (a path, an optional member name, its arguments) and runs it:
// a built-in member, a creator, or a member program. 0 or a code (printed).
int cls_lookup_global_local(const char* text, cls_result* res);
// Runs text relative to object with object as the current context.
int cls_run_on_object(const char* text, cls_node* object, cls_result* res = nullptr);
// The built-in member name of object (args: the rest of the line): 0 when name
// is not one, -1 when it was run, else a code (printed).
int cls_builtin_member_run(const char* name, cls_node* object, const char* args, cls_result* res);
// Holds a node for a scope. When the scope ends and the node has lost every
// holder it had (its program freed it), it is destroyed; a node that had none
// to begin with (a classtype, held by its name) is left as it was.
struct cls_hold {
    cls_node* node;   // the node held, or null
    int32_t before;   // its count on entry
    explicit cls_hold(cls_node* n) : node(n), before(n ? n->refs : 0)
    {
        if (node) node->refs++;
    }
    ~cls_hold()
    {
        if (node && --node->refs <= 0 && before > 0) cls_unlink(node);
    }
    cls_hold(const cls_hold&) = delete;
    cls_hold& operator=(const cls_hold&) = delete;
};
// Releases what a result holds (a node made for it).
void cls_result_release(cls_result* res);

// Object references in macros ("" on failure) and in expressions (missing
// value or "" on failure).
std::string cls_macroexpand(const char* text);
// The text form of a node's value: a string as it is, a number as "%18.0g"
// without blanks (missing shown only for a member), an object what its
// macroexpand program returns; "" for anything else.
std::string cls_node_text(cls_node* node, bool member);
double cls_expr_double(const char* text);
std::string cls_expr_string(const char* text);
// A reference in an expression, evaluated once: 1 with *x for a number, 2
// with *text for a string.
int cls_expr_value(const char* text, double* x, std::string* text_out);

// For native routines: the argument text of the running call, and its result.
const char* cls_native_args();
void cls_set_result_string(const char* text);

// True while an object reference of a macro or an expression is expanded.
bool cls_macro_mode();

// Built-in classes: declared on first use instead of read from a class
// file, and their native member programs.
struct cls_builtin_class {
    const char* name;             // class name (exact)
    cls_decl_fn declare;          // adds its members; null when its classtype comes from a class file
    cls_method_table_fn methods;  // its native member programs, or null
};
// Adds a table of built-in classes (the subsystem that owns them calls it once).
void cls_register_builtins(const cls_builtin_class* table, int n);
// The declaration hook: 0 when name is no built-in class, -1 when it is
// declared (now or before), or a code.
int cls_builtin_class_decl(const char* name);
// The native routine of program in class class_name, or null.
cls_member_fn cls_builtin_method_table(const char* program, const char* class_name);
// Declares one built-in class with its declaration routine (-1 or a code).
int cls_declare_builtin(const char* name, cls_decl_fn declare);
// Declaration routines of built-in classes (members of the prototype).
int cls_decl_double(cls_node* classtype, double value, const char* name);
int cls_decl_string(const char* name, cls_node* classtype);
int cls_decl_array(const char* name, cls_node* classtype);
int cls_decl_inherit(const char* super_name, cls_node* classtype);

// Command logging: 0 off, 1 on (lines not run by a stored program), 2 allon.
extern uint8_t cls_log_level;

// Forgets what is kept for nodes and classes (the whole-system reset), and
// for one node that dies.
void cls_member_reset();
void cls_member_forget_node(cls_node* node);
