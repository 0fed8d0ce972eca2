// Option readers shared by the graph translators: integers, colours and the
// pen and marker options, with the messages the translate command gives.
#include "graphics/render/export_opts_cmd.h"

#include <cstdio>
#include <cstring>

#include "graphics/render/device/gr_context.h"
#include "kernel/base/convert.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/output/commands/translate_cmd.h"

namespace {

constexpr int PEN_THICK_MAX = 9;   // pen1_thick() ... pen9_thick()
constexpr int RGB_MAX = 255;

// The option's argument as typed, unquoted and trimmed: true when given.
bool export_opt_text(const char* name, int min, char* buf, int* rc)
{
    *rc = tr_opt_word(name, min, buf);
    if (*rc) return false;
    return parse_opt_last && (g_parse.opt_marks[parse_opt_last - 1] & OPT_TAKEN);
}

int export_rgb_invalid(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_printf("invalid rgb value in %s()\n", name);
    return RC_SYNTAX;
}

}  // namespace

int gr_export_opt_int(const char* name, int min, int32_t* dest, bool* given)
{
    char buf[TOK_ARG_BYTES];
    int rc = 0;
    if (!export_opt_text(name, min, buf, &rc)) return rc;
    int v = 0;
    if (str_to_int(buf, &v)) {
        out_msg_class = OUT_ERROR;
        out_printf("\"%s\" found where integer expected\n", buf);
        return RC_SYNTAX;
    }
    *dest = v;
    if (given) *given = true;
    return 0;
}

int gr_export_opt_colour(const char* name, int min, gr_rgb* dest, bool* given)
{
    char buf[TOK_ARG_BYTES];
    int rc = 0;
    if (!export_opt_text(name, min, buf, &rc)) return rc;
    // Three integers, one blank between them: anything else is no colour. An
    // integer too large for an int is out of range like any other above 255.
    int v[3] = {0, 0, 0};
    const char* p = buf;
    for (int i = 0; i < 3; i++) {
        const char* blank = i < 2 ? std::strchr(p, ' ') : nullptr;
        if (i < 2 && !blank) return export_rgb_invalid(name);
        char part[TOK_ARG_BYTES];
        const size_t n = blank ? (size_t)(blank - p) : std::strlen(p);
        std::memcpy(part, p, n);
        part[n] = '\0';
        const int bad = str_to_int(part, &v[i]);
        if (bad == NUM_INT_RANGE) v[i] = part[0] == '-' ? -1 : RGB_MAX + 1;
        else if (bad) return export_rgb_invalid(name);
        p = blank ? blank + 1 : p + n;
    }
    static const char* const PARTS[3] = {"r value", "g value", "b value"};
    for (int i = 0; i < 3; i++)
        if ((rc = parse_check_int_range(v[i], PARTS[i], RGB_MAX, 0))) return rc;
    *dest = {v[0], v[1], v[2]};
    if (given) *given = true;
    return 0;
}

int gr_pen_options_read(gr_pen_options* o)
{
    *o = gr_pen_options{};
    for (int i = 0; i <= 9; i++) {
        char name[24];
        if (i == 0) std::snprintf(name, sizeof name, "background_color");
        else std::snprintf(name, sizeof name, "pen%d_color", i);
        bool given = false;
        if (const int rc = gr_export_opt_colour(name, i == 0 ? 12 : 6, &o->pens[i], &given)) return rc;
        if (given) o->colour_given |= (uint16_t)(1u << i);
        if (i == 0) continue;
        std::snprintf(name, sizeof name, "pen%d_thick", i);
        int32_t t = 0;
        given = false;
        if (const int rc = gr_export_opt_int(name, 6, &t, &given)) return rc;
        if (!given) continue;
        if (const int rc = parse_check_int_range(t, name, PEN_THICK_MAX, 1)) return rc;
        o->thickness[i] = t;
        o->thick_given |= (uint16_t)(1u << i);
    }
    bool given = false;
    if (const int rc = gr_export_opt_int("symmag_all", 10, &o->symmag_all, &given)) return rc;
    if (given) o->symmag_given |= 0x80;
    // The marker letters in the order of the sizes: O o S T d p x.
    static const char* const SYMS[7] = {"symmag_O", "symmag_o", "symmag_S", "symmag_T",
                                        "symmag_d", "symmag_p", "symmag_x"};
    for (int i = 0; i < 7; i++) {
        given = false;
        if (const int rc = gr_export_opt_int(SYMS[i], 8, &o->symmag[i], &given)) return rc;
        if (given) o->symmag_given |= (uint8_t)(1u << i);
    }
    return 0;
}
