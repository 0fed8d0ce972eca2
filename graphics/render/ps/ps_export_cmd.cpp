// translate @Graph to PostScript or EPS (Graph2ps, Graph2eps) and old graph
// files to PostScript or EPS (gph2ps, gph2eps): the stored export record,
// this run's options, then a replay through the PostScript device.
#include "graphics/render/ps/ps_export_cmd.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphics/render/device/gr_context.h"
#include "graphics/render/export_opts_cmd.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/ps/gr_eps_preview.h"
#include "graphics/render/ps/gr_ps.h"
#include "graphics/render/ps/gr_ttf42.h"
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
#include "platform/fs.h"

namespace {

enum { FONTDIR_OPT_MAX = 245 };  // characters of fontdir()
constexpr double GRAPH_SIZE_MIN = 0.5, GRAPH_SIZE_MAX = 20;  // xsize(), ysize(), inches
constexpr double MARGIN_INCHES_MAX = 20;

// Compares a lower-cased copy, so option words match in any case while the caller keeps the typed
// word for its message. The cast matters because tolower is undefined for negative char values.
int lower_match(const char* word, const char* name, int min)
{
    char low[TOK_ARG_BYTES];
    size_t i = 0;
    for (; word[i] && i + 1 < sizeof low; i++) low[i] = (char)std::tolower((unsigned char)word[i]);
    low[i] = 0;
    return name_abbrev_match(low, name, min);
}

int opt_scheme(int32_t* scheme, bool* given)
{
    char w[TOK_ARG_BYTES];
    if (int rc = tr_opt_word("scheme", 5, w)) return rc;
    // With no scheme() or an empty one, the stored scheme stays in force.
    if (!parse_opt_last || !w[0]) return 0;
    // The custom words differ in their last character alone, so their minimum is the full seven.
    static const struct { const char* word; int min; int code; } WORDS[] = {
        {"blackbg", 5, TR_GSCHEME_BLACKBG}, {"whitebg", 5, TR_GSCHEME_WHITEBG},
        {"monochrome", 4, TR_GSCHEME_MONO}, {"custom1", 7, TR_GSCHEME_CUSTOM1},
        {"custom2", 7, TR_GSCHEME_CUSTOM2}, {"custom3", 7, TR_GSCHEME_CUSTOM3}};
    for (const auto& s : WORDS)
        if (lower_match(w, s.word, s.min)) {
            *scheme = s.code;
            *given = true;
            return 0;
        }
    return tr_invalid_word("scheme", w);
}

// A font text option: "default" restores the stored default.
int opt_face(const char* name, int min, char* dest, const char* dflt, int cap)
{
    char w[TOK_ARG_BYTES];
    if (int rc = tr_opt_word(name, min, w)) return rc;
    // parse_opt_last tells about the latest option read, so it has to be tested before another one
    // is parsed. An absent option leaves dest as it was.
    if (!parse_opt_last) return 0;
    // A longer text is cut to the setting's width.
    std::snprintf(dest, (size_t)cap, "%.*s", cap - 1, std::strcmp(w, "default") == 0 ? dflt : w);
    return 0;
}

// The options of a PostScript or EPS run: the settings first, then the
// scheme-dependent overrides of the device record.
int apply_options(tr_graph_settings* s, gr_ps_device_rec* d, bool eps, char* fontdir)
{
    int rc = tr_opt_onoff("logo", 4, &s->logo);
    if (!rc) rc = tr_opt_onoff("cmyk", 4, &s->cmyk);
    if (!rc) rc = tr_opt_onoff("orvexfonts", 6, &s->orvexfonts);
    if (!rc) rc = tr_opt_onoff("usegphsize", 6, &s->usegphsize);
    // Read for EPS alone, as the page size and margins below are for PostScript alone. In the
    // other kind of run such an option stays unread and is left to the check for unused options at
    // the end.
    if (!rc && eps) rc = tr_opt_onoff("preview", 3, &s->preview);
    if (rc) return rc;
    static const char* const DEFAULT_FACES[TR_GRAPH_FACES] = {"Helvetica", "Helvetica", "Times",
                                                              "Courier", "Symbol"};
    static const struct { const char* name; int min; } FACES[TR_GRAPH_FACES] = {
        {"fontface", 8}, {"fontfacesans", 12}, {"fontfaceserif", 13}, {"fontfacemono", 12},
        {"fontfacesymbol", 14}};
    for (int i = 0; i < TR_GRAPH_FACES && !rc; i++)
        rc = opt_face(FACES[i].name, FACES[i].min, s->faces[i], DEFAULT_FACES[i], TR_FONT_BYTES);
    if (!rc) rc = opt_face("fontdir", 7, fontdir, tr_fontdir_default(), FONTDIR_OPT_MAX + 1);
    if (rc) return rc;
    if (!eps) {
        char w[TOK_ARG_BYTES];
        if ((rc = tr_opt_word("pagesize", 8, w))) return rc;
        if (parse_opt_last && w[0]) {
            const int code = tr_pagesize_code(w);
            if (code < 0) return tr_invalid_word("pagesize", w);
            s->pagesize = code;
        }
        if ((rc = tr_opt_real("lmargin", 2, &s->lmargin, 0, MARGIN_INCHES_MAX))) return rc;
        if ((rc = tr_opt_real("tmargin", 2, &s->tmargin, 0, MARGIN_INCHES_MAX))) return rc;
    }
    const double before_x = s->xsize, before_y = s->ysize;
    if ((rc = tr_opt_real("xsize", 2, &s->xsize, GRAPH_SIZE_MIN, GRAPH_SIZE_MAX))) return rc;
    // Kept now because reading ysize() overwrites parse_opt_last.
    const bool x_given = parse_opt_last != 0;
    if ((rc = tr_opt_real("ysize", 2, &s->ysize, GRAPH_SIZE_MIN, GRAPH_SIZE_MAX))) return rc;
    // An explicit size beats the size stored with the graph, even when usegphsize was switched on
    // in the same command or the given size equals the stored one.
    if (x_given || parse_opt_last || before_x != s->xsize || before_y != s->ysize) s->usegphsize = 0;
    if ((rc = gr_export_opt_int("mag", 3, &s->mag, nullptr))) return rc;
    if ((rc = gr_export_opt_int("xmag", 3, &s->xmag, nullptr))) return rc;
    if ((rc = gr_export_opt_int("ymag", 3, &s->ymag, nullptr))) return rc;
    {
        char w[TOK_ARG_BYTES];
        if ((rc = tr_opt_word("orientation", 3, w))) return rc;
        if (parse_opt_last && w[0]) {
            if (lower_match(w, "portrait", 1)) s->landscape = 0;
            else if (lower_match(w, "landscape", 1)) s->landscape = 1;
            else return tr_invalid_word("orientation", w);
        }
    }
    bool scheme_given = false;
    if ((rc = opt_scheme(&s->scheme, &scheme_given))) return rc;

    // Has to wait until s is final, because the device record is loaded from it. The pen options
    // follow so that they change the loaded values instead of being replaced by them.
    gr_ps_options_load(d, s, eps ? 1 : 0, fontdir);
    gr_pen_options pens;
    if ((rc = gr_pen_options_read(&pens))) return rc;
    // Reached only when the pen options were read without error, so a bad one does not leave the
    // record half changed.
    gr_pen_options_apply(&pens, d->pens, d->thick, &d->symmag_all, d->symmag);
    return parse_opts_unused(&g_tok, &g_parse);
}

// The context to convert: a named or the current Graph window, else the
// context used while no window exists.
graph_device_context* context_of(const tr_run* run, bool from_file, int* rc)
{
    // No completed graph is asked for here, since the records of the file will supply the drawing.
    if (from_file) {
        graph_device_context* c = gr_find_context(2);
        return c ? c : gr_static_context();
    }
    graph_device_context* c = run->name[0] ? gr_find_named(run->name, 1) : gr_find_context(1);
    // A name that is not found is an error, while a missing current window falls back to the
    // static context below.
    if (!c && run->name[0]) {
        out_msg_class = OUT_ERROR;
        *rc = tr_error(7);
        return nullptr;
    }
    if (!c) c = gr_static_context();
    // Applies to the static context as well: without a window there must still be a finished graph
    // to convert.
    if (!c->graph_complete) {
        out_msg_class = OUT_ERROR;
        *rc = tr_error(1);
        return nullptr;
    }
    return c;
}

// Replays the records of an old graph file (open as fd) through the device.
int replay_file(graph_device_context* c, int fd, gr_ps_device_rec* d)
{
    auto list = std::make_unique<gr_display_list>();
    std::memset(list.get(), 0, sizeof *list);
    list->fd = fd;
    list->stream = 1;
    // Fails before the context is touched, so there is nothing to restore on this path.
    if (gr_list_attach(list.get())) {
        out_msg_class = OUT_ERROR;
        return tr_error(0);
    }
    // The context outlives this call, so its callback, data and call flag are saved and put back
    // after the loop. A return added between the swap and the restore would leave it pointing at a
    // device record that is gone.
    const gr_device_callback saved_cb = c->callback;
    void* const saved_data = c->callback_data;
    const uint8_t call = c->st.call_device;
    c->callback = gr_ps_device;
    c->callback_data = d;
    c->st.call_device = 1;
    gr_device_start(c);
    int rc;
    do {
        const int op = gr_list_read_byte(list.get());
        rc = gr_decode_record(op, list.get(), c);
        // A record may decode without error although the stream has failed; turning that into
        // RC_IO ends the loop instead of reading on.
        if (rc == 0 && list->status != GL_OK) rc = RC_IO;
    } while (rc == 0);
    gr_device_end(c);
    c->st.call_device = call;
    c->callback = saved_cb;
    c->callback_data = saved_data;
    list->file_open = 0;  // the input belongs to translate, which closes it
    list->fd = -1;
    // Code 1 is the normal end of the graph and becomes 0; other codes are passed to gr_gph_error.
    return rc == 1 ? 0 : gr_gph_error(nullptr, rc);
}

}  // namespace

int gr_ps_export(const tr_entry* e, const tr_run* run)
{
    // The command name selects source and format: gph2eps sets both flags, Graph2ps neither.
    const bool eps = std::strstr(e->name, "2eps") != nullptr;
    const bool from_file = std::strncmp(e->name, "gph", 3) == 0;
    int rc = 0;
    graph_device_context* c = context_of(run, from_file, &rc);
    if (!c) return rc;
    // A copy, so the options of this run do not alter the stored settings.
    tr_graph_settings s = *tr_graph_of(e);
    char fontdir[TR_FONT_BYTES];
    std::snprintf(fontdir, sizeof fontdir, "%s", tr_fontdir());
    auto d = std::make_unique<gr_ps_device_rec>();
    // Options and output name are checked before the output is opened, so a mistake there leaves
    // no file behind.
    if ((rc = apply_options(&s, d.get(), eps, fontdir))) return rc;
    if (!run->output[0]) {
        out_msg_class = OUT_ERROR;
        out_print_text("must specify output file");
        out_newline();
        return RC_SYNTAX;
    }
    replace_file rf;
    // Once this succeeds, the paths below must finish rf by abort, fail or commit.
    if ((rc = file_replace_open(&rf, run->output, run->replace))) return rc;
    d->context = c;
    d->out = rf.fd;
    if (from_file) {
        rc = replay_file(c, run->input, d.get());
    } else {
        // Replays the graph held by the context. Afterwards the context goes back to its default
        // device, because d ends with this function.
        rc = gr_replay(c, gr_ps_device, d.get());
        c->callback = c->default_callback;
        c->callback_data = c->default_data;
    }
    // Writes what is still buffered. It comes before the test of write_failed, since this last
    // write can fail too.
    gr_ps_flush(d.get());
    // Runs after failed replays as well, so that the next file embeds its fonts afresh.
    gr_ttf_index_clear();
    // A damaged graph is refused as the files that are no graph are.
    if (rc == 0 && d->damaged) rc = gr_gph_error(nullptr, GR_ERR_NOT_GPH);
    if (rc) {
        file_replace_abort(&rf);
        return rc;
    }
    if (d->write_failed) return file_replace_fail(&rf);
    if (eps && d->preview) {
        // The preview needs a window to draw from. A file may have been replayed through the
        // static context, so window 2 is looked up again here.
        graph_device_context* w = from_file ? gr_find_context(2) : (c->has_window ? c : nullptr);
        if (w && w->graph_complete) {
            const double m = d->mag / 100.0;
            // Size in points with both magnifications in percent: 5 inches at mag 50 and xmag 100
            // give 180. Fractions are cut off.
            const int pw = (int)(d->width_in * 72 * m * d->xmag / 100);
            const int ph = (int)(d->height_in * 72 * m * d->ymag / 100);
            // The preview is joined to the new file before it takes the old one's place.
            if ((rc = gr_eps_preview(w, pw, ph, rf.tmp))) {
                file_replace_abort(&rf);
                return rc;
            }
        } else {
            // A missing window costs the preview alone; the EPS file is still committed.
            out_print_text("(note: preview() option ignored because Graph window not open)");
            out_newline();
        }
    }
    // The last step that can fail, so the written note appears only once the new file is in place.
    if ((rc = file_replace_commit(&rf))) return rc;
    return tr_note_written(run->output, eps ? "EPS" : "PostScript");
}
