// The `scalar` command: define, list and drop named scalars.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/scalars.h"

enum { SCALAR_STRING_VERSION = 820 };  // string expressions from version 8.2 on

// Whether an expression text holds the word "in" or "if" or a weight clause outside quotes,
// parentheses and brackets: a range or a condition after the expression,
// for the standard syntax parser to read (both words are reserved, so no
// expression holds them).
// Whether the "[" at p opens a weight clause: a weight keyword, then "=".
static bool weight_clause(const char* p)
{
    p++;
    while (*p == ' ') p++;
    char word[16];
    size_t n = 0;
    while (isalpha((unsigned char)p[n]) && n < sizeof word - 1) {
        word[n] = p[n];
        n++;
    }
    word[n] = '\0';
    const char* q = p + n;
    while (*q == ' ') q++;
    if (n == 0 || *q != '=' || q[1] == '=') return false;
    static const struct { const char* name; int min; } words[] = {
        {"weight", 1}, {"aweight", 2}, {"fweight", 2}, {"iweight", 2}, {"pweight", 2},
        {"cellsize", 4}, {"frequency", 4}};
    for (const auto& k : words)
        if (name_abbrev_match(word, k.name, k.min)) return true;
    return false;
}

static bool has_range_word(const char* text)
{
    int depth = 0;
    for (const char* p = text; *p; p++) {
        if (*p == '"') {
            const char* q = strchr(p + 1, '"');
            if (!q) return false;
            p = q;
        } else if (*p == '`' && p[1] == '"') {
            int nest = 1;
            for (p += 2; *p && nest; p++) {
                if (*p == '`' && p[1] == '"') nest++, p++;
                else if (*p == '"' && p[1] == '\'') nest--, p++;
            }
            if (!*p) return false;
            p--;
        } else if (depth == 0 && *p == '[' && p > text && p[-1] == ' ' && weight_clause(p)) {
            return true;
        } else if (*p == '(' || *p == '[') {
            depth++;
        } else if (*p == ')' || *p == ']') {
            depth--;
        } else if (depth == 0 && p > text && p[-1] == ' ' && p[0] == 'i' &&
                   (p[1] == 'n' || p[1] == 'f') && (p[2] == ' ' || p[2] == '\0')) {
            return true;
        }
    }
    return false;
}

// "= exp" followed by a range or a condition, read by the standard syntax
// parser (if and weights refused) and evaluated once at the first
// observation of the range.
static int eval_exp_in_range(const char* text, int kind, double* num, char* str, bool* is_string)
{
    parse_ctx ctx;
    int rc = parse_ctx_init(&ctx);
    if (rc) return rc;
    ctx.varlist_elem = ELEM_REFUSED;
    ctx.exp_elem = ELEM_REQUIRED;
    ctx.exp_kind = (uint8_t)kind;
    ctx.if_elem = ELEM_REFUSED;
    ctx.weight_elem = ELEM_REFUSED;
    const std::string line = std::string("= ") + text;
    tok_state t{};
    tok_begin(&t, line.c_str());
    rc = parse_command_line(&ctx, &t);
    if (!rc) {
        compiled_expr* e = ctx.weight_prog;
        const int64_t first = ctx.first_obs > 0 ? ctx.first_obs : 1;
        if (e->kind == EXPR_KIND_MAT) {
            rc = rc_message(109);
        } else {
            *is_string = e->kind == EXPR_KIND_STR;
            if (*is_string) expr_eval_into(str, e, first);
            else *num = expr_eval(nullptr, e, first);
            rc = expr_pending_report();
        }
    }
    parse_ctx_free(&ctx);
    g_tok.pos += strlen(g_tok.pos);
    return rc;
}

// Evaluates the "= exp" that stands at the tokenizer's position, once, at the
// first observation. kind: EXPR_KIND_NUM or EXPR_KIND_EITHER.
static int eval_exp_text(const char* text, int kind, double* num, char* str, bool* is_string)
{
    if (has_range_word(text)) return eval_exp_in_range(text, kind, num, str, is_string);
    static compiled_expr e;
    expr_reset_all(nullptr);  // an independent expression: empty the literal pools
    double value = 0;
    bool direct = false;
    int rc = expr_compile_text_value(&e, text, kind, &value, &direct);
    if (rc) return rc;
    g_tok.pos += strlen(g_tok.pos);
    if (direct) {
        *is_string = false;
        *num = expr_result_of(value);
        return expr_pending_report();
    }
    if (e.kind == EXPR_KIND_MAT) return rc_message(109);
    *is_string = e.kind == EXPR_KIND_STR;
    if (*is_string) expr_eval_into(str, &e, 1);
    else *num = expr_eval(nullptr, &e, 1);
    return expr_pending_report();
}

// Reads the next word, which must be a valid scalar name (not reserved).
static int read_scalar_name(char* name)
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!w[0]) return rc_message(RC_SYNTAX);
    int rc = name_check(w, 1);
    if (rc) return rc;
    rc = name_check_reserved(w);
    if (rc) return rc;
    strcpy(name, w);
    return 0;
}

static int eval_equals_exp(int kind, double* num, char* str, bool* is_string)
{
    if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    const char* text = g_tok.pos;
    while (*text == ' ') text++;
    if (!*text) return rc_message(RC_SYNTAX);
    return eval_exp_text(text, kind, num, str, is_string);
}

// The name and expression of the last "name = exp" text that was defined
// from: a line met again (a loop body) takes them from here instead of
// reading and checking the name again. The name's checks depend only on its
// text and the version.
struct define_memo {
    std::string args;                // the text after the command word
    int version = -1;                // version in force when it was read
    char name[NOBJ_NAME_MAX + 1];    // the checked scalar name
    size_t exp_at = 0;               // offset of the expression text in args
};
static define_memo g_define_memo;

// Whether args is the memo's text (read for the version in force).
static bool memo_holds(const char* args)
{
    const define_memo& m = g_define_memo;
    if (m.version != kern_version) return false;
    // The memo's text holds no NUL: agreeing on its n characters, args
    // holds no NUL before them either.
    const size_t n = m.args.size();
    return strncmp(m.args.c_str(), args, n) == 0 && args[n] == '\0';
}

// A string result is kept as a 244-byte buffer holds it: at most 243 bytes.
enum { SCALAR_STRING_MAX = 243 };
static int set_string_scalar(const char* name, char* str)
{
    if (strlen(str) > SCALAR_STRING_MAX) str[SCALAR_STRING_MAX] = '\0';
    return res_scalar_set_string(name, str);
}

static int define_value(const char* name, int kind, const char* text)
{
    double num = 0;
    char str[EXPR_STR_SLOT];
    str[0] = '\0';
    bool is_string = false;
    int rc = eval_exp_text(text, kind, &num, str, &is_string);
    if (rc) return rc;
    return is_string ? set_string_scalar(name, str) : res_scalar_set(name, num);
}

static int scalar_define()
{
    char name[NOBJ_NAME_MAX + 1];
    int rc = read_scalar_name(name);
    if (rc) return rc;
    int kind = kern_version < SCALAR_STRING_VERSION ? EXPR_KIND_NUM : EXPR_KIND_EITHER;
    double num = 0;
    char str[EXPR_STR_SLOT] = "";
    bool is_string = false;
    rc = eval_equals_exp(kind, &num, str, &is_string);
    if (rc) return rc;
    return is_string ? set_string_scalar(name, str) : res_scalar_set(name, num);
}

// "scalar name = exp" read at args (the tokenizer's position): the name is
// read and checked unless args is the text of the memo (known: the caller
// found it so).
static int scalar_define_args(const char* args, bool known)
{
    int kind = kern_version < SCALAR_STRING_VERSION ? EXPR_KIND_NUM : EXPR_KIND_EITHER;
    define_memo& m = g_define_memo;
    if (known || memo_holds(args)) {
        g_tok.pos = args + m.exp_at;
        char name[NOBJ_NAME_MAX + 1];
        memcpy(name, m.name, sizeof name);
        return define_value(name, kind, args + m.exp_at);
    }
    m.version = -1;
    char name[NOBJ_NAME_MAX + 1];
    int rc = read_scalar_name(name);
    if (rc) return rc;
    if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    const char* text = g_tok.pos;
    while (*text == ' ') text++;
    if (!*text) return rc_message(RC_SYNTAX);
    size_t len = strlen(args);
    if (!g_tok.pushed && text > args && text < args + len) {
        m.args.assign(args, len);
        m.version = kern_version;
        memcpy(m.name, name, sizeof m.name);
        m.exp_at = (size_t)(text - args);
    }
    return define_value(name, kind, text);
}

// Reads names or _all (each must be a scalar): true in *all for _all.
// The names of existing scalars or _all (an empty list when allow_none).
static int read_scalar_names(std::vector<std::string>* names, bool* all, int allow_none)
{
    const int listed = parse_names_or_all(NK_SCALAR, allow_none, 0, "scalar");
    if (listed > 0) return listed;
    *all = listed == -1;
    for (const char* w = tok_next(&g_tok, TOK_SEP_CMD); w[0]; w = tok_next(&g_tok, TOK_SEP_CMD))
        if (strcmp(w, "_all") != 0) names->push_back(w);
    return 0;
}

static int scalar_print(const char* name)
{
    int value = 0;
    void* obj = nobj_find(name, NK_SCALAR, &value);
    if (!obj) return 0;
    out_msg_class = OUT_TEXT;
    out_printf("%10s = ", name);
    out_msg_class = OUT_RESULT;
    if (value != 0) {
        out_print_text((const char*)obj);
    } else {
        double v;
        memcpy(&v, obj, sizeof v);
        char num[48];
        macro_fmt_g(v, 10, num);
        out_printf("%10s", num);
    }
    return out_newline();
}

static int scalar_list()
{
    std::vector<std::string> names;
    bool all = false;
    int rc = read_scalar_names(&names, &all, 1);
    if (rc) return rc;
    if (all || names.empty()) {
        names.clear();
        char name[NOBJ_NAME_MAX + 1];
        for (void* o = nobj_next(nullptr, name, NK_SCALAR, nullptr); o;
             o = nobj_next(o, name, NK_SCALAR, nullptr))
            names.push_back(name);
    }
    for (const std::string& n : names) {
        rc = scalar_print(n.c_str());
        if (rc) return rc;
    }
    return 0;
}

static int scalar_drop()
{
    std::vector<std::string> names;
    bool all = false;
    int rc = read_scalar_names(&names, &all, 0);
    if (rc) return rc;
    if (all) {
        nobj_free_kind(NK_SCALAR);
        return 0;
    }
    for (const std::string& n : names) nobj_free(nobj_find_quiet(n.c_str(), NK_SCALAR));
    return 0;
}

int sys_eval_value_exp(const char* text, int kind, double* num, char* str, bool* is_string)
{
    return eval_exp_text(text, kind, num, str, is_string);
}

int sys_cmd_scalar(int arg)
{
    tok_state saved;
    // A line met again with the same text is a definition already read.
    const char* args = g_tok.pos;
    if (!g_tok.pushed && memo_holds(args)) return scalar_define_args(args, true);
    tok_save(&g_tok, &saved);
    char first[TOK_MAX + 1];
    strcpy(first, tok_next(&g_tok, TOK_SEP_CMD));
    bool second_is_eq = strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") == 0;
    tok_restore(&g_tok, &saved);
    if (second_is_eq) return g_tok.pushed ? scalar_define() : scalar_define_args(args, false);
    if (name_abbrev_match(first, "define", 2)) {
        tok_next(&g_tok, TOK_SEP_CMD);
        return scalar_define();
    }
    if (name_abbrev_match(first, "dir", 2) || name_abbrev_match(first, "list", 1)) {
        tok_next(&g_tok, TOK_SEP_CMD);
        return scalar_list();
    }
    if (name_abbrev_match(first, "drop", 4)) {
        tok_next(&g_tok, TOK_SEP_CMD);
        return scalar_drop();
    }
    return scalar_define();
}
