// Printing a graph (Graph2prn, gph2prn): the graph is drawn by the screen
// renderer at 300 dots an inch with the printing flag set (light pattern
// colours, the print colour mode) and placed at the printer margins on a
// one-page PDF. With an output name that file is written; without one the
// page goes to the default printer through `lp`, started with an argument
// vector (no shell in between).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/render/export_options.h"
#include "graphics/render/export_opts_cmd.h"
#include "graphics/render/gdi/gr_print.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/pdf/pdf_export_cmd.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"
#include "kernel/output/pdf_doc.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/output/translator.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/replace_file.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace {

constexpr int PRINT_DPI = GR_PRINT_DPI; // dots an inch of the printed page
constexpr int PRINT_PIXELS_MAX = 16000; // largest side of the drawn graph

int print_error(int code)
{
    out_msg_class = OUT_ERROR;
    return tr_error(code);
}

// Draws the graph of ctx as printed with this run's sizes: 0 or a return code.
int draw_printed(graph_device_context* c, const gr_graph_size& s, gr_printed_graph* out)
{
    const double win = s.usegphsize ? c->st.width : s.xsize;
    const double hin = s.usegphsize ? c->st.height : s.ysize;
    const int w = (int)std::floor(s.xmag / 100.0 * s.mag / 100.0 * PRINT_DPI * win + 0.5);
    const int h = (int)std::floor(s.ymag / 100.0 * s.mag / 100.0 * PRINT_DPI * hin + 0.5);
    if (w <= 0 || h <= 0 || w > PRINT_PIXELS_MAX || h > PRINT_PIXELS_MAX) return print_error(3);
    // the printer's settings (scheme, logo) while the page is drawn, then the
    // context's own again
    const uint8_t printing = c->printing;
    const gr_device_settings saved = c->dev;
    c->printing = 1;
    gr_load_scheme(c);
    const int rc = gr_render_to_raster(c, w, h, true, &out->picture);
    c->printing = printing;
    c->dev = saved;
    if (rc) return rc;
    out->width_in = w / (double)PRINT_DPI;
    out->height_in = h / (double)PRINT_DPI;
    out->lmargin = s.lmargin;
    out->tmargin = s.tmargin;
    return 0;
}

// Writes the printed graph as a one-page PDF on fd: 0 or a return code.
int print_page(const gr_printed_graph& g, double page_w, double page_h, int fd)
{
    pdf_doc* doc = pdf_doc_create(fd);
    if (!doc) return print_error(3);
    int rc = pdf_page_start(doc, page_w * 72, page_h * 72);
    pdf_canvas* cv = rc ? nullptr : pdf_page_canvas(doc);
    const double dw = g.width_in * 72, dh = g.height_in * 72;
    if (!cv || pdf_image_rgb(cv, g.picture.px.data(), g.picture.w, g.picture.h, g.lmargin * 72,
                             (page_h - g.tmargin) * 72 - dh, dw, dh))
        rc = print_error(4);
    else
        rc = pdf_doc_finish(doc) ? print_error(4) : 0;
    pdf_doc_release(doc);
    return rc;
}

// This run's printer options (scheme, logo, margins, sizes) as the record
// the replays read.
gr_option_source run_options(const tr_graph_settings& stored, const gr_graph_size& s,
                             const gr_pen_options* pens = nullptr)
{
    gr_option_source o = gr_options_from_printer(&stored);
    if (pens) o.pen = *pens;
    o.xsize = s.xsize;
    o.ysize = s.ysize;
    o.usegphsize = s.usegphsize;
    o.mag = s.mag;
    o.xmag = s.xmag;
    o.ymag = s.ymag;
    o.prlogo = s.logo;
    o.scheme = s.scheme;
    o.lmargin = s.lmargin;
    o.tmargin = s.tmargin;
    return o;
}

gr_graph_size stored_size(const tr_graph_settings& stored)
{
    return gr_graph_size{stored.xsize, stored.ysize, stored.usegphsize, stored.mag, stored.xmag,
                         stored.ymag, stored.logo, stored.scheme, stored.lmargin, stored.tmargin};
}

// Hands a finished page file to `lp` and waits for it: 0 or a return code.
int send_to_printer(const char* file)
{
    int pid = -1, err = 0;
    const int how = plat_spawn({"lp", "--", file}, &pid, &err);
    if (how != PLAT_SPAWN_OK) return print_error(3);
    int status = 0;
    while (plat_child_done(pid, &status) == 0) plat_sleep_ms(10);
    return status == 0 ? 0 : print_error(4);
}

// A private temporary file for the page sent to the printer: its descriptor or -1.
int temp_page_file(std::string* name)
{
    for (int tries = 0; tries < 100; tries++) {
        char buf[600];
        file_new_tempfile(buf, sizeof buf);
        const int fd = plat_open(buf, PLAT_O_RDWR | PLAT_O_CREATE | PLAT_O_EXCL | PLAT_O_NOFOLLOW,
                                 0600);
        if (fd >= 0) {
            *name = buf;
            return fd;
        }
    }
    return -1;
}

}  // namespace

int gr_print_picture(graph_device_context* c, gr_printed_graph* out)
{
    if (!c || !c->graph_complete) return print_error(1);
    const tr_graph_settings& stored = *tr_graph_of(tr_translator_table("Graph2prn"));
    const gr_graph_size s = stored_size(stored);
    const gr_option_source o = run_options(stored, s);
    gr_export_run_begin(&o);
    const int rc = draw_printed(c, s, out);
    gr_export_run_end();
    return rc;
}

int gr_export_print(const tr_run* run, bool gph)
{
    const tr_graph_settings& stored = *tr_graph_of(tr_translator_table("Graph2prn"));
    gr_graph_size s = stored_size(stored);
    if (const int rc = gr_graph_size_options(&s)) return rc;
    gr_pen_options pens;
    if (const int rc = gr_pen_options_read(&pens)) return rc;
    if (const int rc = parse_opts_unused(&g_tok, &g_parse)) return rc;
    graph_device_context* c = nullptr;
    if (gph) {
        c = gr_gph_context(run->input);
        if (!c) return print_error(0);
    } else {
        c = gr_find_context(1);
        if (!c || !c->graph_complete) return print_error(1);
    }
    // the page is drawn with this run's printer options (scheme, logo, margins)
    const gr_option_source o = run_options(stored, s, &pens);
    gr_export_run_begin(&o);
    double pw = 8.5, ph = 11;
    tr_page_dims(stored.pagesize, stored.pagewidth, stored.pageheight, &pw, &ph);
    gr_printed_graph g;
    int rc = draw_printed(c, s, &g);
    if (rc) {
        // nothing to print
    } else if (run->output[0]) {
        replace_file rf;
        rc = file_replace_open(&rf, run->output, run->replace);
        if (!rc) {
            rc = print_page(g, pw, ph, rf.fd);
            if (rc) file_replace_abort(&rf);
            else rc = file_replace_commit(&rf);
        }
    } else {
        std::string tmp;
        const int fd = temp_page_file(&tmp);
        if (fd < 0) {
            rc = print_error(3);
        } else {
            rc = print_page(g, pw, ph, fd);
            if (plat_close(fd) != 0 && !rc) rc = print_error(4);
            if (!rc) rc = send_to_printer(tmp.c_str());
            plat_unlink(tmp.c_str());
        }
    }
    gr_export_run_end();
    if (gph) gr_gph_context_free(c);
    return rc;
}
