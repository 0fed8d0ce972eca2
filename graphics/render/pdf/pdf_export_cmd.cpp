// translate @Graph to PDF (Graph2pdf): the stored PDF settings, this run's
// options, and one page replayed through the PDF device.
#include "graphics/render/pdf/pdf_export_cmd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/render/export_opts_cmd.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/pdf/gr_pdf.h"
#include "kernel/base/names.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/output/translator.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/replace_file.h"

namespace {

// Exports one graph as PDF in a fixed order: stored settings, then this run's options over them,
// then the checks, then the page. gr_export_pdf drives the run, and gr_pdf_apply_options and
// gr_graph_size_options chain small readers that return 0 when their option is absent, so a chain
// stops at the first bad value. The readers share the parse state in g_tok and g_parse, and
// opt_arg tells an absent option from a given one through the mark left by the last lookup. The
// output goes through a replace_file that is committed only after the whole page has been written.
bool opt_taken() { return parse_opt_last && (g_parse.opt_marks[parse_opt_last - 1] & OPT_TAKEN); }

// The argument of an option as typed, without blanks around it or its quotes;
// false when the option is absent.
bool opt_arg(const char* name, int min, char* buf)
{
    if (!parse_opt_text_short(min, name, &g_tok, &g_parse, buf, TOK_ARG_BYTES)) return false;
    if (!opt_taken()) return false;
    // Blanks are cut outside the quotes only, so ' "Times New" ' gives Times New, while blanks
    // typed inside the quotes stay part of the value.
    char* p = buf;
    while (*p == ' ') p++;
    size_t n = std::strlen(p);
    while (n > 0 && p[n - 1] == ' ') n--;
    if (n >= 2 && p[0] == '"' && p[n - 1] == '"') {
        p++;
        n -= 2;
    }
    // p may point into buf itself, so the ranges can overlap and memcpy would not do.
    std::memmove(buf, p, n);
    buf[n] = 0;
    return true;
}

int syntax_line(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    return RC_SYNTAX;
}

// An absent option leaves *dest as it was. The words are compared exactly, so no abbreviation of
// on or off is accepted.
int opt_onoff(const char* name, int min, uint8_t* dest)
{
    char buf[TOK_ARG_BYTES];
    if (!opt_arg(name, min, buf)) return 0;
    if (std::strcmp(buf, "on") == 0) *dest = 1;
    else if (std::strcmp(buf, "off") == 0) *dest = 0;
    else return rc_required("on or off");
    return 0;
}

// *dest changes only after the number has been read and found within lo to hi. *given is set but
// never cleared, which lets several calls share one flag.
int opt_real(const char* name, int min, double* dest, double lo, double hi, bool* given)
{
    char buf[TOK_ARG_BYTES];
    if (!opt_arg(name, min, buf)) return 0;
    double v = 0;
    if (!tr_read_number(buf, &v)) {
        out_msg_class = OUT_ERROR;
        out_printf("%s found where number expected\n", buf);
        return RC_SYNTAX;
    }
    if (const int rc = parse_check_real_range(v, lo, hi, name)) return rc;
    *dest = v;
    if (given) *given = true;
    return 0;
}

int opt_face(const char* name, int min, char* dest)
{
    char buf[TOK_ARG_BYTES];
    if (opt_arg(name, min, buf)) std::snprintf(dest, GR_PDF_FACE_BYTES, "%.498s", buf);
    return 0;
}

// The second column is the shortest accepted abbreviation: "mono" gives 2, but the custom schemes
// need all seven characters because they differ only in the last.
int opt_scheme(int32_t* scheme)
{
    char buf[TOK_ARG_BYTES];
    if (!opt_arg("scheme", 5, buf)) return 0;
    static const struct { const char* word; int min; int code; } k[] = {
        {"blackbg", 5, 0}, {"whitebg", 5, 1}, {"monochrome", 4, 2},
        {"custom1", 7, 3}, {"custom2", 7, 4}, {"custom3", 7, 5}};
    for (const auto& s : k)
        if (name_abbrev_match(buf, s.word, s.min)) {
            *scheme = s.code;
            return 0;
        }
    out_msg_class = OUT_ERROR;
    out_printf("scheme \"%s\" invalid\n", buf);
    return RC_SYNTAX;
}

// The graph to export: the window named, else the current one, else the
// context used while graphics are off; null after the message.
graph_device_context* export_graph(const tr_run* run, int* rc)
{
    // The fallback to the static context applies only when no name was given; a name that is not
    // found ends in message 7. *rc is written only on the paths that return null.
    graph_device_context* c = run->name[0] ? gr_find_named(run->name, 1) : gr_find_context(1);
    if (!c && run->name[0]) {
        out_msg_class = OUT_ERROR;
        *rc = tr_error(7);
        return nullptr;
    }
    if (!c) c = gr_static_context();
    if (!c || !c->graph_complete) {
        out_msg_class = OUT_ERROR;
        *rc = tr_error(1);
        return nullptr;
    }
    return c;
}

}  // namespace

int gr_graph_size_options(gr_graph_size* s)
{
    bool sized = false;
    int rc = opt_onoff("usegphsize", 6, &s->usegphsize);
    if (!rc) rc = opt_real("xsize", 2, &s->xsize, 0.5, 20, &sized);
    if (!rc) rc = opt_real("ysize", 2, &s->ysize, 0.5, 20, &sized);
    // Giving either size turns the graph's own size off, even beside usegphsize(on): with xsize(5)
    // alone, the height is the ysize already held in s.
    if (!rc && sized) s->usegphsize = 0;
    if (!rc) rc = gr_export_opt_int("mag", 3, &s->mag, nullptr);
    if (!rc) rc = gr_export_opt_int("xmag", 3, &s->xmag, nullptr);
    if (!rc) rc = gr_export_opt_int("ymag", 3, &s->ymag, nullptr);
    if (!rc) rc = opt_onoff("logo", 4, &s->logo);
    if (!rc) rc = opt_scheme(&s->scheme);
    if (!rc) rc = opt_real("lmargin", 2, &s->lmargin, 0, 20, nullptr);
    if (!rc) rc = opt_real("tmargin", 2, &s->tmargin, 0, 20, nullptr);
    return rc;
}

int gr_pdf_apply_options(gr_pdf_options* o)
{
    const tr_graph_settings& stored = *tr_graph_of(tr_translator_table("Graph2pdf"));
    // Options are read into a copy, so the size fields of o stay unchanged if one is refused. The
    // initializers follow the member order of gr_graph_size and must be kept in step with it.
    gr_graph_size s{o->xsize, o->ysize, o->usegphsize, o->mag, o->xmag, o->ymag, o->logo,
                    stored.scheme, stored.lmargin, stored.tmargin};
    int rc = gr_graph_size_options(&s);
    if (!rc) rc = opt_onoff("orvexfonts", 6, &o->orvexfonts);
    if (!rc) rc = opt_onoff("cmyk", 4, &o->cmyk);
    if (!rc) rc = opt_face("fontface", 8, o->fontface);
    if (!rc) rc = opt_face("fontfacesans", 12, o->fontfacesans);
    if (!rc) rc = opt_face("fontfaceserif", 13, o->fontfaceserif);
    if (!rc) rc = opt_face("fontfacemono", 12, o->fontfacemono);
    if (!rc) rc = opt_face("fontfacesymbol", 14, o->fontfacesymbol);
    char buf[TOK_ARG_BYTES];
    if (!rc && opt_arg("orientation", 3, buf)) {
        if (name_abbrev_match(buf, "portrait", 1)) o->orientation = 0;
        else if (name_abbrev_match(buf, "landscape", 1)) o->orientation = 1;
        else {
            out_msg_class = OUT_ERROR;
            out_printf("orientation \"%s\" invalid\n", buf);
            rc = RC_SYNTAX;
        }
    }
    // The font folder and the page size are settings of the PDF record that
    // the graph page does not use: taken so that they are not refused.
    if (!rc) opt_arg("fontdir", 7, buf);
    if (!rc) opt_arg("pagesize", 8, buf);
    if (rc) return rc;
    o->xsize = s.xsize;
    o->ysize = s.ysize;
    o->usegphsize = s.usegphsize;
    o->mag = s.mag;
    o->xmag = s.xmag;
    o->ymag = s.ymag;
    o->logo = s.logo;
    // The scheme goes in before the pen options, so that pen1_color() and the like override single
    // entries of the scheme and are not overwritten by it.
    if (s.scheme != stored.scheme) gr_pdf_options_scheme(o, s.scheme);
    gr_pen_options pens;
    if (const int rc = gr_pen_options_read(&pens)) return rc;
    gr_pen_options_apply(&pens, o->pens, o->thickness, &o->symmag_all, o->symmag);
    return 0;
}

int gr_export_pdf(const tr_run* run)
{
    gr_pdf_options opt;
    gr_pdf_options_load(&opt);
    if (const int rc = gr_pdf_apply_options(&opt)) return rc;
    // Must follow the reading of all options, since whatever is still unused at this point is
    // refused.
    if (const int rc = parse_opts_unused(&g_tok, &g_parse)) return rc;
    if (!run->output[0]) return syntax_line("must specify output file");
    int rc = 0;
    graph_device_context* c = export_graph(run, &rc);
    if (!c) return rc;
    // Everything that can be refused beforehand has been checked by now, so a bad option or an
    // incomplete graph never gets as far as opening the output.
    replace_file rf;
    if ((rc = file_replace_open(&rf, run->output, run->replace))) return rc;
    if ((rc = gr_pdf_write_graph(c, &opt, rf.fd))) {
        // A failed page is dropped here instead of being committed under the output name.
        file_replace_abort(&rf);
        return rc;
    }
    if ((rc = file_replace_commit(&rf))) return rc;
    return tr_note_written(run->output, "PDF");
}
