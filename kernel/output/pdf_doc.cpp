// The PDF document writer (see pdf_doc.h), built on libharu.
//
// libharu keeps the whole document in memory; pdf_doc_finish serialises it into the
// library's memory stream and copies that to the file. The library reports faults
// through an error callback: the callback records the fault in the document, and each
// wrapper turns a recorded fault or a failed status into our nonzero result and clears
// the fault (ours and the library's) so that later calls work again. No date is set, so equal documents give equal bytes.
#include "kernel/output/pdf_doc.h"

#include <hpdf.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kernel/system/files/files.h"
#include "platform/cp1252.h"
#include "platform/fs.h"

namespace {

enum { PDF_WRITE_FAILED = 693 };

const char* const pdf_standard_fonts[] = {
    "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic",
    "Symbol", "ZapfDingbats"};

struct pdf_font_use {
    HPDF_Font font;  // the library's font (face and encoding)
    double size;     // points
    bool symbolic;   // Symbol or ZapfDingbats: bytes are passed unchanged
};

}  // namespace

struct pdf_canvas {
    pdf_doc* doc;     // owner
    HPDF_Page page;   // the open page
    bool drawn;       // something was written to the page's content
    int font;         // selected font id, -1 for none
};

struct pdf_doc {
    HPDF_Doc pdf;                       // the library's document
    int fd;                             // target file
    bool failed;                        // saving or writing the document failed
    bool finished;                      // pdf_doc_finish ran
    HPDF_STATUS error;                  // fault the library reported, HPDF_OK for none
    std::vector<pdf_font_use> fonts;    // loaded fonts by id
    bool page_open;                     // a page is open
    pdf_canvas canvas;                  // its canvas
};

// The library's error callback: remembers the fault for the wrapper of the call that
// raised it.
static void pdf_on_error(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data)
{
    (void)detail_no;
    ((pdf_doc*)user_data)->error = error_no;
}

// 0 when the call returned a successful status and raised no fault; otherwise 1, with
// the fault cleared.
static int pdf_status(pdf_doc* d, HPDF_STATUS st)
{
    if (st == HPDF_OK && d->error == HPDF_OK) return 0;
    d->error = HPDF_OK;
    HPDF_ResetError(d->pdf);
    return 1;
}

static int pdf_canvas_status(pdf_canvas* c, HPDF_STATUS st)
{
    if (st == HPDF_OK) c->drawn = true;
    return pdf_status(c->doc, st);
}

static bool pdf_in_path(const pdf_canvas* c)
{
    return HPDF_Page_GetGMode(c->page) == HPDF_GMODE_PATH_OBJECT;
}

pdf_doc* pdf_doc_create(int fd)
{
    if (fd < 0) return nullptr;
    pdf_doc* d = new (std::nothrow) pdf_doc();
    if (!d) return nullptr;
    d->fd = fd;
    d->failed = false;
    d->finished = false;
    d->error = HPDF_OK;
    d->page_open = false;
    d->canvas.doc = d;
    d->canvas.page = nullptr;
    d->canvas.drawn = false;
    d->canvas.font = -1;
    d->pdf = HPDF_New(pdf_on_error, d);
    if (!d->pdf) {
        delete d;
        return nullptr;
    }
    // Content streams are deflated; zlib's output depends only on its input.
    if (pdf_status(d, HPDF_SetCompressionMode(d->pdf, HPDF_COMP_ALL))) {
        HPDF_Free(d->pdf);
        delete d;
        return nullptr;
    }
    return d;
}

int pdf_page_start(pdf_doc* doc, double width, double height)
{
    if (!doc || doc->finished) return 1;
    // The library takes pages of 3 to 14400 points a side; refusing other sizes here
    // keeps a page of its default size out of the document.
    if (!(width >= HPDF_MIN_PAGE_SIZE && width <= HPDF_MAX_PAGE_SIZE) ||
        !(height >= HPDF_MIN_PAGE_SIZE && height <= HPDF_MAX_PAGE_SIZE))
        return 1;
    if (doc->page_open && pdf_page_end(doc) != 0) return 1;
    HPDF_Page page = HPDF_AddPage(doc->pdf);
    if (pdf_status(doc, page ? HPDF_OK : HPDF_INVALID_PAGE)) return 1;
    doc->page_open = true;
    doc->canvas.page = page;
    doc->canvas.drawn = false;
    doc->canvas.font = -1;
    if (pdf_status(doc, HPDF_Page_SetWidth(page, (HPDF_REAL)width)) ||
        pdf_status(doc, HPDF_Page_SetHeight(page, (HPDF_REAL)height)))
        return 1;
    return 0;
}

int pdf_page_end(pdf_doc* doc)
{
    if (!doc || !doc->page_open) return 1;
    pdf_canvas& c = doc->canvas;
    int rc = 0;
    HPDF_UINT16 mode = HPDF_Page_GetGMode(c.page);
    if (mode == HPDF_GMODE_PATH_OBJECT)  // an unpainted path is discarded
        rc = pdf_status(doc, HPDF_Page_EndPath(c.page));
    else if (mode == HPDF_GMODE_TEXT_OBJECT)
        rc = pdf_status(doc, HPDF_Page_EndText(c.page));
    // The library deflates an empty content stream into no bytes at all, which is not
    // a valid deflated stream; a page with nothing drawn, or nothing drawn after a
    // raw block, gets an empty save and restore.
    const HPDF_Stream last = ((HPDF_PageAttr)c.page->attr)->stream;
    if ((!c.drawn || HPDF_Stream_Size(last) == 0) && (pdf_status(doc, HPDF_Page_GSave(c.page)) ||
                     pdf_status(doc, HPDF_Page_GRestore(c.page))))
        rc = 1;
    doc->page_open = false;
    c.page = nullptr;
    c.font = -1;
    return rc;
}

pdf_canvas* pdf_page_canvas(pdf_doc* doc)
{
    return doc && doc->page_open ? &doc->canvas : nullptr;
}

// Value of key in a "k=v; k=v" description, without surrounding blanks.
static std::string pdf_desc_value(const char* desc, const char* key)
{
    std::string s = desc;
    size_t pos = 0;
    while (pos <= s.size()) {
        size_t end = s.find(';', pos);
        if (end == std::string::npos) end = s.size();
        std::string item = s.substr(pos, end - pos);
        size_t eq = item.find('=');
        if (eq != std::string::npos) {
            std::string k = item.substr(0, eq), v = item.substr(eq + 1);
            auto trim = [](std::string& t) {
                size_t a = t.find_first_not_of(" \t"), b = t.find_last_not_of(" \t");
                t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
            };
            trim(k);
            trim(v);
            if (k == key) return v;
        }
        pos = end + 1;
    }
    return std::string();
}

int pdf_font_load(pdf_doc* doc, const char* desc)
{
    if (!doc || !desc || doc->finished) return -1;
    // The kind is the first item ("standard").
    const char* semi = strchr(desc, ';');
    std::string kind(desc, semi ? (size_t)(semi - desc) : strlen(desc));
    while (!kind.empty() && kind.back() == ' ') kind.pop_back();
    while (!kind.empty() && kind.front() == ' ') kind.erase(0, 1);
    if (kind != "standard") return -1;
    std::string name = pdf_desc_value(desc, "name");
    std::string size = pdf_desc_value(desc, "size");
    std::string enc = pdf_desc_value(desc, "enc");
    bool known = false;
    for (const char* f : pdf_standard_fonts) known = known || name == f;
    if (!known) return -1;
    char* end = nullptr;
    double pts = strtod(size.c_str(), &end);
    if (size.empty() || *end || !(pts > 0) || pts > HPDF_MAX_FONTSIZE) return -1;
    if (!enc.empty() && enc != "ISO-8859-1" && enc != "windows-1252") return -1;
    bool symbolic = name == "Symbol" || name == "ZapfDingbats";

    // Latin-1 requests get Windows-1252 too: the standard fonts' own Latin encoding,
    // which agrees with Latin-1 on every printable Latin-1 character. The library hands
    // back one font object per face and encoding.
    HPDF_Font font = HPDF_GetFont(doc->pdf, name.c_str(), symbolic ? nullptr : "WinAnsiEncoding");
    if (pdf_status(doc, font ? HPDF_OK : HPDF_INVALID_FONT)) return -1;
    for (size_t i = 0; i < doc->fonts.size(); i++)
        if (doc->fonts[i].font == font && doc->fonts[i].size == pts) return (int)i;
    doc->fonts.push_back({font, pts, symbolic});
    return (int)doc->fonts.size() - 1;
}

static bool pdf_which(const char* which, bool* fill, bool* stroke)
{
    if (!which) return false;
    *fill = strcmp(which, "f") == 0 || strcmp(which, "fs") == 0;
    *stroke = strcmp(which, "s") == 0 || strcmp(which, "fs") == 0;
    return *fill || *stroke;
}

int pdf_color_space(pdf_canvas* c, const char* which, int space)
{
    bool fill, stroke;
    if (!c || !pdf_which(which, &fill, &stroke) || space != PDF_CS_RGB) return 1;
    // The library's RGB colour operators select the device RGB space themselves.
    return 0;
}

int pdf_color(pdf_canvas* c, const char* which, double red, double green, double blue)
{
    bool fill, stroke;
    if (!c || !pdf_which(which, &fill, &stroke)) return 1;
    for (double v : {red, green, blue})
        if (!(v >= 0 && v <= 1)) return 1;
    if (fill && pdf_canvas_status(c, HPDF_Page_SetRGBFill(c->page, (HPDF_REAL)red,
                                                          (HPDF_REAL)green, (HPDF_REAL)blue)))
        return 1;
    if (stroke && pdf_canvas_status(c, HPDF_Page_SetRGBStroke(c->page, (HPDF_REAL)red,
                                                              (HPDF_REAL)green,
                                                              (HPDF_REAL)blue)))
        return 1;
    return 0;
}

// Writes the filter entry of a stream whose bytes are deflated already (the
// library leaves a stream without its own filter without one).
static HPDF_STATUS pdf_deflated_filter_entry(HPDF_Dict, HPDF_Stream out)
{
    return HPDF_Stream_WriteStr(out, "/Filter /FlateDecode\n");
}

int pdf_raw_block(pdf_canvas* c, const char* ops, unsigned long n)
{
    if (!c || HPDF_Page_GetGMode(c->page) != HPDF_GMODE_PAGE_DESCRIPTION) return 1;
    if (n == 0) return 0;
    uLongf zlen = compressBound((uLong)n);
    std::vector<Bytef> z(zlen);
    if (compress2(z.data(), &zlen, (const Bytef*)ops, (uLong)n, Z_BEST_SPEED) != Z_OK) return 1;
    // The block's stream carries its own filter entry and takes the deflated
    // bytes as they are; the stream after it is deflated by the library again.
    HPDF_Dict block = nullptr, rest = nullptr;
    if (pdf_canvas_status(c, HPDF_Page_New_Content_Stream(c->page, &block))) return 1;
    block->filter = HPDF_STREAM_FILTER_NONE;
    block->write_fn = pdf_deflated_filter_entry;
    if (pdf_canvas_status(c, HPDF_Stream_Write(block->stream, z.data(), (HPDF_UINT)zlen)) ||
        pdf_canvas_status(c, HPDF_Page_New_Content_Stream(c->page, &rest)))
        return 1;
    rest->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    return 0;
}

int pdf_line_width(pdf_canvas* c, double width)
{
    if (!c || !(width >= 0)) return 1;
    return pdf_canvas_status(c, HPDF_Page_SetLineWidth(c->page, (HPDF_REAL)width));
}

int pdf_move_to(pdf_canvas* c, double x, double y)
{
    if (!c) return 1;
    return pdf_canvas_status(c, HPDF_Page_MoveTo(c->page, (HPDF_REAL)x, (HPDF_REAL)y));
}

int pdf_line_to(pdf_canvas* c, double x, double y)
{
    if (!c || !pdf_in_path(c)) return 1;
    return pdf_canvas_status(c, HPDF_Page_LineTo(c->page, (HPDF_REAL)x, (HPDF_REAL)y));
}

int pdf_rectangle(pdf_canvas* c, double x, double y, double width, double height)
{
    if (!c) return 1;
    return pdf_canvas_status(c, HPDF_Page_Rectangle(c->page, (HPDF_REAL)x, (HPDF_REAL)y,
                                                    (HPDF_REAL)width, (HPDF_REAL)height));
}

// The library's own arc is circular and measured clockwise from the top; elliptic arcs
// counter-clockwise from the x axis are drawn here as cubic curves of at most a quarter
// turn each.
int pdf_arc(pdf_canvas* c, double cx, double cy, double rx, double ry, double start,
            double sweep)
{
    if (!c || !(rx >= 0) || !(ry >= 0) || !std::isfinite(start) || !std::isfinite(sweep))
        return 1;
    double x0 = cx + rx * cos(start), y0 = cy + ry * sin(start);
    int rc = pdf_in_path(c) ? pdf_line_to(c, x0, y0) : pdf_move_to(c, x0, y0);
    if (rc) return 1;
    int arcs = (int)ceil(fabs(sweep) / (M_PI / 2));
    if (arcs < 1) arcs = 1;
    double step = sweep / arcs;
    double k = 4.0 / 3.0 * tan(step / 4);
    double a = start;
    for (int i = 0; i < arcs; i++) {
        double b = a + step;
        double ca = cos(a), sa = sin(a), cb = cos(b), sb = sin(b);
        HPDF_STATUS st = HPDF_Page_CurveTo(
            c->page, (HPDF_REAL)(cx + rx * (ca - k * sa)), (HPDF_REAL)(cy + ry * (sa + k * ca)),
            (HPDF_REAL)(cx + rx * (cb + k * sb)), (HPDF_REAL)(cy + ry * (sb - k * cb)),
            (HPDF_REAL)(cx + rx * cb), (HPDF_REAL)(cy + ry * sb));
        if (pdf_canvas_status(c, st)) return 1;
        a = b;
    }
    return 0;
}

int pdf_path_paint(pdf_canvas* c, const char* how)
{
    if (!c || !how) return 1;
    HPDF_STATUS (*paint)(HPDF_Page) = strcmp(how, "s") == 0    ? HPDF_Page_Stroke
                                      : strcmp(how, "f") == 0  ? HPDF_Page_Fill
                                      : strcmp(how, "fs") == 0 ? HPDF_Page_FillStroke
                                                               : nullptr;
    if (!paint || !pdf_in_path(c)) return 1;
    return pdf_canvas_status(c, paint(c->page));
}

int pdf_text_font(pdf_canvas* c, int font)
{
    if (!c || font < 0 || font >= (int)c->doc->fonts.size()) return 1;
    c->font = font;
    return 0;
}

// True for the bytes Windows-1252 gives a character: printable ASCII and 0x80 to 0xFF
// except the five codes it leaves unassigned.
static bool pdf_winansi_char(unsigned char b)
{
    if (b < 0x20 || b == 0x7F) return false;
    return cp1252_defined(b);
}

// The bytes the library shows for text (it takes NUL-ended text in the standard
// fonts' Windows-1252): a UTF-8 character becomes its byte; characters outside the
// font's character set (and any NUL) are shown as '?'. A symbolic font takes the
// bytes as they are.
static std::string pdf_shown_bytes(const pdf_font_use& f, const char* text, int n)
{
    std::string s = f.symbolic ? std::string(text, (size_t)n) : cp1252_text_to_8bit(text, (size_t)n, '?');
    for (char& ch : s)
        if (ch == '\0' || (!f.symbolic && !pdf_winansi_char((unsigned char)ch))) ch = '?';
    return s;
}

int pdf_text_range(pdf_canvas* c, double x, double y, const char* text, int n)
{
    if (!c || c->font < 0 || !text || n < 0) return 1;
    if (pdf_in_path(c)) return 1;  // text cannot be shown while a path is being built
    const pdf_font_use& f = c->doc->fonts[(size_t)c->font];
    const std::string s = pdf_shown_bytes(f, text, n);
    HPDF_Page page = c->page;
    if (pdf_canvas_status(c, HPDF_Page_BeginText(page))) return 1;
    int rc = pdf_canvas_status(c, HPDF_Page_SetFontAndSize(page, f.font, (HPDF_REAL)f.size));
    if (!rc) rc = pdf_canvas_status(c, HPDF_Page_TextOut(page, (HPDF_REAL)x, (HPDF_REAL)y,
                                                         s.c_str()));
    if (pdf_canvas_status(c, HPDF_Page_EndText(page))) rc = 1;
    return rc;
}

int pdf_text(pdf_canvas* c, double x, double y, const char* text)
{
    return pdf_text_range(c, x, y, text, text ? (int)strlen(text) : 0);
}

int pdf_concat(pdf_canvas* c, double a, double b, double cc, double d, double e, double f)
{
    if (!c || pdf_in_path(c)) return 1;
    for (double v : {a, b, cc, d, e, f})
        if (!std::isfinite(v)) return 1;
    return pdf_canvas_status(c, HPDF_Page_Concat(c->page, (HPDF_REAL)a, (HPDF_REAL)b,
                                                 (HPDF_REAL)cc, (HPDF_REAL)d, (HPDF_REAL)e,
                                                 (HPDF_REAL)f));
}

int pdf_line_cap(pdf_canvas* c, int cap)
{
    if (!c || cap < 0 || cap > 2 || pdf_in_path(c)) return 1;
    return pdf_canvas_status(c, HPDF_Page_SetLineCap(c->page, (HPDF_LineCap)cap));
}

int pdf_state_save(pdf_canvas* c)
{
    if (!c || pdf_in_path(c)) return 1;
    return pdf_canvas_status(c, HPDF_Page_GSave(c->page));
}

int pdf_state_restore(pdf_canvas* c)
{
    if (!c || pdf_in_path(c)) return 1;
    return pdf_canvas_status(c, HPDF_Page_GRestore(c->page));
}

int pdf_bezier_to(pdf_canvas* c, double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (!c || !pdf_in_path(c)) return 1;
    return pdf_canvas_status(c, HPDF_Page_CurveTo(c->page, (HPDF_REAL)x1, (HPDF_REAL)y1,
                                                  (HPDF_REAL)x2, (HPDF_REAL)y2, (HPDF_REAL)x3,
                                                  (HPDF_REAL)y3));
}

double pdf_font_advance(pdf_doc* doc, int font, const char* text, int n)
{
    if (!doc || font < 0 || font >= (int)doc->fonts.size() || !text || n <= 0) return 0;
    const pdf_font_use& f = doc->fonts[(size_t)font];
    const std::string s = pdf_shown_bytes(f, text, n);  // measured as it is shown
    const HPDF_TextWidth tw =
        HPDF_Font_TextWidth(f.font, (const HPDF_BYTE*)s.data(), (HPDF_UINT)s.size());
    if (pdf_status(doc, HPDF_OK)) return 0;
    return tw.width * f.size / 1000.0;
}

int pdf_image_rgb(pdf_canvas* c, const unsigned char* pixels, int w, int h, double x, double y,
                  double width, double height)
{
    if (!c || !pixels || w <= 0 || h <= 0 || pdf_in_path(c)) return 1;
    HPDF_Image img = HPDF_LoadRawImageFromMem(c->doc->pdf, pixels, (HPDF_UINT)w, (HPDF_UINT)h,
                                              HPDF_CS_DEVICE_RGB, 8);
    if (pdf_status(c->doc, img ? HPDF_OK : HPDF_INVALID_IMAGE)) return 1;
    return pdf_canvas_status(c, HPDF_Page_DrawImage(c->page, img, (HPDF_REAL)x, (HPDF_REAL)y,
                                                    (HPDF_REAL)width, (HPDF_REAL)height));
}

// Serialises the document into the library's memory stream and copies it to the file.
static int pdf_doc_write(pdf_doc* doc)
{
    if (pdf_status(doc, HPDF_SaveToStream(doc->pdf))) return 1;
    if (pdf_status(doc, HPDF_ResetStream(doc->pdf))) return 1;
    static const HPDF_UINT32 chunk = 65536;
    std::vector<HPDF_BYTE> buf(chunk);
    for (;;) {
        HPDF_UINT32 size = chunk;
        HPDF_STATUS st = HPDF_ReadFromStream(doc->pdf, buf.data(), &size);
        bool at_end = st == HPDF_STREAM_EOF;  // the last, possibly partial, block
        if (at_end)
            pdf_status(doc, HPDF_OK);  // the end is no fault: clear it if it was recorded
        else if (pdf_status(doc, st))
            return 1;
        if (size > 0 && plat_write_full(doc->fd, buf.data(), size) != size) return 1;
        if (at_end) return 0;
    }
}

int pdf_doc_finish(pdf_doc* doc)
{
    if (!doc) return PDF_WRITE_FAILED;
    if (doc->finished) return doc->failed ? PDF_WRITE_FAILED : 0;
    if (doc->page_open) pdf_page_end(doc);
    doc->finished = true;
    if (pdf_doc_write(doc)) doc->failed = true;
    return doc->failed ? PDF_WRITE_FAILED : 0;
}

void pdf_doc_release(pdf_doc* doc)
{
    if (!doc) return;
    if (doc->pdf) HPDF_Free(doc->pdf);
    delete doc;
}
