// Option records of the printer and metafile replays.
#include "graphics/render/export_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/options.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/output/output.h"
#include "kernel/output/translator.h"

namespace {

struct run_options {
    bool active = false;   // a translate run has set its own record
    gr_option_source src{};  // that record
};
run_options g_run_opts;

int invalid_rgb(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_printf("invalid rgb value in %s()\n", name);
    return RC_SYNTAX;
}

// A colour option: absent leaves *dest; "r g b", three integers separated
// by single blanks, each 0 to 255; 0 or 198 after the message.
int read_colour(const char* name, int min, gr_rgb* dest, bool* given)
{
    char w[TOK_ARG_BYTES];
    if (const int rc = tr_opt_word(name, min, w)) return rc;
    if (!parse_opt_last) return 0;
    static const char* const PARTS[] = {"r value", "g value", "b value"};
    int v[3];
    const char* p = w;
    for (int i = 0; i < 3; i++) {
        char* end;
        const long x = std::strtol(p, &end, 10);
        if (end == p || *p == ' ' || *p == '+' || (i < 2 ? *end != ' ' : *end != '\0'))
            return invalid_rgb(name);
        if (x < 0 || x > 255) return parse_check_int_range(x < 0 ? -1 : 256, PARTS[i], 255, 0);
        v[i] = (int)x;
        p = end + (i < 2 ? 1 : 0);
    }
    *dest = {v[0], v[1], v[2]};
    *given = true;
    return 0;
}

}  // namespace

int gr_pen_options_read(gr_pen_options* o)
{
    *o = gr_pen_options{};
    for (int i = 0; i <= 9; i++) {
        char name[24];
        if (i == 0) std::snprintf(name, sizeof name, "background_color");
        else std::snprintf(name, sizeof name, "pen%d_color", i);
        bool given = false;
        if (const int rc = read_colour(name, i == 0 ? 12 : 6, &o->pens[i], &given)) return rc;
        if (given) o->colour_given |= (uint16_t)(1u << i);
        if (i == 0) continue;
        std::snprintf(name, sizeof name, "pen%d_thick", i);
        int32_t t;
        if (tr_opt_int(name, 6, &t)) {
            if (const int rc = parse_check_int_range(t, name, 9, 1)) return rc;
            o->thickness[i] = t;
            o->thick_given |= (uint16_t)(1u << i);
        }
    }
    int32_t all;
    if (tr_opt_int("symmag_all", 10, &all)) {
        o->symmag_all = all;
        o->symmag_given |= 0x80;
    }
    static const char* const SYMS[7] = {"symmag_O", "symmag_o", "symmag_S", "symmag_T",
                                        "symmag_d", "symmag_p", "symmag_x"};
    for (int i = 0; i < 7; i++)
        if (tr_opt_int(SYMS[i], 8, &o->symmag[i])) o->symmag_given |= (uint8_t)(1u << i);
    return 0;
}

gr_option_source gr_options_from_printer(const tr_graph_settings* r)
{
    gr_option_source o{};
    o.scheme = r->scheme;
    o.xsize = r->xsize;
    o.ysize = r->ysize;
    o.usegphsize = r->usegphsize;
    o.lmargin = r->lmargin;
    o.tmargin = r->tmargin;
    o.mag = r->mag;
    o.xmag = r->xmag;
    o.ymag = r->ymag;
    o.prlogo = r->logo;
    o.preview = r->preview;
    o.orvexfonts = r->orvexfonts;
    o.resx = o.resy = 300;
    return o;
}

gr_option_source gr_options_from_meta(const tr_meta_settings* m)
{
    gr_option_source o{};
    o.scheme = m->scheme;
    o.xsize = m->xsize;
    o.ysize = m->ysize;
    o.usegphsize = m->usegphsize;
    o.mag = m->mag;
    o.xmag = m->xmag;
    o.ymag = m->ymag;
    o.orvexfonts = m->orvexfonts;
    o.resx = m->resx;
    o.resy = m->resy;
    return o;  // margins, logo and preview stay 0
}

void gr_export_run_begin(const gr_option_source* o)
{
    g_run_opts.src = *o;
    g_run_opts.active = true;
}

void gr_export_run_end() { g_run_opts.active = false; }

bool gr_export_options_of(const graph_device_context* c, gr_option_source* out)
{
    if (!c->printing && !c->metafile) return false;
    if (g_run_opts.active) {
        *out = g_run_opts.src;
        return true;
    }
    if (c->metafile) *out = gr_options_from_meta(tr_meta());
    else *out = gr_options_from_printer(tr_graph_of(tr_translator_table("Graph2prn")));
    return true;
}
