// translate @Graph, or an old graph file, to a Windows metafile or an
// enhanced metafile (Graph2wmf, Graph2emf, gph2wmf, gph2emf). The four share
// one stored metafile record; a run's options change a copy of it.
#include <cstring>

#include "graphics/render/export_cmd.h"
#include "graphics/render/export_options.h"
#include "graphics/render/export_opts_cmd.h"
#include "graphics/render/gdi/gr_metafile.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/output/translator.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/replace_file.h"

namespace {

constexpr double GRAPH_SIZE_MIN = 0.5, GRAPH_SIZE_MAX = 20;

int scheme_option(int32_t* scheme)
{
    char w[TOK_ARG_BYTES];
    if (const int rc = tr_opt_word("scheme", 5, w)) return rc;
    if (!parse_opt_last || !w[0]) return 0;
    const int code = tr_graph_scheme_code(w);
    if (code < 0) return tr_invalid_word("scheme", w);
    *scheme = code;
    return 0;
}

// This run's options over a copy of the stored record: 0 or a return code.
int apply_options(tr_meta_settings* m, gr_pen_options* pens)
{
    int rc = scheme_option(&m->scheme);
    if (!rc) rc = tr_opt_onoff("usegphsize", 6, &m->usegphsize);
    if (!rc) rc = tr_opt_onoff("orvexfonts", 6, &m->orvexfonts);
    if (rc) return rc;
    char ignored[TOK_ARG_BYTES];  // a metafile takes its faces from the screen settings
    if ((rc = tr_opt_word("fontface", 8, ignored))) return rc;
    if ((rc = tr_opt_real("xsize", 2, &m->xsize, GRAPH_SIZE_MIN, GRAPH_SIZE_MAX))) return rc;
    bool sized = parse_opt_last != 0;
    if ((rc = tr_opt_real("ysize", 2, &m->ysize, GRAPH_SIZE_MIN, GRAPH_SIZE_MAX))) return rc;
    if (sized || parse_opt_last) m->usegphsize = 0;
    static const struct { const char* name; int min; int32_t tr_meta_settings::*field; } INTS[] = {
        {"mag", 3, &tr_meta_settings::mag},   {"xmag", 3, &tr_meta_settings::xmag},
        {"ymag", 3, &tr_meta_settings::ymag}, {"resx", 4, &tr_meta_settings::resx},
        {"resy", 4, &tr_meta_settings::resy}};
    for (const auto& o : INTS)
        if ((rc = gr_export_opt_int(o.name, o.min, &(m->*o.field), nullptr))) return rc;
    if ((rc = gr_pen_options_read(pens))) return rc;
    return parse_opts_unused(&g_tok, &g_parse);
}

int error_of(int code)
{
    out_msg_class = OUT_ERROR;
    return tr_error(code);
}

// Writes the metafile of c on run->output: 0 or a return code after its message.
int write_metafile(graph_device_context* c, const tr_run* run, const tr_meta_settings& m,
                   const gr_pen_options& pens, bool enhanced)
{
    if (!run->output[0]) {
        out_msg_class = OUT_ERROR;
        out_print_text("must specify output file");
        out_newline();
        return RC_SYNTAX;
    }
    // a page of no pixels cannot be a metafile
    if (m.resx <= 0 || m.resy <= 0 || m.mag <= 0 || m.xmag <= 0 || m.ymag <= 0) return error_of(5);
    replace_file rf;
    if (const int opened = file_replace_open(&rf, run->output, run->replace)) return opened;
    gr_option_source o = gr_options_from_meta(&m);
    o.pen = pens;
    gr_export_run_begin(&o);
    int rc = enhanced ? gr_emf_write(c, rf.fd) : gr_wmf_write(c, rf.fd);
    gr_export_run_end();
    if (!rc) {
        if ((rc = file_replace_commit(&rf))) return rc;
        return tr_note_written(run->output, enhanced ? "Enhanced Metafile" : "Windows Metafile");
    }
    file_replace_abort(&rf);
    if (rc < 0) return error_of(2);           // the display list could not be rewound
    if (rc == RC_WRITE) return error_of(6);   // the records could not be written
    return rc;                                // a decoding error, already reported
}

}  // namespace

int gr_export_metafile(const tr_run* run, bool enhanced, bool gph)
{
    tr_meta_settings m = *tr_meta();
    gr_pen_options pens;
    if (const int rc = apply_options(&m, &pens)) return rc;
    if (gph) {
        graph_device_context* c = gr_gph_context(run->input);
        if (!c) return error_of(0);
        const int rc = write_metafile(c, run, m, pens, enhanced);
        gr_gph_context_free(c);
        return rc;
    }
    // the current Graph window, whatever name() says
    graph_device_context* c = gr_find_context(1);
    if (!c || !c->graph_complete) return error_of(1);
    return write_metafile(c, run, m, pens, enhanced);
}
