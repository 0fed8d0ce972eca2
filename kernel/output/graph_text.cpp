// Graph text characters and widths.
#include "kernel/output/graph_text.h"

#include <cstring>
#include <initializer_list>

#include "kernel/output/line_record.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "platform/cp1252.h"

namespace {

// An accented letter or sign: its Windows-1252 code and its Mac OS Roman code (0 where
// Mac OS Roman has none; mac_none then stands in).
struct accented_name {
    const char* name;  // letter and mark
    unsigned char latin1;  // Windows-1252 code
    unsigned char mac;     // Mac OS Roman code, 0 for none
    char mac_none;         // the letter used under mac when there is no code
};

const accented_name ACCENTED[] = {
    {"A'g", 192, 203, 0}, {"A'", 193, 231, 0}, {"A^", 194, 229, 0}, {"A~", 195, 204, 0},
    {"A:", 196, 128, 0}, {"AE", 198, 174, 0}, {"C,", 199, 130, 0}, {"C=", 128, 0, 'E'},
    {"E'g", 200, 233, 0}, {"E'", 201, 131, 0}, {"E^", 202, 230, 0}, {"E:", 203, 232, 0},
    {"I'g", 204, 237, 0}, {"I'", 205, 234, 0}, {"I^", 206, 235, 0}, {"I:", 207, 236, 0},
    {"L-", 163, 163, 0}, {"N~", 209, 132, 0}, {"O'g", 210, 241, 0}, {"O'", 211, 238, 0},
    {"O^", 212, 239, 0}, {"O~", 213, 205, 0}, {"O:", 214, 133, 0}, {"O/", 216, 175, 0},
    {"U'g", 217, 244, 0}, {"U'", 218, 242, 0}, {"U^", 219, 243, 0}, {"U:", 220, 134, 0},
    {"Y'", 221, 0, 'Y'}, {"Y=", 165, 180, 0}, {"a'g", 224, 136, 0}, {"a'", 225, 135, 0},
    {"a^", 226, 137, 0}, {"a~", 227, 139, 0}, {"a:", 228, 138, 0}, {"ae", 230, 190, 0},
    {"c,", 231, 141, 0}, {"e'g", 232, 143, 0}, {"e'", 233, 142, 0}, {"e^", 234, 144, 0},
    {"e:", 235, 145, 0}, {"i'g", 236, 147, 0}, {"i'", 237, 146, 0}, {"i^", 238, 148, 0},
    {"i:", 239, 149, 0}, {"n~", 241, 150, 0}, {"o'g", 242, 152, 0}, {"o'", 243, 151, 0},
    {"o^", 244, 153, 0}, {"o~", 245, 155, 0}, {"o:", 246, 154, 0}, {"o/", 248, 191, 0},
    {"r!", 161, 193, 0}, {"r?", 191, 192, 0}, {"ss", 223, 167, 0}, {"u'g", 249, 157, 0},
    {"u'", 250, 156, 0}, {"u^", 251, 158, 0}, {"u:", 252, 159, 0}, {"y'", 253, 0, 'y'},
    {"y:", 255, 216, 0},
};

// Punctuation and line-drawing names: the same code under both character sets.
struct plain_name {
    const char* name;   // the name after {c
    unsigned char code; // the character
};

const plain_name PLAIN[] = {
    {"'g", '`'}, {"-(", '{'}, {")-", '}'}, {"-", '-'}, {"+", '+'}, {"|", '|'},
    {"$|", '$'}, {"S|", '$'},
    {"TT", '-'}, {"BT", '-'}, {"LT", '|'}, {"RT", '|'},
    {"TLC", '+'}, {"TRC", '+'}, {"BLC", '+'}, {"BRC", '+'},
};

// Widths of codes 32-126 in hundredths of the character height, in the proportions
// of a Helvetica-like face.
const unsigned char ASCII_WIDTHS[95] = {
    29, 28, 36, 56, 56, 89, 67, 22, 33, 33, 39, 58, 28, 33, 29, 28,  // blank to /
    54, 54, 54, 54, 54, 54, 54, 54, 54, 54,                          // digits
    28, 28, 58, 58, 58, 56, 101,                                     // : to @
    65, 67, 72, 72, 67, 61, 78, 72, 28, 50, 67, 56, 80, 72, 78,      // A to O
    67, 78, 72, 67, 61, 72, 67, 95, 67, 67, 61,                      // P to Z
    28, 28, 28, 47, 56, 22,                                          // [ to `
    56, 56, 50, 56, 56, 28, 56, 56, 23, 22, 50, 22, 83, 56, 56,      // a to o
    56, 56, 33, 50, 28, 56, 50, 72, 50, 50, 50,                      // p to z
    33, 26, 33, 58,                                                  // { to ~
};

// Base letters of Windows-1252 codes 192-255 and of Mac OS Roman codes 128-159 ('*':
// a sign, not a letter).
const char LATIN1_LETTERS[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYPsaaaaaaaceeeeiiiidnooooo*ouuuuypy";
const char MAC_LETTERS[] = "AACENOUaaaaaaceeeeiiiinooooouuuu";

enum { WIDTH_AE = 100, WIDTH_ae = 89, WIDTH_ss = 61, WIDTH_SIGN = 56 };

struct width_tables {
    bool ready;                 // filled on first use
    unsigned char low[128];     // codes 0-127
    unsigned char latin1[128];  // codes 128-255 under latin1
    unsigned char mac[128];     // codes 128-255 under mac
};
width_tables g_widths;

// The width of an accented name: that of its letter (AE, ae and ss their own).
int accented_width(const accented_name& a)
{
    if (strcmp(a.name, "AE") == 0) return WIDTH_AE;
    if (strcmp(a.name, "ae") == 0) return WIDTH_ae;
    if (strcmp(a.name, "ss") == 0) return WIDTH_ss;
    unsigned char c = (unsigned char)a.name[0];
    if (c >= 'A' && c <= 'z' && (c <= 'Z' || c >= 'a')) return ASCII_WIDTHS[c - 32];
    return WIDTH_SIGN;
}

void fill_tables()
{
    width_tables& w = g_widths;
    w.low[0] = 0;
    for (int c = 1; c < 128; c++) w.low[c] = c >= 32 && c <= 126 ? ASCII_WIDTHS[c - 32] : (unsigned char)GT_NO_GLYPH;
    // Every code of Mac OS Roman above 127 has a glyph; Windows-1252 leaves five empty.
    for (int i = 0; i < 128; i++) w.latin1[i] = w.mac[i] = WIDTH_SIGN;
    for (int code : {129, 141, 143, 144, 157}) w.latin1[code - 128] = GT_NO_GLYPH;
    w.latin1[160 - 128] = ASCII_WIDTHS[0];  // no-break space
    w.mac[202 - 128] = ASCII_WIDTHS[0];
    // Accented letters are as wide as their base letters.
    for (int i = 0; LATIN1_LETTERS[i]; i++)
        if (LATIN1_LETTERS[i] != '*') w.latin1[192 - 128 + i] = ASCII_WIDTHS[LATIN1_LETTERS[i] - 32];
    for (int i = 0; MAC_LETTERS[i]; i++) w.mac[i] = ASCII_WIDTHS[MAC_LETTERS[i] - 32];
    for (const accented_name& a : ACCENTED) {
        int width = accented_width(a);
        if (a.latin1 >= 128) w.latin1[a.latin1 - 128] = (unsigned char)width;
        if (a.mac >= 128) w.mac[a.mac - 128] = (unsigned char)width;
    }
    w.ready = true;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_mac_charset() { return out_charset() != 0; }

// Keeps the widths of every rendered line of a measured text.
struct measure_sink {
    double sum;  // hundredths of the height, all lines
};

// The table width of the character at s (n bytes left) and its bytes in *used:
// a byte is a character of the charset; a UTF-8 character takes the width of
// its Windows-1252 byte, 66 (no glyph) when the set lacks it.
int text_char_width(const char* s, size_t n, int* used)
{
    uint32_t cp;
    *used = cp1252_text_char(s, n, &cp);
    if (*used == 1) return out_graph_char_width((unsigned char)s[0]);
    const int b = cp1252_from_unicode(cp);
    if (b < 0) return GT_NO_GLYPH;
    if (!g_widths.ready) fill_tables();
    return b < 128 ? g_widths.low[b] : g_widths.latin1[b - 128];
}

double measure_line(const line_record* rec)
{
    const char* text = out_rec_text(rec);
    const uint8_t* runs = out_rec_runs(rec);
    int len = out_rec_length(rec);
    const int bytes = out_rec_bytes(rec);
    double sum = 0;
    int col = 0;
    while (col < len) {
        uint16_t style = 0;
        int end = out_line_style_at(&style, runs, col);
        if (end <= col) break;
        if (end > len) end = len;
        double scale = (style & (OUT_STY_SUPER | OUT_STY_SUB)) ? 0.583 : 1.0;
        double run = 0;
        const int to = out_text_col_offset(text, bytes, end);
        for (int i = out_text_col_offset(text, bytes, col), k = 1; i < to; i += k) {
            unsigned char c = (unsigned char)text[i];
            // Line-drawing characters are drawn in graphs as their ASCII stand-ins.
            if ((style & OUT_STY_DRAW) && c >= OUT_DRAW_TT && c <= OUT_DRAW_TLC) {
                c = c <= OUT_DRAW_BT ? '-' : c <= OUT_DRAW_RT ? '|' : '+';
                run += out_graph_char_width(c);
                k = 1;
                continue;
            }
            run += text_char_width(text + i, (size_t)(to - i), &k);
        }
        sum += run * scale;
        col = end;
    }
    return sum;
}

int32_t keep_widths(void* data, const line_record* rec, int event)
{
    if (event == OUT_EV_LINE && rec) ((measure_sink*)data)->sum += measure_line(rec);
    return 0;
}

}  // namespace

int out_graph_char_code(const char* name)
{
    size_t len = strlen(name);
    if (len == 4 && name[0] == '0' && name[1] == 'x') {
        int hi = hex_value(name[2]), lo = hex_value(name[3]);
        if (hi >= 0 && lo >= 0) return hi * 16 + lo;
        return 0;
    }
    if (len > 0 && strspn(name, "0123456789") == len) {
        int v = 0;
        for (const char* p = name; *p && v <= 255; p++) v = v * 10 + (*p - '0');
        return v >= 1 && v <= 255 ? v : 0;
    }
    for (const plain_name& p : PLAIN)
        if (strcmp(p.name, name) == 0) return p.code;
    for (const accented_name& a : ACCENTED) {
        if (strcmp(a.name, name) != 0) continue;
        if (!is_mac_charset()) return a.latin1;
        return a.mac ? a.mac : (unsigned char)a.mac_none;
    }
    return 0;
}

const char* out_graph_char_entity(const char* text, unsigned char* out)
{
    if (strncmp(text, "{c ", 3) != 0) return nullptr;
    const char* p = text + 3;
    while (*p == ' ') p++;
    const char* start = p;
    while (*p && *p != '}' && *p != '{') p++;
    if (*p != '}') return nullptr;
    const char* end = p;
    while (end > start && end[-1] == ' ') end--;
    size_t len = (size_t)(end - start);
    if (len == 0 || len > GT_NAME_MAX) return nullptr;
    char name[GT_NAME_MAX + 1];
    memcpy(name, start, len);
    name[len] = '\0';
    int code = out_graph_char_code(name);
    if (code == 0) return nullptr;
    *out = (unsigned char)code;
    return p;
}

void out_qmrk_to_graph_text(const char* text, char* buf)
{
    int n = 0;
    const char* p = text;
    while (*p && n < GT_TEXT_MAX) {
        unsigned char c;
        const char* close = *p == '{' ? out_graph_char_entity(p, &c) : nullptr;
        if (close) {
            buf[n++] = (char)c;
            p = close + 1;
            continue;
        }
        // A UTF-8 character is copied whole or not at all.
        uint32_t cp;
        const int k = cp1252_text_char(p, strnlen(p, 4), &cp);
        if (n + k > GT_TEXT_MAX) break;
        memcpy(buf + n, p, (size_t)k);
        n += k;
        p += k;
    }
    buf[n] = '\0';
}

int out_graph_char_width(unsigned char code)
{
    if (!g_widths.ready) fill_tables();
    if (code < 128) return g_widths.low[code];
    return is_mac_charset() ? g_widths.mac[code - 128] : g_widths.latin1[code - 128];
}

double out_graph_text_width_tables(const char* text)
{
    char buf[GT_BUF_BYTES];
    out_qmrk_to_graph_text(text, buf);
    double sum = 0;
    const size_t n = strlen(buf);
    for (size_t i = 0; i < n;) {
        int used = 1;
        sum += text_char_width(buf + i, n - i, &used);
        i += (size_t)used;
    }
    return sum;
}

double out_graph_text_width_gdi(const char* text)
{
    output_context* ctx = out_ctx_create(1);
    if (!ctx) return 1.0;
    ctx->width = GT_MEASURE_WIDTH;
    measure_sink m{0};
    ctx->sink = keep_widths;
    ctx->sink_data = &m;
    out_ctx_write_qmrk(ctx, text, (int)strlen(text));
    out_ctx_write_qmrk(ctx, "\n", 1);
    out_ctx_close(ctx);
    return m.sum;
}

double out_graph_text_width(const char* text)
{
    return g_set.graphexttext ? out_graph_text_width_gdi(text) : out_graph_text_width_tables(text);
}
