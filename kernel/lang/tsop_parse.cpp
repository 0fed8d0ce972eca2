// Time-series operators in varlists: operated varlist elements read into the
// parse context, operated names looked up, and their display forms.

#include "kernel/lang/tsop.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    ABBREV_OPS_MAX = 18,    // an unparsed operator part of 20 or more is cut to this, then "."
    ABBREV_NAME_MIN = 5,    // fewest characters var_name_abbrev works with
    ABBREV_WIDTH_MIN = 8    // width that a narrow request is raised to
};

const char TOO_MANY_RECS[] = "too many time-series operators";

void error_line(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
}

bool same_rec(const tsop_rec& a, const tsop_rec& b)
{
    if (a.lag != b.lag || a.diff != b.diff || a.nseas != b.nseas) return false;
    for (int i = 0; i < a.nseas; ++i)
        if (a.seas[i] != b.seas[i]) return false;
    return true;
}

// The context's record equal to rec, added when new; null after the
// message when the table is full.
tsop_rec* share_rec(parse_ctx* ctx, const tsop_rec& rec)
{
    for (int i = 0; i < ctx->ts_nrecs; ++i)
        if (same_rec(ctx->ts_recs[i], rec)) return &ctx->ts_recs[i];
    if (ctx->ts_nrecs >= TSOP_MAX_RECS) {
        error_line(TOO_MANY_RECS);
        return nullptr;
    }
    tsop_rec* slot = &ctx->ts_recs[ctx->ts_nrecs++];
    *slot = rec;
    return slot;
}

// Appends one listed variable with its record (or none) to ctx's list.
int append_var(parse_ctx* ctx, int var, tsop_rec* rec)
{
    const int maxvar = g_set.maxvar > 0 ? g_set.maxvar : 5000;
    const int cap = maxvar < ctx->list_cap ? maxvar : ctx->list_cap;
    if (ctx->nvars + 1 >= cap) return rc_message(RC_TOO_MANY_VARS);
    ctx->vars[ctx->nvars] = var;
    ctx->ts_slots[ctx->nvars].rec = rec;
    ctx->ts_slots[ctx->nvars].var = var;
    ++ctx->nvars;
    return 0;
}

// The element that begins with token t and goes on at p over balanced
// parentheses up to a blank, ",", "[" or an unmatched ")". *end receives
// where it stops; false when a parenthesis is left open.
bool element_extent(const char* t, const char* p, std::string* el, const char** end)
{
    *el = t;
    int depth = 0;
    for (; *p; ++p) {
        const char c = *p;
        if (depth == 0 && (c == ' ' || c == '\t' || c == ',' || c == '[')) break;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) break;
            --depth;
        }
        *el += c;
    }
    *end = p;
    return depth == 0;
}

// Splits an element into its operator part and its variable part: at the
// "(" of a variable list that ends the element (it follows a dot), else at
// the last dot. false when there is no operator part.
bool split_element(const std::string& el, std::string* ops, std::string* vars)
{
    if (!el.empty() && el.back() == ')') {
        int depth = 0;
        for (size_t i = el.size(); i-- > 0;) {
            if (el[i] == ')') ++depth;
            else if (el[i] == '(' && --depth == 0) {
                if (i > 0 && el[i - 1] == '.') {
                    *ops = el.substr(0, i);
                    *vars = el.substr(i + 1, el.size() - i - 2);
                    return true;
                }
                break;
            }
        }
    }
    const size_t dot = el.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    *ops = el.substr(0, dot);
    *vars = el.substr(dot + 1);
    return true;
}

char g_name_buf[TSOP_OPNAME_BYTES];  // tsop_abbrev_name

}  // namespace

int tsop_read_element(tok_state* tok, parse_ctx* ctx, const char* t)
{
    if (ctx->ts_elem == ELEM_REFUSED) return rc_message(6104);
    std::string el;
    const char* end = nullptr;
    const bool balanced = element_extent(t, tok->pos, &el, &end);
    tok->pos = end;
    tok->pushed = 0;
    std::string ops, varpart;
    if (!balanced || !split_element(el, &ops, &varpart)) {
        error_line("invalid varlist");
        return RC_SYNTAX;
    }

    tsop_group group;
    int rc = tsop_element_ops(ops.c_str(), ops.c_str() + ops.size(), tok, &group);
    if (rc) return rc;

    // The variables of the variable part, each with its own operator prefix.
    struct item {
        int var;            // variable number
        std::string inner;  // operators written on the variable itself
    };
    std::vector<item> items;
    tok_state vt;
    tok_begin(&vt, varpart.c_str());
    const char* vend = varpart.c_str() + varpart.size();
    for (;;) {
        int var = 0;
        char inner[TSOP_TEXT_BYTES + 12];
        rc = tsop_element_next_var(varpart.c_str(), &vt, &var, inner, vend, nullptr);
        if (rc == -1) break;
        if (rc) return rc;
        items.push_back(item{var, inner});
    }
    if (items.empty()) {
        error_line("invalid varlist");
        return RC_SYNTAX;
    }

    for (const item& it : items) {
        char optext[TSOP_TEXT_BYTES + 12];
        for (int i = 0; tsop_element_op_text(i, &group, optext); ++i) {
            const std::string whole = std::string(optext) + "." + it.inner;
            tsop_rec rec;
            rc = tsop_parse(&rec, whole.c_str());
            if (rc) return rc;
            tsop_rec* shared = nullptr;
            if (!tsop_rec_empty(&rec)) {
                shared = share_rec(ctx, rec);
                if (!shared) return RC_LIMIT;
            }
            rc = append_var(ctx, it.var, shared);
            if (rc) return rc;
        }
    }
    return 0;
}

const char* tsop_var_name(int index)
{
    return tsop_list_name(&g_parse, index);
}

const char* tsop_abbrev_name(const char* name, int width)
{
    if (name[0] == '.') ++name;
    const char* dot = std::strchr(name, '.');
    if (!dot) {
        std::snprintf(g_name_buf, sizeof g_name_buf, "%s", var_name_abbrev(name, width));
        return g_name_buf;
    }
    const std::string typed(name, (size_t)(dot - name));
    const char* vname = dot + 1;
    std::string ops;
    tsop_rec rec;
    const uint8_t saved = g_tsop.quiet;
    g_tsop.quiet = 1;
    const bool parsed = typed.size() < TSOP_TEXT_BYTES && tsop_parse(&rec, typed.c_str()) == 0;
    g_tsop.quiet = saved;
    if (parsed) ops = tsop_text(&rec, 0);
    else if (typed.size() >= TSOP_CANON_MAX + 1) ops = typed.substr(0, ABBREV_OPS_MAX) + ".";
    else ops = typed;

    int left = width - (int)ops.size() - 1;
    if (left < ABBREV_NAME_MIN) {
        if (width < ABBREV_WIDTH_MIN) width = ABBREV_WIDTH_MIN;
        left = width - (int)ops.size() - 1;
        if (left < ABBREV_NAME_MIN && (int)std::strlen(vname) > left) {
            // Shorten the operators so that the name keeps five characters.
            const int keep = width - 1 - ABBREV_NAME_MIN - 1;
            ops = ops.substr(0, (size_t)(keep > 0 ? keep : 0)) + ".";
            left = width - (int)ops.size() - 1;
        }
    }
    // var_name_abbrev shares its buffer: copy before building ours.
    char cut[DS_NAME_BYTES];
    std::snprintf(cut, sizeof cut, "%s", var_name_abbrev(vname, left));
    std::snprintf(g_name_buf, sizeof g_name_buf, "%s.%s", ops.c_str(), cut);
    return g_name_buf;
}
