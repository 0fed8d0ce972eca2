// Value-label store. Blocks are kept compact and in their file shape: each
// insertion or deletion builds a new block. Every read of an entry's text goes
// through entry_text, which checks the entry's offset against the text area,
// so a damaged block (from a file) yields empty texts instead of stray reads.

#include "kernel/data/vlab.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/changes.h"
#include "kernel/base/cmd_text.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/output/nobj_listing.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

// Set by the functions that build or replace a block: 0 after success, otherwise the reason they
// returned no block. Plain lookups leave it alone, so it tells something only right after a failed
// insertion, deletion or creation.
int vlab_error = 0;

namespace {

// vlab_code_of turns any larger number into VLAB_CODE_DOT, since the codes from there up stand for
// missing values and must not collide with numbers.
constexpr int32_t kCodeMax = 2147483620;  // largest labelable number
constexpr int32_t kCodeMin = -2147483647; // smallest labelable number
constexpr int kVersionQuoted = 600;

// Missing-value number of x (0 "."; 1..26 ".a".."z"; above 26 for other codes).
uint32_t missing_number(double x)
{
    uint64_t b;
    memcpy(&b, &x, 8);
    // The mask drops the sign bit. An exponent other than 0x7FE carries no missing letter and
    // counts as plain ".".
    if (((b >> 52) & 0x7FF) != 0x7FE) return 0;
    // The top 12 mantissa bits hold the number: 0x7FE0010000000000 gives 1, which is ".a".
    // vlab_value_of_code builds the same pattern in the other direction.
    return (uint32_t)((b >> 40) & 0xFFF);
}

// Tests the header only. It does not compare the counts with the size of the object or look at the
// entries; vlab_valid does that.
bool sane(const vlab_block* b)
{
    return b && b->n >= 0 && b->n <= VLAB_MAX_ENTRIES && b->textlen >= 0;
}

// The text of entry i, or none when the index or its offset is out of bounds
// or the text is not terminated inside the text area.
const char* entry_text_checked(vlab_block* b, int i, size_t* len)
{
    *len = 0;
    if (!sane(b) || i < 0 || i >= b->n) return nullptr;
    int32_t off = vlab_offsets(b)[i];
    if (off < 0 || off >= b->textlen) return nullptr;
    const char* t = vlab_text_area(b) + off;
    size_t room = (size_t)(b->textlen - off);
    size_t n = strnlen(t, room);
    // strnlen stops at the end of the text area, so n == room means that no terminator was found.
    // With textlen 6 and offset 4, room is 2: "a" plus its zero gives 1 and passes, two letters
    // give 2 and are refused.
    if (n == room) return nullptr;
    *len = n;
    return t;
}

// The text of entry i, "" when it cannot be reached.
const char* entry_text(vlab_block* b, int i, size_t* len = nullptr)
{
    size_t n;
    const char* t = entry_text_checked(b, i, &n);
    if (len) *len = n;
    return t ? t : "";
}

// Copies a text by the destination-length rule of the lookups.
void copy_out(char* dest, int destlen, const char* text, size_t len)
{
    if (!dest) return;
    // Here the length is not used as a limit: dest must have room for len + 1 bytes. Smaller
    // lengths cut the text, so destlen 5 takes at most 4 bytes and the terminator.
    if (destlen > VLAB_WHOLE_TEXT) {
        memcpy(dest, text, len);
        dest[len] = '\0';
        return;
    }
    if (destlen < 1) return;
    size_t n = len < (size_t)(destlen - 1) ? len : (size_t)(destlen - 1);
    memcpy(dest, text, n);
    dest[n] = '\0';
}

const char* block_name(vlab_block* b)
{
    return nobj_head(b)->name;
}

uint32_t swap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// Writes text to fd; false on a short write.
bool put(int fd, const char* text, size_t len)
{
    return plat_write_chunked(fd, text, (long)len) == (long)len;
}

// Writes the define of one entry as Vima built from char() pieces, so that
// the file defines this text and runs nothing else; a long one is put
// together over several lines, each adding to the text stored so far.
bool put_vima_define(int fd, const char* name, const char* num, const char* text)
{
    // The name and number serve as the first two arguments both of the storing call and of the
    // call that reads the stored text back, so the two address the same entry.
    const std::string label = "\"" + std::string(name) + "\", " + num;
    bool first = true;
    for (const std::string& piece : cmdtext_vima_pieces(text)) {
        const std::string line = "vima: qv_vlmodify(" + label + ", " +
                                 (first ? "" : "qv_vlmap(" + label + ") + ") + piece + ")\n";
        if (!put(fd, line.data(), line.size())) return false;
        first = false;
    }
    return true;
}

// Whether a backslash in the text stands before a backslash, '$' or '`':
// what one reading of backslashes takes away and another keeps, so that no
// double-quoted writing of it comes back whole under every version.
bool backslash_before_escape(const std::string& text)
{
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // text.
    for (size_t i = 0; i + 1 < text.size(); i++)
        if (text[i] == '\\' && (text[i + 1] == '\\' || text[i + 1] == '$' || text[i + 1] == '`')) return true;
    return false;
}

}  // namespace

// Fractions are cut toward zero, so 2.7 and 2 get the same code. Callers for whom that matters
// test the value with vlab_check_value first, as vlab_has_value does.
int32_t vlab_code_of(double x)
{
    if (is_missing(x)) {
        uint32_t k = missing_number(x);
        return VLAB_CODE_DOT + (int32_t)(k <= 26 ? k : 0);
    }
    // The range is tested before the cast because converting a double that does not fit the
    // integer type is undefined.
    if (std::fabs(x) < 2147483648.0) {
        int64_t t = (int64_t)x;
        return t <= kCodeMax ? (int32_t)t : VLAB_CODE_DOT;
    }
    return VLAB_CODE_DOT;
}

// Inverse of vlab_code_of for whole numbers in range and for the codes of "." to ".z".
// VLAB_CODE_DOT + 1 sets bit 40 above the base pattern and so yields ".a".
double vlab_value_of_code(int32_t code)
{
    if (code < VLAB_CODE_DOT) return code;
    uint64_t b = 0x7FE0000000000000ull + ((uint64_t)(code - VLAB_CODE_DOT) << 40);
    double d;
    memcpy(&d, &b, 8);
    return d;
}

// buf must hold 32 bytes; the same pointer is returned so that the call can stand inside a print
// call.
char* vlab_format_value(double x, char* buf)
{
    if (is_missing(x)) {
        uint32_t k = missing_number(x);
        if (k >= 1 && k <= 26) snprintf(buf, 32, ".%c", 'a' + (int)k - 1);
        else snprintf(buf, 32, ".");
        return buf;
    }
    if (x == std::trunc(x) && std::fabs(x) < 1e12) {
        snprintf(buf, 32, "%.0f", x);
        return buf;
    }
    // Digits are dropped until the text fits 12 characters, counted after the leading zero is
    // gone. One third at 12 digits is .333333333333, 13 characters long, so the 11-digit form is
    // kept.
    for (int prec = 12; prec >= 1; prec--) {
        snprintf(buf, 32, "%.*g", prec, x);
        // The system writes fractions without the leading zero: .5, -.5.
        if (buf[0] == '0' && buf[1] == '.') memmove(buf, buf + 1, strlen(buf));
        else if (buf[0] == '-' && buf[1] == '0' && buf[2] == '.') memmove(buf + 1, buf + 2, strlen(buf + 1));
        if (strlen(buf) <= 12) break;
    }
    return buf;
}

vlab_block* vlab_find(const char* name)
{
    if (!name || !*name) return nullptr;
    return (vlab_block*)nobj_find_quiet(name, NK_VALUE_LABEL);
}

bool vlab_valid(vlab_block* b)
{
    if (!sane(b)) return false;
    // Eight header bytes, then a 4-byte offset and a 4-byte value for each entry, then the text: 3
    // entries with 20 text bytes need 52. The sum is 64-bit so that large counts from a file
    // cannot overflow it.
    int64_t need = 8 + 8 * (int64_t)b->n + b->textlen;
    if (need > nobj_head(b)->size) return false;
    for (int i = 0; i < b->n; i++) {
        int32_t off = vlab_offsets(b)[i];
        if (off < 0 || off >= b->textlen) return false;
        // Values must rise strictly: the binary search in vlab_find_value and the end-of-list
        // logic in vlab_range depend on it. This also rules out duplicates.
        if (i > 0 && vlab_values(b)[i] <= vlab_values(b)[i - 1]) return false;
    }
    // With the offsets already within the area, a zero as its last byte guarantees that each text
    // ends inside it.
    return b->textlen == 0 || vlab_text_area(b)[b->textlen - 1] == '\0';
}

// Gives the index of the entry, or -(p + 1) on a miss, where p is the position at which x belongs;
// callers get p back as -r - 1. With values 1, 3, 5 a search for 4 returns -3, so p is 2. An empty
// or damaged block gives -1, position 0. On a miss dest is emptied.
int vlab_find_value(vlab_block* b, char* dest, int destlen, double x)
{
    if (!sane(b) || b->n == 0) {
        if (dest && destlen >= 1) dest[0] = '\0';
        return -1;
    }
    int32_t c = vlab_code_of(x);
    const int32_t* values = vlab_values(b);
    int lo = 0, hi = b->n - 1, mid = (b->n - 1) / 2;
    while (values[mid] != c) {
        if (c < values[mid]) {
            hi = mid - 1;
            if (hi < lo) {
                if (dest && destlen >= 1) dest[0] = '\0';
                return -(mid + 1);
            }
        } else {
            lo = mid + 1;
            if (hi < lo) {
                if (dest && destlen >= 1) dest[0] = '\0';
                // The code is larger than the last value probed, so it belongs one place after
                // mid; in the branch above it belongs at mid itself.
                return -(mid + 2);
            }
        }
        mid = (lo + hi) / 2;
    }
    size_t len;
    const char* t = entry_text(b, mid, &len);
    copy_out(dest, destlen, t, len);
    return mid;
}

int vlab_check_value(int noisy, double x)
{
    bool ok;
    if (is_missing(x)) {
        uint32_t k = missing_number(x);
        // The comparison with the rebuilt value accepts only the exact patterns of ".a" to ".z".
        // Plain "." has k = 0 and may not be labeled.
        ok = k >= 1 && k <= 26 && x == vlab_value_of_code(VLAB_CODE_DOT + (int32_t)k);
    } else {
        ok = x == std::trunc(x) && x >= kCodeMin && x <= kCodeMax;
    }
    if (ok) return 0;
    if (noisy) {
        char num[32];
        out_msg_class = OUT_ERROR;
        out_print_text("may not label ");
        out_print_text(vlab_format_value(x, num));
        out_newline();
    }
    return RC_SYNTAX;
}

bool vlab_has_value(vlab_block* b, char* dest, int destlen, double x)
{
    // Refusing first keeps 2.5 from being truncated and matching the label of 2. This return
    // leaves dest untouched, which is why the overload by name empties its buffer beforehand.
    if (!b || vlab_check_value(0, x)) return false;
    return vlab_find_value(b, dest, destlen, x) >= 0;
}

bool vlab_has_value(const char* name, double x, char* buf, int size)
{
    if (buf && size >= 1) buf[0] = '\0';
    return vlab_has_value(vlab_find(name), buf, size, x);
}

// Compares the entries in ascending order of value, so when several carry the same text the lowest
// value wins. The output is left unchanged when nothing matches.
bool vlab_value_of_text(vlab_block* b, const char* text, double* out)
{
    if (!sane(b)) return false;
    for (int i = 0; i < b->n; i++) {
        if (strcmp(entry_text(b, i), text) == 0) {
            *out = vlab_value_of_code(vlab_values(b)[i]);
            return true;
        }
    }
    return false;
}

// Only the two counts are filled in; offsets, values and text are the caller's to write. An
// impossible size is reported as lack of memory and, like a failed creation, returns none with
// vlab_error set.
vlab_block* vlab_new_block(const char* name, int n, int textlen)
{
    int64_t size = 8 + 8 * (int64_t)n + textlen;
    vlab_block* b = nullptr;
    if (n >= 0 && textlen >= 0 && size <= 2147483647)
        b = (vlab_block*)nobj_create(name, NK_VALUE_LABEL, (int)size, (int)size);
    else
        nobj_report_no_memory(name, NK_VALUE_LABEL);
    if (!b) {
        vlab_error = RC_NO_MEMORY;
        return nullptr;
    }
    b->n = n;
    b->textlen = textlen;
    vlab_error = 0;
    // Insertions and deletions make a new block too: one mark covers them.
    chg_mark_name(CHG_VALUE_LABELS, name);
    return b;
}

// On success b has been freed and the caller must go on with the returned block; on failure b is
// not freed here. Position p must come from a missed vlab_find_value, because neither the order
// nor a duplicate value is checked.
vlab_block* vlab_insert(vlab_block* b, int p, const char* text, double x)
{
    if (!b) {
        vlab_error = RC_INTERNAL_NO_BLOCK;
        return nullptr;
    }
    if (b->n > VLAB_MAX_ENTRIES) {
        vlab_error = RC_TOO_MANY_VALUES;
        return nullptr;
    }
    int64_t add = (int64_t)strlen(text) + 1;
    int64_t newlen = (int64_t)b->textlen + add;
    if (newlen <= 0 || newlen > 2147483647 || b->n + 1 > VLAB_MAX_ENTRIES) {
        vlab_error = RC_TOO_MANY_VALUES;
        return nullptr;
    }
    if (p < 0) p = 0;
    if (p > b->n) p = b->n;
    char name[NOBJ_NAME_MAX + 1];
    // The name is copied out because it lives in the old block's head, and the final vlab_find
    // still needs it after that block is freed.
    memcpy(name, block_name(b), sizeof name);
    vlab_block* nb = vlab_new_block(name, b->n + 1, (int)newlen);
    if (!nb) return nullptr;
    const int n = b->n;
    int32_t* oo = vlab_offsets(b);
    int32_t* ov = vlab_values(b);
    int32_t* no = vlab_offsets(nb);
    int32_t* nv = vlab_values(nb);
    memcpy(no, oo, (size_t)p * 4);
    // The new text goes behind the existing ones, so the old offsets stay right and only the
    // offset and value arrays open a gap at p. With 10 text bytes, adding "yes" stores offset 10
    // and makes the area 14 long.
    no[p] = b->textlen;
    memcpy(no + p + 1, oo + p, (size_t)(n - p) * 4);
    memcpy(nv, ov, (size_t)p * 4);
    nv[p] = vlab_code_of(x);
    memcpy(nv + p + 1, ov + p, (size_t)(n - p) * 4);
    memcpy(vlab_text_area(nb), vlab_text_area(b), (size_t)b->textlen);
    memcpy(vlab_text_area(nb) + b->textlen, text, (size_t)add);
    nobj_free(b);
    vlab_error = 0;
    return vlab_find(name);
}

// As with vlab_insert, a successful deletion frees b and returns its replacement. An index out of
// range gives b back unchanged, and deleting the last entry leaves an empty block rather than
// none.
vlab_block* vlab_delete(vlab_block* b, int i)
{
    if (!b) {
        vlab_error = RC_INTERNAL_NO_BLOCK;
        return nullptr;
    }
    if (!sane(b) || i < 0 || i >= b->n) return b;
    size_t tlen;
    bool text_ok = entry_text_checked(b, i, &tlen) != nullptr;
    int32_t off = vlab_offsets(b)[i];
    // Bytes to cut from the text area, terminator included. When the text cannot be reached this
    // is 0: the entry goes, but the text area is copied whole.
    int32_t d = text_ok ? (int32_t)tlen + 1 : 0;
    char name[NOBJ_NAME_MAX + 1];
    memcpy(name, block_name(b), sizeof name);
    vlab_block* nb = vlab_new_block(name, b->n - 1, b->textlen - d);
    if (!nb) return nullptr;
    int32_t* oo = vlab_offsets(b);
    int32_t* ov = vlab_values(b);
    int32_t* no = vlab_offsets(nb);
    int32_t* nv = vlab_values(nb);
    for (int j = 0, o = 0; j < b->n; j++) {
        if (j == i) continue;
        // Texts behind the removed one slide down by its length. With offsets 0, 4, 9 and a
        // 4-letter text at 4, d is 5 and the offset 9 becomes 4.
        no[o] = d && oo[j] > off ? oo[j] - d : oo[j];
        nv[o] = ov[j];
        o++;
    }
    char* src = vlab_text_area(b);
    char* dst = vlab_text_area(nb);
    if (d) {
        memcpy(dst, src, (size_t)off);
        memcpy(dst + off, src + off + d, (size_t)(b->textlen - off - d));
    } else {
        memcpy(dst, src, (size_t)b->textlen);
    }
    nobj_free(b);
    vlab_error = 0;
    return vlab_find(name);
}

// The text pointer leads into the block itself, so it ends with the next insertion or deletion. A
// bad index yields VLAB_CODE_DOT and an empty text, and the return value is 0 even then.
int vlab_entry(vlab_block* b, int32_t* code, const char** text, int i)
{
    *code = sane(b) && i >= 0 && i < b->n ? vlab_values(b)[i] : VLAB_CODE_DOT;
    *text = entry_text(b, i);
    return 0;
}

void vlab_entry_checked(vlab_block* b, char* dest, double* value, int i)
{
    if (!sane(b) || i < 0 || i >= b->n) {
        *value = MISSING_DOT;
        dest[0] = '\0';
        return;
    }
    size_t len;
    const char* t = entry_text(b, i, &len);
    *value = vlab_value_of_code(vlab_values(b)[i]);
    // No size is passed, so dest must hold the longest text and its terminator, vlab_max_len(b) +
    // 1 bytes.
    memcpy(dest, t, len + 1);
}

// Works from the ends of the sorted values, where missing codes come last. Values 1, 5, .a give
// lowest 1, highest 5, n 3 and has_missing set; n counts the missing entries too.
void vlab_range(vlab_block* b, double* lowest, int* n, bool* has_missing, double* highest)
{
    if (!sane(b) || b->n == 0) {
        *n = 0;
        *lowest = *highest = MISSING_DOT;
        *has_missing = false;
        return;
    }
    const int32_t* v = vlab_values(b);
    *n = b->n;
    *lowest = vlab_value_of_code(v[0]);
    if (v[0] >= VLAB_CODE_DOT) {
        *lowest = *highest = MISSING_DOT;
        *has_missing = true;
        return;
    }
    if (v[b->n - 1] < VLAB_CODE_DOT) {
        *highest = vlab_value_of_code(v[b->n - 1]);
        *has_missing = false;
        return;
    }
    *has_missing = true;
    // The step back cannot run past the start, since v[0] was found above to be below
    // VLAB_CODE_DOT.
    int i = b->n - 1;
    while (v[i] >= VLAB_CODE_DOT) i--;
    *highest = vlab_value_of_code(v[i]);
}

// Adds text under the number after the largest nonmissing one and returns that number, or 0 on
// failure. A name without a block gets a new one that starts at 1.
int vlab_next_free(const char* name, const char* text)
{
    if (!name || !*name) return 0;
    vlab_block* b = vlab_find(name);
    if (!b) {
        vlab_block* nb = vlab_new_block(name, 0, 0);
        if (!nb) return 0;
        if (!vlab_insert(nb, 0, text, 1)) {
            // Takes away the empty block made just above, so that a failed call leaves no label
            // set without entries.
            nobj_free(vlab_find(name));
            return 0;
        }
        return 1;
    }
    int64_t v = 1;
    const int32_t* values = vlab_values(b);
    // Missing codes at the end are skipped: 2, 7, .a gives 8. If the largest number is negative,
    // as in -5, -3, the result -2 is raised to 1.
    for (int i = b->n - 1; i >= 0; i--)
        if (values[i] < VLAB_CODE_DOT) {
            v = (int64_t)values[i] + 1;
            break;
        }
    if (v < 1) v = 1;
    if (v > kCodeMax) {
        vlab_error = RC_SYNTAX;
        return 0;
    }
    // The search is made for its position: the new number goes after the other numbers but before
    // any missing codes, which keeps the order.
    int r = vlab_find_value(b, nullptr, 0, (double)v);
    if (r >= 0) return 0;
    return vlab_insert(b, -r - 1, text, (double)v) ? (int)v : 0;
}

int vlab_max_len(vlab_block* b)
{
    if (!sane(b)) return 0;
    size_t best = 0;
    for (int i = 0; i < b->n; i++) {
        size_t len;
        entry_text(b, i, &len);
        if (len > best) best = len;
    }
    return (int)best;
}

// Prints a message only for too many values; other codes are handed back silently. The stored code
// is not cleared.
int vlab_last_error()
{
    if (vlab_error == RC_TOO_MANY_VALUES) return rc_message(RC_TOO_MANY_VALUES);
    return vlab_error;
}

int vlab_print_entries(vlab_block* b)
{
    if (!sane(b)) return 0;
    char num[32], line[40];
    for (int i = 0; i < b->n; i++) {
        snprintf(line, sizeof line, "%12s ",
                 vlab_format_value(vlab_value_of_code(vlab_values(b)[i]), num));
        out_print_text(line);
        out_print_text(entry_text(b, i));
        int rc = out_newline();
        if (rc) return rc;
        if (g_break.pending) return g_break.pending;
    }
    return 0;
}

// Writes one define per entry, each with the modify option, so the lines build the set up one
// after another. It returns at the first failed write or pending break, and the lines already
// written stay in the file.
int vlab_write_defines(int fd, vlab_block* b)
{
    if (!sane(b)) return 0;
    const char* name = block_name(b);
    char num[32];
    for (int i = 0; i < b->n; i++) {
        vlab_format_value(vlab_value_of_code(vlab_values(b)[i]), num);
        const char* t = entry_text(b, i);
        // The old form keeps 8 characters, a double quote as a bar and a
        // line break or another control byte as a blank.
        std::string cut;
        if (kern_version < kVersionQuoted)
            for (size_t j = 0, n = strnlen(t, 8); j < n; j++) {
                // Unsigned, because where char is signed the bytes above 0x7F would be negative,
                // pass the test below 0x20 and turn into blanks.
                const unsigned char c = (unsigned char)t[j];
                cut += c == '"' ? '|' : c < 0x20 || c == 0x7F ? ' ' : (char)c;
            }
        // A text that the line's quotes cannot carry whole (a line break,
        // "' ..., in the old form a backslash before an escape) is given to
        // Vima.
        if (kern_version >= kVersionQuoted ? !cmdtext_quotable(t) : backslash_before_escape(cut)) {
            if (!put_vima_define(fd, name, num, kern_version >= kVersionQuoted ? t : cut.c_str()))
                return rc_message(RC_IO);
            if (g_break.pending) return g_break.pending;
            continue;
        }
        bool ok = put(fd, "label define ", 13) && put(fd, name, strlen(name)) &&
                  put(fd, " ", 1) && put(fd, num, strlen(num));
        if (kern_version >= kVersionQuoted) {
            const std::string q = cmdtext_compound(t);
            ok = ok && put(fd, " ", 1) && put(fd, q.data(), q.size());
        } else {
            // $ and ` are escaped, so that the line stays one define.
            std::string escaped;
            // For example, the text a"b$c has become a|b$c in cut and is written as "a|b\$c".
            for (char c : cut) {
                if (c == '$' || c == '`') escaped += '\\';
                escaped += c;
            }
            ok = ok && put(fd, " \"", 2) && put(fd, escaped.data(), escaped.size()) && put(fd, "\"", 1);
        }
        ok = ok && put(fd, ", modify\n", 9);
        if (!ok) return rc_message(RC_IO);
        if (g_break.pending) return g_break.pending;
    }
    return 0;
}

// Each text takes exactly 8 bytes and may fill them without a terminator, hence the ninth byte
// below. The values may come in any order; for a repeated value the first text is kept. If an
// insertion fails, the whole set is dropped and 1 is returned.
int vlab_from_old_format(const char* name, int count, const int16_t* values, const char* texts)
{
    if (!vlab_new_block(name, 0, 0)) return 1;
    for (int i = 0; i < count; i++) {
        char text[9];
        memcpy(text, texts + 8 * i, 8);
        text[8] = '\0';
        // Looked up again on each turn because vlab_insert replaces the block and the earlier
        // pointer is gone.
        vlab_block* b = vlab_find(name);
        int r = vlab_find_value(b, nullptr, 0, (double)values[i]);
        if (r >= 0) continue;
        if (!vlab_insert(b, -r - 1, text, (double)values[i])) {
            nobj_free(vlab_find(name));
            return 1;
        }
    }
    vlab_error = 0;
    return 0;
}

// Converts in place and returns 0, or 1 when the entries do not fit in size; by then the header is
// already swapped. The text is single bytes and stays as it is, and textlen is not compared with
// size here, which vlab_valid does.
int vlab_swap_bytes(vlab_block* b, size_t size)
{
    if (!b || size < sizeof(vlab_block)) return 1;
    b->n = (int32_t)swap32((uint32_t)b->n);
    b->textlen = (int32_t)swap32((uint32_t)b->textlen);
    // The offsets and values must lie inside the block before they are touched.
    if (b->n < 0 || b->n > VLAB_MAX_ENTRIES ||
        sizeof(vlab_block) + 8 * (size_t)b->n > size)
        return 1;
    int32_t* p = vlab_offsets(b);
    // The offsets and values lie next to each other, so one run over 2 * n integers covers both
    // arrays.
    for (int i = 0; i < 2 * b->n; i++) p[i] = (int32_t)swap32((uint32_t)p[i]);
    return 0;
}

bool vlab_in_use(const char* name)
{
    dataset* ds = ds_current;
    if (ds) {
        for (int v = 0; v < ds->k; v++)
            if (strcmp(ds->vlnames[v], name) == 0) return true;
    }
    // Other label languages keep their value-label names in characteristics
    // "_lang_l_<language>" of each variable; they count only when at least two
    // languages are defined.
    const char* langs = char_text("_lang_list", "_dta");
    // Counts blank-separated words, so repeated or trailing blanks add nothing: "en  de " gives 2.
    int words = 0;
    for (const char* p = langs ? langs : ""; *p;) {
        while (*p == ' ') p++;
        if (!*p) break;
        words++;
        while (*p && *p != ' ') p++;
    }
    if (words < 2) return false;
    char owner[DS_NAME_BYTES + 1], cname[DS_NAME_BYTES + 1];
    for (void* it = char_get_next(nullptr, owner, nullptr, cname, nullptr); it;
         it = char_get_next(it, owner, nullptr, cname, nullptr)) {
        if (strncmp(cname, "_lang_l_", 8) != 0) continue;
        const char* t = char_text(cname, owner);
        if (!t) continue;
        while (*t == ' ') t++;
        char first[33];
        int n = 0;
        // Only the first word is the value-label name. The limit of 32 leaves room for the
        // terminator in first.
        while (t[n] && t[n] != ' ' && n < 32) {
            first[n] = t[n];
            n++;
        }
        first[n] = 0;
        if (strcmp(first, name) == 0) return true;
    }
    return false;
}

// Variable numbers are 1-based and clipped to the dataset, while its arrays start at 0, hence v -
// 1.
void fmt_adjust_label_formats(int first, int last)
{
    dataset* ds = ds_current;
    if (!ds) return;
    if (first < 1) first = 1;
    if (last > ds->k) last = ds->k;
    for (int v = first; v <= last; v++) {
        // Storage types up to ST_STR_MAX and variables without a value label keep their format, as
        // do those naming a label that does not exist.
        if (ds->types[v - 1] <= ST_STR_MAX || !ds->vlnames[v - 1][0]) continue;
        vlab_block* b = vlab_find(ds->vlnames[v - 1]);
        if (b) fmt_set_width(vlab_max_len(b), ds->formats[v - 1]);
    }
}
