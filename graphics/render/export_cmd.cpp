// translate @Graph and the old graph files: PNG and TIFF here, the other
// kinds through their own exports.
#include "graphics/render/export_cmd.h"

#include <cstdio>
#include <cstring>
#include <string>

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

// The complete graph of the window named (empty: the current one), or null
// after the message.
graph_device_context* graph_of(const tr_run* run, int* rc)
{
    graph_device_context* c = run->name[0] ? gr_find_named(run->name, 1) : gr_find_context(1);
    if (!c) {
        out_msg_class = OUT_ERROR;
        *rc = tr_error(run->name[0] ? 7 : 1);
        return nullptr;
    }
    if (!c->graph_complete) {
        out_msg_class = OUT_ERROR;
        *rc = tr_error(2);
        return nullptr;
    }
    return c;
}

// A picture file of the graph: the raster at the size the width() and
// height() options ask (the window's size without them), written by write.
int export_picture(const tr_run* run, const char* kind, int (*write)(int fd, const gr_raster* r))
{
    // Options these two do not take are ignored, not refused.
    int width = parse_opt_int(&g_tok, &g_parse, "width", 3, -1);
    int height = parse_opt_int(&g_tok, &g_parse, "height", 3, -1);
    int rc = 0;
    graph_device_context* c = graph_of(run, &rc);
    if (!c) return rc;
    if (!run->output[0]) return error_line("must specify output file", RC_SYNTAX);
    // One side given: the other keeps the graph's proportions, measured in
    // whole hundredths of an inch and rounded half up.
    // A side that comes out 0 pixels long is refused below rather than the
    // window's size taken in its place.
    const bool sized = width > 0 || height > 0;
    const int64_t gw = (int64_t)(c->st.width * 100), gh = (int64_t)(c->st.height * 100);
    if (height > 0 && width <= 0) width = gh > 0 ? (int)((1 + 2 * (int64_t)height * gw / gh) / 2) : 0;
    else if (width > 0 && height <= 0) height = gw > 0 ? (int)((1 + 2 * (int64_t)width * gh / gw) / 2) : 0;
    const int w = sized ? width : c->place_w, h = sized ? height : c->place_h;
    const bool fill = sized;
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
