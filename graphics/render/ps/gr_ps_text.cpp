// Text on the PostScript device: the standard fonts and their face aliases,
// ISO Latin 1 re-encoding once per file, string escapes, simple text and
// extended text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include <strings.h>

#include "graphics/render/device/gr_markup_line.h"
#include "graphics/render/ps/gr_ps.h"
#include "graphics/render/ps/gr_ttf42.h"
#include "platform/cp1252.h"

namespace {

// The order is fixed: the indices in ALIASES, the Helvetica fallback 12, and the encoding cases 28
// (Symbol) and 34 (ZapfDingbats) are positions in this table, and so are the slots of
// font_defined. Inserting or moving a name means renumbering all of them.
const char* const STD_FONTS[GR_PS_STD_FONTS] = {
    "AvantGarde-Book", "AvantGarde-Demi", "AvantGarde-BookOblique", "AvantGarde-DemiOblique",
    "Bookman-Light", "Bookman-Demi", "Bookman-LightItalic", "Bookman-DemiItalic",
    "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Helvetica-Narrow", "Helvetica-NarrowBold", "Helvetica-NarrowOblique",
    "Helvetica-NarrowBoldOblique", "NewCenturySchlbk-Roman", "NewCenturySchlbk-Bold",
    "NewCenturySchlbk-Italic", "NewCenturySchlbk-BoldItalic", "Palatino-Roman", "Palatino-Bold",
    "Palatino-Italic", "Palatino-BoldItalic", "Symbol", "Times-Roman", "Times-Bold",
    "Times-Italic", "Times-BoldItalic", "ZapfChancery-MediumItalic", "ZapfDingbats"};

struct face_alias {
    const char* face;
    int idx[4];  // regular, bold, italic, bold italic
};

// Searched before STD_FONTS, so a family name such as "Courier", which stands in both tables,
// still picks its bold or italic face. Families with a single face repeat one index four times,
// which makes the style irrelevant.
const face_alias ALIASES[] = {
    {"Arial", {12, 13, 14, 15}}, {"Arial Narrow", {16, 17, 18, 19}},
    {"AvantGarde", {0, 1, 2, 3}}, {"Bookman", {4, 5, 6, 7}},
    {"Century Schoolbook", {20, 21, 22, 23}}, {"Century Schoolbook Roman", {20, 21, 22, 23}},
    {"Courier", {8, 9, 10, 11}}, {"Courier New", {8, 9, 10, 11}},
    {"Helvetica", {12, 13, 14, 15}}, {"Helvetica Narrow", {16, 17, 18, 19}},
    {"Times New Roman", {29, 30, 31, 32}}, {"ZapfChancery", {33, 33, 33, 33}},
    {"New Century Schoolbook", {20, 21, 22, 23}}, {"New Century Schoolbook Roman", {20, 21, 22, 23}},
    {"NewCenturySchlbk", {20, 21, 22, 23}}, {"NewCenturySchlbk Roman", {20, 21, 22, 23}},
    {"Palatino", {24, 25, 26, 27}}, {"Palatino Linotype", {24, 25, 26, 27}},
    {"Palatino Roman", {24, 25, 26, 27}}, {"Symbol", {28, 28, 28, 28}},
    {"Times", {29, 30, 31, 32}}, {"Times New", {29, 30, 31, 32}},
    {"Times Roman", {29, 30, 31, 32}}, {"ZapfDingbats", {34, 34, 34, 34}}};

enum { STY_ITALIC = 8, STY_BOLD = 16 };

// Size in device units and the anchor of a text (the vertical offset turned
// by the text angle).
bool text_geometry(gr_ps_device_rec* d, int x, int y, bool simple, int* g, int* ax, int* ay)
{
    const graph_device_context* c = d->context;
    const double H = c->st.height > 0 ? c->st.height : 1;
    // The text size is in points, 72 to the inch, and H is the plot height in inches. With yextent
    // 6000, H 10 and size 12, v is 6000 * 12 / 720 = 100 units.
    const double v = c->st.yextent * d->text_size / (H * 72);
    // Only simple text can be refused or raised to one unit. For extended text the result is true
    // in every case, which is why its caller ignores it, and g may be 0.
    if (simple && v <= 0) return false;
    *g = gr_ps_round(d, v);
    if (simple && *g < 1) *g = 1;
    const int64_t gg = *g;
    double o;
    // The offset runs along the text's own vertical axis, with integer division inside. For g =
    // 100, case 0 gives 30 - 100 = -70, case 1 gives -35, case 3 gives 30, and other values leave
    // the anchor on the given point.
    switch (d->text_valign) {
    case 0: o = (6 * gg / 10 + 1) / 2 - gg; break;
    case 1: o = -((14 * gg / 10 + 1) / 2) * 0.5; break;
    case 3: o = (6 * gg / 10 + 1) / 2; break;
    default: o = 0; break;
    }
    // Turning the offset by the angle keeps it perpendicular to the baseline. At 0 degrees an
    // offset of -70 changes only y, by -70; at 90 degrees it changes only x, by +70.
    const double th = d->text_angle * M_PI / 180;
    *ax = gr_ps_round(d, x + std::floor(-std::sin(th) * o + 0.5));
    *ay = gr_ps_round(d, y + std::floor(std::cos(th) * o + 0.5));
    return true;
}

const char* align_proc(int halign)
{
    return halign == 0 ? "Qtxtl" : halign == 1 ? "Qtxtc" : halign == 2 ? "Qtxtr" : nullptr;
}

// The font of a text run: a standard font (defined in the file on first
// use), an embedded TrueType face, else the default face, else Helvetica.
std::string run_font(gr_ps_device_rec* d, const char* face_in, int style, bool has_text)
{
    // A private copy is needed because gr_ps_font_index may overwrite the name it is given.
    char face[GR_PS_FONT_BYTES + 1];
    std::snprintf(face, sizeof face, "%s", face_in);
    int idx = gr_ps_font_index(face, style);
    // An embedded face is tried only for a run that has text, so an empty run embeds nothing.
    // Without text an unknown face goes straight to Helvetica, skipping the device's default face
    // as well.
    if (idx < 0 && has_text) {
        std::string tt;
        if (gr_ps_truetype_font(d, face, style, &tt)) return tt;
        std::snprintf(face, sizeof face, "%s", d->fontface);
        idx = gr_ps_font_index(face, style);
    }
    // The last resort is regular Helvetica; the requested style is dropped here.
    if (idx < 0) idx = 12;
    // Callers write the returned name followed by "-0" to findfont, so that font must be defined
    // in the output before the name is returned.
    if (!d->font_defined[idx]) gr_ps_define_font(d, idx, true);
    return gr_ps_font_name(idx);
}

// Symbol and ZapfDingbats keep their own encodings: their text is not Latin 1.
bool symbolic_font(const std::string& name)
{
    return name == "Symbol" || name == "ZapfDingbats";
}

}  // namespace

// Returns the STD_FONTS index, or -1 for an unknown face. The name "default" is replaced in place,
// so the buffer must be writable and hold at least 10 bytes.
int gr_ps_font_index(char* face, int style)
{
    if (std::strcmp(face, "default") == 0) std::strcpy(face, "Helvetica");
    for (const face_alias& a : ALIASES) {
        if (strcasecmp(face, a.face) != 0) continue;
        const bool b = style & STY_BOLD, i = style & STY_ITALIC;
        // Style 24 has both bits set and picks entry 3, so "arial" with style 24 gives 15,
        // Helvetica-BoldOblique.
        return a.idx[b && i ? 3 : b ? 1 : i ? 2 : 0];
    }
    // A full face name already fixes weight and slant, so style is ignored: "Times-Roman" with the
    // bold bit still gives 29.
    for (int k = 0; k < GR_PS_STD_FONTS; k++)
        if (strcasecmp(face, STD_FONTS[k]) == 0) return k;
    return -1;
}

const char* gr_ps_font_name(int index)
{
    return index >= 0 && index < GR_PS_STD_FONTS ? STD_FONTS[index] : "Helvetica";
}

const char* gr_ps_font_encoding(int index)
{
    return index == 28 ? "SymbolEncoding" : index == 34 ? "DingbatsEncoding" : "ISOLatin1Encoding";
}

// Appends to out a complete PostScript string literal in plain ASCII. The length is explicit, so
// the text need not end in a null byte, and empty text gives "()".
void gr_ps_escape_string(const char* text, int len, bool symbolic, std::string* out)
{
    const std::string bytes = symbolic ? std::string(text, (size_t)len) : cp1252_text_to_latin1(text, (size_t)len, '?');
    *out += '(';
    for (const char c : bytes) {
        // The unsigned cast keeps bytes above 127 from turning negative, which would break both
        // the range test and the three-digit octal form. Byte 233 becomes \351, and four
        // characters plus the null fill oct exactly.
        const unsigned char ch = (unsigned char)c;
        if (ch < 32 || ch >= 127) {
            char oct[5];
            std::snprintf(oct, sizeof oct, "\\%03o", ch);
            *out += oct;
        } else {
            // An unescaped parenthesis or backslash could end the literal early or change its
            // contents; "f(x)" is written as (f\(x\)).
            if (ch == '(' || ch == ')' || ch == '\\') *out += '\\';
            *out += (char)ch;
        }
    }
    *out += ')';
}

void gr_ps_define_font(gr_ps_device_rec* d, int idx, bool with_dict)
{
    const char* name = gr_ps_font_name(idx);
    const char* enc = gr_ps_font_encoding(idx);
    const bool symbol = std::strcmp(enc, "SymbolEncoding") == 0;
    if (with_dict) {
        gr_ps_linef(d, "/%s findfont", name);
        gr_ps_line(d, "\t\tdup length dict begin");
        gr_ps_line(d, "\t\t{1 index /FID ne {def} {pop pop} ifelse} forall");
        if (!symbol) gr_ps_linef(d, "\t\t/Encoding %s def", enc);
        gr_ps_line(d, "\t\tcurrentdict");
        gr_ps_line(d, "end");
    }
    // The emitted procedure takes the source name and the new name, copies every entry except FID,
    // which definefont must create itself, and registers the copy. The last line written runs it
    // to make "name-0". The named encoding array must exist in the output by then; Symbol keeps
    // its built-in encoding.
    gr_ps_linef(d, "/MF-%s {", name);
    gr_ps_line(d, "  /newfontname exch def");
    gr_ps_line(d, "  /fontname exch def");
    gr_ps_line(d, "  /fontdict fontname findfont def");
    gr_ps_line(d, "  /newfont fontdict maxlength dict def");
    gr_ps_line(d, "  fontdict {");
    gr_ps_line(d, "  exch dup /FID eq {pop pop} {exch newfont 3 1 roll put} ifelse");
    gr_ps_line(d, "  } forall");
    gr_ps_line(d, "  newfont /FontName newfontname put");
    if (!symbol) gr_ps_linef(d, "  newfont /Encoding %s put", enc);
    gr_ps_line(d, "  newfontname newfont definefont pop");
    gr_ps_line(d, "} def");
    gr_ps_linef(d, "/%s /%s-0 MF-%s", name, name, name);
    // Setting the flag is what stops run_font from writing the same definition again. The range
    // check guards the array, since gr_ps_font_name accepts any index.
    if (idx >= 0 && idx < GR_PS_STD_FONTS) d->font_defined[idx] = 1;
}

void gr_ps_simple_text(gr_ps_device_rec* d, int x, int y, const char* text)
{
    if (d->orvexfonts) {
        gr_ps_stroke_text(d, x, y, text, false);
        return;
    }
    // The current point moves even when the size or alignment then prevents drawing.
    d->cur_x = d->prev_x = x;
    d->cur_y = d->prev_y = y;
    int g, ax, ay;
    if (!text_geometry(d, x, y, true, &g, &ax, &ay)) return;
    const std::string font = run_font(d, d->fontface, 0, false);
    // This defines a procedure that takes the size from the stack; the size itself is pushed later
    // with the text line, as in "100 200 0.000 12 (Hi) Qtxtc".
    gr_ps_linef(d, "/fntsize {/%s-0 findfont exch scalefont setfont } def ", font.c_str());
    const char* proc = align_proc(d->text_halign);
    if (!proc) return;
    char head[80];
    std::snprintf(head, sizeof head, "%d %d %.3f %d ", ax, ay, (double)d->text_angle, g);
    std::string line = head;
    gr_ps_escape_string(text, (int)std::strlen(text), symbolic_font(font), &line);
    line += ' ';
    line += proc;
    gr_ps_line(d, line.c_str());
}

// Extended text: rendered by the output engine into styled runs, measured
// first when the text is centred or right-aligned, then drawn one after
// another, each in the face it selects with its style, superscripts and
// subscripts smaller and shifted.
void gr_ps_ext_text(gr_ps_device_rec* d, int x, int y, const char* text)
{
    if (d->orvexfonts) {
        gr_ps_stroke_text(d, x, y, text, true);
        return;
    }
    const char* const faces[5] = {d->fontface, d->fontfacesans, d->fontfaceserif, d->fontfacemono,
                                  d->fontfacesymbol};
    std::vector<gr_markup_run> runs;
    gr_markup_runs(text, faces, &runs);
    d->cur_x = d->prev_x = x;
    d->cur_y = d->prev_y = y;
    int g, ax, ay;
    text_geometry(d, x, y, false, &g, &ax, &ay);
    std::vector<std::string> fonts, escaped;
    std::vector<int> sizes;
    for (const gr_markup_run& r : runs) {
        // Mask 24 keeps only the bold and italic bits.
        fonts.push_back(run_font(d, r.face.c_str(), r.style & 24, !r.text.empty()));
        std::string esc;
        gr_ps_escape_string(r.text.data(), (int)r.text.size(), symbolic_font(fonts.back()), &esc);
        escaped.push_back(esc);
        // Mask 768 covers superscript (256) and subscript (512); at g = 100 such a run is 58 units
        // high.
        sizes.push_back(r.style & 768 ? (int)(0.583 * g) : g);
    }
    const double th = d->text_angle;
    // Both branches leave the start point on the PostScript stack twice: one copy is consumed by
    // drawing, the other is kept for advancing to the next run.
    if (d->text_halign == 0) {
        gr_ps_linef(d, "%d %d 2 copy", ax, ay);
    } else {
        gr_ps_linef(d, "%d %d 0", ax, ay);
        for (size_t i = 0; i < runs.size(); i++) {
            gr_ps_linef(d, "/%s-0 findfont %d yratio mul scalefont setfont", fonts[i].c_str(), sizes[i]);
            gr_ps_linef(d, "%s stringwidth pop add", escaped[i].c_str());
        }
        // The summed width, or half of it for any alignment other than 0 and 2, is carried back
        // along the baseline from the anchor, so the runs can then be drawn left-aligned.
        gr_ps_line(d, d->text_halign == 2 ? "xratio div" : "2 div xratio div");
        gr_ps_linef(d, "dup 4 3 roll exch %.3f cos mul sub 3 1 roll %.3f sin mul sub 2 copy", th, th);
    }
    for (size_t i = 0; i < runs.size(); i++) {
        gr_ps_linef(d, "/fntsize {/%s-0 findfont exch scalefont setfont } def", fonts[i].c_str());
        if (runs[i].style & 768) {
            // At g = 100 a superscript rises by 52 and a subscript drops by 14. Only the upper
            // copy of the point is shifted, so the next run starts from the unshifted baseline.
            const int shift = runs[i].style & 256 ? g * 11 / 21 : -g / 7;
            gr_ps_linef(d, "%d dup 4 3 roll exch %.3f sin mul sub 3 1 roll %.3f cos mul add", shift, th, th);
        }
        gr_ps_linef(d, "%.3f %d", th, sizes[i]);
        gr_ps_linef(d, "%s Qtxtl", escaped[i].c_str());
        // stringwidth measures in the current font, so this must follow the drawing of the same
        // run. The width then advances the kept point, which is duplicated again for the next run.
        gr_ps_linef(d, "%s stringwidth pop xratio div", escaped[i].c_str());
        gr_ps_linef(d, "dup 4 3 roll exch %.3f cos mul add 3 1 roll %.3f sin mul add 2 copy", th, th);
    }
    // Removes the two remaining copies of the point, leaving the stack balanced even when there
    // were no runs.
    gr_ps_line(d, "pop pop pop pop");
}
