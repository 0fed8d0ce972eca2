// Varlists and variable abbreviation.
//
// A list of existing variables is read with the wildcard separator set, so
// that * ? and ~ stay inside a word; a list of new variables with the
// standard set. Variables come from the current dataset's table; the hidden
// estimation-sample marker "(e)" is never yielded.

#include "kernel/lang/varlist.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr_services.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

const char ESAMPLE[] = "(e)";

// Where an element's variables go: the parse context's list (capacity
// maxvar: an append that brings it to maxvar entries fails) or a caller's
// array (at most limit entries).
struct sink {
    int32_t* vars;         // variable numbers
    parse_ts_slot* slots;  // operator slots, or null
    int* n;                // entries in use
    int fail_at;           // an append that makes *n reach this fails
};

int append(sink& s, int32_t v, tsop_rec* rec = nullptr)
{
    if (*s.n + 1 >= s.fail_at) return rc_message(RC_TOO_MANY_VARS);
    s.vars[*s.n] = v;
    if (s.slots) {
        s.slots[*s.n].rec = rec;
        s.slots[*s.n].var = v;
    }
    ++*s.n;
    return 0;
}

sink ctx_sink(parse_ctx* ctx)
{
    const int cap = g_set.maxvar > 0 ? g_set.maxvar : 5000;
    return sink{ctx->vars, ctx->ts_slots, &ctx->nvars, std::min(cap, ctx->list_cap)};
}

int nvars_cur()
{
    return ds_current ? ds_current->k : 0;
}

const char* var_name(int v)
{
    return ds_current->names[v - 1];
}

bool is_esample(int v)
{
    return std::strcmp(var_name(v), ESAMPLE) == 0;
}

bool is_type_word(const char* t)
{
    return var_type_code(t) != 0;
}

bool has_char(const char* t, char c)
{
    return std::strchr(t, c) != nullptr;
}

void error_text(const char* a, const char* b = "", const char* c = "")
{
    out_msg_class = OUT_ERROR;
    out_print_text(a);
    out_print_text(b);
    out_print_text(c);
    out_newline();
}

int not_found(const char* t)
{
    error_text("variable ", t, " not found");
    return RC_NOT_FOUND;
}

// Matches a ~, * or ? pattern against the dataset; ~ reads as * but may
// match one variable only. With into set every match is appended; otherwise
// the single match goes to *one. Return code after its message.
int match_pattern(const char* t, sink* into, int* one)
{
    const bool tilde = has_char(t, '~');
    if (tilde && (has_char(t, '*') || has_char(t, '?'))) {
        error_text(t, ":  may not combine ~ and *-or-? notation");
        return RC_SYNTAX;
    }
    std::string pat(t);
    std::replace(pat.begin(), pat.end(), '~', '*');
    int found = 0;
    const int k = nvars_cur();
    for (int v = 1; v <= k; ++v) {
        const char* name = var_name(v);
        if (!var_glob_match(pat.c_str(), (int)pat.size(), name, (int)std::strlen(name))) continue;
        if ((tilde || !into) && found) {
            out_msg_class = OUT_ERROR;
            return var_ambiguous(t);
        }
        if (into) {
            const int rc = append(*into, v);
            if (rc) return rc;
        } else {
            *one = v;
        }
        ++found;
    }
    if (!found) return not_found(t);
    return 0;
}

// One existing variable by name, abbreviation or ~ pattern: number or -code.
int lookup_one(const char* t)
{
    char cut[VARLIST_NAME_MAX + 1];
    std::snprintf(cut, sizeof cut, "%s", t);
    if (has_char(cut, '~') || has_char(cut, '*') || has_char(cut, '?')) {
        int v = 0;
        const int rc = match_pattern(cut, nullptr, &v);
        return rc ? -rc : v;
    }
    out_msg_class = OUT_ERROR;
    return var_lookup_cur(!g_set.varabbrev, cut, 1);
}

int append_all(sink& s)
{
    const int k = nvars_cur();
    for (int v = 1; v <= k; ++v) {
        if (is_esample(v)) continue;
        const int rc = append(s, v);
        if (rc) return rc;
    }
    return 0;
}

// One existing element after its operators were ruled out: _all, a pattern
// or a name, then an optional range "- end".
int existing_element(tok_state* tok, sink& s, const char* token)
{
    if (std::strcmp(token, "_all") == 0) return append_all(s);
    char t[VARLIST_NAME_MAX + 1];
    std::snprintf(t, sizeof t, "%s", token);
    int rc;
    if (has_char(t, '~') || has_char(t, '*') || has_char(t, '?')) {
        rc = match_pattern(t, &s, nullptr);
    } else {
        out_msg_class = OUT_ERROR;
        const int v = var_lookup_cur(!g_set.varabbrev, t, 1);
        rc = v < 0 ? -v : append(s, v);
    }
    if (rc) return rc;

    if (std::strcmp(tok_next(tok, PARSE_SEP_WILD), "-") != 0) {
        tok_unget(tok);
        return 0;
    }
    char end_token[TOK_MAX + 1];
    std::strcpy(end_token, tok_next(tok, PARSE_SEP_WILD));
    const int end = lookup_one(end_token);
    if (end < 0) return -end;
    if (*s.n == 0) return not_found(t);  // _all of an empty dataset
    const int from = s.vars[*s.n - 1];
    if (end < from) {
        error_text("variables out of order");
        return RC_NOT_FOUND;
    }
    for (int v = from + 1; v <= end; ++v) {
        if (is_esample(v)) continue;
        rc = append(s, v);
        if (rc) return rc;
    }
    return 0;
}

// Splits a name into its stem and trailing number; false without digits.
bool split_number(const char* t, std::string* stem, long long* num)
{
    const size_t len = std::strlen(t);
    size_t i = len;
    while (i > 0 && t[i - 1] >= '0' && t[i - 1] <= '9') --i;
    if (i == len || len - i > 9) return false;
    stem->assign(t, i);
    *num = std::strtoll(t + i, nullptr, 10);
    return true;
}

void set_value_label_name(int v, const char* label)
{
    std::snprintf(ds_current->vlnames[v - 1], DS_NAME_BYTES, "%.32s", label);
}

// One new-variable element created with storage type type.
int new_element(tok_state* tok, parse_ctx* ctx, sink& s, const char* token, int type)
{
    if (std::strcmp(token, "_skip") == 0) {
        if (!ctx->allow_skip) return rc_not_allowed("_skip");
        long long n = 1;
        if (std::strcmp(tok_next(tok, PARSE_SEP_STD), "(") == 0) {
            const char* c = tok_next(tok, PARSE_SEP_STD);
            bool ok = c[0] != '\0' && std::strlen(c) <= 9;
            for (const char* p = c; ok && *p; ++p) ok = *p >= '0' && *p <= '9';
            n = ok ? std::strtoll(c, nullptr, 10) : 0;
            if (n < 1 || std::strcmp(tok_next(tok, PARSE_SEP_STD), ")") != 0)
                return rc_message(RC_SYNTAX);
        } else {
            tok_unget(tok);
        }
        for (long long i = 0; i < n; ++i) {
            const int rc = append(s, -1);
            if (rc) return rc;
        }
        return 0;
    }
    if (token[0] == '-') return rc_message(RC_SYNTAX);

    char t[TOK_MAX + 1];
    std::strcpy(t, token);
    int rc = var_add(t, type);
    if (rc) return rc;
    const int first_index = *s.n;
    rc = append(s, ds_current->k);
    if (rc) return rc;
    const bool is_string = type >= 1 && type <= ST_STR_MAX;

    const char* next = tok_next(tok, PARSE_SEP_STD);
    if (std::strcmp(next, ":") == 0) {
        if (is_string) return rc_message(RC_LABEL_STRING);
        set_value_label_name(ds_current->k, tok_next(tok, PARSE_SEP_STD));
        next = tok_next(tok, PARSE_SEP_STD);
    }
    if (std::strcmp(next, "-") != 0) {
        tok_unget(tok);
        return 0;
    }

    // A range of numbered names: x1-x3 creates x2 and x3 after x1.
    char last[TOK_MAX + 1];
    std::strcpy(last, tok_next(tok, PARSE_SEP_STD));
    if (parse_is_list_end(last)) return rc_message(RC_SYNTAX);
    std::string stem, stem2;
    long long from = 0, to = 0;
    if (!split_number(t, &stem, &from) || !split_number(last, &stem2, &to) || stem != stem2 ||
        to <= from)
        return rc_message(RC_SYNTAX);
    for (long long i = from + 1; i <= to; ++i) {
        char name[TOK_MAX + 24];
        std::snprintf(name, sizeof name, "%s%lld", stem.c_str(), i);
        rc = var_add(name, type);
        if (rc) return rc;
        rc = append(s, ds_current->k);
        if (rc) return rc;
    }
    if (std::strcmp(tok_next(tok, PARSE_SEP_STD), ":") == 0) {
        if (is_string) return rc_message(RC_LABEL_STRING);
        char label[TOK_MAX + 1];
        std::strcpy(label, tok_next(tok, PARSE_SEP_STD));
        for (int i = first_index; i < *s.n; ++i) set_value_label_name(s.vars[i], label);
    } else {
        tok_unget(tok);
    }
    return 0;
}

// Closes the list: group end, the ending token back, the time settings.
int finish_list(tok_state* tok, parse_ctx* ctx)
{
    ctx->group_end[ctx->ngroups] = ctx->nvars;
    tok_unget(tok);
    if (ctx->ts_nrecs) return tsop_load_settings();
    return 0;
}

int read_existing(tok_state* tok, parse_ctx* ctx, sink& s, const char* first)
{
    bool open = false;
    for (const char* t = first; !parse_is_list_end(t); t = tok_next(tok, PARSE_SEP_WILD)) {
        int rc = 0;
        if (is_type_word(t) || std::strcmp(t, "_skip") == 0) {
            rc = rc_not_allowed(t);
        } else if (std::strcmp(t, "(") == 0) {
            if (open) return rc_not_allowed("(");
            open = true;
            if (ctx->group_end[ctx->ngroups] == 0) ctx->group_end[ctx->ngroups] = ctx->nvars;
        } else if (std::strcmp(t, ")") == 0) {
            if (!open) return rc_not_allowed(")");
            open = false;
            if (ctx->ngroups >= PARSE_MAX_GROUPS) return rc_message(RC_SYNTAX);
            ++ctx->ngroups;
            ctx->group_end[ctx->ngroups] = ctx->nvars;
        } else if (std::strcmp(t, "#") == 0) {
            rc = rc_not_allowed("interactions");
        } else if (*tok->pos == '(' || std::strchr(t + 1, '.')) {
            // Operated element: L.x, L(1/3).x, L.(x y).
            if (ctx->ts_elem == ELEM_REFUSED) return rc_message(RC_FV_TS_NOT_ALLOWED);
            char copy[TOK_MAX + 1];
            std::strcpy(copy, t);
            rc = tsop_read_element(tok, ctx, copy);
        } else {
            char copy[TOK_MAX + 1];
            std::strcpy(copy, t);
            rc = existing_element(tok, s, copy);
        }
        if (rc) return rc;
    }
    if (open) return rc_message(RC_SYNTAX);
    return finish_list(tok, ctx);
}

int read_new(tok_state* tok, parse_ctx* ctx, sink& s, const char* first)
{
    const int dflt = g_set.type ? g_set.type : ST_FLOAT;
    int type = dflt;
    bool typed_group = false;
    for (const char* t = first; !parse_is_list_end(t); t = tok_next(tok, PARSE_SEP_STD)) {
        int rc = 0;
        if (std::strcmp(t, "_all") == 0) {
            rc = rc_not_allowed("_all");
        } else if (std::strcmp(t, ")") == 0) {
            if (!typed_group) return rc_not_allowed(")");
            typed_group = false;
            type = dflt;
        } else if (is_type_word(t)) {
            if (typed_group) return rc_not_allowed(t);
            type = var_type_code(t);
            if (std::strcmp(tok_next(tok, PARSE_SEP_STD), "(") == 0) typed_group = true;
            else tok_unget(tok);
        } else {
            char copy[TOK_MAX + 1];
            std::strcpy(copy, t);
            rc = new_element(tok, ctx, s, copy, type);
            if (!typed_group) type = dflt;
        }
        if (rc) return rc;
    }
    if (typed_group) return rc_message(RC_SYNTAX);
    return finish_list(tok, ctx);
}

}  // namespace

int parse_varlist(tok_state* tok, parse_ctx* ctx)
{
    ctx->fv = nullptr;
    ctx->fv_set = 0;
    if (ctx->fv_elem == 1) return fv_parse_varlist_ctx(tok, ctx);

    ctx->ts_nrecs = 0;
    ctx->ngroups = 0;
    std::memset(ctx->group_end, 0, sizeof ctx->group_end);
    ctx->nvars = 0;
    sink s = ctx_sink(ctx);
    const char* seps = ctx->existing_vars == 1 ? PARSE_SEP_WILD : PARSE_SEP_STD;
    char first[TOK_MAX + 1];
    std::strcpy(first, tok_next(tok, seps));

    if (parse_is_list_end(first)) {
        if (ctx->existing_vars == 1 && ctx->varlist_elem != ELEM_REFUSED) {
            // No varlist means every variable (the list vectors hold maxvar + 1).
            const int k = nvars_cur();
            for (int v = 1; v <= k && ctx->nvars < ctx->list_cap; ++v) {
                if (is_esample(v)) continue;
                ctx->vars[ctx->nvars] = v;
                ctx->ts_slots[ctx->nvars] = parse_ts_slot{nullptr, v};
                ++ctx->nvars;
            }
        }
        ctx->group_end[0] = ctx->nvars;
        if (ctx->varlist_elem == ELEM_REQUIRED) return rc_required("varlist");
        tok_unget(tok);
        return 0;
    }
    if (ctx->varlist_elem == ELEM_REFUSED) return rc_not_allowed("varlist");
    ctx->varlist_given = 1;
    if (ctx->existing_vars == 1) return read_existing(tok, ctx, s, first);
    return read_new(tok, ctx, s, first);
}

int var_unab(const char* name)
{
    return lookup_one(name);
}

int parse_newvarnames(tok_state* tok, int32_t* out, int* count, int limit)
{
    sink s{out, nullptr, count, limit + 1};
    for (;;) {
        const char* t = tok_next(tok, PARSE_SEP_WILD);
        if (t[0] == '\0' || std::strcmp(t, ")") == 0) return 0;
        char word[TOK_MAX + 1];
        std::strcpy(word, t);
        if (parse_is_list_end(word)) {
            error_text(word, " is invalid variable name");
            return RC_SYNTAX;
        }
        if (is_type_word(word) || std::strcmp(word, "_skip") == 0) return rc_not_allowed(word);
        if (std::strchr(word + 1, '.')) return rc_message(RC_FV_TS_NOT_ALLOWED);
        const int rc = existing_element(tok, s, word);
        if (rc) return rc;
    }
}
