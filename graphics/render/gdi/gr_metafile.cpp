// Metafile export and the clipboard copy of graphs.
#include "graphics/render/gdi/gr_metafile.h"

#include <cmath>
#include <cstring>

#include "graphics/render/gdi/gr_meta_record.h"
#include "kernel/base/rc.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"
#include "graphics/render/device/gr_hooks.h"


namespace {

// Produces a graph as metafile bytes and delivers them to the caller, to an open file or to the
// clipboard. All the ways out go through render_meta, which swaps in the metafile settings, works
// out the page with page_size, runs the WMF or EMF recorder and puts the context's own settings
// back. WMF output to a file also gets a placeable header, which needs the size and units that
// render_meta reports.
enum { COPY_BLOCK = 4096, WMF_UNITS = 2540, WMF_MAX_EXTENT = 32767 };

// The picture's size in inches and the page in pixels from the loaded
// metafile settings.
void page_size(const graph_device_context* c, bool wmf, double* win, double* hin, int* w, int* h,
               int* units = nullptr)
{
    const gr_device_settings* p = &c->dev;
    *win = p->usegphsize && c->st.width > 0 ? c->st.width : p->xsize;
    *hin = p->usegphsize && c->st.height > 0 ? c->st.height : p->ysize;
    *win *= p->mag / 100.0 * p->xmag / 100.0;
    *hin *= p->mag / 100.0 * p->ymag / 100.0;
    int rx = p->resx, ry = p->resy;
    if (wmf) {
        // WMF coordinates are signed 16-bit, so the units per inch are halved until both sides
        // fit. At 20 inches, 20 * 2540 = 50800 is too large, so 1270 is used and the side becomes
        // 25400.
        int u = WMF_UNITS;
        while (u > 1 && (*win * u > WMF_MAX_EXTENT || *hin * u > WMF_MAX_EXTENT)) u /= 2;
        rx = ry = u;
        if (units) *units = u;
    }
    *w = (int)std::floor(*win * rx + 0.5);
    *h = (int)std::floor(*hin * ry + 0.5);
}

bool write_all(int fd, const unsigned char* data, size_t n)
{
    return plat_write_full(fd, data, n) == n;
}

// Copies the temporary file behind what fd holds, in blocks.
bool copy_from(int fd, const char* tmp)
{
    const int in = plat_open(tmp, PLAT_O_READ | PLAT_O_NOFOLLOW, 0);
    if (in < 0) return false;
    unsigned char buf[COPY_BLOCK];
    bool ok = true;
    for (;;) {
        const long n = plat_read(in, buf, sizeof buf);
        // A negative count is a read error and makes the copy fail; 0 is the normal end of the
        // file. Both leave through the break, so the file is closed on every path.
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!write_all(fd, buf, (size_t)n)) {
            ok = false;
            break;
        }
    }
    plat_close(in);
    return ok;
}

}  // namespace

namespace {

// Renders the metafile with the metafile settings loaded, then gives the
// context its own settings back; the picture's size and the WMF units.
int render_meta(graph_device_context* c, bool enhanced, std::vector<unsigned char>* out, double* win,
                double* hin, int* units)
{
    // Taken before gr_load_scheme, which runs with the metafile flag set and changes c->dev. There
    // is a single exit below, so flag and settings are put back whether or not recording succeeds.
    const gr_device_settings saved = c->dev;
    c->metafile = 1;
    gr_load_scheme(c);
    int w, h;
    page_size(c, !enhanced, win, hin, &w, &h, units);
    // Remains the result when the page rounds to zero pixels in either direction, in which case
    // nothing is recorded.
    int rc = RC_WRITE;
    if (w > 0 && h > 0)
        rc = enhanced ? gr_emf_records(c, w, h, *win, *hin, out) : gr_wmf_records(c, w, h, out);
    c->metafile = 0;
    c->dev = saved;
    return rc;
}

}  // namespace

int gr_metafile_bytes(graph_device_context* c, bool enhanced, std::vector<unsigned char>* out)
{
    double win, hin;
    int units = 0;
    return render_meta(c, enhanced, out, &win, &hin, &units);
}

// Writes the records to a temporary file first and touches fd only once that file is complete, so
// a failure up to then leaves fd as it was. The placeable header goes in front of the copied
// records.
int gr_wmf_write(graph_device_context* c, int fd)
{
    std::vector<unsigned char> recs;
    double win, hin;
    int units = 0;
    if (const int rc = render_meta(c, false, &recs, &win, &hin, &units)) return rc;
    char tmp[FILE_NAME_BYTES];
    const int t = file_create_temp(tmp, sizeof tmp, ".wmf");
    if (t < 0) return RC_WRITE;
    bool ok = write_all(t, recs.data(), recs.size());
    // A failed close counts as a failed write, since buffered data may be reported as lost only
    // then.
    if (plat_close(t) != 0) ok = false;
    if (ok) {
        unsigned char head[22];
        gr_wmf_placeable_header(win, hin, units, head);
        ok = write_all(fd, head, sizeof head) && copy_from(fd, tmp);
    }
    // Reached on success and failure alike once the temporary file exists.
    plat_unlink(tmp);
    return ok ? 0 : RC_WRITE;
}

int gr_emf_write(graph_device_context* c, int fd)
{
    std::vector<unsigned char> recs;
    if (const int rc = gr_metafile_bytes(c, true, &recs)) return rc;
    return write_all(fd, recs.data(), recs.size()) ? 0 : RC_WRITE;
}

// Returns false when there is no finished graph in a window, no clipboard hook is installed or
// rendering fails; otherwise the hook's own result.
bool gr_copy_clipboard(graph_device_context* c, bool emf)
{
    if (!c || !c->has_window || !c->graph_complete || !g_gr_hooks.clipboard_put) return false;
    std::vector<unsigned char> pic;
    double win, hin;
    int units = 0;
    if (render_meta(c, emf, &pic, &win, &hin, &units)) return false;
    // The size is passed in 0.01 mm, so 6 inches become 15240. The bytes belong to pic and are
    // valid only during this call, so the hook must not keep the pointer.
    return g_gr_hooks.clipboard_put(emf, pic.data(), pic.size(), (int32_t)(win * 2540), (int32_t)(hin * 2540),
                                    c->back);
}
