// hexdump's engine: shows a file (or the data of a named object) byte by byte
// in hexadecimal and as characters, or analyses it: its line ends, line
// lengths, kinds of characters and whether it is ASCII, extended ASCII or
// binary. The analysis goes to r().
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/expr/mathf.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/hexdump.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"

namespace {

// Reads a byte range from a descriptor or from memory in pieces and either prints it as
// hexadecimal lines or counts it. hexdump_run checks the range, opens the source and picks one of
// the two paths; hx_next_piece hides from both which source it is. The counting path fills one
// hx_counts, from which the report is printed and then the results are stored, so both rest on the
// same single pass. The byte loops call hx_step after each byte, and a nonzero code from it ends
// the run.
enum {
    HX_PIECE = 1024,          // bytes read at a time
    HX_LINE_BYTES = 16,       // bytes per dump line
    HX_HEX_WIDTH = 41,        // columns between the two bars of a dump line
    HX_WRAP_COL = 78,         // the names of "Observed were:" stay within this column
    HX_VERSION_DOS = 1000     // below this version r(DOS) repeats r(Windows)
};

// Where the bytes come from.
struct hx_source {
    int fd;                     // the file, or -1 for a named object's data
    const unsigned char* data;  // the named object's data
    int64_t data_len;           // its length
    int64_t at;                 // offset of the next byte
    // May lie beyond the data: the source then runs dry first, and a count of 0 ends the reading.
    int64_t end;                // offset where the range ends (exclusive)
};

// The next piece of the range into buf: the count, 0 at the end, -1 on a read failure.
int64_t hx_next_piece(hx_source* s, unsigned char* buf)
{
    int64_t want = s->end - s->at;
    if (want <= 0) return 0;
    if (want > HX_PIECE) want = HX_PIECE;
    int64_t got;
    // The descriptor alone decides the source, so it must be -1 for a named object; 0 would count
    // as a file.
    if (s->fd >= 0) {
        got = plat_read(s->fd, buf, (unsigned long)want);
        if (got < 0) return -1;
    } else {
        // A start past the object's data gives 0, the normal end, and not a failure.
        got = s->at < s->data_len ? s->data_len - s->at : 0;
        if (got > want) got = want;
        if (got > 0) memcpy(buf, s->data + s->at, (size_t)got);
    }
    // Moves on by what was delivered, so a short read is continued at the right offset by the next
    // call.
    s->at += got;
    return got;
}

// One step of the shared counter; the pending Break code.
int hx_step()
{
    poll_step();
    return g_break.pending;
}

// ---- dumping ----

bool hx_shown_as_dot(int c, bool extended)
{
    // Control characters are dots in both modes. Otherwise the plain mode shows 32 to 126, and the
    // extended mode adds 161 to 254.
    if (c < 32) return true;
    if (extended) return (c >= 127 && c <= 160) || c == 255;
    return c > 126;
}

// The line being gathered and what is needed to fold repeats. It outlives the pieces read, so a
// short read may split a line without harm.
struct hx_dump {
    bool extended;              // show 161-254 as they are
    int64_t line_offset;        // offset of the line being filled
    int filled;                 // bytes in it
    unsigned char bytes[HX_LINE_BYTES];  // its bytes
    unsigned char prev[HX_LINE_BYTES];   // the previous full line
    bool have_prev;             // a full line was seen before
    bool repeating;             // the marker of the current repeat run was printed
};

void hx_bar()
{
    out_print_qmrk("{c |}");
}

// Prints one line of 1 to 16 bytes: address, hexadecimal pairs, characters. It leaves the state
// alone; hx_full_line moves it on.
int hx_print_line(const hx_dump* d)
{
    char head[32];
    // Sixteen digits and a blank fill the 17 columns to the left of the first bar.
    snprintf(head, sizeof head, "%16llx ", (unsigned long long)d->line_offset);
    out_msg_class = OUT_TEXT;
    out_print_text(head);
    hx_bar();
    // Starting from blanks keeps the second bar in place when the last line is short.
    std::string hex(HX_HEX_WIDTH, ' ');
    std::string chars;
    for (int i = 0; i < d->filled; i++) {
        char pair[3];
        snprintf(pair, sizeof pair, "%02x", d->bytes[i]);
        // One leading blank, two digits a byte and a gap after every second byte: bytes 0, 1 and 2
        // start at 1, 3 and 6, and byte 15 at 38, so its second digit at 39 still fits the 41
        // columns.
        const int at = 1 + 2 * i + i / 2;
        hex[(size_t)at] = pair[0];
        hex[(size_t)at + 1] = pair[1];
        const int c = d->bytes[i];
        chars += hx_shown_as_dot(c, d->extended) ? '.' : (char)c;
    }
    out_msg_class = OUT_RESULT;
    out_print_text(hex.c_str());
    out_msg_class = OUT_TEXT;
    hx_bar();
    out_print_text(" ");
    out_print_text(chars.c_str());
    return out_newline();
}

// A full line: printed, or folded into a run of repeats.
int hx_full_line(hx_dump* d)
{
    int rc = 0;
    if (d->have_prev && memcmp(d->prev, d->bytes, HX_LINE_BYTES) == 0) {
        // Only the first repeat of a run prints the star line; further ones print nothing until a
        // different line comes.
        if (!d->repeating) {
            d->repeating = true;
            out_msg_class = OUT_TEXT;
            out_print_qmrk("               * {c |}");
            out_print_text(std::string(HX_HEX_WIDTH, ' ').c_str());
            hx_bar();
            rc = out_newline();
        }
    } else {
        // Sets a blank row before a line at a multiple of 64, which is four lines of 16 bytes. The
        // first line gets none, and neither does a line folded into a repeat.
        if (d->have_prev && d->line_offset % 64 == 0) {
            out_msg_class = OUT_TEXT;
            out_print_text(std::string(17, ' ').c_str());
            hx_bar();
            out_print_text(std::string(HX_HEX_WIDTH, ' ').c_str());
            hx_bar();
            out_newline();
        }
        d->repeating = false;
        rc = hx_print_line(d);
    }
    memcpy(d->prev, d->bytes, HX_LINE_BYTES);
    d->have_prev = true;
    // Folded lines advance the offset too, so the line printed after a run carries its true
    // address.
    d->line_offset += HX_LINE_BYTES;
    d->filled = 0;
    return rc;
}

// Prints the heading, then feeds the range byte by byte into hx_dump, which hands over a line once
// 16 bytes are in. The addresses start at s->at, so the caller must have put the source there
// already.
int hx_run_dump(hx_source* s, bool extended)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk("                 {c |}                                         {c |}    character\n");
    out_print_qmrk("                 {c |}           hex representation            {c |}  representation\n");
    out_print_qmrk("         address {c |}  0 1  2 3  4 5  6 7  8 9  a b  c d  e f {c |} 0123456789abcdef\n");
    out_print_qmrk("{hline 17}{c +}{hline 41}{c +}{hline 17}\n");
    hx_dump d{};
    d.extended = extended;
    d.line_offset = s->at;
    std::vector<unsigned char> buf(HX_PIECE);
    for (;;) {
        const int64_t n = hx_next_piece(s, buf.data());
        if (n < 0) return rc_message(692);
        if (n == 0) break;
        for (int64_t i = 0; i < n; i++) {
            d.bytes[d.filled++] = buf[(size_t)i];
            int rc = hx_step();
            if (!rc && d.filled == HX_LINE_BYTES) rc = hx_full_line(&d);
            // A pending Break or a failed line leaves at once; closing the file is left to
            // hexdump_run.
            if (rc) return rc;
        }
    }
    // A remainder of 1 to 15 bytes is printed directly and never folded: 20 bytes give one full
    // line and one of 4 bytes.
    if (d.filled > 0) hx_print_line(&d);
    return g_break.pending;
}

// ---- analysing ----

struct hx_counts {
    int64_t count[256];   // bytes of each value
    int64_t pairs;        // carriage-return line-feed pairs
    int64_t lmin, lmax;   // shortest and longest line, -1 while there is none
    int64_t first[5];     // lengths of the first five lines, -1 while there is none
    int64_t lines_seen;   // lines closed so far
    int64_t total;        // all bytes
    bool eol_at_eof;      // the data end with a line end
};

// Records one finished line. The -1 marks need the extra test for the minimum, since no length is
// below -1; for the maximum even an empty line, length 0, replaces the mark.
void hx_close_line(hx_counts* c, int64_t len)
{
    if (c->lines_seen < 5) c->first[c->lines_seen] = len;
    c->lines_seen++;
    if (c->lmin < 0 || len < c->lmin) c->lmin = len;
    if (len > c->lmax) c->lmax = len;
}

// Counts byte values and splits lines in one pass. A carriage return cannot close its line at
// once, because only the next byte tells whether it stands alone or starts a pair; after_cr
// carries that question over, also from one piece to the next.
int hx_run_analysis(hx_source* s, hx_counts* c)
{
    *c = hx_counts{};
    c->lmin = c->lmax = -1;
    for (int64_t& f : c->first) f = -1;
    int64_t cur = 0;
    bool after_cr = false;
    std::vector<unsigned char> buf(HX_PIECE);
    for (;;) {
        const int64_t n = hx_next_piece(s, buf.data());
        if (n < 0) return rc_message(692);
        if (n == 0) break;
        for (int64_t i = 0; i < n; i++) {
            const int b = buf[(size_t)i];
            c->count[b]++;
            c->total++;
            // The previous carriage return stood alone, so its line closes before this byte is
            // counted into a new one. In "a\r\rb" the second return closes the first line and
            // begins the second.
            if (after_cr && b != '\n') {
                hx_close_line(c, cur);
                cur = 0;
            }
            if (b == '\n') {
                if (after_cr) c->pairs++;
                hx_close_line(c, cur);
                cur = 0;
                after_cr = false;
            } else {
                // A carriage return adds to the length of its line and a line feed does not:
                // "ab\r\n" is recorded as 3, "ab\n" as 2.
                cur++;
                after_cr = b == '\r';
            }
            int rc = hx_step();
            if (rc) return rc;
        }
    }
    // The data end in a carriage return whose line is still open.
    if (after_cr) {
        hx_close_line(c, cur);
        c->eol_at_eof = true;
    } else if (cur > 0) {
        hx_close_line(c, cur);
    } else {
        // Nothing is left over: either the last byte was a line feed, or there were no bytes,
        // which counts as no line end.
        c->eol_at_eof = c->total > 0;
    }
    return 0;
}

// The tests run from strictest to mildest, and one byte is enough to decide. Of the values below
// 32 only tab, line feed, form feed and carriage return are let through, so a single vertical tab
// (11) makes the file BINARY. Empty data are BINARY as well.
const char* hx_format_name(const hx_counts* c)
{
    if (c->total == 0 || c->count[0] || c->count[127] || c->count[255]) return "BINARY";
    for (int v = 1; v < 32; v++)
        if (v != 9 && v != 10 && v != 12 && v != 13 && c->count[v]) return "BINARY";
    for (int v = 128; v < 160; v++)
        if (c->count[v]) return "BINARY";
    for (int v = 160; v < 255; v++)
        if (c->count[v]) return "EXTENDED ASCII";
    return "ASCII";
}

// Names run to at most five characters, which the "%-5s" of the tabulation relies on. The escapes
// for 9, 10 and 13 must come before the range 1 to 26, which would otherwise name them ^I, ^J and
// ^M.
std::string hx_char_name(int v, bool extended)
{
    char buf[16];
    if (v == 0) return "\\0";
    if (v == 9) return "\\t";
    if (v == 10) return "\\n";
    if (v == 13) return "\\r";
    if (v >= 1 && v <= 26) return std::string("^") + (char)(64 + v);
    if (v == 27) return "Esc";
    if (v == 32) return "blank";
    if (v >= 33 && v <= 126) return std::string(1, (char)v);
    if (v == 127) return "DEL";
    // The letters of the control names, 128 higher: 129 gives "E^A" and 154 gives "E^Z".
    if (v >= 129 && v <= 154) return std::string("E^") + (char)(v - 64);
    if (v >= 161 && v <= 254 && extended) return std::string(1, (char)v);
    // What remains is shown as its decimal value: 28 to 31, 128, 155 to 160, 255, and 161 to 254
    // unless extended is set.
    snprintf(buf, sizeof buf, "%d", v);
    return buf;
}

// Prints the report row by row, tracking the column reached.
struct hx_report {
    // Right only while each print on the row goes through the helpers below; hx_end_row sets it
    // back to 0.
    int col;  // characters printed on the current line
};

// Pads with blanks and never moves back: when the text already reaches past col, the next piece
// simply follows it.
void hx_to_column(hx_report* r, int col)
{
    // col is 1-based: the next character stands there.
    if (col - 1 > r->col) {
        out_print_text(std::string((size_t)(col - 1 - r->col), ' ').c_str());
        r->col = col - 1;
    }
}

void hx_text_at(hx_report* r, int col, const char* text)
{
    hx_to_column(r, col);
    out_msg_class = OUT_TEXT;
    out_print_text(text);
    r->col += (int)strlen(text);
}

// A number in the 15 columns ending at last; -1 shows as ".".
void hx_number_ending_at(hx_report* r, int last, int64_t value)
{
    char num[FMT_RESULT_BYTES];
    fmt_number_to_buffer("%15.0gc", value < 0 ? MISSING_DOT : (double)value, num);
    // The field is 15 wide, so a number ending at column 41 starts at 27, where the rule above the
    // total starts too.
    hx_to_column(r, last - 14);
    out_msg_class = OUT_RESULT;
    out_print_text(num);
    r->col += (int)strlen(num);
}

void hx_word_ending_at(hx_report* r, int last, const char* word)
{
    // "yes" ending at column 79 starts at 77.
    hx_to_column(r, last - (int)strlen(word) + 1);
    out_msg_class = OUT_RESULT;
    out_print_text(word);
    r->col += (int)strlen(word);
}

int hx_end_row(hx_report* r)
{
    r->col = 0;
    return out_newline();
}

// One row of the report with a left and a right half. A value of -2 prints no number at all, while
// -1 is a number that does not exist and prints as missing.
struct hx_row {
    int left_col;        // 3 heading, 5 label, 0 none
    const char* left;    // left text
    int64_t left_value;  // shown when left_col is 5 (-2: no number)
    int right_col;       // 46 heading, 48 label, 0 none
    const char* right;   // right text
    int64_t right_value; // shown for labels (-2: no number)
};

// Both ends are included and index count directly, so they must stay within 0 to 255.
int64_t hx_range(const hx_counts* c, int lo, int hi)
{
    int64_t n = 0;
    for (int v = lo; v <= hi; v++) n += c->count[v];
    return n;
}

// Prints the two-column summary, the names of the values that occur and, on request, their
// frequencies. The counts are only read, so hx_store_results can use them afterwards.
int hx_print_report(const hx_counts* c, bool extended, bool tabulate)
{
    const int64_t cr = c->count[13], lf = c->count[10];
    // Starts at 1 because binary 0 has its own row; tab, line feed and carriage return are counted
    // in other rows.
    const int64_t ctl_excl = hx_range(c, 1, 31) - c->count[9] - c->count[10] - c->count[13];
    const int64_t ext_ctl = hx_range(c, 128, 159) + c->count[255];
    const int64_t special = hx_range(c, 33, 126) - c->count[44] - hx_range(c, 'A', 'Z') -
                            hx_range(c, 'a', 'z') - hx_range(c, '0', '9');
    // A pair is in both cr and lf, so it is taken off once, and an unended last line adds one. Two
    // pairs, one lone line feed and an unended line give 2 + 3 - 2 + 1 = 4.
    const int64_t lnum = cr + lf - c->pairs + (c->total > 0 && !c->eol_at_eof ? 1 : 0);
    const int64_t none = -2;
    const hx_row rows[] = {
        {3, "Line-end characters", none, 46, "Line length (tab=1)", none},
        {5, "\\r\\n         (Windows)", c->pairs, 48, "minimum", c->lmin},
        {5, "\\r by itself (Mac)", cr - c->pairs, 48, "maximum", c->lmax},
        {5, "\\n by itself (Unix)", lf - c->pairs, 0, nullptr, none},
        {3, "Space/separator characters", none, 48, "Number of lines", lnum},
        {5, "[blank]", c->count[32], 48, "EOL at EOF?", none},
        {5, "[tab]", c->count[9], 0, nullptr, none},
        {5, "[comma] (,)", c->count[44], 46, "Length of first 5 lines", none},
        {3, "Control characters", none, 48, "Line 1", c->first[0]},
        {5, "binary 0", c->count[0], 48, "Line 2", c->first[1]},
        {5, "CTL excl. \\r, \\n, \\t", ctl_excl, 48, "Line 3", c->first[2]},
        {5, "DEL", c->count[127], 48, "Line 4", c->first[3]},
        {5, "Extended (128-159,255)", ext_ctl, 48, "Line 5", c->first[4]},
        {3, "ASCII printable", none, 0, nullptr, none},
        {5, "A-Z", hx_range(c, 'A', 'Z'), 0, nullptr, none},
        {5, "a-z", hx_range(c, 'a', 'z'), 48, "File format      ", none},
        {5, "0-9", hx_range(c, '0', '9'), 0, nullptr, none},
        {5, "Special (!@#$ etc.)", special, 0, nullptr, none},
        {5, "Extended (160-254)", hx_range(c, 160, 254), 0, nullptr, none},
    };
    hx_report r{};
    out_newline();
    for (const hx_row& row : rows) {
        hx_text_at(&r, row.left_col, row.left);
        if (row.left_value != none) hx_number_ending_at(&r, 41, row.left_value);
        // A right_col of 0 goes with a null text, which must not reach the string tests below.
        if (row.right_col) {
            hx_text_at(&r, row.right_col, row.right);
            // Right halves without a number are told apart by their text: the exact "EOL at EOF?"
            // gets yes or no, and a first letter F gets the format name. Rewording a label, or
            // adding a heading that begins with F, changes what is printed here.
            if (row.right_value != none) hx_number_ending_at(&r, 79, row.right_value);
            else if (strcmp(row.right, "EOL at EOF?") == 0)
                hx_word_ending_at(&r, 79, c->eol_at_eof ? "yes" : "no");
            else if (row.right[0] == 'F')
                hx_word_ending_at(&r, 79, hx_format_name(c));
        }
        hx_end_row(&r);
    }
    hx_to_column(&r, 27);
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{hline 15}");
    hx_end_row(&r);
    hx_text_at(&r, 5, "Total");
    hx_number_ending_at(&r, 41, c->total);
    hx_end_row(&r);

    // The values that occur, by name.
    out_msg_class = OUT_TEXT;
    out_print_text("  Observed were:");
    // The length of "  Observed were:" just printed.
    int col = 16;
    for (int v = 0; v < 256; v++) {
        if (!c->count[v]) continue;
        const std::string name = hx_char_name(v, extended);
        // The 1 is the blank before the name. At column 74 "blank" would end at 80, past 78, so it
        // starts a new line indented by 4.
        if (col + 1 + (int)name.size() > HX_WRAP_COL) {
            out_newline();
            out_print_text("    ");
            col = 4;
        }
        out_msg_class = OUT_RESULT;
        out_print_text((" " + name).c_str());
        col += 1 + (int)name.size();
    }
    int rc = out_newline();
    if (rc || !tabulate) return rc;

    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_text("  Tabulation (character not listed if unobserved):\n");
    out_print_text("     Dec Hex  Char        Frequency\n");
    out_print_qmrk("     {hline 30}\n");
    for (int v = 0; v < 256; v++) {
        if (!c->count[v]) continue;
        char lead[64], num[FMT_RESULT_BYTES];
        // This lead is 20 characters wide, as is the "     Total" text below, so the 15-column
        // frequencies line up and end with the 30-column rule.
        snprintf(lead, sizeof lead, "     %03d  %02x  %-5s ", v, v, hx_char_name(v, extended).c_str());
        out_msg_class = OUT_TEXT;
        out_print_text(lead);
        out_msg_class = OUT_RESULT;
        out_print_text(fmt_number_to_buffer("%15.0gc", (double)c->count[v], num));
        if ((rc = out_newline())) return rc;
    }
    out_msg_class = OUT_TEXT;
    out_print_qmrk("     {hline 30}\n");
    char num[FMT_RESULT_BYTES];
    out_print_text("     Total          ");
    out_msg_class = OUT_RESULT;
    out_print_text(fmt_number_to_buffer("%15.0gc", (double)c->total, num));
    return out_newline();
}

// Stores the counts under their r() names, recomputing the groups from the same counts as the
// report. Storing stops at the first failure.
int hx_store_results(const hx_counts* c, bool per_value)
{
    const int64_t cr = c->count[13], lf = c->count[10];
    struct item {
        const char* name;
        int64_t value;
    };
    // The ctl group is wider than the report's "CTL excl." row: it also takes in binary 0, DEL,
    // 128 to 159 and 255.
    const item items[] = {
        {"Windows", c->pairs},
        {"Mac", cr - c->pairs},
        {"Unix", lf - c->pairs},
        {"blank", c->count[32]},
        {"tab", c->count[9]},
        {"comma", c->count[44]},
        {"ctl", c->count[0] + hx_range(c, 1, 31) - c->count[9] - c->count[10] - c->count[13] +
                    c->count[127] + hx_range(c, 128, 159) + c->count[255]},
        {"uc", hx_range(c, 'A', 'Z')},
        {"lc", hx_range(c, 'a', 'z')},
        {"digit", hx_range(c, '0', '9')},
        {"special", hx_range(c, 33, 126) - c->count[44] - hx_range(c, 'A', 'Z') -
                        hx_range(c, 'a', 'z') - hx_range(c, '0', '9')},
        {"extended", hx_range(c, 160, 254)},
        {"filesize", c->total},
        {"lmin", c->lmin},
        {"lmax", c->lmax},
        {"lnum", cr + lf - c->pairs + (c->total > 0 && !c->eol_at_eof ? 1 : 0)},
        {"eoleof", c->eol_at_eof ? 1 : 0},
        {"l1", c->first[0]},
        {"l2", c->first[1]},
        {"l3", c->first[2]},
        {"l4", c->first[3]},
        {"l5", c->first[4]},
    };
    int rc = 0;
    for (const item& it : items)
        if (it.value >= 0 && !rc) rc = res_set_r_scalar((double)it.value, it.name, RES_VISIBLE);
    if (!rc && kern_version < HX_VERSION_DOS) rc = res_set_r_scalar((double)c->pairs, "DOS", RES_VISIBLE);
    if (!rc) rc = res_set_r_macro("format", hx_format_name(c), RES_VISIBLE);
    // Sets c0 to c255 including the values that never occurred, which get 0.
    for (int v = 0; per_value && v < 256 && !rc; v++) {
        char name[8];
        snprintf(name, sizeof name, "c%d", v);
        rc = res_set_r_scalar((double)c->count[v], name, RES_VISIBLE);
    }
    return rc ? rc_message(rc) : 0;
}

}  // namespace

// Checks the range before opening anything, then sets up the source and runs either the analysis
// or the dump. The request is only read.
int hexdump_run(const hexdump_request* rq)
{
    const int64_t from = rq->from, to = rq->to;
    const char* name = rq->name;
    const int dmm_kind = rq->kind;
    int rc;

    // from counts bytes from 1 and is rounded down to the start of its 16-byte line: 1 to 16 give
    // offset 0, 20 gives 16. A from of 0 means the beginning.
    const int64_t start = from != 0 ? HX_LINE_BYTES * ((from - 1) / HX_LINE_BYTES) : 0;
    // to is compared with the rounded start, not with from. As an exclusive offset it equals the
    // 1-based number of the last byte shown.
    if (to < start) {
        out_msg_class = OUT_ERROR;
        out_print_text("from() must be <= to()\n");
        return RC_SYNTAX;
    }

    hx_source src{};
    // Clearing the struct leaves 0, which is a possible descriptor, so -1 has to be set before the
    // source is chosen.
    src.fd = -1;
    src.at = start;
    src.end = to;
    // A kind of 0 or more names an object in memory; a negative one means that name is a file or a
    // URL.
    if (dmm_kind >= 0) {
        int value = 0;
        void* obj = nobj_find(name, dmm_kind, &value);
        if (!obj) return rc_not_found(name);
        src.data = static_cast<const unsigned char*>(obj);
        src.data_len = nobj_head(obj)->size;
        out_msg_class = OUT_TEXT;
        out_printf("(user = %d; length=%d)\n", value, (int)src.data_len);
    } else {
        char file[PATH_BYTES];
        // A copy is needed because path_absolute changes the buffer in place.
        snprintf(file, sizeof file, "%s", name);
        if (!file_is_url(file)) path_absolute(file);
        const int fd = file_open(file, 0);
        // A negative result of file_open is taken as a negated return code.
        if (fd < 0) return -fd;
        src.fd = fd;
        // A start of 0 needs no seek. On failure the file is closed here, since this return skips
        // the common close below.
        if (start > 0 && plat_seek(fd, start, 0) < 0) {
            file_close(fd);
            return file_msg_rc(file, 692);
        }
    }

    // Any one of the three options selects the analysis in place of the dump. Each step runs only
    // if the one before succeeded, so a Break during counting prints no report and stores nothing.
    if (rq->analyze || rq->tabulate || rq->results) {
        hx_counts counts;
        rc = hx_run_analysis(&src, &counts);
        if (!rc) rc = hx_print_report(&counts, rq->extended, rq->tabulate);
        if (!rc) rc = hx_store_results(&counts, rq->results);
    } else {
        rc = hx_run_dump(&src, rq->extended);
    }
    // Reached after success, failure and Break alike. Data of a named object are only borrowed and
    // are not released.
    if (src.fd >= 0) file_close(src.fd);
    return rc;
}

