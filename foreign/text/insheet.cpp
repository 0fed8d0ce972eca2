// insheet: a spreadsheet-style text file into the empty dataset.
//
// The file is read into memory once (a large one by a few threads); line ends are
// made LF. Then the passes run over the bytes: the separator (when the file
// decides it), the shape (columns and data lines), the types of the columns,
// the variables, and the load. Types are settled before any value is stored.
// A file without double quotes has its shape and types found in one scan,
// and its fields are read where they lie, without copies.
//
// The type and load passes of a large file run on a few threads, each over a
// piece that begins at a line start the shape pass found. A piece starts
// where a single reader would be at that moment (the start of a non-blank
// line, outside quotes), the type codes merge by their maximum and every
// piece stores its own rows, so the result is byte for byte what one thread
// gives.
#include "foreign/text/insheet.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/run_parts.h"
#include "kernel/base/version.h"
#include "kernel/data/dataset.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "platform/sysinfo.h"

namespace {

enum {
    SHEET_THREADS = 4,             // threads of the type and load passes at most
    SHEET_PIECE_MIN = 1 << 22,     // bytes below which a file is one piece
    SHEET_POLL_ROWS = 4096,        // rows between two looks at Break on a worker
    SHEET_PAD = 64,                // readable bytes after the file's bytes in memory
    SHEET_WINDOW = 64,             // bytes whose field ends the reader finds at once
    CODE_BYTE = 1, CODE_INT = 2, CODE_LONG = 3, CODE_FLOAT = 4, CODE_DOUBLE = 5,
    CODE_STR0 = 6,                 // code 6 + n: a string of width n
    SHEET_VERSION_SHORT = 700,     // names cut to 8 characters below this version
    RC_NO_FREE_NAME = 9263         // no name v1, v2 ... is free for a column
};

bool sheet_is_digit(char c) { return c >= '0' && c <= '9'; }

// One field as the field reader leaves it.
struct sheet_field {
    char text[INSHEET_FIELD_MAX + 1];  // the kept characters (trimmed unless quoted), NUL-ended
    int len;                           // length of text
    int raw;                           // characters kept before trimming
    bool line_ended;                   // the field ended its line
    bool file_ended;                   // the read met the end of the file
};

// A reader over a range of the file's bytes (line ends already LF).
struct sheet_reader {
    const char* p;         // next byte
    const char* end;       // end of the range
    char sep;              // separator
    int64_t line;          // physical line number of the byte at p
    bool at_line_start;    // the last field ended its line (or nothing was read)
    const char* wbase;     // start of the window of bytes last looked over for field ends
    uint64_t wlen;         // bytes of that window (0: none yet)
    uint64_t wends;        // bit i: wbase[i] is the separator or LF (bytes before end only)
};

// Skips the blanks that begin a line, and empty or blank lines whole.
inline void skip_line_start(sheet_reader* r)
{
    while (r->p < r->end) {
        if (*r->p == ' ') {
            ++r->p;
        } else if (*r->p == '\n') {
            // Only blanks since the line began: the line is skipped.
            ++r->p;
            ++r->line;
        } else {
            break;
        }
    }
}

// Reads one field. Outside quotes the separator or a line end ends it; a
// double quote starts a quoted part (what the field held is discarded),
// inside which a doubled double quote stands for one double quote and a
// line end reads as a blank. Only the first 244 characters are kept.
template <bool Store>
void read_field(sheet_reader* r, sheet_field* f)
{
    int kept = 0;
    bool quoted = false;
    f->line_ended = false;
    f->file_ended = false;
    if (r->p >= r->end) {
        f->line_ended = true;
        // A last line without a line end ends with its last field; the next
        // read reports the end of the file.
        if (r->at_line_start) f->file_ended = true;
        r->at_line_start = true;
        f->len = f->raw = 0;
        if (Store) f->text[0] = '\0';
        return;
    }
    r->at_line_start = false;
    const char sep = r->sep;
    const char* p = r->p;
    const char* end = r->end;
    for (;;) {
        if (p >= end) {
            f->line_ended = true;
            r->at_line_start = true;
            break;
        }
        const char c = *p++;
        if (c == sep) break;
        if (c == '\n') {
            ++r->line;
            r->p = p;
            skip_line_start(r);
            p = r->p;
            f->line_ended = true;
            r->at_line_start = true;
            break;
        }
        if (c == '"') {
            quoted = true;
            kept = 0;
            for (;;) {
                if (p >= end) break;
                char q = *p++;
                if (q == '"') {
                    if (p < end && *p == '"') {
                        ++p;
                    } else {
                        break;
                    }
                } else if (q == '\n') {
                    ++r->line;
                    r->p = p;
                    skip_line_start(r);
                    p = r->p;
                    q = ' ';
                }
                if (kept < INSHEET_FIELD_MAX) {
                    if (Store) f->text[kept] = q;
                    ++kept;
                }
            }
            continue;
        }
        if (kept < INSHEET_FIELD_MAX) {
            if (Store) f->text[kept] = c;
            ++kept;
        }
    }
    r->p = p;
    f->raw = kept;
    if (!Store) {
        f->len = kept;
        return;
    }
    int a = 0, b = kept;
    if (!quoted) {
        while (a < b && f->text[a] == ' ') ++a;
        while (b > a && f->text[b - 1] == ' ') --b;
        if (a) memmove(f->text, f->text + a, (size_t)(b - a));
    }
    f->len = b - a;
    f->text[f->len] = '\0';
}

// Bit i set where p[i] is the separator or LF, for the 64 bytes at p (which
// must be readable: the file's bytes are followed by SHEET_PAD more).
inline uint64_t end_bits(const char* p, char sep)
{
#if defined(__SSE2__)
    const __m128i vs = _mm_set1_epi8(sep), vl = _mm_set1_epi8('\n');
    uint64_t bits = 0;
    for (int i = 0; i < 4; i++) {
        const __m128i c = _mm_loadu_si128((const __m128i*)(p + 16 * i));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(c, vs), _mm_cmpeq_epi8(c, vl)));
        bits |= (uint64_t)(uint16_t)m << (16 * i);
    }
    return bits;
#else
    uint64_t bits = 0;
    for (int i = 0; i < 64; i++)
        if (p[i] == sep || p[i] == '\n') bits |= 1ULL << i;
    return bits;
#endif
}

// The first separator or LF at or after p, or the reader's end. The ends of
// a window of 64 bytes are found at once and kept, so the next fields of
// the line are found from the same bits.
__attribute__((always_inline)) inline const char* field_end(sheet_reader* r, const char* p)
{
    const uint64_t o = (uint64_t)(p - r->wbase);
    if (o < r->wlen) {
        const uint64_t m = r->wends >> o;
        if (m) return p + __builtin_ctzll(m);
        // No end in the rest of the window: the field goes on past it.
        if (r->end - r->wbase <= SHEET_WINDOW) return r->end;
        p = r->wbase + SHEET_WINDOW;
    }
    for (;;) {
        const int64_t left = r->end - p;
        uint64_t m = end_bits(p, r->sep);
        if (left < SHEET_WINDOW) m &= (1ULL << left) - 1;
        r->wbase = p;
        r->wlen = SHEET_WINDOW;
        r->wends = m;
        if (m) return p + __builtin_ctzll(m);
        if (left <= SHEET_WINDOW) return r->end;
        p += SHEET_WINDOW;
    }
}

// One field of a file without double quotes, left in place in the file's
// bytes: what read_field keeps of it, without the copy.
struct sheet_span {
    const char* text;    // the kept characters, trimmed (not NUL-ended)
    int len;             // length of text
    int raw;             // characters kept before trimming
    bool line_ended;     // the field ended its line
    bool file_ended;     // the read met the end of the file
};

// read_field over bytes that hold no double quote: the separator or a line
// end ends the field, the first 244 characters are kept and then trimmed.
__attribute__((always_inline)) inline void read_span(sheet_reader* r, sheet_span* f)
{
    f->line_ended = false;
    f->file_ended = false;
    if (r->p >= r->end) {
        f->line_ended = true;
        if (r->at_line_start) f->file_ended = true;
        r->at_line_start = true;
        f->text = r->p;
        f->len = f->raw = 0;
        return;
    }
    r->at_line_start = false;
    const char* start = r->p;
    const char* p = start;
    const char* end = r->end;
    p = field_end(r, p);
    const int64_t n = p - start;
    const int kept = n < INSHEET_FIELD_MAX ? (int)n : (int)INSHEET_FIELD_MAX;
    if (p >= end) {
        f->line_ended = true;
        r->at_line_start = true;
        r->p = p;
    } else if (*p == '\n') {
        ++r->line;
        r->p = p + 1;
        skip_line_start(r);
        f->line_ended = true;
        r->at_line_start = true;
    } else {
        r->p = p + 1;
    }
    f->raw = kept;
    const char* a = start;
    const char* b = start + kept;
    while (a < b && *a == ' ') ++a;
    while (b > a && b[-1] == ' ') --b;
    f->text = a;
    f->len = (int)(b - a);
}

// "." or "." and a lower-case letter: a missing value in the type pass.
bool is_missing_text(const char* t, int len)
{
    return t[0] == '.' && (len == 1 || (len == 2 && t[1] >= 'a' && t[1] <= 'z'));
}

// Type code of a number for the type pass.
int number_code(double x, int dbl)
{
    if (!(x < MISSING_DOT)) return CODE_BYTE;
    if (std::floor(x) != x) return dbl ? CODE_DOUBLE : CODE_FLOAT;
    if (std::fabs(x) >= 2147483648.0) return CODE_DOUBLE;
    const int64_t n = (int64_t)x;
    if (n >= -127 && n <= 100) return CODE_BYTE;
    if (n >= -32767 && n <= 32740) return CODE_INT;
    if (n >= -2147483647LL && n <= 2147483620LL) return CODE_LONG;
    return CODE_DOUBLE;
}

// True for a plain decimal of at most 15 integer digits whose first
// fractional digit is 1 to 8: its value lies at least 0.1 from every whole
// number, far beyond the rounding of such a number, so it is a number and
// not integral without converting it.
bool plainly_fractional(const char* t, int len)
{
    const char* p = t;
    const char* e = t + len;
    if (p < e && (*p == '-' || *p == '+')) ++p;
    const char* digits = p;
    while (p < e && sheet_is_digit(*p)) ++p;
    if (p - digits > 15 || p + 1 >= e || *p != '.' || p[1] < '1' || p[1] > '8') return false;
    for (p += 2; p < e; ++p)
        if (!sheet_is_digit(*p)) return false;
    return true;
}

// True for a decimal as the full conversion reads one: a sign, digits with
// at most one point among them (one digit at least), and an exponent letter
// E, e, D or d with an optional sign and digits. Such a text is a number.
bool decimal_text(const char* t, int len)
{
    const char* p = t;
    const char* e = t + len;
    if (p < e && (*p == '-' || *p == '+')) ++p;
    int digits = 0;
    while (p < e && sheet_is_digit(*p)) ++p, ++digits;
    if (p < e && *p == '.')
        for (++p; p < e && sheet_is_digit(*p); ++p) ++digits;
    if (digits == 0) return false;
    if (p < e && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
        ++p;
        if (p < e && (*p == '+' || *p == '-')) ++p;
        if (p >= e || !sheet_is_digit(*p)) return false;
        while (p < e && sheet_is_digit(*p)) ++p;
    }
    return p == e;
}

// True when the len bytes at t (at most 32, with 32 bytes readable from t)
// are a sign, digits with at most one point among them, and one digit at
// least: a plain decimal, which decimal_text accepts too. Found from the
// masks of the digits and points of 32 bytes at once; false for any other
// text, which decimal_text then judges.
inline bool plain_decimal(const char* t, int len)
{
    if (len <= 0 || len > 32) return false;
    uint32_t digit = 0, point = 0;
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi8('0' - 1), above = _mm_set1_epi8('9' + 1), dot = _mm_set1_epi8('.');
    const __m128i lo = _mm_loadu_si128((const __m128i*)t), hi = _mm_loadu_si128((const __m128i*)(t + 16));
    // Bytes from 0x80 compare as negative, below '0'.
    const __m128i dlo = _mm_and_si128(_mm_cmpgt_epi8(lo, below), _mm_cmplt_epi8(lo, above));
    const __m128i dhi = _mm_and_si128(_mm_cmpgt_epi8(hi, below), _mm_cmplt_epi8(hi, above));
    digit = (uint32_t)(uint16_t)_mm_movemask_epi8(dlo) | (uint32_t)_mm_movemask_epi8(dhi) << 16;
    point = (uint32_t)(uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(lo, dot)) |
            (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(hi, dot)) << 16;
#else
    for (int i = 0; i < len; i++) {
        if (sheet_is_digit(t[i])) digit |= 1u << i;
        else if (t[i] == '.') point |= 1u << i;
    }
#endif
    const uint32_t field = len == 32 ? ~0u : (1u << len) - 1;
    const uint32_t sign = t[0] == '-' || t[0] == '+';
    // What is neither a digit nor the leading sign: nothing, or one point.
    const uint32_t other = ~digit & field & ~sign;
    if (other & (other - 1)) return false;
    if (other && !(other & point)) return false;
    return (digit & field) != 0;
}

int storage_type(int code)
{
    return code >= CODE_STR0 ? code - CODE_STR0 : ST_BYTE + code - CODE_BYTE;
}

// The type evidence of some lines: per column the largest numeric code, a
// text that did not convert, and the longest field that was not missing.
struct type_evidence {
    std::vector<uint8_t> code;
    std::vector<uint8_t> is_str;
    std::vector<uint8_t> longest;
    void init(int ncols)
    {
        code.assign((size_t)ncols, CODE_BYTE);
        is_str.assign((size_t)ncols, 0);
        longest.assign((size_t)ncols, 0);
    }
    void merge(const type_evidence& o)
    {
        for (size_t c = 0; c < code.size(); c++) {
            code[c] = std::max(code[c], o.code[c]);
            is_str[c] |= o.is_str[c];
            longest[c] = std::max(longest[c], o.longest[c]);
        }
    }
    // The column's code as one pass over the same lines leaves it: a string
    // column ends at its longest field, which every later field can only raise.
    int final_code(int c) const { return is_str[c] ? CODE_STR0 + longest[c] : code[c]; }
};

// One piece of the file from a line start: where it begins and ends, its
// first physical line and its first line among the data lines.
struct sheet_piece {
    const char* begin;
    const char* end;
    int64_t line;        // physical line number at begin
    int64_t first_row;   // index of its first line among all data lines (header included)
    int64_t rows;        // lines in the piece
    bool last;           // ends at the end of the file
};

sheet_reader piece_reader(const sheet_piece& pc, char sep)
{
    sheet_reader r;
    r.p = pc.begin;
    r.end = pc.end;
    r.sep = sep;
    r.line = pc.line;
    r.at_line_start = true;
    r.wbase = pc.begin;
    r.wlen = 0;
    r.wends = 0;
    return r;
}

// The type evidence of the lines of a piece, skipping the first `skip_first` lines.
void type_piece(const sheet_piece& pc, char sep, int dbl, int skip_first, type_evidence* ev)
{
    sheet_reader r = piece_reader(pc, sep);
    sheet_field f;
    int64_t line_index = 0;
    int col = 0;
    for (;;) {
        read_field<true>(&r, &f);
        if (f.file_ended) break;
        if (line_index >= skip_first && f.raw > 0 && !is_missing_text(f.text, f.len)) {
            if (f.raw > ev->longest[col]) ev->longest[col] = (uint8_t)f.raw;
            if (!ev->is_str[col]) {
                double x;
                if (plainly_fractional(f.text, f.len)) ev->code[col] = std::max(ev->code[col], (uint8_t)(dbl ? CODE_DOUBLE : CODE_FLOAT));
                else if (!insheet_number(f.text, f.len, 0, &x)) ev->is_str[col] = 1;
                else ev->code[col] = std::max(ev->code[col], (uint8_t)number_code(x, dbl));
            }
        }
        ++col;
        if (f.line_ended) {
            col = 0;
            ++line_index;
            if (!pc.last && r.p >= r.end) break;
        }
    }
}

// Prints the line note that follows a failure's message.
int sheet_fail(int rc, int64_t line)
{
    if (rc != RC_BREAK) {
        rc_message(rc);
        out_msg_class = OUT_ERROR;
        out_printf("error in line %lld of file\n", (long long)line);
    }
    return rc;
}

// Makes CR and CR LF line ends LF in place; the new size.
int64_t normalize_line_ends(char* buf, int64_t size)
{
    char* cr = (char*)memchr(buf, '\r', (size_t)size);
    if (!cr) return size;
    char* w = cr;
    for (const char* p = cr; p < buf + size; ++p) {
        if (*p == '\r') {
            *w++ = '\n';
            if (p + 1 < buf + size && p[1] == '\n') ++p;
        } else {
            *w++ = *p;
        }
    }
    return w - buf;
}

// The separator decided from the first data lines: ',' or '\t', or 0 when
// the lines cannot tell (*line receives the line where that was found).
char decide_separator(const char* p, const char* end, int64_t* line)
{
    long c0 = -1, t0 = -1;
    while (p < end) {
        const char* e = (const char*)memchr(p, '\n', (size_t)(end - p));
        if (!e) e = end;
        const char* s = p;
        while (s < e && *s == ' ') ++s;
        if (s < e) {
            long commas = 0, tabs = 0;
            bool inq = false;
            for (const char* q = p; q < e; ++q) {
                if (*q == '"') inq = !inq;
                else if (!inq && *q == ',') ++commas;
                else if (!inq && *q == '\t') ++tabs;
            }
            if (c0 < 0) {
                if (commas > 0 && tabs == 0) return ',';
                if (commas == 0) return '\t';
                c0 = commas;
                t0 = tabs;
            } else if (commas != c0 || tabs != t0) {
                if (commas == c0) return ',';
                if (tabs == t0) return '\t';
                return 0;
            }
        }
        p = e + 1;
        ++*line;
    }
    return 0;
}

int thread_count()
{
    unsigned hw = (unsigned)plat_usable_processor_count();
    return (int)std::min<unsigned>(SHEET_THREADS, std::max(1u, hw));
}

struct sheet_run {
    char* buf = nullptr;
    int64_t size = 0;
    const char* data_start = nullptr;
    int64_t first_line = 1;          // physical line number of the first data line
    char sep = 0;
    int ncols = 0;
    int64_t nlines = 0;              // data lines, header included
    std::vector<sheet_piece> pieces;
    std::vector<uint8_t> codes;
    int names = 0;
    bool plain = false;              // the file holds no double quote: fields read in place
};

// The type evidence of one field at column col.
inline void note_field(type_evidence* ev, int col, const char* t, int len, int raw, int dbl)
{
    if (raw <= 0 || (len > 0 && is_missing_text(t, len))) return;
    if (raw > ev->longest[(size_t)col]) ev->longest[(size_t)col] = (uint8_t)raw;
    if (ev->is_str[(size_t)col]) return;
    double x;
    uint8_t& code = ev->code[(size_t)col];
    if (code == CODE_DOUBLE) {
        // No number raises the code further: only whether it is one counts.
        if (!plain_decimal(t, len) && !decimal_text(t, len) && !insheet_number(t, len, 0, &x))
            ev->is_str[(size_t)col] = 1;
        return;
    }
    if (len >= 1 && len <= 9) {
        // Up to nine digits alone: a whole number below 2^31, typed by its
        // size as number_code types it.
        uint32_t n = 0;
        int i = 0;
        for (; i < len && sheet_is_digit(t[i]); i++) n = n * 10 + (uint32_t)(t[i] - '0');
        if (i == len) {
            code = std::max(code, (uint8_t)(n <= 100 ? CODE_BYTE : n <= 32740 ? CODE_INT : CODE_LONG));
            return;
        }
    }
    if (plainly_fractional(t, len)) code = std::max(code, (uint8_t)(dbl ? CODE_DOUBLE : CODE_FLOAT));
    else if (!insheet_number(t, len, 0, &x)) ev->is_str[(size_t)col] = 1;
    else code = std::max(code, (uint8_t)number_code(x, dbl));
}

// What one scan of a piece of a file without double quotes finds: its
// lines, line ends and widest line, and the type evidence of its first line
// and of the others.
struct plain_scan {
    int64_t rows = 0;            // lines of the reader
    int64_t newlines = 0;        // physical line ends
    int cols = 1;                // fields of the widest line
    bool too_wide = false;       // a line holds more fields than maxvar
    bool quoted = false;         // the piece holds a double quote
    bool stopped = false;        // Break was pending
    type_evidence first;         // evidence of the first line (piece 0 only)
    type_evidence rest;          // evidence of the other lines
};

// Widens the evidence to n columns, the new ones as no line has seen them.
void evidence_widen(type_evidence* ev, size_t n)
{
    if (ev->code.size() >= n) return;
    ev->code.resize(n, CODE_BYTE);
    ev->is_str.resize(n, 0);
    ev->longest.resize(n, 0);
}

void scan_plain_lines(const sheet_piece& pc, char sep, int dbl, int maxvar, bool first_apart,
                      std::atomic<bool>* quote_seen, plain_scan* out);

// The scan of one piece into a record of this thread's own, handed out when
// it ends: the counts written on every line and the evidence read on every
// field stay off the cache lines of the other pieces' records.
void scan_plain_piece(const sheet_piece& pc, char sep, int dbl, int maxvar, bool first_apart,
                      std::atomic<bool>* quote_seen, plain_scan* out)
{
    plain_scan mine;
    scan_plain_lines(pc, sep, dbl, maxvar, first_apart, quote_seen, &mine);
    *out = std::move(mine);
}

void scan_plain_lines(const sheet_piece& pc, char sep, int dbl, int maxvar, bool first_apart,
                      std::atomic<bool>* quote_seen, plain_scan* out)
{
    // A double quote anywhere leaves the file to the general reader; each
    // piece looks through its own bytes, and the others stop when one finds one.
    if (memchr(pc.begin, '"', (size_t)(pc.end - pc.begin))) {
        out->quoted = true;
        quote_seen->store(true, std::memory_order_relaxed);
        return;
    }
    sheet_reader r = piece_reader(pc, sep);
    r.line = 0;
    sheet_span f;
    type_evidence* ev = first_apart ? &out->first : &out->rest;
    int col = 0;
    for (;;) {
        read_span(&r, &f);
        if (f.file_ended) break;
        if ((size_t)col >= ev->code.size()) {
            if (col >= maxvar) {
                out->too_wide = true;
                return;
            }
            evidence_widen(ev, (size_t)col + 1);
        }
        note_field(ev, col, f.text, f.len, f.raw, dbl);
        ++col;
        if (f.line_ended) {
            out->cols = std::max(out->cols, col);
            col = 0;
            ev = &out->rest;
            if (++out->rows % SHEET_POLL_ROWS == 0) {
                if (quote_seen->load(std::memory_order_relaxed)) {
                    out->quoted = true;
                    return;
                }
                if (g_break.pending) {
                    out->stopped = true;
                    return;
                }
            }
            if (!pc.last && r.p >= r.end) break;
        }
    }
    out->newlines = r.line;
}

// Shape and type passes at once for a file without double quotes, on a few
// threads for a large file: the pieces are cut at line ends found directly,
// each scanned once for its lines, widest line and type evidence. *first
// receives the evidence of the first data line, *rest that of the others.
// 0 and *done true when it ran; *done false when the file has quotes or a
// line too wide (the reader of the general pass then finds the line to
// report); RC_BREAK on Break.
int shape_type_plain(sheet_run* s, int dbl, bool* done, type_evidence* first, type_evidence* rest,
                     int64_t* fail_line)
{
    *done = false;
    const int maxvar = g_set.maxvar > 0 ? g_set.maxvar : 5000;
    const char* end = s->buf + s->size;
    const int nthreads = s->size >= SHEET_PIECE_MIN ? thread_count() : 1;
    // Cuts at the start of a non-blank line, where a reader stands after the
    // line end before it and the blanks and blank lines that follow.
    std::vector<const char*> cuts{s->data_start};
    const int64_t len = end - s->data_start;
    for (int k = 1; k < nthreads; k++) {
        const char* t = s->data_start + len * k / nthreads;
        if (t <= cuts.back()) continue;
        const char* nl = (const char*)memchr(t, '\n', (size_t)(end - t));
        if (!nl) break;
        const char* p = nl + 1;
        for (;;) {
            const char* q = p;
            while (q < end && *q == ' ') ++q;
            if (q < end && *q == '\n') {
                p = q + 1;
                continue;
            }
            p = q;
            break;
        }
        if (p >= end) break;
        cuts.push_back(p);
    }
    const int n = (int)cuts.size();
    std::vector<sheet_piece> pcs((size_t)n);
    for (int i = 0; i < n; i++)
        pcs[(size_t)i] = {cuts[(size_t)i], i + 1 < n ? cuts[(size_t)i + 1] : end, 0, 0, 0, i + 1 == n};
    std::vector<plain_scan> scans((size_t)n);
    std::atomic<bool> quote_seen{false};
    run_parts(n, [&](int i) {
        scan_plain_piece(pcs[(size_t)i], s->sep, dbl, maxvar, i == 0, &quote_seen, &scans[(size_t)i]);
    });
    if (poll_step()) {
        *fail_line = s->first_line;
        return RC_BREAK;
    }
    int ncols = 0;
    int64_t lines = 0, line = s->first_line;
    for (int i = 0; i < n; i++) {
        const plain_scan& sc = scans[(size_t)i];
        if (sc.too_wide || sc.quoted) return 0;
        if (sc.stopped) {
            // Break came on a worker while this thread's poll had passed.
            *fail_line = s->first_line;
            return RC_BREAK;
        }
        sheet_piece& pc = pcs[(size_t)i];
        pc.rows = sc.rows;
        pc.first_row = lines;
        pc.line = line;
        lines += pc.rows;
        line += sc.newlines;
        ncols = std::max(ncols, sc.cols);
    }
    first->init(ncols);
    rest->init(ncols);
    for (plain_scan& sc : scans) {
        evidence_widen(&sc.first, (size_t)ncols);
        evidence_widen(&sc.rest, (size_t)ncols);
        first->merge(sc.first);
        rest->merge(sc.rest);
    }
    s->pieces = pcs;
    s->ncols = ncols;
    s->nlines = lines;
    s->plain = true;
    *fail_line = line;
    *done = true;
    return 0;
}

// Shape pass: columns and lines, and the pieces for the later passes.
int shape_pass(sheet_run* s, int64_t* fail_line)
{
    const int maxvar = g_set.maxvar > 0 ? g_set.maxvar : 5000;
    const int nthreads = s->size >= SHEET_PIECE_MIN ? thread_count() : 1;
    const int64_t target = (s->buf + s->size - s->data_start) / nthreads + 1;
    sheet_reader r;
    r.p = s->data_start;
    r.end = s->buf + s->size;
    r.sep = s->sep;
    r.line = s->first_line;
    r.at_line_start = true;
    r.wbase = r.p;
    r.wlen = 0;
    r.wends = 0;
    sheet_field f;
    sheet_piece pc = {r.p, nullptr, r.line, 0, 0, false};
    int64_t lines = 0;
    int count = 0;
    int ncols = 0;
    for (;;) {
        read_field<false>(&r, &f);
        ++count;
        if (poll_step()) {
            *fail_line = r.line;
            return RC_BREAK;
        }
        if (!f.line_ended) continue;
        ncols = std::max(ncols, count);
        count = 0;
        if (f.file_ended) break;
        ++lines;
        if (ncols > maxvar) {
            *fail_line = r.line - 1;
            return RC_TOO_MANY_VARS;
        }
        if ((int)s->pieces.size() < nthreads - 1 && r.p - pc.begin >= target && r.p < r.end) {
            pc.end = r.p;
            pc.rows = lines - pc.first_row;
            s->pieces.push_back(pc);
            pc = {r.p, nullptr, r.line, lines, 0, false};
        }
    }
    pc.end = r.end;
    pc.rows = lines - pc.first_row;
    pc.last = true;
    s->pieces.push_back(pc);
    s->ncols = ncols;
    s->nlines = lines;
    *fail_line = r.line;
    return 0;
}

// Type pass over all pieces; skip_first lines of the first piece left out.
void type_pass(const sheet_run* s, int dbl, int skip_first, type_evidence* out)
{
    const int n = (int)s->pieces.size();
    std::vector<type_evidence> ev((size_t)n);
    for (auto& e : ev) e.init(s->ncols);
    run_parts(n, [&](int i) { type_piece(s->pieces[(size_t)i], s->sep, dbl, i == 0 ? skip_first : 0, &ev[(size_t)i]); });
    out->init(s->ncols);
    for (auto& e : ev) out->merge(e);
}

// The evidence of the first data line alone.
void type_first_line(const sheet_run* s, int dbl, type_evidence* out)
{
    sheet_piece one = s->pieces[0];
    // A piece that stops after its first line: the reader ends it there.
    sheet_reader r = piece_reader(one, s->sep);
    sheet_field f;
    do read_field<false>(&r, &f);
    while (!f.line_ended);
    one.end = r.p;
    one.last = r.p >= s->buf + s->size;
    out->init(s->ncols);
    type_piece(one, s->sep, dbl, 0, out);
}

// Creates the variables column by column.
int name_columns(sheet_run* s, const insheet_opts* o)
{
    const int maxvar = g_set.maxvar > 0 ? g_set.maxvar : 5000;
    sheet_reader r = piece_reader(s->pieces[0], s->sep);
    r.end = s->buf + s->size;
    bool header_done = s->names != 1;
    sheet_field f;
    for (int i = 1; i <= s->ncols; i++) {
        char cand[INSHEET_FIELD_MAX + 1] = "";
        if (!header_done) {
            read_field<true>(&r, &f);
            if (f.line_ended) header_done = true;
            snprintf(cand, INSHEET_HEADER_MAX + 1, "%s", f.text);
        }
        if (o->nlist) snprintf(cand, sizeof cand, "%s", o->list[i - 1]);
        else if (s->names != 1) snprintf(cand, sizeof cand, "v%d", i);
        if (kern_version < SHEET_VERSION_SHORT) cand[8] = '\0';
        char name[INSHEET_FIELD_MAX + 1];
        snprintf(name, sizeof name, "%s", cand);
        if (!txt_make_varname(name, o->keep_case)) snprintf(name, sizeof name, "v%d", i);
        if (var_find_exact(name)) {
            snprintf(name, sizeof name, "v%d", i);
            for (int j = 1; var_find_exact(name); j++) {
                if (j > maxvar) return RC_NO_FREE_NAME;
                snprintf(name, sizeof name, "v%d", j);
            }
        }
        int rc = var_add(name, storage_type(s->codes[(size_t)i - 1]));
        if (rc) return rc;
        if (strcmp(name, cand) != 0) var_label_set(ds_current->k, cand);
    }
    return 0;
}

// Stores a field's text in a string cell of width w: the text up to any NUL
// in it, cut to w, the rest of the cell cleared. Up to 16 bytes wide from
// one 16-byte load of the text, which may read past it: the file's bytes in
// memory are followed by SHEET_PAD more.
__attribute__((always_inline)) inline void put_plain_str(uint8_t* cell, int w, const char* t, int len)
{
#if defined(__SSE2__)
    if (w <= 16) {
        __m128i v = _mm_loadu_si128((const __m128i*)t);
        const unsigned nul = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()));
        // Bit 16 and above always set, so the count is at most 16.
        const int n = __builtin_ctz(nul | (0xFFFFFFFFu << (len < 16 ? len : 16)));
        const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        v = _mm_and_si128(v, _mm_cmpgt_epi8(_mm_set1_epi8((char)n), index));
        alignas(16) uint8_t kept[16];
        _mm_store_si128((__m128i*)kept, v);
        // Two overlapping stores cover any width in each size class.
        if (w >= 8) {
            memcpy(cell, kept, 8);
            memcpy(cell + w - 8, kept + w - 8, 8);
        } else if (w >= 4) {
            memcpy(cell, kept, 4);
            memcpy(cell + w - 4, kept + w - 4, 4);
        } else if (w >= 2) {
            memcpy(cell, kept, 2);
            memcpy(cell + w - 2, kept + w - 2, 2);
        } else {
            cell[0] = kept[0];
        }
        return;
    }
#endif
    const void* z = len ? memchr(t, 0, (size_t)len) : nullptr;
    size_t n = z ? (size_t)((const char*)z - t) : (size_t)len;
    if (n > (size_t)w) n = (size_t)w;
    if (n) memcpy(cell, t, n);
    if (n < (size_t)w) memset(cell + n, 0, (size_t)w - n);
}

// Load pass of one piece: its rows from first_row (0-based among data
// observations); *done receives the rows stored.
int load_piece(const sheet_piece& pc, char sep, bool plain, int skip_first, int64_t obs0,
               int on_main, int64_t* done)
{
    dataset* ds = ds_current;
    const int k = ds->k;
    sheet_reader r = piece_reader(pc, sep);
    sheet_field f;
    for (int i = 0; i < skip_first; i++) {
        do read_field<false>(&r, &f);
        while (!f.line_ended);
    }
    const int64_t rows = pc.rows - skip_first;
    if (plain) {
        // Each column's type and place in the record, read here once. The
        // count of rows stored is kept here and written out when the piece
        // ends, away from the other pieces' counts.
        struct column { int type; uint32_t offset; };
        std::vector<column> cols((size_t)k);
        for (int v = 0; v < k; v++) cols[(size_t)v] = {ds->types[v], ds->offsets[v] - ds->offsets[0]};
        sheet_span sp;
        int64_t row = 0;
        int rc = 0;
        for (; row < rows; row++) {
            if (on_main ? poll_step() : (row % SHEET_POLL_ROWS == 0 && g_break.pending)) {
                rc = RC_BREAK;
                break;
            }
            uint8_t* rec = ds_cell_addr(ds, obs0 + row + 1, 1);
            bool ended = false;
            for (const column& c : cols) {
                if (!ended) {
                    read_span(&r, &sp);
                    ended = sp.line_ended;
                } else {
                    sp.len = 0;
                }
                uint8_t* cell = rec + c.offset;
                if (c.type <= ST_STR_MAX) {
                    put_plain_str(cell, c.type, sp.text, sp.len);
                } else {
                    double x = MISSING_DOT;
                    if (sp.len > 0 && !insheet_number(sp.text, sp.len, 1, &x)) x = MISSING_DOT;
                    ds_put_at(cell, c.type, x);
                }
            }
        }
        *done = row;
        return rc;
    }
    for (int64_t row = 0; row < rows; row++) {
        if (on_main ? poll_step() : (row % SHEET_POLL_ROWS == 0 && g_break.pending)) return RC_BREAK;
        const int64_t obs = obs0 + row + 1;
        bool ended = false;
        for (int v = 1; v <= k; v++) {
            if (!ended) {
                read_field<true>(&r, &f);
                ended = f.line_ended;
            } else {
                f.len = 0;
                f.text[0] = '\0';
            }
            const int type = ds->types[v - 1];
            uint8_t* cell = ds_cell_addr(ds, obs, v);
            if (type <= ST_STR_MAX) {
                ds_put_str(ds, obs, v, f.text);
            } else {
                double x = MISSING_DOT;
                if (f.len > 0 && !insheet_number(f.text, f.len, 1, &x)) x = MISSING_DOT;
                ds_put_at(cell, type, x);
            }
        }
        // A line with more fields than columns cannot occur: the shape pass
        // counted the widest line.
        *done = row + 1;
    }
    return 0;
}

int load_pass(sheet_run* s, int64_t* loaded)
{
    dataset* ds = ds_current;
    const int64_t nobs = s->nlines - (s->names == 1 ? 1 : 0);
    // Every cell of every line is stored whole below, strings with their
    // cells cleared past the text, so the rows need no filling first.
    int rc = ds_add_obs(ds, nobs, s->plain ? 0 : 1);
    if (rc) return rc;
    const int n = (int)s->pieces.size();
    std::vector<int64_t> done((size_t)n, 0);
    std::vector<int> rcs((size_t)n, 0);
    const int skip = s->names == 1 ? 1 : 0;
    run_parts(n, [&](int i) {
        const sheet_piece& pc = s->pieces[(size_t)i];
        const int64_t obs0 = pc.first_row - (i == 0 ? 0 : skip);
        rcs[(size_t)i] = load_piece(pc, s->sep, s->plain, i == 0 ? skip : 0, obs0, i == 0, &done[(size_t)i]);
    });
    // What is kept after a Break: the rows stored without a gap from the first.
    int64_t kept = 0;
    rc = 0;
    for (int i = 0; i < n; i++) {
        kept += done[(size_t)i];
        if (rcs[(size_t)i]) {
            rc = rcs[(size_t)i];
            break;
        }
    }
    if (!rc) {
        for (int i = 0; i < n; i++)
            if (rcs[(size_t)i]) rc = rcs[(size_t)i];
    }
    if (rc) ds_truncate_obs(ds, kept);
    *loaded = rc ? kept : nobs;
    return rc;
}

// Reads the whole file into memory: 0, or the code after its message.
int read_whole(const char* path, sheet_run* s)
{
    const int fd = file_open(path, 0);
    if (fd < 0) return -fd;
    const long long size = plat_seek(fd, 0, 2);
    if (size < 0 || plat_seek(fd, 0, 0) != 0) {
        file_close(fd);
        return rc_message(RC_IO);
    }
    s->buf = (char*)mem_alloc((size_t)size + SHEET_PAD);
    if (!s->buf) {
        file_close(fd);
        return rc_message(909);
    }
    memset(s->buf + size, 0, SHEET_PAD);
    bool short_read = false;
    bool has_cr = false;
    if (size >= SHEET_PIECE_MIN) {
        // A large file is read by a few threads, each a piece of its own:
        // the first touch of the fresh pages and the copy from the system's
        // cache are shared out, and each piece is looked over for a CR
        // while it is still in the cache. A file another program shortens
        // meanwhile gives a short read and the error, never a fault.
        const int n = thread_count();
        std::vector<uint8_t> cr((size_t)n, 0), shortr((size_t)n, 0);
        run_parts(n, [&](int i) {
            const int64_t a = size * i / n, b = size * (i + 1) / n;
            const unsigned long len = (unsigned long)(b - a);
            if (plat_pread_full(fd, s->buf + a, len, a) != len) {
                shortr[(size_t)i] = 1;
                return;
            }
            cr[(size_t)i] = memchr(s->buf + a, '\r', len) != nullptr;
        });
        short_read = std::count(shortr.begin(), shortr.end(), 1) > 0;
        has_cr = std::count(cr.begin(), cr.end(), 1) > 0;
    } else {
        short_read = (long long)plat_read_full(fd, s->buf, (unsigned long)size) != size;
        has_cr = !short_read && memchr(s->buf, '\r', (size_t)size) != nullptr;
    }
    file_close(fd);
    if (short_read) return rc_message(RC_IO);
    s->size = has_cr ? normalize_line_ends(s->buf, size) : size;
    return 0;
}

int insheet_run(const char* path, const insheet_opts* o, sheet_run* s, bool* vars_made)
{
    int rc = read_whole(path, s);
    if (rc) return rc;

    // The first data line: the start of the line holding the first byte that
    // is not a blank, tab, comma or line end.
    const char* line_start = s->buf;
    const char* end = s->buf + s->size;
    int64_t line = 1;
    const char* p = s->buf;
    for (; p < end; ++p) {
        if (*p == '\n') {
            ++line;
            line_start = p + 1;
        } else if (*p != ' ' && *p != '\t' && *p != ',') {
            break;
        }
    }
    if (p >= end) return sheet_fail(RC_END_OF_FILE, line);
    s->data_start = line_start;
    s->first_line = line;

    s->sep = o->sep;
    if (!s->sep) {
        int64_t at = line;
        s->sep = decide_separator(s->data_start, end, &at);
        if (!s->sep) return sheet_fail(RC_NO_SEPARATOR, at);
    }

    int64_t fail_line = line;
    // A file without double quotes is scanned once for its shape and types;
    // any other goes through the general reader's passes.
    bool plain = false;
    type_evidence first, rest;
    rc = shape_type_plain(s, o->dbl, &plain, &first, &rest, &fail_line);
    if (rc) return sheet_fail(rc, fail_line);
    if (!plain) {
        rc = shape_pass(s, &fail_line);
        if (rc) return sheet_fail(rc, fail_line);
    }
    if (o->nlist && o->nlist != s->ncols)
        return sheet_fail(o->nlist > s->ncols ? RC_TOO_MANY_VARS : RC_TOO_FEW_VARS, fail_line);

    type_evidence ev;
    s->names = o->names_mode;
    if (s->names == 0) {
        if (plain) {
            ev = rest;
            ev.merge(first);
        } else {
            type_pass(s, o->dbl, 0, &ev);
        }
    } else {
        if (plain) ev = rest;
        else type_pass(s, o->dbl, 1, &ev);
        if (s->names == INSHEET_NAMES_AUTO) {
            if (!plain) type_first_line(s, o->dbl, &first);
            type_evidence all = ev;
            all.merge(first);
            bool names = false;
            for (int c = 0; c < s->ncols; c++)
                if (ev.final_code(c) < CODE_STR0 && all.final_code(c) >= CODE_STR0) names = true;
            if (names) {
                s->names = 1;
                if (o->nlist) {
                    out_msg_class = OUT_TEXT;
                    out_print_text("(note: variable names in file ignored)\n");
                }
            } else {
                s->names = 0;
                ev = all;
            }
        }
    }
    s->codes.resize((size_t)s->ncols);
    for (int c = 0; c < s->ncols; c++) s->codes[(size_t)c] = (uint8_t)ev.final_code(c);

    rc = name_columns(s, o);
    *vars_made = true;
    if (rc) {
        return sheet_fail(rc, s->first_line);
    }
    int64_t loaded = 0;
    rc = load_pass(s, &loaded);
    if (rc) return sheet_fail(rc, s->first_line + loaded);
    return 0;
}

// 10^k for k = 0..22: every one is an exact double.
constexpr double kPow10Exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// When the eight characters at p are all digits, their value in *v: the
// digits are paired, the pairs paired and those paired again, by
// multiplications of the whole word.
inline bool eight_digits(const char* p, uint32_t* v)
{
    uint64_t w;
    memcpy(&w, p, 8);
    // Every byte 0x30..0x39: its high nibble 3, and adding 6 leaves it 3.
    if ((w & 0xF0F0F0F0F0F0F0F0ULL) != 0x3030303030303030ULL ||
        ((w + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) != 0x3030303030303030ULL)
        return false;
    w -= 0x3030303030303030ULL;
    w = w * 10 + (w >> 8);  // byte 2i: digit pair i (the first character in the low byte)
    w = ((w & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)) +
         ((w >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))) >> 32;
    *v = (uint32_t)w;
    return true;
}

// The double nearest to m / 10^k (m below 2^53, 1 <= k <= 22): m and 10^k
// are exact doubles, so one division is correctly rounded, as the full
// conversion is; false for other k.
bool decimal_fast(uint64_t m, int k, double* out)
{
    if (k < 1 || k > 22) return false;
    *out = (double)m / kPow10Exact[k];
    return true;
}

// 10^k for k = 0..27 in the 64-bit significand of long double: 5^27 is
// below 2^64, so every one is exact.
constexpr long double kPow10Long[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                      1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                      1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                      1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The double nearest to m / 10^k (1 <= k <= 27), ties to even, from one
// division in the 64-bit significand: m and 10^k are exact there and the
// quotient is within half a unit of its last place, so rounding it to a
// double gives the nearest double unless it lies within two of those units
// of the midpoint between two doubles (the low 11 bits of the significand
// near 0x400); false then, and the full conversion decides.
bool decimal_extended(uint64_t m, int k, double* out)
{
    static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64,
                  "the 80-bit extended format");
    if (k < 1 || k > 27) return false;
    const long double q = (long double)m / kPow10Long[k];
    uint64_t significand;
    memcpy(&significand, &q, 8);
    const unsigned low = (unsigned)(significand & 0x7FF);
    if (low >= 0x3FE && low <= 0x402) return false;
    *out = (double)q;
    return true;
}

}  // namespace

bool insheet_number(const char* text, int len, int missing_ok, double* out)
{
    const char* s = text;
    const char* e = text + len;
    const char* q = s;
    bool neg = false;
    if (q < e && (*q == '-' || *q == '+')) neg = *q++ == '-';
    const char* digits = q;
    uint64_t m = 0;
    int nd = 0;
    for (uint32_t eight; nd <= 11 && e - q >= 8 && eight_digits(q, &eight); q += 8, nd += 8)
        m = m * 100000000 + eight;
    while (q < e && sheet_is_digit(*q)) {
        if (nd < 19) m = m * 10 + (uint64_t)(*q - '0');
        ++nd;
        ++q;
    }
    if (q == e && nd > 0 && nd <= 15) {
        // An integer of at most 15 digits is an exact double.
        *out = neg ? -(double)m : (double)m;
        return true;
    }
    int frac = 0;
    if (q < e && *q == '.') {
        ++q;
        for (uint32_t eight; nd <= 11 && e - q >= 8 && eight_digits(q, &eight); q += 8, nd += 8, frac += 8)
            m = m * 100000000 + eight;
        while (q < e && sheet_is_digit(*q)) {
            if (nd < 19) m = m * 10 + (uint64_t)(*q - '0');
            ++q, ++nd, ++frac;
        }
    }
    if (q == e && nd > 0 && nd <= 19 && frac > 0 &&
        (m < (1ULL << 53) ? decimal_fast(m, frac, out) : decimal_extended(m, frac, out))) {
        if (neg) *out = -*out;
        return true;
    }
    // A decimal with an exponent letter e or E is read on when the mantissa
    // has digits.
    if (q < e && nd > 0 && (*q == 'e' || *q == 'E')) {
        const char* x = q + 1;
        if (x < e && (*x == '+' || *x == '-')) ++x;
        const char* xd = x;
        while (x < e && sheet_is_digit(*x)) ++x;
        if (x > xd) q = x;
    }
    if (q == e && nd > 0) {
        // A decimal: the correctly rounded conversion, as the full one
        // gives; values beyond the range of doubles are left to it.
        double v;
        const auto res = std::from_chars(digits, e, v, std::chars_format::general);
        if (res.ec == std::errc() && res.ptr == e) {
            *out = neg ? -v : v;
            return true;
        }
    }
    char buf[INSHEET_FIELD_MAX + 1];
    const int n = len < INSHEET_FIELD_MAX ? len : INSHEET_FIELD_MAX;
    memcpy(buf, text, (size_t)n);
    buf[n] = '\0';
    return !str_to_double(buf, out, missing_ok);
}

bool txt_make_varname(char* text, int keep_case)
{
    const char* s = text;
    while (*s == ' ' || sheet_is_digit(*s)) ++s;
    char kept[INSHEET_HEADER_MAX + 1];
    int n = 0;
    for (; *s && n < INSHEET_HEADER_MAX; ++s) {
        char c = *s;
        const bool upper = c >= 'A' && c <= 'Z';
        if (!(upper || (c >= 'a' && c <= 'z') || sheet_is_digit(c) || c == '_')) continue;
        if (upper && !keep_case) c = (char)(c - 'A' + 'a');
        kept[n++] = c;
    }
    if (n > 32) n = 32;
    memcpy(text, kept, (size_t)n);
    text[n] = '\0';
    // Only letters, digits and underscores remain, so the name is valid when
    // it is not empty and does not begin with a digit.
    return n > 0 && !sheet_is_digit(text[0]);
}

int insheet_read(const char* path, const insheet_opts* opts)
{
    sheet_run s;
    bool vars_made = false;
    int rc = insheet_run(path, opts, &s, &vars_made);
    if (s.buf) mem_free(s.buf);
    dataset* ds = ds_current;
    if (rc) {
        // Data read before the failure stays when there is some.
        if (vars_made && ds->n > 0) {
            ds_note_data_changed();
            ds_note_vars_added(ds->k);
        } else {
            ds_drop_vars_from(ds, 0, 1);
            ds_truncate_obs(ds, 0);
        }
        return rc;
    }
    ds_note_data_changed();
    ds_note_vars_added(ds->k);
    out_msg_class = OUT_TEXT;
    out_printf("(%d var%s, %lld obs)\n", ds->k, ds->k >= 2 ? "s" : "", (long long)ds->n);
    return 0;
}
