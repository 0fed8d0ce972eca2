// The pen and marker options of a translate run over a graph
// (background_color(), pen1_color() ..., pen1_thick() ..., symmag_all(),
// symmag_O() ...), read from the command line for every export kind.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/render/export_options.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/options.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/output/output.h"

namespace {

// Collects the pen, background and marker options of a run into one gr_pen_options record. Each
// value has a bit in a "given" mask, so whoever applies the record can tell an option that was
// typed from a default. Reading stops at the first refused option and returns its code.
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
    // With "255 128 0" the first two numbers must end at a blank and the third at the end of the
    // text; "255 128" fails at the second.
    for (int i = 0; i < 3; i++) {
        char* end;
        const long x = std::strtol(p, &end, 10);
        // strtol would itself skip a leading blank or plus sign, so both are refused here. A minus
        // passes and is reported as out of range.
        if (end == p || *p == ' ' || *p == '+' || (i < 2 ? *end != ' ' : *end != '\0'))
            return invalid_rgb(name);
        // The long is replaced by -1 or 256 because a huge value might not fit the int parameter.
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
    // Bit i of both masks belongs to pen i; entry 0 is the background, which has a colour but no
    // thickness.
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
        // Bit 7 marks the overall magnification; bits 0 to 6 follow the order of SYMS.
        o->symmag_given |= 0x80;
    }
    static const char* const SYMS[7] = {"symmag_O", "symmag_o", "symmag_S", "symmag_T",
                                        "symmag_d", "symmag_p", "symmag_x"};
    // All eight characters are required, as the names differ only in the last one.
    for (int i = 0; i < 7; i++)
        if (tr_opt_int(SYMS[i], 8, &o->symmag[i])) o->symmag_given |= (uint8_t)(1u << i);
    return 0;
}
