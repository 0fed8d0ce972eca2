// Dot commands: assignments to object paths, declarations of global objects,
// and the values written after "=" or ":" (numbers, expressions, quoted texts,
// array initializers, object paths with creators, NULLKEY).
#include "classes/commands.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "classes/cls_copy.h"
#include "classes/cls_member.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

enum { kExprTextMax = 8192 };  // longest string an expression value may give

// What the value being parsed must become.
struct value_request {
    int type;             // 0 unknown, or the CLS_T_* code of the target
    cls_node* classtype;  // required class when type is CLS_T_INSTANCE (may be null)
    bool declaration;     // nothing written: the type's default instead of an error
};

// Cleared when the value just parsed was produced by the ref creator: such a
// value may only be assigned by reference.
bool g_value_is_ref = false;

const char* skipb(const char* p)
{
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

bool at_end(const char* p) { return *skipb(p) == '\0'; }

std::string trimmed(const char* from, const char* to)
{
    while (from < to && (*from == ' ' || *from == '\t')) from++;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t')) to--;
    return std::string(from, (size_t)(to - from));
}

// The end of a quoted text at p ("..." or the compound form), or null when unbalanced.
const char* quote_end(const char* p)
{
    int bad = 0;
    const char* e = *p == '`' ? tok_skip_compound_quote(p, &bad) : tok_skip_quote(p, &bad);
    return bad ? nullptr : e;
}

// The contents of the quoted text [p, end).
std::string quote_contents(const char* p, const char* end)
{
    return *p == '`' ? std::string(p + 2, (size_t)(end - p - 4)) : std::string(p + 1, (size_t)(end - p - 2));
}

// Where an assignment's target path ends: the first "=" or ":" outside
// brackets and quotes, or null when there is none.
const char* find_operator(const char* p)
{
    int depth = 0;
    for (; *p; p++) {
        if (*p == '"') {
            const char* e = quote_end(p);
            if (!e) return nullptr;
            p = e - 1;
        } else if (*p == '[') {
            depth++;
        } else if (*p == ']') {
            depth--;
        } else if (depth == 0 && (*p == '=' || *p == ':')) {
            return p;
        } else if (depth == 0 && (*p == ' ' || *p == '\t')) {
            const char* q = skipb(p);
            return *q == '=' || *q == ':' ? q : nullptr;
        }
    }
    return nullptr;
}

int make_string(const std::string& s, cls_node** out)
{
    if (s.size() + 1 > (size_t)CLS_SIZE_MAX) return rc_message(RC_CLS_TOO_LARGE);
    return cls_node_alloc(CLS_T_STRING, nullptr, (int)s.size() + 1, s.c_str(), out);
}

int make_double(double x, cls_node** out)
{
    return cls_node_alloc(CLS_T_DOUBLE, nullptr, (int)sizeof x, &x, out);
}

// The default value of a declaration of the requested type.
int default_value(const value_request& req, cls_node** out)
{
    switch (req.type) {
    case CLS_T_DOUBLE:
        return make_double(MISSING_DOT, out);
    case CLS_T_STRING:
        return make_string("", out);
    case CLS_T_ARRAY:
        return cls_new_array(out, nullptr);
    case CLS_T_INSTANCE:
        if (req.classtype) return cls_new_of_class(out, req.classtype);
        return rc_message(RC_SYNTAX);
    case CLS_T_CODE:
        out_error_text("No codes yet\n");
        return RC_SYNTAX;
    default:
        return rc_message(RC_SYNTAX);
    }
}

void drop(cls_node* n)
{
    if (n && n->refs <= 0) cls_unlink(n);
}

// The last checks of a parsed value against the request; releases it on failure.
int check_type(cls_node* node, const value_request& req)
{
    cls_node* v = cls_follow(node);
    if (!req.type || !v) return 0;
    if (req.type == CLS_T_INSTANCE && cls_type(v) == CLS_T_INSTANCE && req.classtype) {
        char want[CLS_NAME_MAX + 1];
        cls_copy_name(req.classtype, want);
        if (!cls_is_of_class(v, want)) {
            drop(node);
            out_error_text("     may not assign instances of incompatible classes\n");
            return RC_CLS_INCOMPATIBLE_SRC;
        }
        return 0;
    }
    if (cls_type(v) != req.type) {
        std::string msg = std::string("     may not assign ") + cls_describe_type(cls_type(v)) + " to " +
                          cls_describe_type(req.type) + "\n";
        drop(node);
        out_error_text(msg.c_str());
        return rc_message(RC_CLS_INCOMPATIBLE);
    }
    return 0;
}

// A node from an expression's or a literal's result, by the requested type.
// A string that is a live handle text names that handle's node only when it
// came from an expression or a path; a quoted literal is its text.
int node_from_result(bool is_string, double x, const std::string& text, const value_request& req,
                     cls_node** out, bool handle_text = true)
{
    switch (req.type) {
    case 0:
        if (!is_string) return make_double(x, out);
        if (handle_text && text.compare(0, 6, "__key(") == 0) {
            cls_node* h = nullptr;
            if (cls_resolve_key(text.c_str(), &h) == 0) {
                *out = h;
                return 0;
            }
        }
        return make_string(text, out);
    case CLS_T_DOUBLE:
        return is_string ? make_string(text, out) : make_double(x, out);
    case CLS_T_STRING:
        if (!is_string && !is_missing(x)) return make_double(x, out);
        return make_string(is_string ? text : "", out);
    default:
        return rc_message(RC_CLS_RVALUE);
    }
}

int parse_value(const char* p, const value_request& req, cls_node** out);

// "{" elements "}": each non-empty element is a value stored at the next index.
int parse_initializer(const char* p, cls_node** out)
{
    cls_node* arr = nullptr;
    int rc = cls_new_array(&arr, nullptr);
    if (rc) return rc;
    auto fail = [&](int code) {
        cls_unlink(arr);
        return code == RC_CLS_ARRAY_INIT ? rc_message(code) : code;
    };
    p++;  // "{"
    int index = 0;
    for (;;) {
        p = skipb(p);
        if (!*p) return fail(RC_CLS_ARRAY_INIT);
        std::string element;
        const char* after;
        if (*p == '"' || (*p == '`' && p[1] == '"')) {
            const char* e = quote_end(p);
            if (!e) return fail(RC_CLS_ARRAY_INIT);
            element.assign(p, (size_t)(e - p));
            after = e;
        } else if (*p == '[') {
            const char* e = strchr(p, ']');
            if (!e) return fail(RC_CLS_ARRAY_INIT);
            element = trimmed(p + 1, e);
            after = e + 1;
        } else {
            const char* e = p;
            while (*e && *e != ',' && *e != '}') e++;
            element = trimmed(p, e);
            after = e;
        }
        after = skipb(after);
        if (*after != ',' && *after != '}') return fail(RC_CLS_ARRAY_INIT);
        if (!element.empty()) {
            cls_node* v = nullptr;
            rc = parse_value(element.c_str(), value_request{0, nullptr, false}, &v);
            if (rc) return fail(rc);
            rc = cls_array_store(arr, v, index);
            if (rc) return fail(rc);
        }
        index++;
        if (*after == '}') {
            if (!at_end(after + 1)) return fail(RC_CLS_ARRAY_INIT);
            break;
        }
        p = after + 1;
    }
    *out = arr;
    return 0;
}

// An object path as a value: the node it names (copied unless a creator says
// otherwise), or the result of a member program or built-in member at its end.
int parse_path_value(const char* text, const value_request& req, cls_node** out)
{
    *out = nullptr;
    cls_result res;
    int rc = cls_lookup_global_local(text, &res);
    if (rc) {
        cls_result_release(&res);
        return rc;
    }
    g_value_is_ref = res.is_ref;
    switch (res.kind) {
    case CLS_RES_DOUBLE:
        rc = node_from_result(false, res.number, "", req, out);
        break;
    case CLS_RES_STRING:
        rc = node_from_result(true, 0, res.text, req, out);
        break;
    case CLS_RES_NODE:
        *out = res.node;
        // A node made for the result passes to the caller without its holder.
        if (res.node && !res.is_member) res.node->refs--;
        res.kind = CLS_RES_NONE;
        break;
    default:
        break;
    }
    cls_result_release(&res);
    if (rc) return rc;
    return 0;
}

int parse_value(const char* p, const value_request& req, cls_node** out)
{
    *out = nullptr;
    g_value_is_ref = false;
    p = skipb(p);
    if (!*p) return req.declaration ? default_value(req, out) : rc_message(RC_CLS_RVALUE);
    int rc;
    if (*p == '.' && !isdigit((unsigned char)p[1]) && !at_end(p + 1)) {
        // A type creator: .double or .string, optionally .new or .copy.
        for (int t : {CLS_T_DOUBLE, CLS_T_STRING}) {
            const char* w = cls_describe_type(t);
            size_t n = strlen(w);
            if (strncmp(p + 1, w, n) != 0 || (p[1 + n] && p[1 + n] != '.' && p[1 + n] != ' ')) continue;
            const char* q = skipb(p + 1 + n);
            if (*q == '.') {
                if (!strncmp(q, ".new", 4) && at_end(q + 4)) q += 4;
                else if (!strncmp(q, ".copy", 5) && at_end(q + 5)) q += 5;
                else return rc_message(RC_SYNTAX);
            }
            if (!at_end(q)) return rc_message(RC_SYNTAX);
            if (req.type && req.type != t) return rc_message(RC_CLS_INCOMPATIBLE_SRC);
            if (!req.declaration) return rc_message(RC_CLS_RVALUE);
            return default_value(value_request{t, nullptr, true}, out);
        }
        rc = parse_path_value(p, req, out);
        if (rc) return rc;
        return check_type(*out, req);
    }
    if (!strncmp(p, "NULLKEY", 7) && at_end(p + 7)) return 0;
    if (*p == '"' || (*p == '`' && p[1] == '"')) {
        const char* e = quote_end(p);
        if (e && at_end(e)) {
            rc = node_from_result(true, 0, quote_contents(p, e), req, out, false);
            return rc ? rc : check_type(*out, req);
        }
    }
    if (*p == '{') {
        rc = parse_initializer(p, out);
        return rc ? rc : check_type(*out, req);
    }
    // Anything else is an expression, evaluated once.
    static char text[kExprTextMax];
    int is_string = 0;
    rc = expr_eval_text(p, text, sizeof text, &is_string);
    if (rc) return rc;
    double x = is_string ? 0 : expr_last_result();
    rc = node_from_result(is_string != 0, x, text, req, out);
    return rc ? rc : check_type(*out, req);
}

// A declaration of a global object: [type] name [= value].
int declare_global(const char* p)
{
    p = skipb(p);
    while (*p == '.') p++;
    const char* e = p;
    while (*e && !strchr(" \t=:", *e)) e++;
    std::string first(p, (size_t)(e - p));
    value_request req{cls_type_of_word(first.c_str()), nullptr, true};
    std::string name = first;
    if (req.type) {
        p = skipb(e);
        e = p;
        while (*e && !strchr(" \t=:", *e)) e++;
        name.assign(p, (size_t)(e - p));
        if (name.empty()) {
            out_error_text("attribute declaration requires a name\n");
            return RC_SYNTAX;
        }
    }
    int rc = name_check(name.c_str(), 1);
    if (rc) return rc;
    rc = cls_is_builtin_member(1, name.c_str(), 1);
    if (rc) return rc;
    const char* v = skipb(e);
    if (*v == '=' || *v == ':') {
        v++;
    } else if (*v) {
        return rc_message(RC_SYNTAX);
    } else if (!req.type) {
        return rc_message(RC_SYNTAX);
    }
    cls_node* value = nullptr;
    rc = parse_value(v, req, &value);
    if (rc) return rc;
    return cls_make_global(name.c_str(), value);
}

// An assignment; *not_applicable is set when the target does not exist.
int assign(const char* line, const char* op, bool* not_applicable)
{
    *not_applicable = false;
    std::string target = trimmed(line, op);
    bool by_ref = *op == ':';
    if (target.size() > 4 && target.compare(target.size() - 4, 4, ".ref") == 0) {
        target.resize(target.size() - 4);
        by_ref = true;
    }
    const char* tp = target.c_str();
    bool global_only = cls_strip_global(&tp);
    cls_ref r;
    void* found = global_only ? cls_lookup_path(tp, &r) : cls_lookup_for_assign(tp, &r);
    if (global_only && !found && !r.rc && g_cls.assign_array) {
        found = cls_value(g_cls.assign_array);
        r.node = g_cls.assign_array;
    } else if (global_only && found && !at_end(r.rest)) {
        found = nullptr;
    }
    if (r.rc) return rc_message(r.rc);
    if (!found) {
        *not_applicable = true;
        return 0;
    }
    cls_node* new_array = g_cls.assign_array == r.node ? r.node : nullptr;
    cls_node* container = g_cls.last_container;
    int index = g_cls.last_index;
    cls_node* target_node = r.node;
    value_request req{0, nullptr, false};
    if (!new_array) {
        req.type = cls_type(target_node);
        if (req.type == CLS_T_INSTANCE) req.classtype = ((cls_instance*)cls_value(target_node))->classtype;
        if (req.type == CLS_T_CLASSTYPE || req.type == CLS_T_KEY) req.type = 0;
    }
    cls_node* value = nullptr;
    int rc = parse_value(op + 1, req, &value);
    if (rc) return rc;
    bool is_ref = g_value_is_ref;
    if (new_array) return cls_array_store(new_array, value, index);
    if (!by_ref) {
        if (is_ref) {
            out_error_text("= assigment of a reference is not allowed\n");
            return 9999;
        }
        if (!value) return 0;
        return cls_rekey(value, target_node);
    }
    // By reference: repoint the key or array slot that holds the target.
    if (container && index < 0 && cls_type(container) == CLS_T_KEY) {
        cls_node* old = cls_key_target(container);
        cls_key_target(container) = value;
        if (value) value->refs++;
        cls_release(old);
        return 0;
    }
    if (container && index >= 0 && cls_type(container) == CLS_T_ARRAY)
        return cls_array_put((cls_array*)cls_value(container), index, value);
    drop(value);
    return rc_message(RC_CLS_TARGET_GONE);
}

}  // namespace

int cls_parse_value_text(const char* text, int type, cls_node* classtype, int declaration, cls_node** out)
{
    return parse_value(text, value_request{type, classtype, declaration != 0}, out);
}

int cls_declare_global_text(const char* text) { return declare_global(text); }

int cls_cmd_dot(int arg)
{
    (void)arg;
    const char* line = g_tok.start ? g_tok.start : g_tok.pos;
    while (*line == '.') line++;
    cls_log_line(line);
    return cls_cmd_dot_unlogged(0);
}

int cls_cmd_dot_unlogged(int arg)
{
    (void)arg;
    const char* line = g_tok.start ? g_tok.start : g_tok.pos;
    while (*line == '.') line++;
    g_tok.pos = line + strlen(line);  // the whole line is read here
    const char* e = line;
    while (*e && !strchr(" \t=:.[", *e)) e++;
    if (cls_type_of_word(std::string(line, (size_t)(e - line)).c_str()) && (*e == ' ' || *e == '\t' || !*e))
        return declare_global(line);
    const char* op = find_operator(line);
    if (!op) {
        // A member program call or a creator; what it yields is dropped.
        cls_result res;
        int rc = cls_lookup_global_local(line, &res);
        cls_result_release(&res);
        return rc;
    }
    bool not_applicable = false;
    int rc = assign(line, op, &not_applicable);
    if (rc || !not_applicable) return rc;
    return declare_global(line);
}
