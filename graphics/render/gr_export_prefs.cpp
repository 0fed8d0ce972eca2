// Export option records: their keys in the preference store.
#include "graphics/render/gr_export_prefs.h"

#include <cstdio>

#include "graphics/render/gprefs.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/output/translator.h"
#include "platform/prefs.h"

namespace {

// Moves the export settings between the translators' records in memory and text values in the
// preference store, one key at a time. A common loader and saver handle the fields that the
// printer, PostScript, PDF and EPS records share; the PostScript and EPS functions add the faces,
// and the PostScript ones the page as well. The metafile record is a different struct, so it has
// its own pair. Two functions at the end run these over all five records. Apart from the face
// keys, a key is spelled out in both load and save, and the two spellings must agree or the
// setting does not come back.
constexpr const char* PRINTER_SECTION = "gprinter";
constexpr const char* PS_SECTION = "gpsprinter";
constexpr const char* EPS_SECTION = "gepsprinter";
constexpr const char* WMF_SECTION = "gwmf";
constexpr int PREF_READ_MAX = 80;

// The index is the link between a key and a slot of faces[]: load_faces and save_faces both walk
// the two arrays together. Reordering this list would attach names already stored to other faces.
const char* const FACE_KEYS[TR_GRAPH_FACES] = {"fontface", "fontfacesans", "fontfaceserif",
                                               "fontfacemono", "fontfacesymbol"};

// A stored number above 0 sets the flag to 1, and 0 or a negative number clears it, so 2 gives 1
// and -1 gives 0. When the read fails, the flag keeps its present value.
void load_flag(const char* section, const char* key, uint8_t* out)
{
    int32_t v;
    if (gr_pref_int(section, key, &v)) *out = v > 0;
}

bool save_int(const char* section, const char* key, int32_t v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d", v);
    return gui_pref_set(buf, section, key) == 0;
}

bool save_double(const char* section, const char* key, double v)
{
    char buf[40];
    // Three decimals are kept, so a size of 1.23456 is stored as 1.235 and loads as that.
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return gui_pref_set(buf, section, key) == 0;
}

// The five faces, the orientation and the CMYK flag (PostScript, PDF, EPS).
void load_faces(const char* section, tr_graph_settings* r)
{
    for (int i = 0; i < TR_GRAPH_FACES; i++) {
        char buf[PREF_READ_MAX + 1];
        // A failed read or an empty stored name leaves the record's face as it was. The copy is
        // cut to TR_FONT_BYTES, terminator included.
        if (gui_pref_get(sizeof buf, section, FACE_KEYS[i], nullptr, buf) && buf[0])
            std::snprintf(r->faces[i], TR_FONT_BYTES, "%s", buf);
    }
    int32_t v;
    // Only 1 means landscape; another stored number, 2 for instance, gives portrait. This is
    // stricter than load_flag, where 2 counts as on.
    if (gr_pref_int(section, "orientation", &v)) r->landscape = v == 1;
    load_flag(section, "prcmyk", &r->cmyk);
}

bool save_faces(const char* section, const tr_graph_settings* r)
{
    bool ok = true;
    // &= does not short-circuit, so a face that fails to save does not stop the ones after it; ok
    // only remembers the failure.
    for (int i = 0; i < TR_GRAPH_FACES; i++) ok &= gui_pref_set(r->faces[i], section, FACE_KEYS[i]) == 0;
    ok &= save_int(section, "orientation", r->landscape ? 1 : 0);
    ok &= save_int(section, "prcmyk", r->cmyk);
    return ok;
}

// Gives the translator's own record, not a copy, so a load through it changes the settings of
// later exports. The name must be one that the translator table knows.
tr_graph_settings* record_of(const char* name) { return tr_graph_of(tr_translator_table(name)); }

}  // namespace

void gr_options_prefs_load(const char* section, tr_graph_settings* r)
{
    int32_t v;
    // The scheme is read into a local first, so that a number outside 0..GR_SCHEMES-1 is dropped
    // and the current scheme stays.
    if (gr_pref_int(section, "scheme", &v) && v >= 0 && v < GR_SCHEMES) r->scheme = v;
    gr_pref_double(section, "xsize", &r->xsize);
    gr_pref_double(section, "ysize", &r->ysize);
    load_flag(section, "usegphsize", &r->usegphsize);
    gr_pref_double(section, "tmargin", &r->tmargin);
    gr_pref_double(section, "lmargin", &r->lmargin);
    gr_pref_int(section, "mag", &r->mag);
    gr_pref_int(section, "xmag", &r->xmag);
    gr_pref_int(section, "ymag", &r->ymag);
    load_flag(section, "prlogo", &r->logo);
    load_flag(section, "preview", &r->preview);
    load_flag(section, "orvexfonts", &r->orvexfonts);
}

bool gr_options_prefs_save(const char* section, const tr_graph_settings* r)
{
    bool ok = save_int(section, "scheme", r->scheme);
    ok &= save_double(section, "xsize", r->xsize);
    ok &= save_double(section, "ysize", r->ysize);
    ok &= save_int(section, "usegphsize", r->usegphsize);
    ok &= save_double(section, "tmargin", r->tmargin);
    ok &= save_double(section, "lmargin", r->lmargin);
    ok &= save_int(section, "mag", r->mag);
    ok &= save_int(section, "xmag", r->xmag);
    ok &= save_int(section, "ymag", r->ymag);
    ok &= save_int(section, "prlogo", r->logo);
    ok &= save_int(section, "preview", r->preview);
    ok &= save_int(section, "orvexfonts", r->orvexfonts);
    return ok;
}

void gr_ps_prefs_load(tr_graph_settings* r)
{
    gr_options_prefs_load(PS_SECTION, r);
    load_faces(PS_SECTION, r);
    int32_t v;
    // As with the scheme, a page code outside the range from TR_PAGE_LETTER to TR_PAGE_CUSTOM is
    // ignored and the record keeps its page size.
    if (gr_pref_int(PS_SECTION, "pagesize", &v) && v >= TR_PAGE_LETTER && v <= TR_PAGE_CUSTOM)
        r->pagesize = v;
    gr_pref_double(PS_SECTION, "pageheight", &r->pageheight);
    gr_pref_double(PS_SECTION, "pagewidth", &r->pagewidth);
}

bool gr_ps_prefs_save(const tr_graph_settings* r)
{
    bool ok = gr_options_prefs_save(PS_SECTION, r);
    ok &= save_faces(PS_SECTION, r);
    ok &= save_int(PS_SECTION, "pagesize", r->pagesize);
    ok &= save_double(PS_SECTION, "pageheight", r->pageheight);
    ok &= save_double(PS_SECTION, "pagewidth", r->pagewidth);
    return ok;
}

void gr_eps_prefs_load(tr_graph_settings* r)
{
    gr_options_prefs_load(EPS_SECTION, r);
    load_faces(EPS_SECTION, r);
}

bool gr_eps_prefs_save(const tr_graph_settings* r)
{
    // && stops at the first failure: the faces are written only after the common part was saved in
    // full.
    return gr_options_prefs_save(EPS_SECTION, r) && save_faces(EPS_SECTION, r);
}

void gr_wmf_prefs_load(tr_meta_settings* m)
{
    int32_t v;
    if (gr_pref_int(WMF_SECTION, "scheme", &v) && v >= 0 && v < GR_SCHEMES) m->scheme = v;
    gr_pref_double(WMF_SECTION, "xsize", &m->xsize);
    gr_pref_double(WMF_SECTION, "ysize", &m->ysize);
    // Resolutions and magnifications are taken without a range test here; write_metafile refuses
    // values of 0 or less when a metafile is made.
    gr_pref_int(WMF_SECTION, "resx", &m->resx);
    gr_pref_int(WMF_SECTION, "resy", &m->resy);
    load_flag(WMF_SECTION, "copyasemf", &m->copyasemf);
    load_flag(WMF_SECTION, "usegphsize", &m->usegphsize);
    gr_pref_int(WMF_SECTION, "mag", &m->mag);
    gr_pref_int(WMF_SECTION, "xmag", &m->xmag);
    gr_pref_int(WMF_SECTION, "ymag", &m->ymag);
    load_flag(WMF_SECTION, "orvexfonts", &m->orvexfonts);
}

bool gr_wmf_prefs_save(const tr_meta_settings* m)
{
    bool ok = save_int(WMF_SECTION, "scheme", m->scheme);
    ok &= save_double(WMF_SECTION, "xsize", m->xsize);
    ok &= save_double(WMF_SECTION, "ysize", m->ysize);
    ok &= save_int(WMF_SECTION, "resx", m->resx);
    ok &= save_int(WMF_SECTION, "resy", m->resy);
    ok &= save_int(WMF_SECTION, "copyasemf", m->copyasemf);
    ok &= save_int(WMF_SECTION, "usegphsize", m->usegphsize);
    ok &= save_int(WMF_SECTION, "mag", m->mag);
    ok &= save_int(WMF_SECTION, "xmag", m->xmag);
    ok &= save_int(WMF_SECTION, "ymag", m->ymag);
    ok &= save_int(WMF_SECTION, "orvexfonts", m->orvexfonts);
    return ok;
}

void gr_export_prefs_load()
{
    gr_options_prefs_load(PRINTER_SECTION, record_of("Graph2prn"));
    gr_ps_prefs_load(record_of("Graph2ps"));
    gr_ps_prefs_load(record_of("Graph2pdf"));
    gr_eps_prefs_load(record_of("Graph2eps"));
    gr_wmf_prefs_load(tr_meta());
}

bool gr_export_prefs_save()
{
    pref_batch_begin();  // one write of the store for all five records
    bool ok = gr_options_prefs_save(PRINTER_SECTION, record_of("Graph2prn"));
    ok &= gr_ps_prefs_save(record_of("Graph2ps"));
    // Both calls write the same keys, so the PDF values replace the PostScript ones just saved.
    // Swapping the calls would change which record survives.
    ok &= gr_ps_prefs_save(record_of("Graph2pdf"));
    ok &= gr_eps_prefs_save(record_of("Graph2eps"));
    ok &= gr_wmf_prefs_save(tr_meta());
    // The batch must be closed even when a save failed, so pref_batch_end() stands on the left of
    // &&; on the right it would be skipped when ok is false.
    return pref_batch_end() && ok;
}
