// The subcommands of `class` and `_cls`: free, inspect, modify, nameof,
// nameoflocal, new, set logging, orvex, toplevel, try, undo, _dmm, pgmdir and
// exit; and command logging of dot commands.
#include "classes/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "classes/cls_copy.h"
#include "kernel/base/names.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "classes/cls_hooks_cmd.h"



namespace {

const char* skipb(const char* p)
{
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

// Steps over the blanks after the word too, so a caller can test *p to see whether more text
// follows. A comma ends a word but is not consumed: "a, b" gives "a", and the next call returns an
// empty word with *p still at the comma, which ends loops that run until the word is empty.
std::string take_word(const char** p)
{
    const char* s = skipb(*p);
    const char* e = s;
    while (*e && *e != ' ' && *e != '\t' && *e != ',') e++;
    *p = skipb(e);
    return std::string(s, (size_t)(e - s));
}

// Node addresses are reported as bare hexadecimal digits without a prefix; a null pointer gives
// "0".
std::string hex(const void* p)
{
    char b[24];
    snprintf(b, sizeof b, "%lx", (unsigned long)(uintptr_t)p);
    return b;
}

// The node at path: context first, then global (leading dots skipped).
cls_node* object_at(const char* path)
{
    cls_ref r;
    cls_lookup_context(path, &r);
    // Text left over after the lookup counts as a failure, so a path that resolves only in part is
    // not mistaken for the object its first part names.
    if (r.rc || !r.node || *skipb(r.rest)) return nullptr;
    return r.node;
}

// ---- element references: classmv[n], instancemv[n], dynamicmv[n] ----

int element_name(const char* ref, cls_node* ctx_object, cls_node* ctx_class, std::string* name)
{
    // Emptied first because a well-formed reference can succeed without finding an element: a
    // negative number, or an array that is not there, returns 0 with the name still empty.
    name->clear();
    const char* p = ref;
    while (*p == '.') p++;
    const char* open = strchr(p, '[');
    if (!open) return rc_message(RC_CLS_ARRAY_REF);
    std::string which(p, (size_t)(open - p));
    const char* close = strchr(open, ']');
    if (!close) return rc_message(RC_CLS_ARRAY_REF);
    if (*skipb(close + 1)) return rc_message(RC_SYNTAX);
    std::string num(open + 1, (size_t)(close - open - 1));
    char* end = nullptr;
    long n = strtol(num.c_str(), &end, 10);
    // The whole text between the brackets has to be one nonzero integer: "classmv[]", "classmv[0]"
    // and "classmv[2x]" all end here with the array reference error.
    if (num.empty() || *skipb(end) || n == 0) return rc_message(RC_CLS_ARRAY_REF);
    if (!ctx_object && !ctx_class) return rc_message(RC_CLS_KEY_NOT_FOUND);
    cls_node* arr = nullptr;
    // Each keyword needs its own kind of context. An unknown keyword, or one whose context is
    // null, matches no branch and leaves arr null, which gives an empty name rather than an error.
    if (which == "classmv" && ctx_class) {
        arr = ((cls_classtype*)cls_value(ctx_class))->classwide_arr;
    } else if (which == "instancemv" && ctx_class) {
        // Instance member names are read from the class's prototype, not from the object, so this
        // branch needs only the class context.
        cls_node* proto = ((cls_classtype*)cls_value(ctx_class))->prototype;
        arr = proto ? ((cls_instance*)cls_value(proto))->inst_arr : nullptr;
    } else if (which == "dynamicmv" && ctx_object) {
        arr = ((cls_instance*)cls_value(ctx_object))->dyn_arr;
    }
    if (n < 0 || !arr) return 0;
    // References count from 1 and the array from 0, so classmv[1] reads element 0.
    cls_node* k = cls_array_element(arr, (int)n - 1);
    char nm[CLS_NAME_MAX + 1];
    cls_copy_name(k, nm);
    *name = nm;
    return 0;
}

// With one word, or when local is set, the word is an element reference resolved in the current
// class context. With two words the first names an object and the second is resolved against that
// object, so "nameof obj classmv[2]" reads the class of obj whatever context is active. The name
// found goes to the result "name".
int sub_nameof(const char* p, bool local)
{
    // Results are cleared before any check, so a call that fails does not leave an earlier
    // command's results to be read as its own.
    res_clear_r();
    std::string first = take_word(&p);
    if (first.empty()) return rc_message(RC_CLS_NAME_NOT_FOUND);
    std::string name;
    int rc;
    if (local || !*p) {
        const char* ref = local ? first.c_str() : first.c_str();
        rc = element_name(ref, g_cls.ctx_object, g_cls.ctx_class, &name);
        if (!rc && !local && *p) rc = rc_message(RC_SYNTAX);
    } else {
        cls_node* obj = object_at(first.c_str());
        if (!obj) return rc_message(RC_CLS_KEY_NOT_FOUND);
        cls_node* ctx_obj = nullptr;
        cls_node* ctx_cls = nullptr;
        // Either kind of object is turned into an object and class pair. A class type stands in
        // with its prototype as the object, so dynamicmv then reads the prototype's dynamic
        // members; a null prototype only makes that lookup come out empty.
        if (cls_type(obj) == CLS_T_INSTANCE) {
            ctx_obj = obj;
            ctx_cls = ((cls_instance*)cls_value(obj))->classtype;
        } else if (cls_type(obj) == CLS_T_CLASSTYPE) {
            ctx_cls = obj;
            ctx_obj = ((cls_classtype*)cls_value(obj))->prototype;
        } else {
            return rc_message(RC_CLS_NOT_CLASS);
        }
        std::string ref = take_word(&p);
        if (*p) return rc_message(RC_SYNTAX);
        rc = element_name(ref.c_str(), ctx_obj, ctx_cls, &name);
    }
    if (rc) return rc;
    return res_set_r_macro("name", name.c_str(), RES_VISIBLE);
}

// ---- toplevel ----

int sub_toplevel(const char* p)
{
    // The options go through the standard syntax parser.
    parse_ctx ctx;
    int rc = parse_ctx_init(&ctx);
    if (rc) return rc;
    std::string text = p;
    tok_state ts;
    rc = parse_options_only(&ctx, &ts, text.c_str());
    bool classtypes = true, dots = false;
    if (!rc) {
        classtypes = parse_opt_flag(&ts, &ctx, "classtype", 6, 1) != 0;
        dots = parse_opt_flag(&ts, &ctx, "dots", 3, 0) != 0;
        rc = parse_opts_unused(&ts, &ctx);
    }
    // The context is released before rc is looked at, so the failing and the successful path both
    // free it. A failed parse_ctx_init has already returned above.
    parse_ctx_free(&ctx);
    if (rc) return rc;
    // Done only once the options have been accepted, so this function does not clear the earlier
    // results when it stops on a syntax error.
    res_clear_r();
    std::string list;
    size_t max = (size_t)kern_line_len;
    // Names come out in hash bucket order, and along each bucket's chain through prev, so the list
    // is neither alphabetical nor in order of creation.
    for (int b = 0; b < CLS_HASH_BUCKETS; b++) {
        for (cls_node* n = g_cls.hash[b]; n; n = n->prev) {
            if (!classtypes && cls_type(n) == CLS_T_CLASSTYPE) continue;
            char nm[CLS_NAME_MAX + 1];
            cls_copy_name(n, nm);
            std::string item = (list.empty() ? "" : " ") + std::string(dots ? "." : "") + nm;
            // The separating blank is part of item, so the test covers the exact new length and
            // names are never cut in the middle. With a limit of 12, "alpha beta" (10) plus " eta"
            // (4) would make 14, so the list ends at beta. The shortened list is still stored, and
            // truncation by itself is not an error.
            if (list.size() + item.size() > max) {
                out_print_text("names exceed macro length, list truncated\n");
                return res_set_r_macro("list", list.c_str(), RES_VISIBLE);
            }
            list += item;
        }
    }
    return res_set_r_macro("list", list.c_str(), RES_VISIBLE);
}

// ---- _dmm and inspect ----

int sub_dmm(const char* p)
{
    std::string path = take_word(&p);
    res_clear_r();
    cls_ref r;
    cls_lookup_context(path.c_str(), &r);
    // The condition of ?: is the whole || expression, so either a lookup error or leftover text
    // yields null.
    cls_node* n = r.rc || *skipb(r.rest) ? nullptr : r.node;
    if (!n) return rc_message_prefixed(path.c_str(), RC_CLS_NAME_NOT_FOUND, 1);
    if (cls_type(n) == CLS_T_DOUBLE) {
        res_set_r_scalar(cls_get_double(n), "data", RES_VISIBLE);
    } else {
        // Any type other than double is taken as raw bytes up to the first zero byte. The node's
        // size is the upper bound, so a value without a terminator is not read beyond its own
        // storage.
        std::string bytes((const char*)cls_value(n), strnlen((const char*)cls_value(n), (size_t)cls_size(n)));
        res_set_r_macro("data", bytes.c_str(), RES_VISIBLE);
    }
    res_set_r_scalar(cls_size(n), "length", RES_VISIBLE);
    res_set_r_scalar(cls_type(n), "type", RES_VISIBLE);
    char nm[CLS_NAME_MAX + 1];
    cls_copy_name(n, nm);
    res_set_r_macro("name", nm, RES_VISIBLE);
    return res_set_r_macro("key", hex(n).c_str(), RES_VISIBLE);
}

// Sets only the results that depend on the node's type; sub_inspect adds length, typecode, name
// and the keys afterwards. An unknown type returns an error, and sub_inspect then stops before
// adding those.
int describe_into_r(cls_node* n)
{
    switch (cls_type(n)) {
    case CLS_T_DOUBLE:
        res_set_r_macro("type", "double", RES_VISIBLE);
        res_set_r_scalar(cls_get_double(n), "value", RES_VISIBLE);
        break;
    case CLS_T_STRING:
        res_set_r_macro("type", "string", RES_VISIBLE);
        res_set_r_macro("value", cls_get_string(n), RES_VISIBLE);
        break;
    case CLS_T_INSTANCE: {
        auto* v = (cls_instance*)cls_value(n);
        res_set_r_macro("type", "class", RES_VISIBLE);
        res_set_r_macro("classtype", hex(v->classtype).c_str(), RES_VISIBLE);
        res_set_r_macro("attrib_array", hex(v->inst_arr).c_str(), RES_VISIBLE);
        res_set_r_macro("dynamic_array", hex(v->dyn_arr).c_str(), RES_VISIBLE);
        res_set_r_scalar(v->n_inst, "num_attribs", RES_VISIBLE);
        res_set_r_scalar(v->n_dyn, "num_dynamics", RES_VISIBLE);
        break;
    }
    case CLS_T_CODE:
        res_set_r_macro("type", "code", RES_VISIBLE);
        out_print_text("Codes not yet implemented\n");
        break;
    case CLS_T_ARRAY: {
        auto* a = (cls_array*)cls_value(n);
        res_set_r_macro("type", "array", RES_VISIBLE);
        res_set_r_scalar(a->fanout, "keys_per_node", RES_VISIBLE);
        res_set_r_scalar(a->span, "size", RES_VISIBLE);
        res_set_r_scalar(a->maxdex, "nels", RES_VISIBLE);
        res_set_r_macro("node0", hex(a->root).c_str(), RES_VISIBLE);
        std::string keys;
        // maxdex is the highest index, not a count, hence <=. An empty slot is written as "null"
        // so that a word's position still gives its index: with only slots 0 and 2 filled, the
        // list has three words and the second is "null".
        for (int i = 0; i <= a->maxdex; i++) {
            cls_node* e = *cls_array_slot(i, a);
            std::string item = (keys.empty() ? "" : " ") + (e ? hex(e) : std::string("null"));
            if (keys.size() + item.size() > (size_t)kern_line_len) {
                out_print_text("note: too many keys for macro\n");
                // This leaves the for loop, not the case, so the keys gathered so far are still
                // stored below.
                break;
            }
            keys += item;
        }
        res_set_r_macro("array_keys", keys.c_str(), RES_VISIBLE);
        break;
    }
    case CLS_T_CLASSTYPE: {
        auto* c = (cls_classtype*)cls_value(n);
        res_set_r_macro("type", "classtype", RES_VISIBLE);
        res_set_r_macro("prototype", hex(c->prototype).c_str(), RES_VISIBLE);
        res_set_r_macro("inherits_array", hex(c->super_arr).c_str(), RES_VISIBLE);
        res_set_r_macro("class_attrib_array", hex(c->classwide_arr).c_str(), RES_VISIBLE);
        res_set_r_scalar(c->n_super, "num_inherits", RES_VISIBLE);
        res_set_r_scalar(c->n_classwide, "num_class_attribs", RES_VISIBLE);
        break;
    }
    case CLS_T_CONTEXT:
        res_set_r_macro("type", "context", RES_VISIBLE);
        break;
    case CLS_T_ARRAYNODE:
        res_set_r_macro("type", "array node", RES_VISIBLE);
        break;
    case CLS_T_ENCODING:
    case CLS_T_BLOB:
        res_set_r_macro("type", "blob", RES_VISIBLE);
        break;
    default:
        return rc_message(RC_CLS_ATTRIB_TYPE);
    }
    return 0;
}

// A value as the inspection report shows it.
std::string report_value(cls_node* n)
{
    // A member's value may sit behind a reference, so the reference is followed before the type is
    // looked at. A null result, or a type other than double or string, gives an empty column.
    n = cls_follow(n);
    if (!n) return "";
    if (cls_type(n) == CLS_T_DOUBLE) {
        // The system's display format: "." for the missing value.
        char b[FMT_RESULT_BYTES];
        fmt_number_to_buffer("%14.0g", cls_get_double(n), b);
        // The format pads to 14 characters; the padding is dropped here because report_section
        // aligns the column itself.
        return skipb(b);
    }
    if (cls_type(n) == CLS_T_STRING) {
        std::string s = cls_get_string(n);
        // Keeps the text within the 14-character value column: a string of 14 is shown whole,
        // while one of 15 becomes its first 11 characters plus "...", which is 14 again.
        return s.size() >= 15 ? s.substr(0, 11) + "..." : s;
    }
    return "";
}

void report_line(const char* label, const std::string& value)
{
    char b[256];
    snprintf(b, sizeof b, "%-32s %s\n", label, value.c_str());
    out_print_text(b);
}

// One section: a table of the named keys of names with the values of values
// (the same array, or an instance's member values beside its prototype's keys).
void report_section(const char* title, cls_node* names, cls_node* values)
{
    out_print_text(title);
    out_print_text("\n");
    char b[256];
    snprintf(b, sizeof b, "%32s %8s  %8s  %-9s %14s\n", "name", "key", "value", "type", "value");
    out_print_text(b);
    for (int i = 0; i <= cls_array_maxdex(names); i++) {
        cls_node* k = cls_array_element(names, i);
        if (!k) continue;
        char nm[CLS_NAME_MAX + 1];
        cls_copy_name(k, nm);
        // With one array the value hangs from the key itself. With two, key and value are paired
        // purely by index, so an instance's member array has to keep the order of its prototype's.
        cls_node* v = values == names ? cls_follow(k) : cls_follow(cls_array_element(values, i));
        snprintf(b, sizeof b, "%32s %8s  %8s  %-9s %14s\n", nm, hex(k).c_str(), hex(v).c_str(),
                 v ? cls_describe_type(cls_type(v)) : "", report_value(v).c_str());
        out_print_text(b);
    }
}

// Works for an instance or a class type. Both are first reduced to a class node ct and an instance
// value iv, so the lines below can mostly be shared and only the instance-specific ones are
// conditional.
int inspect_report(const std::string& path)
{
    cls_node* n = object_at(path.c_str());
    if (!n) return rc_message_prefixed(path.c_str(), RC_CLS_NAME_NOT_FOUND, 1);
    bool inst = cls_type(n) == CLS_T_INSTANCE;
    cls_node* ct = nullptr;
    if (inst) {
        ct = ((cls_instance*)cls_value(n))->classtype;
        if (!ct) return rc_message(RC_CLS_CLASS_NOT_FOUND);
        if (cls_type(ct) != CLS_T_CLASSTYPE) return rc_message(RC_CLS_NOT_CLASSTYPE);
    } else if (cls_type(n) == CLS_T_CLASSTYPE) {
        ct = n;
    } else {
        return rc_message_prefixed(path.c_str(), RC_CLS_NOT_CLASS, 1);
    }
    auto* c = (cls_classtype*)cls_value(ct);
    auto* pv = c->prototype ? (cls_instance*)cls_value(c->prototype) : nullptr;
    // For a class type the prototype plays the part of the instance. iv can therefore be null only
    // when the class has no prototype, which is why the attribute count tests it while the blocks
    // under inst do not.
    auto* iv = inst ? (cls_instance*)cls_value(n) : pv;
    char nm[CLS_NAME_MAX + 1];
    cls_copy_name(ct, nm);
    // The message class is shared output state. There is no return between here and the restore,
    // and an early return added in between would leave later output in the wrong class.
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    report_line("Inspecting:", path);
    report_line("Object type:", inst ? "class" : "classtype");
    report_line("Reference:", hex(n));
    report_line("Attributes:", std::to_string(iv ? iv->n_inst : 0));
    if (inst) report_line("Dynamic Attribs:", std::to_string(iv->n_dyn));
    report_line("Classtype:", nm);
    if (inst) report_line("Classtype reference:", hex(ct));
    report_line("Class attrib array reference:", hex(c->classwide_arr));
    if (inst) {
        report_line("Attribute array reference:", hex(iv->inst_arr));
        report_line("Dynamic attrib array reference:", hex(iv->dyn_arr));
    }
    report_line("Prototype reference:", hex(c->prototype));
    report_line("Prototype array reference:", hex(pv ? pv->inst_arr : nullptr));
    report_section("Class attributes:", c->classwide_arr, c->classwide_arr);
    if (pv) {
        // Names always come from the prototype's array; for an instance the values come from its
        // own array, so the section shows the object's current values under the class's member
        // names.
        report_section(inst ? "Instance attributes:" : "Prototype attributes:", pv->inst_arr,
                       inst ? iv->inst_arr : pv->inst_arr);
    }
    if (inst) report_section("Dynamic attributes:", iv->dyn_arr, iv->dyn_arr);
    out_msg_class = saved;
    return 0;
}

int sub_inspect(const char* p)
{
    res_clear_r();
    std::string w = take_word(&p);
    // The single word "classtype" succeeds without doing anything beyond clearing the results.
    if (name_abbrev_match(w.c_str(), "classtype", 9) && w == "classtype") return 0;
    // Only "class" followed by more text asks for the printed report. "class" on its own falls
    // through and is looked up as an ordinary name.
    if (name_abbrev_match(w.c_str(), "class", 5) && w.size() <= 5 && *p) return inspect_report(take_word(&p));
    cls_ref r;
    cls_lookup_context(w.c_str(), &r);
    // g_cls is shared by the whole class system, so the container is picked up straight after the
    // lookup, before later calls could change it. It is returned as own_key.
    cls_node* own = g_cls.last_container;
    cls_node* n = r.rc || *skipb(r.rest) ? nullptr : r.node;
    if (!n) return rc_message_prefixed(w.c_str(), RC_CLS_NAME_NOT_FOUND, 1);
    int rc = describe_into_r(n);
    if (rc) return rc;
    res_set_r_scalar(cls_size(n), "length", RES_VISIBLE);
    res_set_r_scalar(cls_type(n), "typecode", RES_VISIBLE);
    char nm[CLS_NAME_MAX + 1];
    cls_copy_name(n, nm);
    res_set_r_macro("name", nm, RES_VISIBLE);
    res_set_r_macro("key", hex(n).c_str(), RES_VISIBLE);
    return res_set_r_macro("own_key", hex(own).c_str(), RES_VISIBLE);
}

// ---- free, set logging, undo, try ----

int sub_free(const char* p)
{
    std::string w = take_word(&p);
    if (w.empty()) return 0;
    // Only the first word is tested for these keywords; in a later position they would be treated
    // as names of globals.
    if (w == "_all" || name_abbrev_match(w.c_str(), "context", 7)) {
        cls_clear_all();
        return 0;
    }
    for (; !w.empty(); w = take_word(&p)) {
        // Names are dropped one at a time and the first failure ends the command, so globals named
        // before the failing one are already gone.
        int rc = cls_drop_global(w.c_str(), 1);
        if (rc) return rc;
    }
    return 0;
}

int sub_set(const char* p)
{
    std::string w = take_word(&p);
    if (w.empty()) return 0;
    const auto refused = [](const std::string& word) {
        out_error_text((word + " is not a class subcommand of \"set\"\n").c_str());
        return RC_SYNTAX;
    };
    if (!name_abbrev_match(w.c_str(), "logging", 3)) return refused(w);
    std::string v = take_word(&p);
    if (v.empty()) return rc_message(RC_SYNTAX);
    // cls_log_line reads this level: 0 logs nothing, 1 logs only while no program is running, and
    // 2 logs inside programs as well.
    if (name_abbrev_match(v.c_str(), "on", 2)) cls_log_level = 1;
    else if (name_abbrev_match(v.c_str(), "off", 3)) cls_log_level = 0;
    else if (name_abbrev_match(v.c_str(), "allon", 3)) cls_log_level = 2;
    else return refused(v);
    return 0;
}

// Undoes the last logged line. An entry "<undolines> n" closes a group of
// the n lines logged before it: the group goes with the entry. A count that
// is missing or not a whole number above 0 takes the entry alone.
int sub_undo()
{
    // This is the log that cls_log_line used last, so undo acts on the object most recently
    // logged, not on one named by the user.
    cls_node* log = g_cls.log_array;
    int last = cls_array_maxdex(log);
    if (last < 0) return 0;
    char text[1024];
    cls_element_text(last, log, text, sizeof text);
    const char* t = text;
    long group = 0;
    if (take_word(&t) == "<undolines>") {
        std::string count = take_word(&t);
        char* end = nullptr;
        long n = count.empty() ? 0 : strtol(count.c_str(), &end, 10);
        // end stays null when the count is missing, and *end is nonzero for text such as "3x";
        // both leave group at 0.
        if (end && !*end && n > 0) group = n;
    }
    // Takes group + 1 elements, the extra one being the closing entry. With "<undolines> 3" at
    // index 9, elements 9, 8, 7 and 6 go. The second condition stops the loop when the count is
    // larger than the log.
    for (long i = 0; i <= group && cls_array_maxdex(log) >= 0; ++i) cls_array_pop(log);
    return 0;
}

// Needs the classes t and t2 to be defined and the global name x to be free; an existing x is
// reported, not replaced.
int sub_try()
{
    int type = 0;
    cls_node* x = nullptr;
    cls_hash_find(&type, "x", nullptr, &x);
    if (x) return rc_message_prefixed("x", RC_CLS_EXISTS, 1);
    cls_node* t = cls_find_class("t");
    if (!t) return rc_message_prefixed("t", RC_CLS_CLASS_NOT_FOUND, 1);
    cls_node* inst = nullptr;
    int rc = cls_new_of_class(&inst, t);
    if (!rc) rc = cls_make_global("x", inst);
    if (rc) return rc;
    cls_node* t2 = cls_find_class("t2");
    if (!t2) return rc_message_prefixed("t2", RC_CLS_CLASS_NOT_FOUND, 1);
    cls_node* m = nullptr;
    rc = cls_new_of_class(&m, t2);
    if (!rc) rc = cls_add_member(inst, m, "myt2", 0);
    if (rc) return rc;
    return cls_run_subcommand(".x.myt2.ref = NULLKEY");
}

// Runs text as a dot command through handler (cls_cmd_dot or its unlogged
// form), the tokenizer pointed at a copy of it and restored afterwards.
int run_dot_text(const char* text, int (*handler)(int))
{
    tok_state saved;
    tok_save(&g_tok, &saved);
    // The tokenizer points into this copy, so it has to live until g_tok has been restored. The
    // saved state also lets a dot command run in the middle of another command without losing that
    // command's place.
    std::string copy = text;
    tok_begin(&g_tok, copy.c_str());
    g_tok.start = nullptr;
    int rc = handler(0);
    tok_restore(&g_tok, &saved);
    return rc;
}

}  // namespace

// Records a command in the log of the object it addresses, if that object has a "__LOG" member
// that is an array; otherwise it does nothing. Only the text after the object's name is stored:
// ".acct.total = 5" finds acct and logs ".total = 5".
void cls_log_line(const char* line)
{
    if (cls_log_level == 0 || (cls_log_level == 1 && prog_running)) return;
    const char* p = skipb(line);
    while (*p == '.') p++;
    char first[CLS_NAME_MAX + 1];
    int n = 0;
    const char* e = p;
    while (*e && !strchr(".[= ", *e)) {
        // A name longer than the buffer is cut, but e still moves to its real end, so the logged
        // text starts at the right place.
        if (n < CLS_NAME_MAX) first[n++] = *e;
        e++;
    }
    first[n] = '\0';
    cls_node* obj = object_at(first);
    cls_node* log = cls_follow(cls_member_node(obj, "__LOG"));
    if (!log || cls_type(log) != CLS_T_ARRAY) return;
    // Remembered for sub_undo, which has no object name to go by.
    g_cls.log_array = log;
    int rc = cls_array_push_string(e, log);
    // A failed log entry is reported but not returned, so the command being logged still runs.
    if (rc) rc_message_prefixed("Log error", rc, 1);
}

// Common entry for one class-system line. Blank lines and lines starting with "*" succeed without
// effect, a leading dot hands the line to the dot command handler, and anything else is split into
// a subcommand word and the remaining text p.
int cls_run_subcommand(const char* text)
{
    const char* p = skipb(text);
    if (!*p || *p == '*') return 0;
    if (*p == '.') return run_dot_text(p, cls_cmd_dot);
    std::string w = take_word(&p);
    // Each minimum passed below equals the length of its full word, so no abbreviations are
    // accepted and "nameof" cannot be taken for "nameoflocal".
    auto is = [&](const char* full, int min) { return name_abbrev_match(w.c_str(), full, min) != 0; };
    if (is("exit", 4)) {
        if (!g_cls_cmd_hooks.exit_cmd) return cmd_not_built("class exit");
        tok_state saved;
        tok_save(&g_tok, &saved);
        // The exit hook gets no argument and reads from g_tok, so the rest of the line is put
        // there for the call. The copy must outlive it.
        std::string copy = p;
        tok_begin(&g_tok, copy.c_str());
        int rc = g_cls_cmd_hooks.exit_cmd();
        tok_restore(&g_tok, &saved);
        return rc;
    }
    if (is("free", 4)) return sub_free(p);
    if (is("inspect", 7)) return sub_inspect(p);
    if (is("modify", 6)) {
        // Logged once, here; the assignment itself is not offered again.
        cls_log_line(p);
        return run_dot_text(p, cls_cmd_dot_unlogged);
    }
    if (is("nameoflocal", 11)) return sub_nameof(p, true);
    if (is("nameof", 6)) return sub_nameof(p, false);
    if (is("new", 3)) {
        // Logged before the declaration is tried, so the log entry does not depend on its success.
        cls_log_line(p);
        return cls_declare_global_text(p);
    }
    if (is("set", 3)) return sub_set(p);
    if (is("orvex", 5)) {
        if (!g_cls_cmd_hooks.run_command) return cmd_not_built("class orvex");
        return g_cls_cmd_hooks.run_command(p);
    }
    if (is("toplevel", 8)) return sub_toplevel(p);
    if (is("try", 3)) return sub_try();
    if (is("undo", 4)) return sub_undo();
    if (is("_dmm", 4)) return sub_dmm(p);
    if (is("pgmdir", 6)) {
        res_clear_r();
        std::string name = take_word(&p);
        const char* nm = name.c_str();
        while (*nm == '.') nm++;
        // take_word has already skipped trailing blanks, so anything left here is a second
        // argument or a comma, and the hook is not called.
        if (*p) return rc_message(RC_SYNTAX);
        if (int rc = name_check(nm, 1)) return rc;
        return g_cls_cmd_hooks.pgmdir ? g_cls_cmd_hooks.pgmdir(nm) : cmd_not_built("class pgmdir");
    }
    out_error_text("not a class definition or subcommand\n");
    return RC_SYNTAX;
}
