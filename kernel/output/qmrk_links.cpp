// QMRK links, Viewer notifications, named characters, graph-text symbols and the
// syntax-diagram directives that expand into other QMRK.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/output/qmrk_directives.h"
#include "kernel/output/qmrk_render.h"

// ---- links ----

int out_dir_link(output_context* ctx, out_scan* sc, int arg, const char*)
{
    if (ctx->link_state == 2) return 1;  // links do not nest
    // The low byte of the table value is the link kind, unless a flag bit says to take the kind
    // from the context, so the same row can yield different kinds from one context to another.
    int kind = arg & 0xFF;
    if (arg & OUT_LINK_KIND_ORVEX) kind = ctx->orvex_link_kind;
    if (arg & OUT_LINK_KIND_VIMACMD) kind = ctx->vimacmd_link_kind;
    char target[OUT_TARGET_MAX];
    if (!out_link_target_arg(sc, target)) return 1;
    bool has_target = target[0] != '\0';
    // An empty target and a missing one look the same here, so the table row decides whether that
    // is acceptable. OUT_TARGET_OPTIONAL has no test of its own because both outcomes pass.
    if ((arg & OUT_TARGET_REQUIRED) && !has_target) return 1;
    if ((arg & OUT_TARGET_NONE) && has_target) return 1;
    out_arg a = out_next_arg(':', sc);
    std::string shown;
    // Everything after the separator is the link text, further colons and nested directives
    // included. Without a separator the target doubles as the text, and with neither the directive
    // is refused.
    if (a.is_sep) shown.assign(sc->p, (size_t)(sc->end - sc->p));
    else if (a.end && has_target) shown = target;
    else return 1;
    // This also catches an empty string, so a link with nothing visible to select is never begun.
    if (shown.find_first_not_of(' ') == std::string::npos) return 1;

    if (ctx->mode == OUT_MODE_PARAGRAPH) {
        // Room for the pending word and the link's first word, as for one word.
        int fw = out_qmrk_first_word_length(shown.data() + shown.size(), shown.data(),
                                            ctx->graph_text);
        out_para_make_room(ctx, out_para_word_cols(ctx) + fw);
        // The word still being collected belongs to the text before the link, so it is laid out
        // before out_link_begin; otherwise it would become part of the link.
        if (ctx->word_len > 0) out_para_lay_word(ctx);
        ctx->pending_blanks = 0;
    }
    // Both refusals come before this function changes link_state or the style, so neither has to
    // be restored on this path.
    if (ctx->link_state == 3 || out_link_begin(ctx, kind, target)) return 1;
    // State 2 must be set before the text is rendered: a link directive inside the text then meets
    // the test at the top and is refused.
    ctx->link_state = 2;
    uint16_t saved = ctx->style;
    ctx->style = (uint16_t)((ctx->style & ~OUT_STY_COLOUR) | OUT_COL_LINK);
    if (arg & OUT_LINK_BOLD) ctx->style = (uint16_t)((ctx->style & ~OUT_STY_FONT) | OUT_STY_BOLD);
    out_render_buffer(ctx, shown.data(), (int)shown.size());
    // Colour and font return; underline, face and drawing bits keep their value.
    ctx->style = (uint16_t)((saved & (OUT_STY_COLOUR | OUT_STY_FONT)) |
                            (ctx->style & (OUT_STY_UNDERLINE | OUT_STY_FACE | OUT_STY_DRAW)));
    // In paragraph mode the last word of the link text may still be waiting to be laid out. Ending
    // the link now would leave that word outside it, so the end is deferred through
    // end_link_after_word.
    if (ctx->mode == OUT_MODE_PARAGRAPH && ctx->word_len > 0) ctx->end_link_after_word = 1;
    else out_link_end(ctx);
    return 0;
}

// Takes exactly two tokens, words or quoted strings, and refuses the directive if either is
// missing or anything but blanks follows. The tokens reach out_ctx_notify in reverse order, the
// second one first, with the table value as the last argument.
int out_dir_viewer(output_context* ctx, out_scan* sc, int arg, const char*)
{
    out_arg a = out_next_arg(0, sc);
    out_arg b = out_next_arg(0, sc);
    if (a.end || b.end || a.too_long || b.too_long || !out_rest_blank(sc)) return 1;
    std::string sa(a.s, (size_t)a.len), sb(b.s, (size_t)b.len);
    out_ctx_notify(sb.c_str(), sa.c_str(), ctx, arg);
    return 0;
}

// ---- characters ----

// A named character: its code, and whether it is a line-drawing piece.
struct named_char {
    const char* name;  // the name after {c
    uint8_t code;      // the character
    uint8_t drawing;   // 1: laid out with the line-drawing bit
};

// Braces need names because a bare one would delimit a directive. Code 163 is the pound sign in
// both Windows-1252 and Mac OS Roman, so it can stand here without a separate code for each
// character set.
static const named_char NAMED_CHARS[] = {
    {"-(", '{', 0}, {")-", '}', 0}, {"'g", '`', 0}, {"S|", '$', 0}, {"$|", '$', 0},
    {"-", '-', 1}, {"|", '|', 1}, {"+", '+', 1},
    {"TT", OUT_DRAW_TT, 1}, {"BT", OUT_DRAW_BT, 1}, {"LT", OUT_DRAW_LT, 1},
    {"RT", OUT_DRAW_RT, 1}, {"BRC", OUT_DRAW_BRC, 1}, {"BLC", OUT_DRAW_BLC, 1},
    {"TRC", OUT_DRAW_TRC, 1}, {"TLC", OUT_DRAW_TLC, 1},
    {"L-", 163, 0},
};

// Accented letters and signs: the code in Windows-1252 and in Mac OS Roman (0 where
// Mac OS Roman has none; mac_none then gives the replacement letter).
struct accented_char {
    const char* name;  // letter and accent mark
    uint8_t latin1;    // Windows-1252 code
    uint8_t mac;       // Mac OS Roman code, 0 for none
    char mac_none;     // shown under mac when there is no code
};

// Names are compared in full and with case, so "A'" and "A'g" are distinct and the order of the
// rows does not matter.
static const accented_char ACCENTED[] = {
    {"A'g", 192, 203, 0}, {"A'", 193, 231, 0}, {"A^", 194, 229, 0}, {"A~", 195, 204, 0},
    {"A:", 196, 128, 0}, {"C,", 199, 130, 0}, {"E'g", 200, 233, 0}, {"E'", 201, 131, 0},
    {"E^", 202, 230, 0}, {"E:", 203, 232, 0}, {"I'g", 204, 237, 0}, {"I'", 205, 234, 0},
    {"I^", 206, 235, 0}, {"I:", 207, 236, 0}, {"N~", 209, 132, 0}, {"O'g", 210, 241, 0},
    {"O'", 211, 238, 0}, {"O^", 212, 239, 0}, {"O~", 213, 205, 0}, {"O:", 214, 133, 0},
    {"O/", 216, 175, 0}, {"U'g", 217, 244, 0}, {"U'", 218, 242, 0}, {"U^", 219, 243, 0},
    {"U:", 220, 134, 0}, {"Y'", 221, 0, 'Y'}, {"a'g", 224, 136, 0}, {"a'", 225, 135, 0},
    {"a^", 226, 137, 0}, {"a~", 227, 139, 0}, {"a:", 228, 138, 0}, {"c,", 231, 141, 0},
    {"e'g", 232, 143, 0}, {"e'", 233, 142, 0}, {"e^", 234, 144, 0}, {"e:", 235, 145, 0},
    {"i'g", 236, 147, 0}, {"i'", 237, 146, 0}, {"i^", 238, 148, 0}, {"i:", 239, 149, 0},
    {"n~", 241, 150, 0}, {"o'g", 242, 152, 0}, {"o'", 243, 151, 0}, {"o^", 244, 153, 0},
    {"o~", 245, 155, 0}, {"o:", 246, 154, 0}, {"o/", 248, 191, 0}, {"u'g", 249, 157, 0},
    {"u'", 250, 156, 0}, {"u^", 251, 158, 0}, {"u:", 252, 159, 0}, {"y'", 253, 0, 'y'},
    {"y:", 255, 216, 0}, {"AE", 198, 174, 0}, {"ae", 230, 190, 0}, {"ss", 223, 167, 0},
    {"r?", 191, 192, 0}, {"r!", 161, 193, 0}, {"Y=", 165, 180, 0}, {"C=", 128, 0, 'E'},
};

// Returns the value of a hexadecimal digit in either case, or -1, which out_dir_char uses to
// reject the 0x form before computing a code.
static int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The token points into the directive's text and has no terminating NUL, so the lengths are
// compared first and memcmp then stays within both strings.
static bool name_is(const out_arg& a, const char* name)
{
    return (int)strlen(name) == a.len && memcmp(a.s, name, (size_t)a.len) == 0;
}

// Tries the forms in a fixed order: 0x with two digits, the named characters, the accented
// letters, then a decimal number. A code of 0 or more means found and skips the later forms.
int out_dir_char(output_context* ctx, out_scan* sc, int, const char*)
{
    out_arg a = out_next_arg(0, sc);
    if (a.end || a.quoted || a.too_long || !out_rest_blank(sc)) return 1;
    int code = -1;
    bool drawing = false;
    // Exactly two hexadecimal digits are accepted, so 0x41 gives 4 * 16 + 1 = 65, while 0x4 and
    // 0x041 fall through to the later forms.
    if (a.len == 4 && a.s[0] == '0' && (a.s[1] == 'x' || a.s[1] == 'X') &&
        hex_digit(a.s[2]) >= 0 && hex_digit(a.s[3]) >= 0) {
        code = hex_digit(a.s[2]) * 16 + hex_digit(a.s[3]);
    }
    for (const named_char& n : NAMED_CHARS) {
        if (code >= 0) break;
        if (name_is(a, n.name)) {
            code = n.code;
            drawing = n.drawing;
        }
    }
    for (const accented_char& n : ACCENTED) {
        if (code >= 0) break;
        if (!name_is(a, n.name)) continue;
        // A zero from out_charset selects the Windows-1252 code. Otherwise the Mac OS Roman code
        // is used, or the plain letter where there is none: "Y'" gives 221 in the first case and
        // 'Y' in the second.
        if (!out_charset()) code = n.latin1;
        else code = n.mac ? n.mac : (unsigned char)n.mac_none;
    }
    if (code < 0) {
        code = out_parse_uint(a.s, a.len);
        if (code < 0 || code > 255) return 1;
    }
    char ch = (char)code;
    // The character is laid out as plain text, so the "{" produced by "-(" is not read as the
    // start of a directive. The drawing bit applies to this one character and ctx->style stays
    // unchanged.
    out_layout_styled(ctx, &ch, 1, (uint16_t)(drawing ? ctx->style | OUT_STY_DRAW : ctx->style));
    return 0;
}

// ---- symbols of graph text ----

// A {&name} symbol and its position in the symbol font's encoding.
struct symbol_char {
    const char* name;  // without the "&"
    uint8_t code;      // position in the symbol face
};

// Case matters in these names: "larr" and "lArr" are different arrows. Several names may share a
// code, as "bull" and "bullet" do. No code is zero or a brace (0x7B, 0x7D), and new rows must keep
// to that, since the code is inserted raw into a directive that is then parsed.
static const symbol_char SYMBOLS[] = {
    {"alpha", 0x61}, {"beta", 0x62}, {"gamma", 0x67}, {"delta", 0x64}, {"epsilon", 0x65},
    {"zeta", 0x7A}, {"eta", 0x68}, {"theta", 0x71}, {"iota", 0x69}, {"kappa", 0x6B},
    {"lambda", 0x6C}, {"mu", 0x6D}, {"nu", 0x6E}, {"xi", 0x78}, {"omicron", 0x6F},
    {"pi", 0x70}, {"rho", 0x72}, {"sigma", 0x73}, {"tau", 0x74}, {"upsilon", 0x75},
    {"phi", 0x66}, {"chi", 0x63}, {"psi", 0x79}, {"omega", 0x77},
    {"Alpha", 0x41}, {"Beta", 0x42}, {"Gamma", 0x47}, {"Delta", 0x44}, {"Epsilon", 0x45},
    {"Zeta", 0x5A}, {"Eta", 0x48}, {"Theta", 0x51}, {"Iota", 0x49}, {"Kappa", 0x4B},
    {"Lambda", 0x4C}, {"Mu", 0x4D}, {"Nu", 0x4E}, {"Xi", 0x58}, {"Omicron", 0x4F},
    {"Pi", 0x50}, {"Rho", 0x52}, {"Sigma", 0x53}, {"Tau", 0x54}, {"Upsilon", 0x55},
    {"Phi", 0x46}, {"Chi", 0x43}, {"Psi", 0x59}, {"Omega", 0x57},
    {"sigmaf", 0x56}, {"thetasym", 0x4A}, {"upsih", 0xA1}, {"piv", 0x76},
    {"bull", 0xB7}, {"bullet", 0xB7}, {"hellip", 0xBC}, {"ellipsis", 0xBC},
    {"prime", 0xA2}, {"Prime", 0xB2}, {"frasl", 0xA4}, {"weierp", 0xC3},
    {"image", 0xC1}, {"imaginary", 0xC1}, {"real", 0xC2}, {"reg", 0xD2},
    {"copy", 0xD3}, {"copyright", 0xD3}, {"trade", 0xD4}, {"trademark", 0xD4},
    {"alefsym", 0xC0},
    {"larr", 0xAC}, {"uarr", 0xAD}, {"rarr", 0xAE}, {"darr", 0xAF}, {"harr", 0xAB},
    {"crarr", 0xBF}, {"lArr", 0xDC}, {"uArr", 0xDD}, {"rArr", 0xDE}, {"dArr", 0xDF},
    {"hArr", 0xDB},
    {"fnof", 0xA6}, {"function", 0xA6}, {"forall", 0x22}, {"part", 0xB6}, {"exist", 0x24},
    {"empty", 0xC6}, {"nabla", 0xD1}, {"isin", 0xCE}, {"element", 0xCE}, {"notin", 0xCF},
    {"prod", 0xD5}, {"sum", 0xE5}, {"minus", 0x2D}, {"plusmn", 0xB1}, {"plusminus", 0xB1},
    {"lowast", 0x2A}, {"radic", 0xD6}, {"sqrt", 0xD6}, {"prop", 0xB5}, {"infin", 0xA5},
    {"infinity", 0xA5}, {"ang", 0xD0}, {"angle", 0xD0}, {"and", 0xD9}, {"or", 0xDA},
    {"cap", 0xC7}, {"intersect", 0xC7}, {"cup", 0xC8}, {"union", 0xC8}, {"int", 0xF2},
    {"integral", 0xF2}, {"there4", 0x5C}, {"therefore", 0x5C}, {"sim", 0x7E},
    {"cong", 0x40}, {"asymp", 0xBB}, {"equiv", 0xBA}, {"sub", 0xCC}, {"subset", 0xCC},
    {"sup", 0xC9}, {"superset", 0xC9}, {"nsub", 0xCB}, {"nsubset", 0xCB}, {"sube", 0xCD},
    {"subsete", 0xCD}, {"supe", 0xCA}, {"supersete", 0xCA}, {"oplus", 0xC5},
    {"otimes", 0xC4}, {"perp", 0x5E}, {"orthog", 0x5E}, {"sdot", 0xD7}, {"dot", 0xD7},
    {"loz", 0xE0}, {"lozenge", 0xE0}, {"diamond", 0xE0}, {"le", 0xA3}, {"ge", 0xB3},
    {"ne", 0xB9},
    {"spades", 0xAA}, {"clubs", 0xA7}, {"hearts", 0xA9}, {"diams", 0xA8},
    {"diamonds", 0xA8}, {"degree", 0xB0}, {"amp", 0x26}, {"lt", 0x3C}, {"gt", 0x3E},
};

int out_dir_symbol(output_context* ctx, out_scan* sc, int, const char* name)
{
    if (!ctx->graph_text || !out_rest_blank(sc)) return 1;
    for (const symbol_char& s : SYMBOLS) {
        // The name still carries its leading "&", which the table leaves out.
        if (strcmp(s.name, name + 1) != 0) continue;
        char buf[32];
        // The text built is always 23 characters and a NUL, so it fits the buffer; a longer face
        // name would need a recount.
        int n = snprintf(buf, sizeof buf, "{fontface \"qvSymbol\":%c}", (char)s.code);
        out_render_buffer(ctx, buf, n);
        return 0;
    }
    return 1;
}

// ---- syntax diagrams ----

int out_dir_cmdab(output_context* ctx, out_scan* sc, int, const char*)
{
    if (!out_next_arg(':', sc).is_sep) return 1;
    const char* s = sc->p;
    const char* end = sc->end;
    uint16_t hi = (uint16_t)((ctx->style & ~OUT_STY_COLOUR) | OUT_COL_HILITE);
    // The text has up to three parts divided by the first two colons; later colons belong to the
    // third part. With no colon at all, the whole text is highlighted.
    const char* c1 = (const char*)memchr(s, ':', (size_t)(end - s));
    if (!c1) {
        out_layout_styled(ctx, s, (int)(end - s), hi);
        return 0;
    }
    const char* c2 = (const char*)memchr(c1 + 1, ':', (size_t)(end - c1 - 1));
    const char* rest_end = c2 ? c2 : end;
    // The mode decides how the abbreviation stands out. For "reg:ress:()" underline mode shows
    // "reg" underlined and all three parts highlighted; otherwise "reg" and "()" are highlighted
    // and "ress" keeps the current style.
    if (ctx->underline_mode) {
        out_layout_styled(ctx, s, (int)(c1 - s), (uint16_t)(hi | OUT_STY_UNDERLINE));
        out_layout_styled(ctx, c1 + 1, (int)(rest_end - c1 - 1), hi);
    } else {
        out_layout_styled(ctx, s, (int)(c1 - s), hi);
        out_layout_styled(ctx, c1 + 1, (int)(rest_end - c1 - 1), ctx->style);
    }
    if (c2) out_layout_styled(ctx, c2 + 1, (int)(end - c2 - 1), hi);
    return 0;
}

// {opt} (arg 0) and {opth} (arg 1): an option name with its arguments.
int out_dir_opt(output_context* ctx, out_scan* sc, int arg, const char*)
{
    char first[OUT_TARGET_MAX];
    // What comes before the first ":" is read as the abbreviation for now; if no separator
    // follows, it turns out to be the whole option.
    if (!out_link_target_arg(sc, first)) return 1;
    out_arg a = out_next_arg(':', sc);
    std::string abbrev, spec;
    if (a.is_sep) {
        abbrev = first;
        spec.assign(sc->p, (size_t)(sc->end - sc->p));
        if (spec.size() > 255) return 1;
    } else if (a.end) {
        spec = first;
    } else {
        return 1;
    }
    if (spec.empty()) return 1;
    std::string name = spec, args;
    bool empty_parens = false;
    size_t open = spec.find('(');
    if (open != std::string::npos) {
        // An opening parenthesis must be matched by one that ends the text, so "level(" and
        // "level(#)x" are refused, while "level(#)" splits into the name "level" and the argument
        // "#".
        if (open + 1 == spec.size() || spec.back() != ')') return 1;
        name = spec.substr(0, open);
        args = spec.substr(open + 1, spec.size() - open - 2);
        // Remembered separately because "level()" and "level" both leave args empty, yet the first
        // must still show its parentheses.
        empty_parens = args.empty();
    }
    if (arg == 1 && args.empty()) return 1;
    // The result is assembled as QMRK text and rendered at the end. "l:evel(#)" becomes
    // "{cmdab:l:evel:(}{it:#}{cmd:)}", and without the abbreviation "level(#)" becomes
    // "{cmd:level(}{it:#}{cmd:)}".
    std::string out = abbrev.empty() ? "{cmd:" + name : "{cmdab:" + abbrev + ":" + name;
    if (args.empty()) {
        // With an abbreviation the parentheses need a colon before them to form the third part of
        // {cmdab}, which is highlighted like the abbreviation.
        if (empty_parens) out += abbrev.empty() ? "()}" : ":()}";
        else out += "}";
    } else {
        out += abbrev.empty() ? "(}" : ":(}";
        if (arg == 1) {
            out += "{it:{help " + args + "}}";
        } else {
            // Characters in kCmd are shown as command text, those in kKeep pass through unchanged,
            // and each run of other characters becomes italic. So "a, b" gives "{it:a}{cmd:,}{it:
            // b}", the blank staying with its run.
            static const char kCmd[] = "%()*,:=";
            static const char kKeep[] = ".[]{|}";
            size_t i = 0;
            while (i < args.size()) {
                char c = args[i];
                if (strchr(kCmd, c)) {
                    out += "{cmd:";
                    out += c;
                    out += "}";
                    i++;
                } else if (strchr(kKeep, c)) {
                    out += c;
                    i++;
                } else {
                    // The character at i is in neither set, so the run holds at least one
                    // character and the outer loop always advances.
                    size_t j = i;
                    while (j < args.size() && !strchr(kCmd, args[j]) && !strchr(kKeep, args[j])) j++;
                    out += "{it:" + args.substr(i, j - i) + "}";
                    i = j;
                }
            }
        }
        out += "{cmd:)}";
    }
    out_render_buffer(ctx, out.data(), (int)out.size());
    return 0;
}

// {manhelp} (arg 0) and {manhelpi} (arg 1).
int out_dir_manhelp(output_context* ctx, out_scan* sc, int arg, const char*)
{
    out_arg topic = out_next_arg(':', sc);
    out_arg section = out_next_arg(':', sc);
    if (topic.end || topic.is_sep || section.end || section.is_sep) return 1;
    if (topic.too_long || section.too_long) return 1;
    std::string t(topic.s, (size_t)topic.len), s(section.s, (size_t)section.len);
    // The topic is the default text. A ":" after the section replaces what is shown, while the
    // help target remains the topic.
    std::string text = t;
    out_arg more = out_next_arg(':', sc);
    if (more.is_sep) text.assign(sc->p, (size_t)(sc->end - sc->p));
    else if (!more.end) return 1;
    // For topic "regress" and section "R" this gives "{help regress:{bf:[R] regress}}", or with
    // arg 1 "{help regress:{bf:[R]} {it:regress}}", where bold ends before the italic text.
    std::string out = "{help " + t + ":{bf:[" + s + "]";
    out += arg ? "} {it:" + text + "}}" : " " + text + "}}";
    out_render_buffer(ctx, out.data(), (int)out.size());
    return 0;
}

// {manlink} (arg 0) and {manlinki} (arg 1).
int out_dir_manlink(output_context* ctx, out_scan* sc, int arg, const char*)
{
    out_arg section = out_next_arg(0, sc);
    if (section.end || section.too_long) return 1;
    while (sc->p < sc->end && *sc->p == ' ') sc->p++;
    // The entry is the rest of the directive with outer blanks trimmed, so it may hold several
    // words without quotes.
    const char* e = sc->end;
    while (e > sc->p && e[-1] == ' ') e--;
    std::string sec(section.s, (size_t)section.len), entry(sc->p, (size_t)(e - sc->p));
    if (entry.empty()) return 1;
    // The key is the entry without blanks and the listed punctuation and serves as the link
    // target; the shown text keeps the entry whole. Section "R" with entry "set seed" gives the
    // target "R setseed" and the text "[R] set seed".
    std::string key;
    for (char c : entry)
        if (!strchr(" `#$'[]{}~", c)) key += c;
    std::string out = "{bf:{mansection \"" + sec + " " + key + "\":[" + sec + "] ";
    out += arg ? "{it:" + entry + "}}}" : entry + "}}";
    out_render_buffer(ctx, out.data(), (int)out.size());
    return 0;
}

// Draws a two-line tab: the top edge on the current line, then the title between two corners on a
// rule. The second line is left open, so whatever calls this goes on from its end.
int out_dir_dlgtab(output_context* ctx, out_scan* sc, int, const char*)
{
    // These are the indent at the left and the gap at the right, in columns. Either no number, the
    // first or both may come before the ":"; a quoted string or anything that is not a
    // non-negative number refuses the directive.
    int a = 4, b = 2;
    out_arg t = out_next_arg(':', sc);
    if (!t.is_sep) {
        a = t.end || t.quoted ? -1 : out_parse_uint(t.s, t.len);
        if (a < 0) return 1;
        t = out_next_arg(':', sc);
        if (!t.is_sep) {
            b = t.end || t.quoted ? -1 : out_parse_uint(t.s, t.len);
            if (b < 0) return 1;
            t = out_next_arg(':', sc);
        }
        if (!t.is_sep) return 1;
    }
    // Outside this mode no box is drawn and the title is rendered as ordinary text.
    if (ctx->mode != OUT_MODE_QMRK) {
        out_render_rest(ctx, sc);
        return 0;
    }
    // The title may contain directives, so its rendered columns are measured, not its bytes; the
    // box would not close around it otherwise.
    int len = out_qmrk_display_length(sc->end, sc->p, ctx->graph_text);
    int start = ctx->column;
    int d = ctx->width - start;
    // The 8 fixed columns are four dashes, two corners and a blank on each side of the title. When
    // space is short the right gap goes first, then the indent shrinks: with d = 15 and len = 4, b
    // becomes 0 and a becomes 15 - 4 - 8 = 3.
    if (d < a + len + b + 8) {
        b = 0;
        if (d < a + len + b + 8) a = d - len - b - 8 > 0 ? d - len - b - 8 : 0;
    }
    // The closing rule fills the line up to the right gap. With d = 78, len = 4 and the defaults,
    // r = 78 - 18 = 60. A title too wide even without indent gives a negative value, hence the
    // clamp.
    int r = d - (len + a + b + 8);
    if (r < 0) r = 0;
    uint16_t draw = (uint16_t)(ctx->style | OUT_STY_DRAW);
    char tl = OUT_DRAW_TLC, tr = OUT_DRAW_TRC, br = OUT_DRAW_BRC, bl = OUT_DRAW_BLC;
    // Indent plus the four columns of the dashes below puts the top left corner directly above the
    // corner that ends those dashes.
    out_place_repeat(ctx, ' ', a + 4, ctx->style);
    out_place_repeat(ctx, tl, 1, draw);
    out_place_repeat(ctx, '-', len + 2, draw);
    out_place_repeat(ctx, tr, 1, draw);
    out_emit_line(ctx);
    out_line_begin(ctx, 0);
    // The top edge began at column start, so the new line must repeat that offset for the two
    // halves of the box to meet.
    out_place_repeat(ctx, ' ', start + a, ctx->style);
    out_place_repeat(ctx, '-', 4, draw);
    out_place_repeat(ctx, br, 1, draw);
    out_place_repeat(ctx, ' ', 1, ctx->style);
    out_render_rest(ctx, sc);
    out_place_repeat(ctx, ' ', 1, ctx->style);
    out_place_repeat(ctx, bl, 1, draw);
    out_place_repeat(ctx, '-', r, draw);
    return 0;
}
