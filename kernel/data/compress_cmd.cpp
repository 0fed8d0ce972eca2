// `compress` and `_recast`: change storage types. compress demotes each
// variable to the narrowest type that holds all its values exactly; _recast
// changes one variable to the type asked for. Both go through var_recast,
// which keeps the variable's place, label, value-label name, format and sort
// position.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/generate.h"
#include "kernel/data/vartab.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {


// Compressing first copies the listed names and types into scratch memory, then in three passes
// looks each name up again, scans its observations for the narrowest type and recasts when that
// gains something. An error or Break ends the run at once, and variables already narrowed stay so.
// Recasting on request takes a type word and one name, and goes to var_recast with no scan of its
// own.
bool is_str_type(int t)
{
    return t >= 1 && t <= ST_STR_MAX;
}

// Name and old type are saved before var_recast, which rebuilds the tables they come from; the
// change is noted only once it has succeeded.
int recast_noted(dataset* ds, int v, int t)
{
    const int old = ds->types[v - 1];
    char name[DS_NAME_BYTES];
    memcpy(name, ds->names[v - 1], DS_NAME_BYTES);
    const int rc = var_recast(t, v, ds->n);
    if (rc) return rc;
    var_note_recast(name, old, t);
    return 0;
}

// Demotes a numeric variable when all its values fit a narrower integer type.
int compress_num(dataset* ds, int v)
{
    const int c = ds->types[v - 1];
    int cand = ST_BYTE;
    for (int64_t i = 1; i <= ds->n; i++) {
        if (int rc = poll_step()) return rc;
        const double x = ds_get_num(i, ds, v);
        // Missing values set no bound, so a variable holding nothing else becomes a byte.
        if (x >= MISSING_DOT) continue;
        // The size test stands before the cast, because converting a double beyond int64_t's range
        // is undefined. A value such as 2.5 casts to 2, differs, and ends the scan.
        if (std::fabs(x) >= VAR_INT_LIMIT || x != (double)(int64_t)x || x < VAR_LONG_MIN || x > VAR_LONG_MAX)
            return 0;
        if (cand == ST_BYTE && (x < VAR_BYTE_MIN || x > VAR_BYTE_MAX)) {
            cand = ST_INT;
            if (c == ST_INT) return 0;
        }
        // Tests the candidate just set, so one value can move it two steps: 100000 takes it from
        // byte through int to long.
        if (cand == ST_INT && (x < VAR_INT_MIN || x > VAR_INT_MAX)) {
            cand = ST_LONG;
            // A long takes the same four bytes as a float, so only a double gains from going on.
            if (c == ST_FLOAT || c == ST_LONG) return 0;
        }
    }
    if (cand >= c) return 0;
    return recast_noted(ds, v, cand);
}

// Narrows a string variable to its longest value (at least 1).
int compress_str(dataset* ds, int v)
{
    const int w = ds->types[v - 1];
    if (w <= 1) return 0;
    size_t longest = 1;
    for (int64_t i = 1; i <= ds->n; i++) {
        if (int rc = poll_step()) return rc;
        // The bound lets a cell filled to its last byte do without a terminator.
        const size_t len = strnlen((const char*)ds_cell_addr(ds, i, v), (size_t)w);
        // One value of full width settles it, with no need to read the rest.
        if (len >= (size_t)w) return 0;
        if (len > longest) longest = len;
    }
    return recast_noted(ds, v, (int)longest);
}

// The variable named by a word, abbreviations as varabbrev allows.
int lookup_var(const char* name)
{
    // A negative result is a return code with its sign turned, hence the callers' -v.
    return var_lookup_cur(!g_set.varabbrev, name, 1);
}

int compress_list(dataset* ds, const parse_ctx* ctx)
{
    // The names are copied first, since recasting rebuilds the tables.
    char* block = mem_scratch_take();
    if (!block) return SCRATCH_NO_BLOCK;
    const size_t cap = (size_t)g_scratch.block;
    size_t used = 0;
    for (int i = 0; i < ctx->nvars; i++) {
        const char* name = ds->names[ctx->vars[i] - 1];
        const size_t len = strlen(name) + 1;
        // An entry is a type byte, the name and its terminator: "age" takes 5 bytes, which the
        // reading loop skips as strlen + 2.
        if (used + len + 1 > cap) return RC_INTERNAL_EIGEN_FAILED;
        block[used] = (char)ds->types[ctx->vars[i] - 1];
        memcpy(block + used + 1, name, len);
        used += len + 1;
    }

    // Integers and floats first, then doubles, then strings.
    for (int pass = 0; pass < 3; pass++) {
        for (size_t at = 0; at < used;) {
            const int type = (uint8_t)block[at];
            const char* name = block + at + 1;
            at += strlen(name) + 2;
            // The saved type only picks the pass, and a byte variable matches none. The scan reads
            // the current type, so a name listed twice does no harm.
            const bool in_pass = pass == 0   ? type == ST_INT || type == ST_LONG || type == ST_FLOAT
                                 : pass == 1 ? type == ST_DOUBLE
                                             : is_str_type(type);
            if (!in_pass) continue;
            const int v = lookup_var(name);
            if (v < 0) return -v;
            const int rc = is_str_type(type) ? compress_str(ds, v) : compress_num(ds, v);
            if (rc) return rc;
        }
    }
    return 0;
}

}  // namespace

int ds_cmd_compress(int)
{
    dataset* ds = ds_current;
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (!ds || ds->k == 0 || ctx->nvars == 0) return rc_message(RC_NO_DATASET);
    // Without observations the scans would find no obstacle and shrink every variable to byte or
    // to width 1.
    if (ds->n == 0) return 0;
    char* mark = mem_scratch_mark();
    rc = compress_list(ds, ctx);
    mem_scratch_release(mark);
    return rc;
}

int ds_cmd_recast(int)
{
    dataset* ds = ds_current;
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(&g_tok, " "));
    int type = var_type_code(word);
    // A string type's code is its width, read here from the digits: str12 gives 12. The digit test
    // refuses a sign or blank that strtol would accept.
    if (type == 0 || is_str_type(type)) {
        type = 0;
        if (strncmp(word, "str", 3) == 0) {
            const long w = strtol(word + 3, nullptr, 10);
            if (word[3] >= '0' && word[3] <= '9' && w >= 1 && w <= ST_STR_MAX) type = (int)w;
        }
    }
    if (type == 0) return rc_message(RC_SYNTAX);

    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(&g_tok, " "));
    if (!name[0]) return rc_message(RC_SYNTAX);
    const int v = lookup_var(name);
    if (v < 0) return -v;
    if (tok_next(&g_tok, " ")[0] != '\0') return rc_message(RC_SYNTAX);
    if (is_str_type(ds->types[v - 1]) != is_str_type(type)) return rc_message(RC_TYPE_MISMATCH);
    return var_recast(type, v, ds->n);
}
