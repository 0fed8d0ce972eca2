// translate @Graph and the old graph files: PNG and TIFF here, the other
// kinds through their own exports.
#include "graphics/render/export_cmd.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/render/export_opts_cmd.h"
#include "graphics/render/gdi/gr_png.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_tiff.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/pdf/pdf_export_cmd.h"
#include "graphics/render/ps/ps_export_cmd.h"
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

enum { PIXELS_MAX = 16000 };

int error_line(const char* text, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    return rc;
}

// The graph of the window named (empty: the current one), or null after the
// message: no such window "could not find Graph window" (693), a window
// without a graph "no Graph window open" (601).
graph_device_context* graph_of(const tr_run* run, int* rc)
{
    graph_device_context* c = run->name[0] ? gr_find_named(run->name, 1) : gr_find_context(1);
    if (!c || !c->graph_complete) {
        out_msg_class = OUT_ERROR;
        *rc = tr_error(c ? 1 : 7);
        return nullptr;
    }
    return c;
}

// The other side of a picture whose one side is given in pixels: side x
// other / this, rounded half up, with the graph's sizes in whole hundredths
// of an inch.
int other_side(int side, double this_inches, double other_inches)
{
    const long long a = (long long)(this_inches * 100), b = (long long)(other_inches * 100);
    if (a <= 0 || b <= 0) return -1;
    return (int)((1 + (2LL * side * b) / a) / 2);
}

// A picture file of the graph: the raster at the size the width() and
// height() options ask (the window's size unless both sides come out
// positive), written by write. Options these translators do not take are
// not reported.
int export_picture(const tr_run* run, const char* kind, int (*write)(int fd, const gr_raster* r))
{
    int rc = 0;
    graph_device_context* c = graph_of(run, &rc);
    if (!c) return rc;
    int32_t width = -1, height = -1;
    if ((rc = gr_export_opt_int("width", 3, &width, nullptr))) return rc;
    if ((rc = gr_export_opt_int("height", 3, &height, nullptr))) return rc;
    if (height > 0 && width <= 0) width = other_side(height, c->st.height, c->st.width);
    else if (width > 0 && height <= 0) height = other_side(width, c->st.width, c->st.height);
    int w = c->place_w, h = c->place_h;
    const bool fill = width > 0 && height > 0;
    if (fill) {
        w = width;
        h = height;
    }
    if (!run->output[0]) return error_line("must specify output file", RC_SYNTAX);
    if (w <= 0 || h <= 0 || w > PIXELS_MAX || h > PIXELS_MAX) {
        out_msg_class = OUT_ERROR;
        out_printf("could not create %s file: %s\n", kind, run->output);
        return RC_WRITE;
    }
    gr_raster pic;
    c->fill_window = fill ? 1 : 0;
    rc = gr_render_to_raster(c, w, h, fill, &pic);
    c->fill_window = 0;
    if (rc) return rc;
    replace_file rf;
    if ((rc = file_replace_open(&rf, run->output, run->replace))) return rc;
    if (write(rf.fd, &pic)) {
        file_replace_abort(&rf);
        out_msg_class = OUT_ERROR;
        out_printf("could not create %s file: %s\n", kind, run->output);
        return RC_WRITE;
    }
    if ((rc = file_replace_commit(&rf))) return rc;
    return tr_note_written(run->output, kind);
}

}  // namespace

// The graph translators by their exact names; every other translator
// (Results, Viewer and the text files) is the translate command's own.
int gr_export_convert(const tr_entry* e, const tr_run* run)
{
    enum { PDF, PRINT, GPH_PRINT, PNG, TIF, PS, WMF, EMF, GPH_WMF, GPH_EMF };
    static const struct { const char* name; int how; } GRAPH_TRANSLATORS[] = {
        {"Graph2pdf", PDF},  {"Graph2prn", PRINT}, {"gph2prn", GPH_PRINT}, {"Graph2png", PNG},
        {"Graph2tif", TIF},  {"Graph2ps", PS},     {"Graph2eps", PS},      {"gph2ps", PS},
        {"gph2eps", PS},     {"Graph2wmf", WMF},   {"Graph2emf", EMF},     {"gph2wmf", GPH_WMF},
        {"gph2emf", GPH_EMF}};
    for (const auto& t : GRAPH_TRANSLATORS) {
        if (std::strcmp(e->name, t.name) != 0) continue;
        switch (t.how) {
        case PDF: return gr_export_pdf(run);
        case PRINT: return gr_export_print(run, false);
        case GPH_PRINT: return gr_export_print(run, true);
        case PNG: return export_picture(run, "PNG", gr_png_write);
        case TIF: return export_picture(run, "TIFF", gr_tiff_write);
        case PS: return gr_ps_export(e, run);
        case WMF: return gr_export_metafile(run, false, false);
        case EMF: return gr_export_metafile(run, true, false);
        case GPH_WMF: return gr_export_metafile(run, false, true);
        default: return gr_export_metafile(run, true, true);
        }
    }
    const std::string what = std::string("translate with ") + e->name;
    return cmd_not_built(what.c_str());
}
