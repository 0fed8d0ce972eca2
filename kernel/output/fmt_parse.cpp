// Display formats: the validating parser, the date and time format parser,
// the kind classifier and the short conversions of format texts.
#include "kernel/output/fmt_parse.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/tokenizer.h"
#include "kernel/output/bcal.h"
#include "kernel/output/numfmt.h"

// Indexed by FMT_DC_* value, so the entries must stay in the order of that enum. Each is the
// widest text of its code, such as 9 for a month name because of "September"; layout_width adds
// them up.
const uint8_t fmt_date_code_columns[FMT_DC_COUNT] = {
    0,                       // end
    2, 2, 2, 2,              // CC cc YY yy
    3, 9, 3, 9,              // Mon Month mon month
    2, 2, 2, 2,              // NN nn DD dd
    3, 3, 1, 1,              // JJJ jjj h q
    2, 2,                    // WW ww
    2, 2, 2, 2,              // HH Hh hH hh
    2, 2, 2, 2,              // MM mm SS ss
    2, 3, 4,                 // .s .ss .sss
    1, 9,                    // a character; the generic layout of %tg
    9, 9, 9, 3, 3, 3, 3,     // DAYNAME Dayname dayname Day day Da da
    2, 4, 2, 4               // am a.m. AM A.M.
};

namespace {

// A detail code of the current form and its text.
struct code_word {
    const char* text;  // the letters as written in a format
    uint8_t code;      // FMT_DC_*
};

// The order of entries does not matter, even where one text begins another (Da, Day, Dayname),
// because read_current compares all of them and keeps the longest match.
const code_word current_codes[] = {
    {"CC", FMT_DC_CC},          {"cc", FMT_DC_cc},         {"YY", FMT_DC_YY},
    {"yy", FMT_DC_yy},          {"Mon", FMT_DC_Mon},       {"Month", FMT_DC_Month},
    {"mon", FMT_DC_mon},        {"month", FMT_DC_month},   {"NN", FMT_DC_NN},
    {"nn", FMT_DC_nn},          {"DD", FMT_DC_DD},         {"dd", FMT_DC_dd},
    {"JJJ", FMT_DC_JJJ},        {"jjj", FMT_DC_jjj},       {"h", FMT_DC_HALF},
    {"q", FMT_DC_QUARTER},      {"WW", FMT_DC_WW},         {"ww", FMT_DC_ww},
    {"HH", FMT_DC_HH},          {"Hh", FMT_DC_Hh},         {"hH", FMT_DC_hH},
    {"hh", FMT_DC_hh},          {"MM", FMT_DC_MM},         {"mm", FMT_DC_mm},
    {"SS", FMT_DC_SS},          {"ss", FMT_DC_ss},         {".s", FMT_DC_TENTHS},
    {".ss", FMT_DC_HUNDREDTHS}, {".sss", FMT_DC_MILLIS},   {"DAYNAME", FMT_DC_DAYNAME_PADDED},
    {"Dayname", FMT_DC_Dayname}, {"dayname", FMT_DC_dayname}, {"Day", FMT_DC_Day},
    {"day", FMT_DC_day},        {"Da", FMT_DC_Da},         {"da", FMT_DC_da},
    {"am", FMT_DC_am},          {"a.m.", FMT_DC_a_m_},     {"AM", FMT_DC_AM},
    {"A.M.", FMT_DC_A_M_},
};

// The letters of the old one-letter form and their codes.
const char old_letters[] = "CcYymMlLNnDdJjhqWw";
// Runs parallel to old_letters: the position of a letter there is the index of its code here, so a
// change to one needs the same change to the other. For example 'l' at index 6 gives FMT_DC_mon.
const uint8_t old_codes[] = {
    FMT_DC_CC, FMT_DC_cc, FMT_DC_YY, FMT_DC_yy, FMT_DC_Mon, FMT_DC_Month, FMT_DC_mon,
    FMT_DC_month, FMT_DC_NN, FMT_DC_nn, FMT_DC_DD, FMT_DC_dd, FMT_DC_JJJ, FMT_DC_jjj,
    FMT_DC_HALF, FMT_DC_QUARTER, FMT_DC_WW, FMT_DC_ww};

// Default layouts by unit (codes, FMT_DC_CHAR followed by its character).
const uint8_t layout_daily[] = {FMT_DC_DD, FMT_DC_mon, FMT_DC_CC, FMT_DC_YY, 0};
// Counts 18 columns: 9 for the date, 1 for the blank, 6 for the three two-digit fields and 2 for
// the colons.
const uint8_t layout_clock[] = {FMT_DC_DD, FMT_DC_mon, FMT_DC_CC, FMT_DC_YY, FMT_DC_CHAR, ' ',
                                FMT_DC_HH, FMT_DC_CHAR, ':', FMT_DC_MM, FMT_DC_CHAR, ':',
                                FMT_DC_SS, 0};
const uint8_t layout_weekly[] = {FMT_DC_CC, FMT_DC_YY, FMT_DC_CHAR, 'w', FMT_DC_ww, 0};
const uint8_t layout_monthly[] = {FMT_DC_CC, FMT_DC_YY, FMT_DC_CHAR, 'm', FMT_DC_nn, 0};
const uint8_t layout_quarterly[] = {FMT_DC_CC, FMT_DC_YY, FMT_DC_CHAR, 'q', FMT_DC_QUARTER, 0};
const uint8_t layout_halfyearly[] = {FMT_DC_CC, FMT_DC_YY, FMT_DC_CHAR, 'h', FMT_DC_HALF, 0};
const uint8_t layout_yearly[] = {FMT_DC_CC, FMT_DC_YY, 0};
const uint8_t layout_generic[] = {FMT_DC_GENERIC, 0};

const uint8_t* default_layout(char unit)
{
    // Business dates share the daily layout; only the generic unit falls through to the default.
    switch (unit) {
    case 'd': case 'b': return layout_daily;
    case 'c': case 'C': return layout_clock;
    case 'w': return layout_weekly;
    case 'm': return layout_monthly;
    case 'q': return layout_quarterly;
    case 'h': return layout_halfyearly;
    case 'y': return layout_yearly;
    default: return layout_generic;
    }
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a run of one to three digits at *p: its value, or -1 for an empty run
// or one of more than three digits.
int read_digits(const char** p)
{
    const char* s = *p;
    int n = 0, v = 0;
    while (is_digit(*s)) {
        if (++n > 3) return -1;
        v = v * 10 + (*s++ - '0');
    }
    if (n == 0) return -1;
    *p = s;
    return v;
}

// Result of one layout reader.
enum { READ_OK = 0, READ_UNKNOWN = 1 };

// A layout under construction; holds more than the limit so that an over-long
// layout is told apart from an unreadable one.
struct layout_buf {
    // One character of text adds at most two bytes (FMT_DC_CHAR and the character), so texts
    // within FMT_TEXT_MAX always fit. Longer ones passed straight to fmt_parse_format can set
    // overflow.
    uint8_t codes[2 * FMT_TEXT_MAX * 2 + 2];  // room for any text fmt_parse lets through
    int n;                                    // bytes used
    bool overflow;                            // more bytes were needed than the room holds
};

void put_code(layout_buf* b, uint8_t code)
{
    // The last byte stays free, so codes[n] is always a valid place for the end code. Bytes that
    // do not fit are dropped and only flagged, which lets reading go on and find text that is
    // invalid.
    if (b->n < (int)sizeof b->codes - 1) b->codes[b->n++] = code;
    else b->overflow = true;
}

void put_char(layout_buf* b, char c)
{
    // The marker tells a literal byte from a code of the same value. Whoever walks a layout must
    // step over both bytes together.
    put_code(b, FMT_DC_CHAR);
    put_code(b, (uint8_t)c);
}

// The current form: codes matched longest first, punctuation, `_`, `!` and `+`.
int read_current(const char* s, layout_buf* b)
{
    while (*s) {
        size_t best = 0;
        uint8_t code = 0;
        for (const code_word& w : current_codes) {
            size_t len = strlen(w.text);
            // Codes are tried before punctuation, so ".ss" becomes hundredths and not a point
            // followed by seconds. To print a point and then the letter s, the format has to write
            // ".!s".
            if (len > best && strncmp(s, w.text, len) == 0) {
                best = len;
                code = w.code;
            }
        }
        if (best) {
            put_code(b, code);
            s += best;
            continue;
        }
        char c = *s;
        if (strchr("',-/:\\.", c)) {
            put_char(b, c);
            s++;
        } else if (c == '_') {
            put_char(b, ' ');
            s++;
        } else if (c == '!') {
            // A `!` at the very end has nothing to quote. Accepting it would store a NUL, which
            // ends the layout, and move s past the end of the text.
            if (!s[1]) return READ_UNKNOWN;
            put_char(b, s[1]);
            s += 2;
        } else if (c == '+') {
            // `+` prints nothing but keeps neighbouring codes apart: "hh" is one hour code, while
            // "h+h" is the half-year twice.
            s++;
        } else {
            return READ_UNKNOWN;
        }
    }
    return READ_OK;
}

// The old one-letter form.
int read_old(const char* s, layout_buf* b)
{
    while (*s) {
        char c = *s;
        // Every letter stands alone here, without longest matching: "DlCY" gives DD, mon, CC, YY,
        // the same codes as the default daily layout.
        const char* letter = strchr(old_letters, c);
        if (letter && c) {
            put_code(b, old_codes[letter - old_letters]);
            s++;
        } else if (c && strchr("',-./:", c)) {
            put_char(b, c);
            s++;
        } else if (c == '_') {
            put_char(b, ' ');
            s++;
        } else if (c == '!') {
            if (!s[1]) return READ_UNKNOWN;
            put_char(b, s[1]);
            s += 2;
        } else {
            return READ_UNKNOWN;
        }
    }
    return READ_OK;
}

int layout_width(const uint8_t* layout)
{
    int w = 0;
    for (const uint8_t* p = layout; *p; p++) {
        // Values outside the column table add nothing and are never used as an index.
        if (*p < FMT_DC_COUNT) w += fmt_date_code_columns[*p];
        // The character's own byte must be skipped: a blank is 32, which lies inside the column
        // table and would add the columns of an unrelated code.
        if (*p == FMT_DC_CHAR && p[1]) p++;
    }
    return w;
}

bool is_unit(char c)
{
    // strchr also finds the terminating NUL, so without the first test a bare "%t" would pass as
    // having a unit.
    return c && strchr("Cbcdghmqwy", c) != nullptr;
}

}  // namespace

// Reads justification, unit, business calendar and layout in that order into a local descriptor.
// *out is written only on FMT_DATE_OK, and a null out just checks the text.
int fmt_parse_format(date_format_desc* out, const char* text)
{
    date_format_desc d{};
    d.justification = 1;
    if (!text || text[0] != '%') return FMT_DATE_INVALID;
    const char* p = text + 1;
    if (*p == '-') {
        d.justification = -1;
        p++;
    } else if (*p == '~') {
        d.justification = 0;
        p++;
    }
    if (*p == 't') {
        if (!is_unit(p[1])) return FMT_DATE_INVALID;
        d.unit = p[1];
        p += 2;
    } else if (*p == 'd') {
        d.unit = 'd';
        p++;
    } else {
        return FMT_DATE_INVALID;
    }

    if (d.unit == 'b') {
        // The offset counts from the start of text, not from p, and 0 means that no calendar part
        // could be read. What follows it is handled like the details of any other unit.
        const int details = bcal_details_offset(text);
        if (details == 0) return FMT_DATE_INVALID;
        d.calendar = bcal_find(text);
        p = text + details;
    }

    const uint8_t* layout = nullptr;
    layout_buf b{};
    if (*p == '\0') {
        layout = default_layout(d.unit);
    } else if (p[0] == '0' && is_digit(p[1]) && (p[2] == '\0' || (is_digit(p[2]) && !p[3]))) {
        // A zero and one or two digits, with nothing after them, give a fixed width instead of a
        // layout: "012" is 12 and "07" is 7, each then held to FMT_FIXED_MIN..FMT_FIXED_MAX. The
        // unit's default layout is still used.
        int w = p[2] ? (p[1] - '0') * 10 + (p[2] - '0') : p[1] - '0';
        if (w < FMT_FIXED_MIN) w = FMT_FIXED_MIN;
        if (w > FMT_FIXED_MAX) w = FMT_FIXED_MAX;
        d.fixed_width = w;
        layout = default_layout(d.unit);
    } else {
        // The generic unit takes no detail codes; "%tg" may only be followed by nothing or by a
        // fixed width.
        if (d.unit == 'g') return FMT_DATE_INVALID;
        if (strlen(p) > 4 * FMT_TEXT_MAX) return FMT_DATE_TOO_LONG;
        // The whole text must be readable in one form, and the current form wins when both would
        // do: "dd" is one day code, not the old letter d twice.
        if (read_current(p, &b) != READ_OK) {
            // The failed attempt may have left codes and the overflow flag behind, so the old form
            // starts from an empty buffer.
            b = layout_buf{};
            if (read_old(p, &b) != READ_OK) return FMT_DATE_INVALID;
        }
        // Tested only after a form has read the whole text, so an unreadable text is reported as
        // invalid even if it is also too long.
        if (b.overflow || b.n > FMT_LAYOUT_MAX) return FMT_DATE_TOO_LONG;
        b.codes[b.n] = FMT_DC_END;
        layout = b.codes;
    }
    // strlen can measure a layout because its codes and literal characters are never zero; only
    // the end code is.
    size_t len = strlen((const char*)layout);
    memcpy(d.layout, layout, len + 1);
    // Counted even when a fixed width was given; callers that want the printed width must look at
    // fixed_width first, as fmt_parse does.
    d.width = layout_width(d.layout);
    if (out) *out = d;
    return FMT_DATE_OK;
}

// Returns 0 for a valid format and 1 otherwise. *out is written only on success and may be null
// when just the validity matters.
int fmt_parse(const char* text, int mode, display_format* out)
{
    display_format f{};
    f.separators = ' ';
    // A mode of ten or more means the same here as the mode ten below it.
    if (mode >= 10) mode -= 10;
    if (!text || text[0] != '%' || strlen(text) > FMT_TEXT_MAX) return 1;

    const char* p = text + 1;
    // Looks past the justification sign without moving p, because fmt_parse_format reads the sign
    // again from the start of text.
    const char after = (*p == '-' || *p == '~') ? p[1] : *p;
    if (after == 'd' || after == 't') {
        // Date formats count as numeric ones, so they pass in every mode except the string mode.
        if (mode == FMT_MODE_STRING) return 1;
        date_format_desc d;
        if (fmt_parse_format(&d, text) != FMT_DATE_OK) return 1;
        f.calendar = d.calendar;
        f.width = d.fixed_width ? d.fixed_width : d.width;
        // A centred date format is reported as 1 here; the 0 is found only in the
        // date_format_desc.
        f.justification = d.justification == -1 ? -1 : 1;
        f.decimals = 0;
        f.cls = 'g';
        f.type = 't';
        f.unit = d.unit;
        if (out) *out = f;
        return 0;
    }

    f.justification = 1;
    if (*p == '-') {
        f.justification = -1;
        p++;
    } else if (*p == '~') {
        f.justification = 0;
        p++;
    }
    int w = read_digits(&p);
    if (w < 1 || w > FMT_WIDTH_MAX) return 1;
    f.width = w;

    if (p[0] == 's' && p[1] == '\0') {
        if (mode == FMT_MODE_NUMERIC) return 1;
        f.cls = 's';
        f.type = 's';
        if (out) *out = f;
        return 0;
    }
    // Only number formats remain from here on, and these cannot be centred: "%~9.0g" is refused
    // while "%~20s" was accepted above.
    if (mode == FMT_MODE_STRING || f.justification == 0) return 1;

    // The hexadecimal forms exist only in these widths: %21x, %8H, %16H, %8L and %16L.
    if ((p[0] == 'x' && p[1] == '\0' && w == 21) ||
        ((p[0] == 'H' || p[0] == 'L') && p[1] == '\0' && (w == 8 || w == 16))) {
        f.cls = 'g';
        f.type = p[0];
        if (out) *out = f;
        return 0;
    }
    if (*p != '.' && *p != ',') return 1;
    f.decimal_comma = *p == ',';
    p++;
    int d = read_digits(&p);
    // Decimals must be present and fewer than the width: "%9.8f" passes, "%9.9f" and "%9.f" do
    // not.
    if (d < 0 || d >= w) return 1;
    f.decimals = d;
    // At the end of the text t is NUL and p is one past it; the next line returns before p is read
    // again.
    char t = *p++;
    if (t != 'e' && t != 'f' && t != 'g') return 1;
    f.type = t;
    // The e and g formats share class 'g'; only type tells them apart.
    f.cls = t == 'f' ? 'f' : 'g';
    // A c after e is not consumed, so the test for leftover text below refuses "%9.2ec".
    if (*p == 'c' && t != 'e') {
        f.separators = 'c';
        p++;
    }
    if (*p) return 1;
    if (out) *out = f;
    return 0;
}

// Expects the position just after a "%", which is put back in front of the word in buf. Returns 2
// for a string format, 1 for a number or date format and -1 when none can be read.
int fmt_parse_token(tok_state* ts, display_format* rec, char* buf, int size)
{
    const char* s = ts->pos ? ts->pos : "";
    while (*s == ' ') s++;
    const char* e = s;
    while (*e && *e != ' ') e++;
    // The position moves past the word before it is checked, so a word that turns out to be no
    // format is consumed too.
    ts->pos = e;
    ts->start = nullptr;
    ts->pushed = 0;
    ts->served = 0;
    int len = (int)(e - s);
    if (size < 2) return -1;
    buf[0] = '%';
    // Two bytes of buf go to the "%" and the NUL: "9.0g" needs a size of at least 6.
    bool cut = len + 2 > size;
    if (cut) len = size - 2;
    memcpy(buf + 1, s, (size_t)len);
    buf[len + 1] = '\0';
    display_format f;
    // A cut word is refused even if its beginning would parse; buf keeps that beginning. rec is
    // written only on success.
    if (cut || fmt_parse(buf, FMT_MODE_ANY, &f)) return -1;
    if (rec) *rec = f;
    return f.type == 's' ? 2 : 1;
}

// Classifies by the unit letter or the last letters only and does not validate, so a text with a
// kind may still fail fmt_parse. %tg and the hexadecimal forms have no kind.
int fmt_kind(const char* text)
{
    if (!text || text[0] != '%' || strlen(text) < 2) return FMT_KIND_NONE;
    const char* p = text + 1;
    if (*p == '-' || *p == '~') p++;
    if (*p == 't') {
        switch (p[1]) {
        case 'c': case 'C': return FMT_KIND_CLOCK;
        case 'd': return FMT_KIND_DAILY;
        case 'w': return FMT_KIND_WEEKLY;
        case 'm': return FMT_KIND_MONTHLY;
        case 'q': return FMT_KIND_QUARTERLY;
        case 'h': return FMT_KIND_HALFYEARLY;
        case 'y': return FMT_KIND_YEARLY;
        case 'b': return FMT_KIND_BUSINESS;
        default: return FMT_KIND_NONE;
        }
    }
    if (*p == 'd') return FMT_KIND_DAILY;
    size_t n = strlen(text);
    char last = text[n - 1];
    // A final c is the comma suffix, so the letter before it decides: "%12.0gc" is general.
    if (last == 'c' && n >= 2) {
        char before = text[n - 2];
        if (before == 'f') return FMT_KIND_FIXED;
        if (before == 'g') return FMT_KIND_GENERAL;
        return FMT_KIND_NONE;
    }
    switch (last) {
    case 'f': return FMT_KIND_FIXED;
    case 'g': return FMT_KIND_GENERAL;
    case 'e': return FMT_KIND_EXP;
    case 's': return FMT_KIND_STRING;
    default: return FMT_KIND_NONE;
    }
}

bool fmt_is_datetime(const char* text)
{
    int k = fmt_kind(text);
    // Relies on the date kinds standing together in the enum, from clock to business; a kind added
    // between them would count as a date.
    return k >= FMT_KIND_CLOCK && k <= FMT_KIND_BUSINESS;
}

int fmt_width(const char* text)
{
    display_format f;
    // Gives the fixed width of a date format if it has one, else its counted width.
    if (fmt_parse(text, FMT_MODE_ALL, &f)) return -1;
    return f.width;
}

char* fmt_decimal_point(const char* text, char* out)
{
    static const char fallback[] = "%9.0g";
    display_format f;
    if (fmt_parse(text, FMT_MODE_ANY, &f)) {
        fmt_copy_bounded(out, fallback, FMT_TEXT_BYTES);
        return out;
    }
    // Set only for number formats, so a comma inside a date layout never gets here and the first
    // comma in the text is the decimal one. Only that character changes.
    if (f.decimal_comma) {
        char t[FMT_TEXT_BYTES];
        fmt_copy_bounded(t, text, sizeof t);
        char* comma = strchr(t, ',');
        if (comma) *comma = '.';
        fmt_copy_bounded(out, fmt_parse(t, FMT_MODE_ANY, nullptr) ? fallback : t, FMT_TEXT_BYTES);
        return out;
    }
    const char j = text[1];
    // Nothing to remove, so the text is copied as it stands. Number formats that go on are rebuilt
    // from the parsed fields: "%-12.2fc" becomes "%12.2f".
    if (j != '-' && j != '~' && f.separators != 'c') {
        fmt_copy_bounded(out, text, FMT_TEXT_BYTES);
        return out;
    }
    // These never carry separators, so reaching this point means text[1] is a justification sign.
    // Dropping just that character keeps the string width or the date layout as written.
    if (f.type == 's' || f.type == 't') {
        out[0] = '%';
        fmt_copy_bounded(out + 1, text + 2, FMT_TEXT_BYTES - 1);
        return out;
    }
    // The hexadecimal forms have no decimals to write.
    if (f.type == 'x' || f.type == 'H' || f.type == 'L')
        snprintf(out, FMT_TEXT_BYTES, "%%%d%c", f.width, f.type);
    else
        snprintf(out, FMT_TEXT_BYTES, "%%%d.%d%c", f.width, f.decimals, f.type);
    return out;
}

// Date formats are cut down to their unit, so layouts and fixed widths are lost: "%tdDD_mon"
// becomes "%d". Clock, business and generic formats turn into plain number formats. Other texts
// are copied, bounded to FMT_TEXT_BYTES, and a null text gives an empty one.
char* fmt_for_old_release(const char* text, char* out)
{
    const char* r = nullptr;
    if (text && text[0] == '%') {
        if (text[1] == 'd') {
            r = "%d";
        } else if (text[1] == 't') {
            switch (text[2]) {
            case 'b': r = "%9.0g"; break;
            case 'c': case 'C': r = "%15.0g"; break;
            case 'd': r = "%d"; break;
            case 'h': r = "%th"; break;
            case 'm': r = "%tm"; break;
            case 'q': r = "%tq"; break;
            case 'w': r = "%tw"; break;
            case 'y': r = "%ty"; break;
            default: r = "%10.0g"; break;
            }
        }
    }
    fmt_copy_bounded(out, r ? r : (text ? text : ""), FMT_TEXT_BYTES);
    return out;
}
