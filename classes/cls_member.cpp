// Member programs: the search along a class and its superclasses, calls with
// the object as the current context, the results of `class exit`, paths with
// a trailing member name (Global., Local., class.new), and object references
// in macros and expressions.
#include "classes/cls_member.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "classes/cls_copy.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/system/results.h"
#include "kernel/output/name_report.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "classes/cls_hooks.h"

// Resolves a written reference such as an object path with a trailing member name and runs what it
// names. A path is tried in the current context object, then among global names, and last as a
// class to load when a creator word follows. The member found is tried as a builtin, as a creator,
// and as a program searched through the class and its superclasses. Results travel in a cls_result
// that may own or borrow a node, so it must be released after use. Macros and expressions enter by
// the same route in a quiet mode that reads objects instead of copying them.
uint8_t cls_log_level = 0;


namespace {

// State shared by nested calls. The class name, native arguments and native result are saved and
// put back by cls_call_member around each program; macro_mode is a depth because an expansion can
// start another.
struct member_state {
    char cur_class[CLS_NAME_MAX + 1] = "";  // class of the running member program
    int macro_mode = 0;                     // depth of macro and expression references
    const char* native_args = "";           // arguments of the running native routine
    cls_result* native_res = nullptr;       // where the running native routine's result goes
    // Classes whose file was read again because a program was not found.
    std::unordered_set<std::string> reloaded;
    // Holds that ref_n + n added, by node: only these may be taken back.
    std::unordered_map<cls_node*, long long> added_holds;
};
member_state g_mem;

const char* skipb(const char* p)
{
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

void classname_of(cls_node* ct, char* buf) { cls_copy_name(ct, buf); }

// An instance gives its class and a classtype gives itself; other nodes, and null, give null.
cls_node* classtype_of(cls_node* obj)
{
    obj = cls_follow(obj);
    if (!obj) return nullptr;
    if (cls_type(obj) == CLS_T_CLASSTYPE) return obj;
    if (cls_type(obj) == CLS_T_INSTANCE) return ((cls_instance*)cls_value(obj))->classtype;
    return nullptr;
}

cls_node* supers_array(cls_node* ct)
{
    return ct ? ((cls_classtype*)cls_value(ct))->super_arr : nullptr;
}

// Takes the value `class exit` left into res.
void take_exit_value(cls_result* res)
{
    if (!g_cls_hooks.take_exit) return;
    double x = 0;
    std::string text;
    void* node = nullptr;
    // The hook is called even when the caller wants no result, because taking the value is what
    // clears it. A node then arrives with a holder nobody will keep, so it is released at once.
    int kind = g_cls_hooks.take_exit(&x, &text, &node);
    if (!res) {
        if (kind == CLS_RES_NODE) cls_release((cls_node*)node);
        return;
    }
    cls_result_release(res);
    res->kind = kind;
    if (kind == CLS_RES_DOUBLE) res->number = x;
    else if (kind == CLS_RES_STRING) res->text = std::move(text);
    else if (kind == CLS_RES_NODE) {
        // The node keeps the holder `class exit` gave it until the result is released.
        res->node = (cls_node*)node;
        res->is_member = false;
    }
}

// Depth first: the class itself, then each superclass in array order with all its own ancestors.
// The first match wins, so a program in an early superclass's parent beats one in a later
// superclass. The depth limit of 64 ends a search through classes that inherit from each other.
bool search(const char* program, cls_node* ct, bool skip_own, cls_member_fn* native, std::string* found,
            int depth)
{
    if (!ct || cls_type(ct) != CLS_T_CLASSTYPE || depth > 64) return false;
    if (!skip_own) {
        char name[CLS_NAME_MAX + 1];
        classname_of(ct, name);
        if (name[0]) {
            // A builtin method is preferred to a program of the same name in the same class.
            if (cls_member_fn fn = cls_builtin_method_table(program, name)) {
                *native = fn;
                *found = name;
                return true;
            }
            if (g_cls_hooks.program) {
                if (g_cls_hooks.program(name, program, "", 1) >= 0) {
                    *native = nullptr;
                    *found = name;
                    return true;
                }
                // The class file may define the program: read it once more, once.
                if (g_mem.reloaded.insert(name).second) {
                    // The name entered the set before this load, so a class whose file lacks the
                    // program is not read again on each failed call. The load's own code is
                    // ignored; the probe below decides.
                    cls_load_class_file(name);
                    if (g_cls_hooks.program(name, program, "", 1) >= 0) {
                        *native = nullptr;
                        *found = name;
                        return true;
                    }
                }
            }
        }
    }
    cls_node* sa = supers_array(ct);
    for (int i = 0, n = cls_array_maxdex(sa); i <= n; i++) {
        // skip_own applies to the starting class alone, hence false for the superclasses.
        if (search(program, cls_follow(cls_array_element(sa, i)), false, native, found, depth + 1)) return true;
    }
    return false;
}

// Captures the context when constructed and restores it on every way out of the scope, error
// returns included.
struct context_guard {
    cls_node* object = g_cls.ctx_object;
    cls_node* klass = g_cls.ctx_class;
    ~context_guard()
    {
        g_cls.ctx_object = object;
        g_cls.ctx_class = klass;
    }
};

// Splits a reference at the first blank or comma outside brackets. For example "a[1 2].b, x" gives
// the path "a[1 2].b" and leaves args at ", x", with the comma still there.
std::string path_part(const char* p, const char** args)
{
    int depth = 0;
    const char* e = p;
    for (; *e; e++) {
        if (*e == '[') depth++;
        else if (*e == ']') depth--;
        else if (depth <= 0 && (*e == ' ' || *e == '\t' || *e == ',')) break;
    }
    *args = skipb(e);
    return std::string(p, (size_t)(e - p));
}

// A member name at the end of a path: blanks, tabs and dots skipped, up to a blank.
std::string member_token(const char* rest)
{
    const char* p = rest;
    while (*p == ' ' || *p == '\t' || *p == '.') p++;
    const char* e = p;
    while (*e && *e != ' ' && *e != '\t') e++;
    return std::string(p, (size_t)(e - p));
}

// A path that stopped at an empty array element and goes on to Arrdropel:
// the element reached is dropped even though it holds nothing.
bool drops_empty_element(const cls_ref& r)
{
    return !r.node && !r.rc && *skipb(r.rest) && member_token(r.rest) == "Arrdropel";
}

// Runs member (builtin, creator, program) on node; -1 when nothing fits.
int run_member(const std::string& member, cls_node* node, const char* args, cls_result* res)
{
    int rc = cls_builtin_member_run(member.c_str(), node, args, res);
    // The builtin's codes are the reverse of this function's: 0 means it was not a builtin, -1
    // means it was done. They are turned round here, so that -1 from this function means nothing
    // fitted.
    if (rc) return rc == -1 ? 0 : rc;
    int creator = cls_is_creator(member.c_str(), (int)member.size());
    if (creator != CLS_CR_NONE) {
        if (member.empty() && g_mem.macro_mode) {
            // A reference in a macro or expression reads the object itself.
            res->kind = CLS_RES_NODE;
            res->node = node;
            res->is_member = true;
            return 0;
        }
        cls_node* made = nullptr;
        rc = cls_create(&made, node, creator);
        // A code value cannot be copied; that is no error, and the result is a null node.
        if (rc == -1) made = nullptr;
        else if (rc) return rc;
        res->kind = CLS_RES_NODE;
        res->node = made;
        res->is_member = creator == CLS_CR_REF;
        res->is_ref = creator == CLS_CR_REF;
        // A new node gets a hold that cls_result_release gives back. A ref only lends the node, so
        // it is marked is_member and takes no hold.
        if (made && !res->is_member) made->refs++;
        return 0;
    }
    int t = node ? cls_type(cls_follow(node)) : 0;
    if (t == CLS_T_INSTANCE || t == CLS_T_CLASSTYPE) return cls_call_member(member.c_str(), node, args, res);
    return -1;
}

}  // namespace

// ---- results ----

void cls_result_release(cls_result* res)
{
    // is_member marks a borrowed node, which must not be released here; the fields are reset so
    // that a second release does nothing.
    if (res->kind == CLS_RES_NODE && res->node && !res->is_member) cls_release(res->node);
    res->kind = CLS_RES_NONE;
    res->node = nullptr;
    res->text.clear();
    // is_ref is left as it was; cls_lookup_global_local clears it before each lookup.
    res->is_member = false;
}

const char* cls_native_args() { return g_mem.native_args; }

void cls_set_result_string(const char* text)
{
    // Outside a native routine there is nowhere to put the text, and the call does nothing.
    if (!g_mem.native_res) return;
    cls_result_release(g_mem.native_res);
    g_mem.native_res->kind = CLS_RES_STRING;
    g_mem.native_res->text = text ? text : "";
}

bool cls_macro_mode() { return g_mem.macro_mode > 0; }

// ---- member programs ----

bool cls_find_member_program(const char* program, cls_node* classtype, bool skip_own, cls_member_fn* native,
                             std::string* found_class)
{
    return search(program, classtype, skip_own, native, found_class, 0);
}

// Finds the program for object, makes object the context and runs it. -1 means that the object has
// no such program or is no object; any other value is the program's own code. The context, the
// running class and the native state are back in place on return.
int cls_call_member(const char* name, cls_node* object, const char* args, cls_result* res)
{
    object = cls_follow(object);
    int t = object ? cls_type(object) : 0;
    if (t != CLS_T_INSTANCE && t != CLS_T_CLASSTYPE) return -1;
    std::string program = name;
    cls_node* start = nullptr;
    bool skip_own = false;
    if (!strncmp(name, "Super", 5) && (name[5] == '.' || name[5] == '(')) {
        if (name[5] == '(') {
            const char* close = strchr(name + 6, ')');
            if (!close || close[1] != '.') return -1;
            // For "Super(shape).draw" the class name is the five characters "shape", and the
            // program begins two places after the closing parenthesis, at "draw".
            std::string cname(name + 6, (size_t)(close - name - 6));
            if (cname.size() > CLS_NAME_MAX) cname.resize(CLS_NAME_MAX);
            int type = CLS_T_CLASSTYPE;
            cls_hash_find(&type, cname.c_str(), nullptr, &start);
            if (!start) return rc_message_prefixed(cname.c_str(), RC_CLS_NOT_CLASSTYPE, 1);
            program = close + 2;
        } else {
            // The superclasses of the class whose program runs.
            int type = CLS_T_CLASSTYPE;
            // The search must start above the class whose program runs, not above the object's
            // class. If C inherits from B and B from A, a program of B running on a C object has
            // to reach A; starting from C it would find B's program again and recurse. With no
            // program running, the object's own class serves.
            cls_hash_find(&type, g_mem.cur_class, nullptr, &start);
            if (!start) start = classtype_of(object);
            skip_own = true;
            program = name + 6;
        }
    }
    context_guard guard;
    cls_set_context(object);
    // This needs the context set just above, which supplies the object's class for an ordinary
    // call.
    if (!start) start = g_cls.ctx_class;
    cls_member_fn native = nullptr;
    std::string found;
    if (!cls_find_member_program(program.c_str(), start, skip_own, &native, &found)) return -1;

    char saved_class[CLS_NAME_MAX + 1];
    memcpy(saved_class, g_mem.cur_class, sizeof saved_class);
    // The class where the program was found is recorded, which may be an ancestor of the object's
    // class; a later "Super." inside the program depends on it.
    snprintf(g_mem.cur_class, sizeof g_mem.cur_class, "%s", found.c_str());
    cls_hold hold(object);  // the object must outlive its own program
    int rc;
    if (native) {
        const char* saved_args = g_mem.native_args;
        cls_result* saved_res = g_mem.native_res;
        cls_result local;
        g_mem.native_args = args ? args : "";
        // A native routine always gets a result to write to; when the caller passed none, the
        // local one is released after the call.
        g_mem.native_res = res ? res : &local;
        rc = g_cls_hooks.native_call ? g_cls_hooks.native_call(native, g_mem.native_args) : native();
        g_mem.native_args = saved_args;
        g_mem.native_res = saved_res;
        if (!res) cls_result_release(&local);
    } else {
        // No null check is needed: a find without a native routine can only have come through this
        // hook.
        rc = g_cls_hooks.program(found.c_str(), program.c_str(), args ? args : "", 0);
        // The program has been found, so a negative return must not reach the caller as "no such
        // program".
        if (rc < 0) rc = 0;
        take_exit_value(res);
    }
    memcpy(g_mem.cur_class, saved_class, sizeof saved_class);
    return rc;
}

// Fills res from a reference and returns 0 or a code, with the message printed on most failures.
// Any earlier value in res is released first. "Global." skips the context object, "Local." forbids
// going beyond it, and without a prefix the context is tried before the global names.
int cls_lookup_global_local(const char* text, cls_result* res)
{
    cls_result_release(res);
    res->is_ref = false;
    const char* p = skipb(text);
    while (*p == '.') p++;
    const char* args = "";
    std::string path = path_part(p, &args);
    const char* op = path.c_str();
    bool global_only = cls_strip_global(&op);
    bool local_only = false;
    if (!global_only && !strncmp(op, "Local", 5) && (op[5] == '.' || op[5] == '\0')) {
        local_only = true;
        op += 5;
        while (*op == '.') op++;
    }
    cls_ref r{};
    bool tried_context = false;
    // A "__key(" reference names its node directly, so the context object is not asked unless
    // "Local." stood in front.
    if (local_only || (!global_only && g_cls.ctx_object && strncmp(op, "__key(", 6) != 0)) {
        tried_context = true;
        // The context object first: its members, then its member programs.
        if (!g_cls.ctx_object) return rc_message(RC_CLS_KEY_NOT_FOUND);
        cls_walk_path(g_cls.ctx_object, op, &r);
        if (r.rc) return rc_message(r.rc);
        // The walk used the whole path without an error yet reached no node.
        if (!r.node && *skipb(r.rest) == '\0') {
            res->kind = CLS_RES_NODE;  // an empty array element: the null node
            res->is_member = true;
            return 0;
        }
        if (drops_empty_element(r)) return run_member("Arrdropel", nullptr, args, res);
        int rc = r.node ? run_member(member_token(r.rest), r.node, args, res) : -1;
        // -1 means that the context object has nothing to offer, and the lookup goes on to global
        // names; a member that ran and failed ends it with its own code.
        if (rc != -1) return rc;
        if (local_only) return rc_message_prefixed(p, RC_CLS_NO_MEMBER_FN, 1);
    }
    if (!strncmp(op, "__key(", 6)) {
        cls_node* h = nullptr;
        // A key that does not resolve is reported as a bad reference before the path is walked.
        if (cls_resolve_key(op, &h) != 0) return rc_message(RC_CLS_BAD_REF);
    }
    cls_lookup_path(op, &r);
    if (r.rc) return rc_message(r.rc);
    if (drops_empty_element(r)) return run_member("Arrdropel", nullptr, args, res);
    if (!r.node) {
        const char* e = op;
        while (*e && *e != '.' && *e != '[') e++;
        // The head of the path, up to the first dot or bracket: "shape" for "shape[2].x". Whether
        // it exists decides between a missing member and an unknown class.
        std::string first(op, (size_t)(e - op));
        int type = 0;
        cls_node* head = nullptr;
        cls_hash_find(&type, first.c_str(), nullptr, &head);
        if (head || !strncmp(op, "__key(", 6)) {
            if (head && *skipb(r.rest) == '\0' && strchr(op, '[')) {
                res->kind = CLS_RES_NODE;  // an empty array element: the null node
                res->is_member = true;
                return 0;
            }
            return rc_message_prefixed(p, RC_CLS_NO_MEMBER_FN, 1);
        }
        // Nothing of that name: a class to load when a creator follows.
        if (*e != '.') return tried_context ? rc_message_prefixed(p, RC_CLS_NO_MEMBER_FN, 1) : rc_message(RC_SYNTAX);
        std::string after = member_token(e);
        // Only a creator word can bring in a class. "shape.new" may go on to find one, while
        // "shape.draw" on an unknown name is refused without trying.
        if (after.empty() || cls_is_creator(after.c_str(), (int)after.size()) == CLS_CR_NONE)
            return rc_message_prefixed(first.c_str(), RC_CLS_CLASS_NOT_FOUND, 1);
        if (name_check(first.c_str(), 1)) return RC_SYNTAX;
        cls_node* ct = cls_find_class(first.c_str());
        if (!ct) return rc_message_prefixed(first.c_str(), RC_CLS_CLASS_NOT_FOUND, 1);
        r.node = ct;
        // The rest restarts at the dot after the class name, which member_token skips to find the
        // creator.
        r.rest = e;
    }
    int rc = run_member(member_token(r.rest), r.node, args, res);
    if (rc == -1) return rc_message_prefixed(p, RC_CLS_NO_MEMBER_FN, 1);
    return rc;
}

// Resolves text with object as the context and puts the earlier context back afterwards. With a
// null res the value is made and then released, leaving only the effects of the call.
int cls_run_on_object(const char* text, cls_node* object, cls_result* res)
{
    context_guard guard;
    int rc = cls_set_context(object);
    if (rc) return rc_message(rc);
    cls_result local;
    rc = cls_lookup_global_local(text, res ? res : &local);
    if (!res) cls_result_release(&local);
    return rc;
}

// ---- references in macros and expressions ----

namespace {

// Raises the output threshold but never lowers it, so a stricter setting stays in force, and
// restores both threshold and depth when the scope ends.
struct quiet_macro_mode {
    uint8_t threshold = out_threshold;
    quiet_macro_mode()
    {
        if (out_threshold < CLS_OUT_QUIET) out_threshold = CLS_OUT_QUIET;
        g_mem.macro_mode++;
    }
    ~quiet_macro_mode()
    {
        g_mem.macro_mode--;
        out_threshold = threshold;
    }
};

// A number as macros show it: "%18.0g" without blanks ("." for missing).
std::string format_g18(double x)
{
    char buf[48];
    return fmt_g_best(x, 18, buf, sizeof buf);
}

// The reference's value: 1 number, 2 string, 3 node (res holds it), 0 none.
int reference_value(const char* text, cls_result* res)
{
    const char* p = skipb(text);
    while (*p == '.' || *p == ' ' || *p == '\t') p++;
    // A failed lookup counts as no value, so macros show empty text and expressions a missing
    // number.
    return cls_lookup_global_local(p, res) ? 0 : res->kind;
}

}  // namespace

// Objects are shown by running their macroexpand program, plain values directly; a failing program
// and an unlisted type give empty text.
std::string cls_node_text(cls_node* node, bool member)
{
    cls_node* n = cls_follow(node);
    int t = n ? cls_type(n) : 0;
    cls_result res;
    if (t == CLS_T_INSTANCE || t == CLS_T_CLASSTYPE) {
        // An object shows what its macroexpand program returns.
        int rc;
        {
            // The hold keeps the object alive while its own program runs, even if that program
            // drops the last other holder.
            cls_hold hold(n);
            rc = cls_call_member("macroexpand", n, "", &res);
        }
        if (rc != 0) return "";
        // From here on a missing number gives empty text. Only a missing number reached directly
        // as a member shows as ".".
        member = false;
        n = res.kind == CLS_RES_NODE ? cls_follow(res.node) : nullptr;
        t = n ? cls_type(n) : 0;
    }
    std::string out;
    if (res.kind == CLS_RES_STRING) out = res.text;
    else if (res.kind == CLS_RES_DOUBLE && !is_missing(res.number)) out = format_g18(res.number);
    else if (t == CLS_T_STRING) out = cls_get_string(n);
    else if (t == CLS_T_DOUBLE) {
        double x = cls_get_double(n);
        if (!is_missing(x) || member) out = format_g18(x);
    }
    // Released last, because n may be a node owned by this result and its text has to be read
    // first.
    cls_result_release(&res);
    return out;
}

std::string cls_macroexpand(const char* text)
{
    quiet_macro_mode quiet;
    cls_result res;
    int kind = reference_value(text, &res);
    std::string out;
    if (kind == CLS_RES_NODE) out = cls_node_text(res.node, res.is_member);
    else if (kind == CLS_RES_STRING) out = res.text;
    else if (kind == CLS_RES_DOUBLE && !is_missing(res.number)) out = format_g18(res.number);
    cls_result_release(&res);
    return out;
}

// Returns 2 with text for a string and 1 for everything else. A failed reference, an object or an
// empty element therefore reads as the number missing, with the text empty.
int cls_expr_value(const char* text, double* x, std::string* text_out)
{
    quiet_macro_mode quiet;
    cls_result res;
    int kind = reference_value(text, &res);
    int out = 1;
    *x = MISSING_DOT;
    text_out->clear();
    if (kind == CLS_RES_DOUBLE) *x = res.number;
    else if (kind == CLS_RES_STRING) {
        *text_out = res.text;
        out = 2;
    } else if (kind == CLS_RES_NODE) {
        cls_node* n = cls_follow(res.node);
        int t = n ? cls_type(n) : 0;
        if (t == CLS_T_DOUBLE) *x = cls_get_double(n);
        else if (t == CLS_T_STRING) {
            *text_out = cls_get_string(n);
            out = 2;
        }
    }
    cls_result_release(&res);
    return out;
}

double cls_expr_double(const char* text)
{
    double x;
    std::string s;
    // A string is not converted: it gives missing here, just as a number gives empty text in
    // cls_expr_string.
    return cls_expr_value(text, &x, &s) == 1 ? x : MISSING_DOT;
}

std::string cls_expr_string(const char* text)
{
    double x;
    std::string s;
    return cls_expr_value(text, &x, &s) == 2 ? s : std::string();
}

// ---- the members every object has ----

namespace {

// The next token of args: a quoted string without its quotes, or a word.
std::string next_token(const char** args)
{
    const char* p = skipb(*args);
    if (*p == '"' || (*p == '`' && p[1] == '"')) {
        int bad = 0;
        const char* e = *p == '`' ? tok_skip_compound_quote(p, &bad) : tok_skip_quote(p, &bad);
        if (!bad) {
            *args = e;
            // The end stands after the closing quote, so two characters come off an ordinary pair
            // and four off a compound one: a six-character compound token leaves two. An
            // unbalanced quote falls through and is read as a word.
            return *p == '`' ? std::string(p + 2, (size_t)(e - p - 4)) : std::string(p + 1, (size_t)(e - p - 2));
        }
    }
    const char* e = p;
    while (*e && *e != ' ' && *e != '\t') e++;
    *args = e;
    return std::string(p, (size_t)(e - p));
}

void set_string(cls_result* res, const std::string& s)
{
    res->kind = CLS_RES_STRING;
    res->text = s;
}

void set_double(cls_result* res, double x)
{
    res->kind = CLS_RES_DOUBLE;
    res->number = x;
}

std::string handle_of(cls_node* n)
{
    char buf[48];
    cls_register_handle(n);
    cls_key_text(n, buf, sizeof buf);
    return buf;
}

// ref_n: the reference count, after adding (+n) or taking back (-n) holds.
// Only holds that ref_n added may be taken back: more would free the node
// while its real holders still use it.
int builtin_ref_n(cls_node* n, const char* args, cls_result* res)
{
    const char* p = skipb(args);
    if (*p == '+' || *p == '-') {
        char sign = *p;
        char* end = nullptr;
        long long k = strtoll(skipb(p + 1), &end, 10);
        // The count must be present and be all that follows the sign; blanks around it are
        // accepted.
        if (end == skipb(p + 1) || *skipb(end)) return rc_message(RC_SYNTAX);
        if (!n) return rc_message(RC_CLS_KEY_NOT_FOUND);
        long long& added = g_mem.added_holds[n];
        if (sign == '+') {
            n->refs += (int32_t)k;
            added += k;
        } else {
            // With 2 holds added and a count of 5, "-3" is refused and "-2" leaves 3. A refused
            // request also removes the zero entry that the lookup above may have made.
            if (k < 0 || k > added) {
                if (added == 0) g_mem.added_holds.erase(n);
                return rc_message(RC_CLASS_FAILURE);
            }
            added -= k;
            n->refs -= (int32_t)k;
            if (added == 0) g_mem.added_holds.erase(n);
        }
    }
    set_double(res, n ? (double)n->refs : MISSING_DOT);
    return -1;
}

// Trims the object's __LOG array back past its latest finished command. With x, <BeginCmd>, a, b,
// <EndCmd> in the log, only x remains; without a <BeginCmd> the log is emptied. It answers -1,
// meaning handled, even when there is no log.
int undo_log(cls_node* obj)
{
    cls_node* log = cls_follow(cls_member_node(obj, "__LOG"));
    if (!log || cls_type(log) != CLS_T_ARRAY) return -1;
    // While logging is on, one entry is removed before the end marker is looked for.
    if (cls_log_level) cls_array_pop(log);
    int last = cls_array_maxdex(log);
    if (last < 0) return -1;
    char text[64];
    cls_element_text(last, log, text, sizeof text);
    if (strcmp(text, "<EndCmd>") != 0) {
        // The last entry closes no command, so it alone is removed.
        cls_array_pop(log);
        return -1;
    }
    while ((last = cls_array_maxdex(log)) >= 0) {
        cls_element_text(last, log, text, sizeof text);
        cls_array_pop(log);
        if (!strcmp(text, "<BeginCmd>")) break;
    }
    return -1;
}

}  // namespace

// Runs a builtin member and returns -1 when it was done, 0 when name is not one of them, or a
// code. The 0 lets run_member go on to creators and programs, so a class program with one of these
// names is not reached through run_member.
int cls_builtin_member_run(const char* name, cls_node* object, const char* args, cls_result* res)
{
    cls_node* n = cls_follow(object);
    int t = n ? cls_type(n) : 0;
    bool cls_like = t == CLS_T_INSTANCE || t == CLS_T_CLASSTYPE;
    if (!*name) {
        // In a macro or expression a plain value reads as itself.
        if (g_mem.macro_mode && (t == CLS_T_DOUBLE || t == CLS_T_STRING || t == CLS_T_CODE || t == CLS_T_BLOB)) {
            res->kind = CLS_RES_NODE;
            res->node = n;
            res->is_member = true;
            return -1;
        }
        // The empty word is left to run_member, which copies the node or, in macro mode, reads it.
        return 0;
    }
    auto is = [name](const char* w) { return strcmp(name, w) == 0; };
    if (is("classname")) {
        if (!cls_like) return rc_message(RC_CLS_NOT_CLASS);
        char cname[CLS_NAME_MAX + 1];
        cls_instance_classname(n, cname);
        set_string(res, cname);
        return -1;
    }
    if (is("Declare")) {
        if (t != CLS_T_INSTANCE) return rc_message(RC_CLS_NOT_CLASS);
        if (!g_cls_hooks.parse_decl) return rc_message(RC_UNRECOGNIZED);
        res_clear_r();
        std::string member;
        cls_node* value = nullptr;
        int rc = g_cls_hooks.parse_decl(args, &member, &value);
        if (rc) return rc;
        // Without this hold a failed add would leave the value's count unclear; with it, dropping
        // the hold below unlinks the value exactly when nothing else kept it.
        if (value) value->refs++;  // kept while it is added
        rc = cls_add_member(n, value, member.c_str(), 1);
        // The handle is taken before the hold is dropped, since the value may be gone afterwards.
        std::string key = value ? handle_of(value) : std::string();
        if (value && --value->refs <= 0) cls_unlink(value);
        if (rc) return rc;
        res_set_r_macro("key", key.c_str(), 0);
        set_string(res, key);
        return -1;
    }
    if (is("arrindexof")) {
        if (t != CLS_T_ARRAY) return rc_message(RC_CLS_NOT_ARRAY);
        const char* a = args;
        std::string what = next_token(&a);
        set_double(res, cls_array_indexof(n, what.c_str()));
        return -1;
    }
    if (is("isofclass")) {
        const char* a = args;
        std::string what = next_token(&a);
        set_double(res, cls_like ? cls_is_of_class(n, what.c_str()) : 0);
        return -1;
    }
    if (is("uname")) {
        char buf[48];
        cls_handle_name(n, buf, sizeof buf);
        set_string(res, buf);
        return -1;
    }
    if (is("_loglevel")) {
        set_string(res, cls_log_level == 0 ? "off" : cls_log_level == 1 ? "on" : "allon");
        return -1;
    }
    if (is("_lref")) {
        char buf[64];
        if (g_cls.last_container) cls_register_handle(g_cls.last_container);
        cls_last_element_handle(buf, sizeof buf);
        // With no element index recorded, the container itself is lent outside macro mode.
        // Otherwise the handle text is given, because macros need text and an indexed element is
        // named through its container.
        if (!g_mem.macro_mode && g_cls.last_index < 0) {
            res->kind = CLS_RES_NODE;
            res->node = g_cls.last_container;
            res->is_member = true;
        } else {
            set_string(res, buf);
        }
        res->is_ref = true;
        return -1;
    }
    if (is("arrnels")) {
        if (t != CLS_T_ARRAY) return rc_message(RC_CLS_NOT_ARRAY);
        // The highest index counts from 0, so 2 means three elements and -1 means none.
        set_double(res, cls_array_maxdex(n) + 1);
        return -1;
    }
    if (is("Arrpop") || is("Arrdropall")) {
        if (t != CLS_T_ARRAY) return rc_message(RC_CLS_NOT_ARRAY);
        // Arrpop goes round once; Arrdropall repeats until the highest index falls below 0.
        do cls_array_pop(n);
        while (is("Arrdropall") && cls_array_maxdex(n) >= 0);
        return -1;
    }
    if (is("Arrpush")) {
        if (t != CLS_T_ARRAY) return rc_message(RC_CLS_NOT_ARRAY);
        const char* p = skipb(args);
        std::string text;
        if (*p == '"' || (*p == '`' && p[1] == '"')) {
            const char* a = p;
            text = next_token(&a);
            // Text after the closing quote is an error, whereas unquoted arguments are pushed
            // whole: a b becomes the single string "a b".
            if (a == p || *skipb(a)) return rc_message(RC_SYNTAX);
        } else {
            text = p;
        }
        int rc = cls_array_push_string(text.c_str(), n);
        return rc ? rc_message(rc) : -1;
    }
    if (is("ref_n")) return builtin_ref_n(n, args, res);
    if (is("ref")) {
        res->kind = CLS_RES_NODE;
        res->node = n;
        res->is_member = true;
        res->is_ref = true;
        return -1;
    }
    if (is("objkey")) {
        set_string(res, handle_of(n));
        res->is_ref = true;
        return -1;
    }
    if (is("oncopy_src")) {
        if (g_cls.copy_source) set_string(res, handle_of(g_cls.copy_source));
        return -1;
    }
    if (is("objtype") || is("isa")) {
        if (cls_like && is("objtype")) {
            char cname[CLS_NAME_MAX + 1];
            cls_instance_classname(n, cname);
            set_string(res, cname);
        } else {
            set_string(res, cls_describe_type(t));
        }
        return -1;
    }
    if (is("_typecode")) {
        set_double(res, t);
        return -1;
    }
    if (is("Arrdropel")) {
        // The node is not passed on, which is why a path that stopped at an empty element can come
        // here with null.
        int rc = cls_array_drop_last_element();
        return rc ? rc_message(rc) : -1;
    }
    if (is("_set_to_active_context")) {
        if (!cls_like) return rc_message(RC_CLS_NOT_CLASS);
        // The new context outlasts this call unless an enclosing cls_run_on_object or
        // cls_call_member restores the old one.
        cls_set_context(n);
        return -1;
    }
    if (is("_clear_active_context")) {
        cls_set_context(nullptr);
        return -1;
    }
    if (is("_undoLOG")) {
        if (t != CLS_T_INSTANCE) return -1;
        return undo_log(n);
    }
    return 0;
}

// Forgets the state kept for nodes and classes (the whole-system reset).
void cls_member_reset()
{
    // Emptying this set lets each class file be read again once when a program is not found.
    g_mem.reloaded.clear();
    g_mem.added_holds.clear();
    g_mem.cur_class[0] = '\0';
}

// A node that dies takes its ref_n holds with it.
void cls_member_forget_node(cls_node* node)
{
    // The map is keyed by address, so an entry left behind would pass its holds to a later node
    // made at the same place.
    if (!g_mem.added_holds.empty()) g_mem.added_holds.erase(node);
}
