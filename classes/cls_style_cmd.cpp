// The native member programs of the built-in class `style`: applying a
// named or numbered style of the current scheme to an object by sharing the
// style object's attribute nodes, and the name of the style in force. The
// scheme object, the style lists and the programs _populate_stylenames,
// _read_style, Restyle and _Set_Attrib come from the graph library's class
// files; missing pieces give notes, never errors, so a graph still draws.
#include <cstdio>
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "classes/commands.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum { kStyleNameMax = 503 };  // longest style(name) text

// The current scheme object: the handle text in c(curscm), or null.
cls_node* scheme_object()
{
    cls_node* n = nullptr;
    if (cls_resolve_key(g_set.curscm, &n) != 0) return nullptr;
    return cls_follow(n);
}

// The class whose styles the object takes: its proxy, else its own class.
std::string style_class(cls_node* obj)
{
    const char* proxy = cls_member_string("proxy", obj);
    if (proxy && proxy[0]) return proxy;
    char name[CLS_NAME_MAX + 1];
    cls_instance_classname(obj, name);
    return name;
}

void note(std::initializer_list<std::string> pieces)
{
    std::string text;
    for (const std::string& p : pieces) text += p + "\n";
    out_print_qmrk(text.c_str());
}

// An array member of the entry, made when missing; null when it cannot be.
cls_node* entry_array(cls_node* entry, const char* name)
{
    cls_node* a = cls_follow(cls_member_node(entry, name));
    if (a) return cls_type(a) == CLS_T_ARRAY ? a : nullptr;
    if (cls_add_array_member(entry, name) != 0) return nullptr;
    return cls_follow(cls_member_node(entry, name));
}

// The scheme's entry for the class (an instance of null, made on demand).
cls_node* scheme_entry(cls_node* scheme, const std::string& cname, bool create)
{
    if (!scheme || cname.empty()) return nullptr;
    cls_node* e = cls_follow(cls_member_node(scheme, cname.c_str()));
    if (e) return cls_type(e) == CLS_T_INSTANCE ? e : nullptr;
    if (!create) return nullptr;
    uint8_t threshold = out_threshold;
    if (out_threshold < OUT_LEVEL_QUIET) out_threshold = OUT_LEVEL_QUIET;
    int rc = cls_add_instance_member(cname.c_str(), scheme, "null", &e);
    out_threshold = threshold;
    return rc ? nullptr : cls_follow(e);
}

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The result of a member program as text ("" when it gave no string).
std::string call_for_string(const char* program, cls_node* obj, const std::string& args, int* rc)
{
    cls_result res;
    *rc = cls_call_member(program, obj, args.c_str(), &res);
    std::string out = res.kind == CLS_RES_STRING ? res.text : "";
    bool is_string = res.kind == CLS_RES_STRING;
    cls_result_release(&res);
    if (*rc == 0 && !is_string) *rc = -2;
    return out;
}

// Copies attribute attr of src into obj: both then hold the same value node.
int copy_attribute(cls_node* obj, cls_node* src, const std::string& attr)
{
    if (!src || attr.empty()) {
        out_print_text("(note:  in style._restyle ");
        out_print_text(!src ? "source class not specified or found." : "attribute not specified.");
        out_print_text(")\n");
        return 0;
    }
    if (attr == "styledex" || attr == "from_scheme") return 0;
    cls_node* value = cls_follow(cls_member_node(src, attr.c_str()));
    if (!cls_member_node(src, attr.c_str())) return rc_message(RC_CLS_NAME_NOT_FOUND);
    if (!cls_member_node(obj, attr.c_str())) {
        if (value) value->refs++;  // kept while it is added
        int rc = cls_add_member(obj, value, attr.c_str(), 0);
        if (value) cls_release(value);
        if (rc) return rc;
    } else {
        // The object's own slot is made to hold the style's node.
        g_cls.last_container = nullptr;
        g_cls.last_index = -1;
        g_cls.last_is_element = 0;
        cls_ref r;
        cls_walk_path(obj, attr.c_str(), &r);
        cls_node* container = g_cls.last_container;
        int index = g_cls.last_index;
        if (container && index < 0 && cls_type(container) == CLS_T_KEY) {
            cls_node* old = cls_key_target(container);
            if (old != value) {
                if (value) value->refs++;
                cls_key_target(container) = value;
                cls_release(old);
            }
        } else if (container && index >= 0 && cls_type(container) == CLS_T_ARRAY) {
            if (*cls_array_slot(index, (cls_array*)cls_value(container)) != value) {
                int rc = cls_array_put((cls_array*)cls_value(container), index, value);
                if (rc) return rc;
            }
        }
    }
    if (attr.size() <= CLS_NAME_MAX) {
        std::string flag = attr + "_hasset";
        cls_node* f = flag.size() <= CLS_NAME_MAX ? cls_follow(cls_member_node(obj, flag.c_str())) : nullptr;
        if (f && cls_type(f) == CLS_T_DOUBLE) {
            double d = cls_get_double(f);
            if (d != 0 && !is_missing(d)) {
                int rc = cls_call_member("_Set_Attrib", obj, attr.c_str());
                if (rc > 0) return rc;
            }
        }
    }
    return 0;
}

// Applies style number n (1-based) of the scheme's entry for the object's class.
int restyle(cls_node* obj, int n)
{
    std::string cname = style_class(obj);
    cls_node* entry = scheme_entry(scheme_object(), cname, false);
    cls_node* refs = entry ? cls_follow(cls_member_node(entry, "_refs")) : nullptr;
    cls_node* style = refs && cls_type(refs) == CLS_T_ARRAY && n >= 1 ? cls_follow(cls_array_element(refs, n - 1))
                                                                       : nullptr;
    if (!style) {
        note({"{p 0 4 2}", "{txt}(note:  _restyle could not find style indexed ", std::to_string(n),
              " in the current scheme for class", cname, ")", "{p_end}"});
        return 0;
    }
    cls_node* dex = cls_follow(cls_member_node(obj, "styledex"));
    if (dex && cls_type(dex) == CLS_T_DOUBLE) cls_set_double(dex, n);
    else if (!dex) cls_add_double_member(obj, "styledex", n);
    if (cls_type(style) != CLS_T_INSTANCE) return 0;
    cls_hold hold(style);
    int rc = 0;
    cls_node* dyn = ((cls_instance*)cls_value(style))->dyn_arr;
    for (int i = 0, last = cls_array_maxdex(dyn); i <= last && !rc; i++) {
        cls_node* key = cls_array_element(dyn, i);
        if (!key) continue;
        char name[CLS_NAME_MAX + 1];
        cls_copy_name(key, name);
        rc = copy_attribute(obj, style, name);
    }
    return rc;
}

// Position (0-based) of name in array, or -1.
int position_in(cls_node* array, const std::string& name)
{
    if (!array || cls_type(array) != CLS_T_ARRAY) return -1;
    return cls_array_indexof(array, name.c_str()) - 1;
}

// The global list of the system's own style names for the class, or null.
cls_node* global_list(const std::string& cname)
{
    cls_node* styles = cls_follow(cls_find_path("__STYLES"));
    if (!styles || cls_type(styles) != CLS_T_INSTANCE) return nullptr;
    cls_node* list = cls_follow(cls_member_node(styles, cname.c_str()));
    return list && cls_type(list) == CLS_T_ARRAY ? list : nullptr;
}

// Applies the named style; fallback is set once the scheme's style was tried.
int apply_named(cls_node* obj, const std::string& typed, bool fallback)
{
    int rc = 0;
    std::string name = trim(call_for_string("_unabbrev", obj, typed, &rc));
    if (rc == -1) name = trim(typed);  // no _unabbrev: the name as typed
    else if (rc > 0) return rc;
    if (name.empty()) return 0;

    std::string cname = style_class(obj);
    cls_node* scheme = scheme_object();
    cls_node* entry = scheme_entry(scheme, cname, true);
    cls_node* styles = entry ? entry_array(entry, "_styles") : nullptr;
    cls_node* refs = styles ? entry_array(entry, "_refs") : nullptr;
    if (!refs) {
        note({"{p 0 4 2}", "{txt}(note:  could not create style for class " + cname + " in the current scheme)",
              "{p_end}"});
        return 0;
    }
    if (cls_array_maxdex(styles) < 0) {
        rc = cls_call_member("_populate_stylenames", obj, "");
        if (rc > 0) return rc;
    }
    std::string first = name.substr(0, name.find_first_of(" \t"));
    if (first == "scheme") {
        std::string chosen = call_for_string("style", scheme, cname + " " + name, &rc);
        if (rc != 0) return rc > 0 ? rc : 0;
        name = trim(chosen);
    }
    int index = position_in(global_list(cname), name);
    if (index < 0) index = position_in(styles, name);
    if (index < 0) {
        cls_node* named = cls_find_path(name.c_str());
        if (named && cls_is_of_class(named, "style")) {
            rc = cls_call_member("Restyle", obj, name.c_str());
            return rc > 0 ? rc : 0;
        }
        note({"{p 0 4 2}", "{txt}(note:  named style", name, " not found in class", cname,
              ",  default attributes used)", "{p_end}"});
        if (fallback || first == "scheme") return 0;
        return apply_named(obj, "scheme", true);
    }
    if (!cls_array_element(refs, index)) {
        rc = cls_call_member("_read_style", obj, (name + " " + std::to_string(index + 1)).c_str());
        if (rc > 0) return rc;
    }
    return restyle(obj, index + 1);
}

cls_node* context_object() { return g_cls.ctx_object; }

int style_new()
{
    int rc = cls_call_member("setstyle", context_object(), cls_native_args());
    return rc > 0 ? rc : 0;
}

int style_setstyle()
{
    tok_state ts;
    std::string args = cls_native_args();
    const char* p = args.c_str();
    while (*p == ' ' || *p == '\t') p++;
    std::string line = *p == ',' || !*p ? args : ", " + args;
    int rc = parse_options_only(&g_parse, &ts, line.c_str());
    if (rc) return rc;
    char name[kStyleNameMax + 2] = "";
    parse_opt_text_short(5, "style", &ts, &g_parse, name, sizeof name);
    bool given = parse_opt_last != 0;
    rc = parse_opts_unused(&ts, &g_parse);
    if (rc || !given) return rc;
    return apply_named(context_object(), name, false);
}

int style_setting()
{
    cls_node* obj = context_object();
    cls_node* dex = cls_follow(cls_member_node(obj, "styledex"));
    if (!dex || cls_type(dex) != CLS_T_DOUBLE) return 0;
    std::string cname = style_class(obj);
    cls_node* list = global_list(cname);
    if (!list) return 0;
    double x = cls_get_double(dex);
    if (is_missing(x) || x < 1) return 0;
    int n = (int)x;
    if (n > cls_array_maxdex(list) + 1) {
        cls_node* entry = scheme_entry(scheme_object(), cname, false);
        list = entry ? cls_follow(cls_member_node(entry, "_styles")) : nullptr;
        if (!list || cls_type(list) != CLS_T_ARRAY) return 0;
    }
    cls_node* el = cls_follow(cls_array_element(list, n - 1));
    if (!el) return 0;
    char text[CLS_NAME_MAX * 8];
    cls_element_text(n - 1, list, text, sizeof text);
    cls_set_result_string(text);
    return 0;
}

int style_restyle()
{
    std::string arg = trim(cls_native_args());
    char* end = nullptr;
    long n = strtol(arg.c_str(), &end, 10);
    if (arg.empty() || *end || n < -2147483647L || n > 2147483647L) return rc_message(RC_SYNTAX);
    return restyle(context_object(), (int)n);
}

int style_reset_attrib()
{
    tok_state ts;
    std::string args = cls_native_args();
    tok_begin(&ts, args.c_str());
    // The source is an object path up to the next blank, subscripts and all.
    std::string source = tok_next(&ts, " ");
    std::string attr = tok_next(&ts, TOK_SEP_CMD);
    cls_ref r;
    cls_node* src = source.empty() ? nullptr : (cls_lookup_context(source.c_str(), &r) ? r.node : nullptr);
    return copy_attribute(context_object(), src, attr);
}

int style_unabbrev()
{
    const char* p = cls_native_args();
    while (*p == ' ' || *p == '\t') p++;
    cls_set_result_string(p);
    return 0;
}

cls_member_fn style_methods(const char* program)
{
    static const struct {
        const char* name;
        cls_member_fn fn;
    } table[] = {{"new", style_new},          {"setstyle", style_setstyle},   {"setting", style_setting},
                 {"snm", style_setting},      {"stylename", style_setting},   {"_restyle", style_restyle},
                 {"_reset_attrib", style_reset_attrib}, {"_unabbrev", style_unabbrev}};
    for (const auto& e : table)
        if (strcmp(e.name, program) == 0) return e.fn;
    return nullptr;
}

}  // namespace

void cls_style_register()
{
    static const cls_builtin_class style_class_entry[] = {{"style", nullptr, style_methods}};
    cls_register_builtins(style_class_entry, 1);
}
