// Option readers shared by the old-graph commands.
#include "graphics/commands/g7_opts_cmd.h"

#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"

namespace {

int g7_set_box(const g7_region* region, const char* rname, const char* global)
{
    char text[G7_BOX_TEXT_BYTES];
    g7_region_text(region, text, sizeof text);
    if (const int rc = res_set_r_macro(rname, text, RES_VISIBLE)) return rc;
    return macro_set(global, text);
}

}  // namespace

int graph7_parse_size_opt(const char* name, double* value)
{
    double v = 0;
    if (parse_opt_numbers(&g_tok, &g_parse, name, 4, &v, 1, 1) != 1) return 0;
    if (!(v >= .5 && v <= 20)) {
        const uint8_t saved = out_msg_class;
        out_msg_class = OUT_ERROR;
        out_printf("%s() must be between .5 and 20.0\n", name);
        out_msg_class = saved;
        return RC_SYNTAX;
    }
    *value = v;
    return 0;
}

int g7_bbox_option(g7_region* region, g7_region* note, int* given)
{
    *given = 0;
    if (parse_opt_flag(&g_tok, &g_parse, "bbox", 4, -1) != -1) return g_break.pending;
    double v[G7_BOX_VALUES];
    const int n = parse_opt_numbers(&g_tok, &g_parse, "bbox", 4, v, G7_BOX_VALUES, 1);
    if (n == 0) return g_break.pending;  // absent, or malformed (reported later)
    if (n < G7_BOX_VALUES) return RC_SYNTAX;
    if (g7_bbox_split(v, region, note)) return RC_SYNTAX;
    *given = 1;
    return g_break.pending;
}

int g7_set_gbox(const g7_region* region) { return g7_set_box(region, "gbox", "S_G1"); }

int g7_set_dbox(const g7_region* region) { return g7_set_box(region, "dbox", "S_G2"); }
