// clist: observations as plain columns under a header line, or one block of
// name and value pairs per observation when the columns do not fit the line.
#include "kernel/data/clist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/expr_services.h"
#include "kernel/base/alloc.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "platform/cp1252.h"

namespace {

enum {
    CLIST_WIDTH_DEFAULT = 9,   // width of a format that does not parse
    CLIST_ITEM_WIDTH = 25,     // columns of one display-form item
    CLIST_NAME_SHOWN = 8,      // display form: names abbreviated to this
    CLIST_STRING_SHOWN = 12,   // display form: strings cut to this
    CLIST_OPS_SHORT = 9        // operator texts shorter than this are right-aligned
};

const char* const FLOAT_CELL = "%9.0g";
const char* const NUMBER_CELL = "%12.0g";

// One listed column: variable, format and operators.
struct column {
    int var;                             // variable number
    bool is_str;                         // string variable
    int width;                           // display format width (9 when it does not parse)
    int just;                            // -1 left, 0 centred, 1 right
    const char* fmt;                     // display format
    char ops[TSOP_TEXT_BYTES];           // operator prefix ("L." ...), empty when none
};

column column_of(const parse_ctx* ctx, int i)
{
    column c{};
    c.var = ctx->vars[i];
    int type = ds_current->types[c.var - 1];
    c.is_str = type >= 1 && type <= ST_STR_MAX;
    c.fmt = ds_current->formats[c.var - 1];
    display_format f;
    if (fmt_parse(c.fmt, FMT_MODE_ANY, &f)) {
        c.width = CLIST_WIDTH_DEFAULT;
        c.just = 1;
    } else {
        c.width = f.width;
        c.just = f.justification;
    }
    const tsop_rec* rec = ctx->ts_slots ? ctx->ts_slots[i].rec : nullptr;
    c.ops[0] = '\0';
    if (rec && (rec->lag || rec->diff || rec->nseas)) snprintf(c.ops, sizeof c.ops, "%s", tsop_text(rec, 1));
    return c;
}

bool has_ops(const parse_ctx* ctx)
{
    for (int i = 0; i < ctx->nvars; i++)
        if (column_of(ctx, i).ops[0]) return true;
    return false;
}

// A text in a field of the width, justified as the format asks; a longer
// text is left whole.
std::string justify(const std::string& text, int width, int just)
{
    // The width counts characters: a UTF-8 character is one.
    int pad = width - (int)cp1252_text_length(text.data(), text.size());
    if (pad <= 0) return text;
    if (just < 0) return text + std::string((size_t)pad, ' ');
    if (just == 0) return std::string((size_t)(pad / 2), ' ') + text + std::string((size_t)(pad - pad / 2), ' ');
    return std::string((size_t)pad, ' ') + text;
}

int64_t range_last(const parse_ctx* ctx)
{
    return std::min<int64_t>(ctx->last_obs, ds_nobs());
}

// Width of the observation-number field, 0 without numbers.
int obs_field(const parse_ctx* ctx, int obs_numbers)
{
    if (!obs_numbers) return 0;
    int64_t last = range_last(ctx);
    return last < 1000 ? 4 : last < 10000 ? 5 : 6;
}

double value_of(const column& c, int64_t obs)
{
    if (c.ops[0]) return tsop_expr_value(c.ops, c.var, obs);
    return ds_get_num(obs, ds_current, c.var);
}

void text_out(int cls, const std::string& s)
{
    out_msg_class = (uint8_t)cls;
    out_print_text(s.c_str());
}

std::string shown_name(const column& c)
{
    const char* name = ds_current->names[c.var - 1];
    if ((int)strlen(name) <= c.width) return name;
    return var_name_abbrev(name, c.width);
}

// One header line: each column's text over its column.
void header_line(const parse_ctx* ctx, int obs_numbers, int which)
{
    std::string line;
    int field = obs_field(ctx, obs_numbers);
    if (field) line.assign((size_t)field + 1, ' ');
    for (int i = 0; i < ctx->nvars; i++) {
        column c = column_of(ctx, i);
        std::string text = which == 0 ? std::string(c.ops) + ds_current->names[c.var - 1]
                           : which == 1 ? std::string(c.ops)
                                        : shown_name(c);
        if (i) line += "  ";
        line += justify(text, c.width, c.just);
    }
    text_out(OUT_TEXT, line + "\n");
}

}  // namespace

int clist_labels(const parse_ctx* ctx, int label, vlab_block*** out)
{
    *out = nullptr;
    if (ctx->nvars > g_set.maxvar) return rc_message(103);
    auto* a = (vlab_block**)mem_alloc(sizeof(vlab_block*) * (size_t)std::max(ctx->nvars, 1));
    if (!a) return rc_message(909);
    for (int i = 0; i < ctx->nvars; i++) {
        int v = ctx->vars[i];
        int type = ds_current->types[v - 1];
        const char* name = ds_current->vlnames[v - 1];
        a[i] = label && type > ST_STR_MAX && name[0] ? vlab_find(name) : nullptr;
    }
    *out = a;
    return 0;
}

bool clist_names_fit(const parse_ctx* ctx)
{
    for (int i = 0; i < ctx->nvars; i++) {
        column c = column_of(ctx, i);
        if ((int)(strlen(c.ops) + strlen(ds_current->names[c.var - 1])) > c.width) return false;
    }
    return true;
}

int clist_header(const parse_ctx* ctx, int obs_numbers)
{
    text_out(OUT_TEXT, "\n");
    if (!has_ops(ctx)) {
        header_line(ctx, obs_numbers, 2);
    } else if (clist_names_fit(ctx)) {
        header_line(ctx, obs_numbers, 0);
    } else {
        header_line(ctx, obs_numbers, 1);
        header_line(ctx, obs_numbers, 2);
    }
    return g_break.pending;
}

int clist_row(const parse_ctx* ctx, int64_t obs, vlab_block* const* labels, int obs_numbers)
{
    if (obs_numbers) {
        int field = obs_field(ctx, obs_numbers);
        char num[32];
        snprintf(num, sizeof num, "%*lld. ", field - 1, (long long)obs);
        text_out(OUT_TEXT, num);
    }
    for (int i = 0; i < ctx->nvars; i++) {
        column c = column_of(ctx, i);
        if (i) text_out(OUT_RESULT, "  ");
        if (c.is_str) {
            char buf[ST_STR_MAX + 1];
            text_out(OUT_RESULT, justify(ds_get_str(obs, ds_current, buf, c.var), c.width, c.just));
        } else {
            text_out(OUT_RESULT, fmt_number_labeled(value_of(c, obs), labels[i], c.fmt));
        }
        if (g_break.pending) return 1;
    }
    text_out(OUT_RESULT, "\n");
    return g_break.pending ? 1 : 0;
}

void clist_ops_line(int first, const parse_ctx* ctx)
{
    if (!has_ops(ctx)) return;
    const int per = std::max(1, g_set.linesize / CLIST_ITEM_WIDTH);
    std::string line;
    for (int i = first; i < ctx->nvars && i < first + per; i++) {
        column c = column_of(ctx, i);
        char item[TSOP_TEXT_BYTES + 32];
        if ((int)strlen(c.ops) < CLIST_OPS_SHORT) snprintf(item, sizeof item, "    %8s             ", c.ops);
        else snprintf(item, sizeof item, "    %-21s", c.ops);
        line += item;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text_out(OUT_TEXT, line + "\n");
}

int clist_block(const parse_ctx* ctx, int64_t obs, vlab_block* const* labels, int header)
{
    text_out(OUT_TEXT, "\n");
    if (header) {
        char head[48];
        snprintf(head, sizeof head, "Observation %lld\n\n", (long long)obs);
        text_out(OUT_TEXT, head);
    }
    const int per = std::max(1, g_set.linesize / CLIST_ITEM_WIDTH);
    clist_ops_line(0, ctx);
    bool after_cut = false;
    int in_group = 0;
    for (int i = 0; i < ctx->nvars; i++) {
        column c = column_of(ctx, i);
        char name[16];
        snprintf(name, sizeof name, "%8s ", var_name_abbrev(ds_current->names[c.var - 1], CLIST_NAME_SHOWN));
        text_out(OUT_TEXT, std::string(after_cut ? 2 : 4, ' ') + name);
        after_cut = false;
        out_msg_class = OUT_RESULT;
        if (c.is_str) {
            char buf[ST_STR_MAX + 1];
            std::string s = ds_get_str(obs, ds_current, buf, c.var);
            after_cut = (int)s.size() > CLIST_STRING_SHOWN;
            std::string shown = justify(s.substr(0, CLIST_STRING_SHOWN), CLIST_STRING_SHOWN, 1);
            text_out(OUT_RESULT, after_cut ? shown + ".." : shown);
        } else {
            char comb[FMT_TEXT_BYTES];
            const bool is_float = ds_current->types[c.var - 1] == ST_FLOAT;
            if (is_float) text_out(OUT_RESULT, "   ");
            fmt_combine_formats(is_float ? FLOAT_CELL : NUMBER_CELL, c.fmt, comb);
            out_msg_class = OUT_RESULT;
            fmt_print_cell(comb, value_of(c, obs), labels[i], is_float ? 9 : 12);
        }
        if (g_break.pending) return 1;
        if (++in_group == per) {
            in_group = 0;
            after_cut = false;
            text_out(OUT_TEXT, "\n");
            if (i + 1 < ctx->nvars) clist_ops_line(i + 1, ctx);
        }
    }
    if (in_group) text_out(OUT_TEXT, "\n");
    text_out(OUT_TEXT, "\n");
    return g_break.pending ? 1 : 0;
}

int clist_print(parse_ctx* ctx, const clist_opts& o)
{
    const bool label = o.label, obs = o.obs, header = o.header, doublespace = o.doublespace;
    const int display = o.display;
    int rc = 0;
    if (ctx->nvars == 0) return 0;

    int width = obs_field(ctx, obs);
    for (int i = 0; i < ctx->nvars; i++) width += column_of(ctx, i).width + 2;
    const bool block_form = display >= 0 ? display == 1 : width - 1 > g_set.linesize;

    vlab_block** labels = nullptr;
    rc = clist_labels(ctx, label, &labels);
    if (rc) return rc;
    if (!block_form && header && clist_header(ctx, obs)) {
        mem_free(labels);
        return 1;
    }
    const int64_t last = range_last(ctx);
    for (int64_t i = ctx->first_obs; i <= last && !rc; i++) {
        if (!parse_obs_if_ok_ctx(ctx, i)) continue;
        if (block_form) {
            rc = clist_block(ctx, i, labels, header);
        } else {
            if (doublespace) text_out(OUT_TEXT, "\n");
            rc = clist_row(ctx, i, labels, obs);
        }
        if (!rc) poll_step();
        if (g_break.pending) rc = 1;
    }
    mem_free(labels);
    return rc ? 1 : 0;
}
