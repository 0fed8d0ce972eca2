// Factor-variable and time-series terms of expressions: 2.g, 1b.a#2o.b,
// c.x#3.g, L2.x, co.x. A term names one design column; its value at an
// observation is a level indicator, a product over an interaction's parts,
// or the operated variable's value.
//
// Flag bytes of a term record: factor_flags[i][0] is 1 for a base mark (b),
// 2 for a no-base mark (bn); factor_flags[i][1] is 1 for an omitted mark
// (o); cont_flag[i] is 1 for an omitted mark; term_flag is 1 when the term
// was written in factor-variable form (c. or o. on a lone variable, or any
// factor part or interaction).

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/expr_services.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/fv_services.h"
#include "kernel/base/rc.h"
#include "kernel/lang/tsop.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {


int invalid(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_print_text(" invalid name");
    out_newline();
    return 198;
}

// One part of a term: the prefix before the last dot and the name.
struct part {
    bool factor = false;   // a level was written
    int level = 0;         // the level
    uint8_t mark0 = 0;     // base marks
    uint8_t omit = 0;      // o mark
    bool fv_form = false;  // c. or o. written
    std::string ts;        // time-series operator text (canonical letters, with a dot)
    std::string name;      // variable name
};

bool parse_part(const std::string& text, part& p)
{
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos) {
        p.name = text;
        return !text.empty();
    }
    p.name = text.substr(dot + 1);
    if (p.name.empty()) return false;
    std::string ops;
    for (char c : text.substr(0, dot))
        if (c != '.') ops += c;  // chained prefixes such as 2.L.x
    size_t i = 0;
    if (i < ops.size() && std::isdigit((unsigned char)ops[i])) {
        p.factor = true;
        while (i < ops.size() && std::isdigit((unsigned char)ops[i])) p.level = p.level * 10 + (ops[i++] - '0');
    }
    std::string ts;
    while (i < ops.size()) {
        const char c = (char)std::tolower((unsigned char)ops[i]);
        if (c == 'b' && p.factor) {
            ++i;
            p.mark0 = 1;
            if (i < ops.size() && std::tolower((unsigned char)ops[i]) == 'n') {
                ++i;
                p.mark0 = 2;
            }
        } else if (c == 'o') {
            ++i;
            p.omit = 1;
            p.fv_form = true;
        } else if (c == 'c' && !p.factor) {
            ++i;
            p.fv_form = true;
        } else if (c == 'l' || c == 'f' || c == 'd' || c == 's') {
            ts += (char)std::toupper((unsigned char)ops[i++]);
            while (i < ops.size() && std::isdigit((unsigned char)ops[i])) ts += ops[i++];
        } else {
            return false;
        }
    }
    if (!ts.empty()) {
        tsop_rec rec{};
        if (tsop_parse(&rec, ts.c_str())) return false;
        p.ts = std::string(tsop_text(&rec, 1));
    }
    return true;
}

int lookup(const char* name, const char (*names)[33], int count)
{
    if (!names) return expr_var_lookup(name);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], name) == 0) return i + 1;
    return count + 1;
}

double operated(const char* ops, int var, int64_t obs)
{
    if (var <= 0) return 0;
    if (ops[0]) return expr_tsop_value ? expr_tsop_value(ops, var, obs) : MISSING_DOT;
    return expr_cells_now()->num(obs, var);
}

}  // namespace

int fv_expr_term_parse(const char* text, const char (*names)[33], int count, fv_expr_term* t)
{
    std::memset(t, 0, sizeof *t);
    std::vector<std::string> pieces;
    std::string cur;
    for (const char* s = text; *s; ++s) {
        if (*s == '#') {
            pieces.push_back(cur);
            cur.clear();
        } else {
            cur += *s;
        }
    }
    pieces.push_back(cur);
    std::vector<part> parts(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!parse_part(pieces[i], parts[i])) return invalid(text);
    for (const part& p : parts) {
        if (p.factor && (p.ts.find('D') != std::string::npos || p.ts.find('S') != std::string::npos)) {
            out_msg_class = OUT_ERROR;
            char msg[80];
            std::snprintf(msg, sizeof msg, "the '%c' operator is not allowed with factor variables",
                          p.ts.find('S') != std::string::npos ? 'S' : 'D');
            out_print_text(msg);
            out_newline();
            return 198;
        }
        if (p.ts.size() >= FV_OP_TEXT) return rc_message(1000);
        if (p.factor) {
            if (t->nfactor >= FV_TERM_PARTS) return rc_message(103);
            const int k = t->nfactor++;
            std::snprintf(t->factor_op[k], FV_OP_TEXT, "%s", p.ts.c_str());
            t->factor_var[k] = (int16_t)lookup(p.name.c_str(), names, count);
            t->factor_level[k] = p.level;
            t->factor_flags[k][0] = p.mark0;
            t->factor_flags[k][1] = p.omit;
        } else {
            if (t->ncont >= FV_TERM_PARTS) return rc_message(103);
            const int k = t->ncont++;
            std::snprintf(t->cont_op[k], FV_OP_TEXT, "%s", p.ts.c_str());
            t->cont_var[k] = (int16_t)lookup(p.name.c_str(), names, count);
            t->cont_flag[k] = p.omit;
        }
    }
    if (parts.size() > 1) {
        t->kind = 2;
        t->term_flag = 1;
    } else if (t->nfactor == 1) {
        t->kind = 1;
        t->term_flag = 1;
    } else {
        t->kind = 0;
        t->term_flag = parts[0].fv_form ? 1 : 0;
    }
    return 0;
}

double fv_expr_term_value(const fv_expr_term* t, int64_t obs)
{
    double r = 1;
    for (int k = 0; k < t->nfactor; ++k) {
        const double x = operated(t->factor_op[k], t->factor_var[k], obs);
        if (is_missing(x)) return MISSING_DOT;
        if ((int)x != t->factor_level[k] || x != (double)(int)x) r = 0;
    }
    for (int k = 0; k < t->ncont; ++k) {
        const double x = operated(t->cont_op[k], t->cont_var[k], obs);
        if (is_missing(x)) return MISSING_DOT;
        if (r != 0) {
            r *= x;
            if (is_missing(r)) return MISSING_DOT;
        }
    }
    return r;
}
