// Data signatures (`_datasignature`) and the `debug` command's neighbour:
// see datasig.h for the signature itself.
//
//   _datasignature [varlist] [if] [in] [, nodefault esample fast nonames]
#include "kernel/data/datasig.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "gui/shell/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/base/alloc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings.h"

namespace {

enum {
    PERM_UNITS = 65536,
    QUIET_LEVEL = 3   // output level at which the text is not printed
};

// Where each input bit b of a 16-bit unit goes: (7 b + 3) mod 16, a fixed
// permutation (7 is odd, so every position is hit once). Kept forever: a
// signature stored earlier must compare with one computed now.
int perm_target(int b)
{
    return (7 * b + 3) & 15;
}

uint32_t load_le32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void store_le32(uint8_t* p, uint32_t w)
{
    p[0] = (uint8_t)w;
    p[1] = (uint8_t)(w >> 8);
    p[2] = (uint8_t)(w >> 16);
    p[3] = (uint8_t)(w >> 24);
}

// Pads buf from len with the pad byte to a multiple of 8; the new length.
size_t pad8(std::vector<uint8_t>& buf, size_t len)
{
    size_t padded = (len + 7) & ~(size_t)7;
    if (buf.size() < padded) buf.resize(padded);
    if (padded > len) std::memset(buf.data() + len, DATASIG_PAD, padded - len);
    return padded;
}

// Folds the four bytes of a sum into each other (each step uses the bytes
// already updated, modulo 256).
uint32_t fold(uint32_t s)
{
    uint8_t r[4] = {(uint8_t)s, (uint8_t)(s >> 8), (uint8_t)(s >> 16), (uint8_t)(s >> 24)};
    r[1] = (uint8_t)(r[1] + r[0]);
    r[2] = (uint8_t)(r[2] + r[1]);
    r[3] = (uint8_t)(r[3] + r[2]);
    r[2] = (uint8_t)(r[2] + r[3]);
    r[1] = (uint8_t)(r[1] + r[2]);
    r[0] = (uint8_t)(r[0] + r[1]);
    return (uint32_t)r[0] | (uint32_t)r[1] << 8 | (uint32_t)r[2] << 16 | (uint32_t)r[3] << 24;
}

int error_line(const char* text, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return code;
}

}  // namespace

uint16_t datasig_permute(uint16_t unit)
{
    uint16_t out = 0;
    for (int b = 0; b < 16; b++)
        if (unit & (1u << b)) out = (uint16_t)(out | (1u << perm_target(b)));
    return out;
}

uint32_t datasig_mix(int s, uint8_t* buf, int64_t nwords, const uint16_t* table)
{
    if (nwords <= 0) return 0;
    uint32_t carry = load_le32(buf + 4 * (nwords - 1));  // word 0 takes the last word's low bits
    uint32_t sum = 0;
    const uint32_t low_mask = (1u << s) - 1;
    for (int64_t i = 0; i < nwords; i++) {
        uint8_t* p = buf + 4 * i;
        const uint32_t w = load_le32(p);
        uint32_t r = (w >> s) | ((carry & low_mask) << (32 - s));
        carry = w;
        r = (uint32_t)table[r & 0xFFFF] | (uint32_t)table[r >> 16] << 16;
        store_le32(p, r);
        sum += r;
    }
    return sum;
}

int datasig_compute(const int32_t* vars, int nvars, int64_t first, int64_t last, int marker,
                    int fast, int names, char* out)
{
    dataset* ds = ds_current;
    uint16_t* table = (uint16_t*)mem_alloc(sizeof(uint16_t) * PERM_UNITS);
    if (!table) return rc_message(RC_OS_MEMORY);
    for (int u = 0; u < PERM_UNITS; u++) table[u] = datasig_permute((uint16_t)u);

    size_t width = 0;
    for (int i = 0; i < nvars; i++) width += (size_t)var_type_width(ds->types[vars[i] - 1]);
    std::vector<uint8_t> rec(((width + 7) & ~(size_t)7) + 8);

    uint32_t sum1 = 0, sum2 = 0;
    int64_t count = 0;
    for (int64_t o = first; o <= last; o++) {
        if (marker > 0 && ds_cell_addr(ds, o, marker)[0] == 0) continue;
        count++;
        if (nvars == 0) continue;
        size_t at = 0;
        for (int i = 0; i < nvars; i++) {
            const int v = vars[i];
            const int type = ds->types[v - 1];
            const int w = var_type_width(type);
            const uint8_t* cell = ds_cell_addr(ds, o, v);
            std::memcpy(rec.data() + at, cell, (size_t)w);
            if (type >= 1 && type <= ST_STR_MAX) {
                const void* nul = std::memchr(rec.data() + at, 0, (size_t)w);
                if (nul) {
                    uint8_t* z = (uint8_t*)nul;
                    std::memset(z, 0, (size_t)(rec.data() + at + w - z));
                }
            }
            at += (size_t)w;
        }
        const size_t len = pad8(rec, at);
        const uint32_t m1 = datasig_mix(DATASIG_ROTATE_1, rec.data(), (int64_t)(len / 4), table);
        sum1 += m1;
        if (!fast) {
            sum2 += datasig_mix(DATASIG_ROTATE_2, rec.data(), (int64_t)(len / 4), table);
        } else {
            const uint32_t b0 = m1 & 0xFF, b1 = (m1 >> 8) & 0xFF, b2 = (m1 >> 16) & 0xFF,
                           b3 = m1 >> 24;
            sum2 += (b0 * 256 + b3) + (b2 * 256 + b1);
        }
    }
    if (nvars > 0) {
        sum1 = fold(sum1);
        sum2 = fold(sum2);
    }
    if (names) {
        std::vector<uint8_t> nb;
        for (int i = 0; i < nvars; i++) {
            const char* n = ds->names[vars[i] - 1];
            nb.insert(nb.end(), n, n + std::strlen(n));
        }
        const size_t len = pad8(nb, nb.size());
        const uint32_t a = datasig_mix(DATASIG_ROTATE_1, nb.data(), (int64_t)(len / 4), table);
        const uint32_t namesum = (a & 0xFFFF) + (a >> 16);
        std::snprintf(out, DATASIG_TEXT_BYTES, "%lld:%d(%u):%u:%u", (long long)count, nvars,
                      namesum, sum1, sum2);
    } else {
        std::snprintf(out, DATASIG_TEXT_BYTES, "%lld:%d:%u:%u", (long long)count, nvars, sum1,
                      sum2);
    }
    mem_free(table);
    return 0;
}

int ds_cmd_datasignature(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int dflt = parse_opt_flag(&g_tok, ctx, "default", 7, 1);
    const int esample = parse_opt_flag(&g_tok, ctx, "esample", 7, 0);
    const int fast = parse_opt_flag(&g_tok, ctx, "fast", 4, 0);
    const int names = parse_opt_flag(&g_tok, ctx, "names", 5, 1);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;

    dataset* ds = ds_current;
    std::vector<int32_t> vars;
    if (ctx->varlist_given) {
        vars.assign(ctx->vars, ctx->vars + ctx->nvars);
    } else if (dflt) {
        for (int v = 1; v <= ds->k; v++)
            if (std::strcmp(ds->names[v - 1], "(e)") != 0) vars.push_back(v);
    }

    int marker = 0;
    if (esample) {
        if (ctx->if_given)
            return error_line("if may not be combined with option esample\n", RC_SYNTAX);
        marker = var_esample_index();
        if (!marker) return error_line("e(sample) not found\n", RC_NOT_FOUND);
        if (ds->types[marker - 1] != ST_BYTE) return RC_INTERNAL_ESAMPLE_TYPE;
    } else if (ctx->if_given) {
        var_unchecked = 1;
        rc = var_add("_delete", ST_BYTE);
        var_unchecked = 0;
        if (rc) return rc;
        marker = ds->k;
        for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++) {
            poll_step();
            if (g_break.pending) return g_break.pending;
            ds_put_byte_cur(o, marker, (uint8_t)(parse_obs_if_ok_ctx(ctx, o) ? 1 : 0));
        }
    }
    res_clear_r();

    char text[DATASIG_TEXT_BYTES];
    rc = datasig_compute(vars.data(), (int)vars.size(), ctx->first_obs, ctx->last_obs, marker,
                         fast, names, text);
    if (rc) return rc;
    rc = res_set_r_macro("datasignature", text, RES_VISIBLE);
    if (rc) return rc;
    if (out_threshold < QUIET_LEVEL) {
        out_msg_class = OUT_RESULT;
        out_print_text("  ");
        out_print_text(text);
        out_newline();
    }
    return g_break.pending;
}
