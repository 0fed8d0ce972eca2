// Reading the sections of a .dta file: the header check, the type list, the
// descriptor lists, the characteristics and the value labels, and the
// conversions that bring files of older releases into the current model.
//
// Every length and count taken from a file is checked against the bytes the
// file holds and against the buffer it is read into: a damaged file is
// refused with 610, never read past its end or into a short buffer.

#include "kernel/data/dta.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "platform/fs.h"


namespace {

// Sixteen MiB. A larger section is read in several calls by read_some, which also keeps the count
// given to the system within range.
constexpr int64_t kReadPiece = 1 << 24;  // most bytes asked of one system read
constexpr int kSkipPiece = 1024;         // skipped tables are read in pieces of this size
// Tried from left to right by dta_rename_warn, so an underscore is preferred, then the digits,
// then the capital letters.
constexpr char kRenameChars[] = "_1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The shift works on an int, so v << 8 can have bits above the low 16; the cast drops them. 0x1234
// becomes 0x3412.
inline uint16_t bswap16(uint16_t v) { return (uint16_t)((v >> 8) | (v << 8)); }
inline uint32_t bswap32(uint32_t v) { return __builtin_bswap32(v); }

// The bytes are copied with memcpy because header and record fields may lie at odd addresses,
// where a direct 16-bit load would not be allowed. Callers that need an unsigned value cast the
// result to uint16_t.
int16_t get_i16(const uint8_t* p, bool swap)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return (int16_t)(swap ? bswap16(v) : v);
}

int32_t get_i32(const uint8_t* p, bool swap)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return (int32_t)(swap ? bswap32(v) : v);
}

// Copies a fixed field of width bytes into a slot of cap bytes, always ending
// with a NUL (bytes after the field's first NUL are not significant).
void take_field(char* dst, int cap, const uint8_t* src, int width)
{
    // The limit cap - 1 keeps room for the terminator even when the field fills its whole width. A
    // 9-byte name with no NUL goes into a 33-byte slot as 9 characters and 24 zero bytes; a full
    // 49-byte format in a 49-byte slot is cut to 48.
    size_t n = strnlen((const char*)src, (size_t)std::min(width, cap - 1));
    memcpy(dst, src, n);
    memset(dst + n, 0, (size_t)cap - n);
}

void not_dta(dta_file* f)
{
    file_msg_standard(f->name, "not Orvex format");
}

// Reads up to n bytes; the count read.
int64_t read_some(dta_file* f, void* buf, int64_t n)
{
    uint8_t* p = (uint8_t*)buf;
    int64_t done = 0;
    // One system read may return fewer bytes than asked, so the loop goes on until n bytes are in,
    // the file ends or the read fails. The last two look the same to the caller: a count below n.
    while (done < n) {
        long r = plat_read(f->fd, p + done, (unsigned long)std::min(n - done, kReadPiece));
        if (r <= 0) break;
        done += r;
    }
    // The position moves by what was really read, also after a short read, so the remaining-byte
    // checks elsewhere stay in step with the descriptor.
    f->pos += done;
    return done;
}

// Reads exactly n bytes without a message: false on a short read.
bool try_get(dta_file* f, void* buf, int64_t n)
{
    // The test compares n with the bytes left instead of adding pos and n, which could overflow
    // for a huge length. When it refuses, nothing has been read and the position is unchanged. A
    // count of 0 succeeds.
    if (n < 0 || n > f->size - f->pos) return false;
    return read_some(f, buf, n) == n;
}

// Reads the next n bytes and drops them, in small pieces.
bool skip_bytes(dta_file* f, int64_t n)
{
    if (n < 0 || n > f->size - f->pos) return false;
    uint8_t buf[kSkipPiece];
    while (n > 0) {
        int64_t take = std::min<int64_t>(n, kSkipPiece);
        if (read_some(f, buf, take) != take) return false;
        n -= take;
    }
    return true;
}

void more_recent_message(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_set_class_color();
    out_print_qmrk("{p 0 4 4}");
    out_print_qmrk("file ");
    out_print_text(name);
    out_print_qmrk(" from more recent version of Orvex;");
    out_print_qmrk("\n");
    out_print_qmrk("type {orvex \"update query\"} to see if an ");
    out_print_qmrk("update to Orvex is available and look at ");
    out_qmrkf("{browse \"%s\"}", PATH_SITE_ADDRESS);
    out_print_qmrk(" to see if a ");
    out_print_qmrk("new version of Orvex is available.");
    out_print_qmrk("\n");
    out_print_qmrk("{p_end}\n");
}

// The message of invalid storage-type bytes.
int bad_types_message(int code0, int other)
{
    // Called only when at least one of the two counts is above zero. It returns the code itself,
    // so that dta_read_types can return the call directly.
    out_msg_class = OUT_ERROR;
    out_print_text("file not Orvex format\n");
    out_ensure_qmrk();
    out_set_class_color();
    out_print_qmrk("{p 4 4 2}\n");
    out_print_qmrk(".dta file contains\n");
    int total = code0 + other;
    out_qmrkf("%d invalid storage-type code%s.\n", total, total > 1 ? "s" : "");
    if (code0 && other) out_print_qmrk("File uses code 0 and other invalid codes.\n");
    else if (code0) out_print_qmrk("File uses code 0.\n");
    else out_print_qmrk("File uses invalid codes other than code 0.\n");
    out_print_qmrk("{p_end}\n");
    return RC_FILE_FORMAT;
}

bool uses_codes(int release)
{
    // True when the type bytes are already numeric codes. This is not a plain threshold: release
    // 112 is read with letter codes, like release 110 and those before it.
    return release == 111 || release >= 113;
}

// Reads K fields of width w into slots of cap bytes.
int read_fields(dta_file* f, char* slots, int cap, int w)
{
    // The section is read in one piece at the file's width w, then each field is widened into its
    // slot of cap bytes. With w = 9 and cap = 33, field 2 comes from byte 18 and goes to byte 66.
    // The caller's array must hold K slots; with K = 0 neither the file nor the array is touched.
    const int k = f->h.k;
    if (k == 0) return 0;
    std::vector<uint8_t> raw((size_t)k * (size_t)w);
    int rc = dta_get(f, raw.data(), (int64_t)raw.size());
    if (rc) return rc;
    for (int v = 0; v < k; v++) take_field(slots + (size_t)v * cap, cap, raw.data() + (size_t)v * w, w);
    return 0;
}

// One characteristic record of type 1 in the work area: owner, name, text.
void define_char(const char* owner, const char* name, const char* text, int subset, int load)
{
    // A record with an empty owner or name is dropped without a message, in every mode.
    if (!owner[0] || !name[0]) return;
    if (load) {
        char_load(owner, name, text);
        return;
    }
    // In subset mode the record is dropped when its variable was not loaded, and a characteristic
    // the variable already has wins over the one in the file. Records owned by _dta skip both
    // tests and go straight to char_set.
    if (subset && strcmp(owner, "_dta") != 0) {
        if (!var_find_exact(owner)) return;
        if (char_find(owner, name, nullptr)) return;
    }
    char_set(owner, name, text);
}

// Whether some loaded variable names the value label.
bool label_wanted(const char* name, int only_used)
{
    return !only_used || vlab_in_use(name);
}

void label_exists_message(const char* name)
{
    out_msg_class = OUT_TEXT;
    out_print_text("(label ");
    out_print_text(name);
    out_print_text(" already defined)\n");
}

void label_not_loaded_message(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_print_text("above message refers to value label ");
    out_print_text(name);
    out_print_text("; ");
    out_print_text("value label not loaded\n");
}

// Value labels of releases 102 to 105: until a short read, a 16-bit count, a
// 9-byte name and a padding byte, the values, then 8-byte texts.
int read_old_labels(dta_file* f, int only_used)
{
    const bool swap = f->swap;
    for (;;) {
        uint8_t head[12];
        // These files have no end mark for the labels, so too few bytes for another table head is
        // the normal end and gives 0. That is why try_get, which prints nothing, is used here and
        // not dta_get.
        if (!try_get(f, head, 12)) return 0;
        int n = get_i16(head, swap);
        if (n < 0) {
            not_dta(f);
            return RC_FILE_FORMAT;
        }
        char name[DTA_NAME_BYTES];
        take_field(name, DTA_NAME_BYTES, head + 2, DTA_OLD_NAME_BYTES);
        std::vector<int16_t> values((size_t)n);
        // The extra byte stays zero, so a last text that uses all 8 of its bytes is still followed
        // by a NUL. For n = 3 the values take 6 bytes and the texts 24, in a buffer of 25.
        std::vector<char> texts((size_t)n * 8 + 1);
        if (!try_get(f, values.data(), 2 * (int64_t)n) || !try_get(f, texts.data(), 8 * (int64_t)n))
            return 0;
        if (swap)
            for (int16_t& v : values) v = (int16_t)bswap16((uint16_t)v);
        // The values and texts have been read by now, so leaving a table out at this point still
        // has the file at the head of the next one.
        if (!name[0] || !label_wanted(name, only_used)) continue;
        if (vlab_find(name)) {
            label_exists_message(name);
            continue;
        }
        // A nonzero result means the label could not be built. Only that label is lost: the
        // messages are printed and the loop goes on with the next table.
        if (vlab_from_old_format(name, n, values.data(), texts.data())) {
            if (vlab_error == 134) rc_message(134);
            label_not_loaded_message(name);
        }
    }
}

}  // namespace

// ---- the file ----

bool dta_file_name(const char* given, char* out)
{
    // snprintf returns the length the full name needs, so a result equal to the buffer size
    // already means that the name was cut.
    if (snprintf(out, FILE_NAME_BYTES, "%s", given) >= FILE_NAME_BYTES) return false;
    if (!path_is_url(out)) path_absolute(out);
    char ext[FILE_NAME_BYTES];
    path_extension(out, ext, (int)strlen(out) + 1);
    if (!ext[0]) {
        size_t n = strlen(out);
        // Four characters and the NUL are added, so n + 4 must still be a valid index into the
        // buffer. The memcpy of 5 bytes brings the terminator along.
        if (n + 4 >= FILE_NAME_BYTES) return false;
        memcpy(out + n, ".dta", 5);
    }
    return true;
}

int dta_open(dta_file* f, const char* name)
{
    memset(f, 0, sizeof *f);
    f->fd = -1;
    // Only the pointer is kept, so the caller's string must stay valid for as long as messages
    // about this file may be printed.
    f->name = name;
    int fd = file_open(name, 0);
    if (fd < 0) return fd;
    f->fd = fd;
    long long size = plat_seek(fd, 0, 2);
    // When the size cannot be found, the largest value is used. The remaining-byte checks then let
    // reads through, and a short read is what reveals the end of the file.
    f->size = size >= 0 ? size : INT64_MAX;
    plat_seek(fd, 0, 0);
    return 0;
}

void dta_close(dta_file* f)
{
    if (f->fd >= 0) file_close(f->fd);
    // Setting the descriptor to -1 makes a second call harmless; dta_open also sets it before
    // opening, so closing after a failed open does nothing.
    f->fd = -1;
}

int dta_get(dta_file* f, void* buf, int64_t n)
{
    if (try_get(f, buf, n)) return 0;
    not_dta(f);
    return RC_FILE_FORMAT;
}

int dta_seek(dta_file* f, int64_t pos)
{
    if (pos < 0 || pos > f->size || plat_seek(f->fd, pos, 0) != pos) {
        not_dta(f);
        return RC_FILE_FORMAT;
    }
    // Every length check relies on pos, so it is set only once the system has confirmed the move.
    // Moving the descriptor without this function would make those checks wrong.
    f->pos = pos;
    return 0;
}

// These are widths in the file, not in memory, where the readers use one slot size for all
// releases. A wrong width would also shift the start of every section that follows.
int dta_field_width(int release, int which)
{
    switch (which) {
    case 0: return release < 110 ? DTA_OLD_NAME_BYTES : DTA_NAME_BYTES;
    case 1: return release <= 104 ? 7 : release <= 113 ? DTA_OLD_FMT_BYTES : DTA_FMT_BYTES;
    case 2: return release < 110 ? DTA_OLD_NAME_BYTES : DTA_NAME_BYTES;
    default: return release < 107 ? 32 : DTA_VARLAB_BYTES;
    }
}

// ---- the header ----

int file_check_dta(dta_file* f)
{
    dta_header* h = &f->h;
    memset(h, 0, sizeof *h);
    uint8_t b[DTA_HEADER_BYTES];
    // The release byte is read alone because it decides how long the rest of the header is.
    if (!try_get(f, b, 1)) {
        not_dta(f);
        return RC_FILE_FORMAT;
    }
    int rel = b[0];
    if (rel == 116 || rel == 117) {
        more_recent_message(f->name);
        return RC_FILE_FORMAT;
    }
    if (rel < 102 || rel > 115 || rel == 109) {
        not_dta(f);
        return RC_FILE_FORMAT;
    }
    // The lengths follow from the fields. Release 102 has 8 bytes and a 32-byte label, 40 in all;
    // 103 and 104 have 10 + 32 = 42, the observation count being 4 bytes instead of 2; 105 and 106
    // add the 18-byte stamp, giving 60; from 107 the label has 81 bytes, giving 10 + 81 + 18 =
    // 109.
    int len = rel == 102 ? 40 : rel <= 104 ? 42 : rel <= 106 ? 60 : DTA_HEADER_BYTES;
    if (!try_get(f, b + 1, len - 1)) {
        not_dta(f);
        return RC_FILE_FORMAT;
    }
    h->release = (uint8_t)(rel == 103 ? 104 : rel);
    h->filetype = b[2];
    h->unused = b[3];
    if (rel == 102) {
        // No byte-order field: always least significant byte first.
        h->byteorder = 2;
        h->k = get_i16(b + 4, false);
        h->n = get_i16(b + 6, false);
        take_field(h->label, DTA_LABEL_BYTES, b + 8, 31);
    } else {
        h->byteorder = b[1];
        bool swap = h->byteorder != 2;
        h->k = get_i16(b + 4, swap);
        h->n = get_i32(b + 6, swap);
        int lw = rel < 107 ? 32 : DTA_LABEL_BYTES;
        // The last byte of the field is left out, so a label that fills it is cut by one
        // character: at most 31 characters before release 107 and 80 from then on.
        take_field(h->label, DTA_LABEL_BYTES, b + 10, lw - 1);
        if (rel >= 105) {
            const uint8_t* st = b + 10 + lw;
            // The stamp must end in a NUL. The label has no such test and is merely cut.
            if (st[DTA_STAMP_BYTES - 1] != 0) {
                not_dta(f);
                return RC_FILE_FORMAT;
            }
            take_field(h->stamp, DTA_STAMP_BYTES, st, DTA_STAMP_BYTES);
        }
    }
    f->swap = h->byteorder != 2;
    if (h->filetype != 1) {
        file_msg_standard(f->name, "xp format");
        return RC_FILE_XP;
    }
    // K and N size the buffers and loops of the section readers, so negative values are refused
    // here, before any of them runs. Zero is accepted for both.
    if (h->k < 0 || h->n < 0) {
        not_dta(f);
        return RC_FILE_FORMAT;
    }
    return 0;
}

// ---- descriptors ----

int dta_read_types(dta_file* f, int convert_old, uint8_t* types, int64_t* width)
{
    const int k = f->h.k, rel = f->h.release;
    int rc = dta_get(f, types, k);
    if (rc) return rc;
    const bool codes = uses_codes(rel);
    int code0 = 0, other = 0;
    for (int v = 0; v < k; v++) {
        int t = types[v];
        if (codes) {
            if (t == 0) code0++;
            else if (t >= 245 && t <= 250) other++;
        } else if (t == 127) {
            code0++;
        } else if (t < 128 && !strchr("bilfd", t)) {
            other++;
        } else if (t == 0) {
            other++;
        }
    }
    if (code0 || other) return bad_types_message(code0, other);
    int64_t w = 0;
    for (int v = 0; v < k; v++) {
        int t = types[v];
        if (!codes) {
            switch (t) {
            case 'b': t = ST_BYTE; break;
            case 'd': t = ST_DOUBLE; break;
            case 'f': t = ST_FLOAT; break;
            case 'i': t = ST_INT; break;
            case 'l': t = ST_LONG; break;
            // String types: 137 becomes 10, the code of a 10-character string.
            default: t -= 127; break;
            }
        }
        // Moves the numeric codes down to the block of old codes, keeping their order; string
        // codes lie below ST_BYTE and stay. The old codes mark the columns that dta_old_sort_warn
        // and ds_convert_old_types work on after loading. The width is added up after this step,
        // from the final code.
        if (convert_old && rel <= 111 && t >= ST_BYTE) t -= ST_BYTE - ST_OLD_BYTE;
        types[v] = (uint8_t)t;
        w += var_type_width(t);
    }
    *width = w;
    return 0;
}

int dta_read_names(dta_file* f, char (*names)[33])
{
    return read_fields(f, names[0], DTA_NAME_BYTES, dta_field_width(f->h.release, 0));
}

int dta_read_sortlist(dta_file* f, uint16_t* sort)
{
    const int k = f->h.k;
    // The file holds K + 1 entries and the caller's array needs as many. The last one is never
    // used, since the result always ends in 0. With K = 3, the entries 2, 0, 1, 0 give 2, 0, 0, 0:
    // whatever follows the first invalid entry is ignored.
    std::vector<uint8_t> raw(2 * ((size_t)k + 1));
    int rc = dta_get(f, raw.data(), (int64_t)raw.size());
    if (rc) return rc;
    int i = 0;
    for (; i < k; i++) {
        int v = (uint16_t)get_i16(raw.data() + 2 * i, f->swap);
        if (v < 1 || v > k) break;
        sort[i] = (uint16_t)v;
    }
    for (; i <= k; i++) sort[i] = 0;
    return 0;
}

int dta_read_formats(dta_file* f, char (*formats)[49])
{
    return read_fields(f, formats[0], DTA_FMT_BYTES, dta_field_width(f->h.release, 1));
}

int dta_read_vlnames(dta_file* f, char (*vlnames)[33])
{
    return read_fields(f, vlnames[0], DTA_NAME_BYTES, dta_field_width(f->h.release, 2));
}

int dta_read_varlabels(dta_file* f, char (*labels)[81])
{
    return read_fields(f, labels[0], DTA_VARLAB_BYTES, dta_field_width(f->h.release, 3));
}

// ---- characteristics ----

int dta_read_chars(dta_file* f, char* work, int subset, int load)
{
    const int rel = f->h.release;
    if (rel < 105) return 0;
    const bool longform = rel >= 110;
    const int nw = longform ? DTA_NAME_BYTES : DTA_OLD_NAME_BYTES;
    const int headlen = longform ? 5 : 3;
    for (;;) {
        uint8_t head[5];
        int rc = dta_get(f, head, headlen);
        if (rc) return rc;
        int type = head[0];
        int64_t len = longform ? get_i32(head + 1, f->swap) : (uint16_t)get_i16(head + 1, f->swap);
        // The end record is recognised before its length is looked at, so that length may have any
        // value.
        if (type == 0) return 0;
        if (len < 0 || len > f->size - f->pos) {
            not_dta(f);
            return RC_FILE_FORMAT;
        }
        // Record types other than 1 are passed over by their length, so they do not stop the load.
        if (type != 1) {
            if (!skip_bytes(f, len)) {
                not_dta(f);
                return RC_FILE_FORMAT;
            }
            continue;
        }
        // A record longer than the work area, or without room for its two
        // names, is not one the writers produce.
        if (len < 2 * nw || len > DTA_WORK_BYTES - 6) {
            not_dta(f);
            return RC_FILE_FORMAT;
        }
        rc = dta_get(f, work, len);
        if (rc) return rc;
        work[len] = '\0';
        char owner[DTA_NAME_BYTES], name[DTA_NAME_BYTES];
        take_field(owner, DTA_NAME_BYTES, (const uint8_t*)work, nw);
        take_field(name, DTA_NAME_BYTES, (const uint8_t*)work + nw, nw);
        define_char(owner, name, work + 2 * nw, subset, load);
    }
}

// ---- value labels ----

int vlab_read_dta(dta_file* f, int only_used)
{
    const int rel = f->h.release;
    if (rel <= 105) return read_old_labels(f, only_used);
    const int nw = rel < 110 ? DTA_OLD_NAME_BYTES : DTA_NAME_BYTES;
    int dropped = 0;
    for (;;) {
        uint8_t lenbuf[4];
        if (!try_get(f, lenbuf, 4)) break;
        int64_t len = get_i32(lenbuf, f->swap);
        if (len <= 0) break;
        uint8_t namebuf[DTA_NAME_BYTES + 3];
        if (!try_get(f, namebuf, nw + 3)) break;
        if (len > f->size - f->pos) break;  // a table the file does not hold: a short read
        char name[DTA_NAME_BYTES];
        take_field(name, DTA_NAME_BYTES, namebuf, nw);
        if (!name[0] || !label_wanted(name, only_used)) {
            // The result can be ignored: the length was checked against the file above, and if the
            // read still falls short, the next attempt to read a table ends the loop.
            skip_bytes(f, len);
            continue;
        }
        // A label already in memory wins over the one in the file.
        if (vlab_find(name)) {
            label_exists_message(name);
            skip_bytes(f, len);
            continue;
        }
        if (len < (int64_t)sizeof(vlab_block)) {
            not_dta(f);
            return RC_FILE_FORMAT;
        }
        // The block is read straight into the named object, so there is no later copy. Every
        // failure below must free it; a label that passes all the checks stays as it is, and that
        // is what loads it.
        vlab_block* b = (vlab_block*)nobj_create(name, NK_VALUE_LABEL, (int)len, (int)len);
        if (!b) {
            label_not_loaded_message(name);
            skip_bytes(f, len);
            continue;
        }
        if (!try_get(f, b, len)) {
            nobj_free(b);
            break;
        }
        // The counts must fit the table before anything is swapped or walked.
        int64_t n = get_i32((const uint8_t*)b, f->swap);
        int64_t textlen = get_i32((const uint8_t*)b + 4, f->swap);
        // The block holds two 4-byte counts, n text offsets, n values and the text. For n = 2 and
        // 10 bytes of text, 8 + 16 + 10 = 34 bytes must fit in len. The sum is done in 64 bits, so
        // a large n cannot wrap round to a small total.
        bool fits = n >= 0 && textlen >= 0 && 8 + 8 * n + textlen <= len;
        if (fits && f->swap) fits = vlab_swap_bytes(b, (size_t)len) == 0;
        // vlab_valid comes after the swap because it needs the numbers in this machine's byte
        // order.
        if (!fits || !vlab_valid(b)) {
            nobj_free(b);
            not_dta(f);
            return RC_FILE_FORMAT;
        }
        if (vlab_max_len(b) > DTA_LABEL_MAX_TEXT) {
            dropped++;
            nobj_free(b);
            out_msg_class = OUT_TEXT;
            out_print_qmrk("{p 0 13}\n");
            out_print_qmrk("value label\n");
            out_print_text(name);
            out_print_qmrk("\n");
            out_qmrkf("contains labels longer than %d characters\n", DTA_LABEL_MAX_TEXT);
            out_print_qmrk("{p_end}\n");
        }
    }
    if (dropped) {
        out_msg_class = OUT_TEXT;
        out_print_qmrk("{p 4 4 2}\n");
        out_qmrkf("The maximum length of labels in this version of Orvex is %d.\n",
                  DTA_LABEL_MAX_TEXT);
        out_qmrkf("The value label%s mentioned %s not loaded.\n", dropped > 1 ? "s" : "",
                  dropped > 1 ? "were" : "was");
        out_print_qmrk("{p_end}\n");
    }
    return 0;
}

// ---- conversions after reading ----

void dta_rename_warn()
{
    dataset* ds = ds_current;
    if (!ds) return;
    for (int v = 1; v <= ds->k; v++) {
        const char* old = ds->names[v - 1];
        if (!strchr(old, '.')) continue;
        char oldname[DTA_NAME_BYTES], fresh[DTA_NAME_BYTES];
        // The old name is copied because it is printed and used as the pattern for each attempt,
        // while the slot in the dataset belongs to the variable being renamed.
        snprintf(oldname, sizeof oldname, "%s", old);
        bool found = false;
        for (const char* c = kRenameChars; *c && !found; c++) {
            // Each attempt starts again from the old name and puts the same character in place of
            // every dot. For a.b.c the first candidate is a_b_c; if that exists, a1b1c is next.
            snprintf(fresh, sizeof fresh, "%s", oldname);
            for (char* p = fresh; *p; p++)
                if (*p == '.') *p = *c;
            found = var_find_exact(fresh) == 0;
        }
        // Every replacement names an existing variable: the name stays.
        if (!found) continue;
        out_msg_class = OUT_TEXT;
        out_print_text("Warning:  renamed ");
        out_msg_class = OUT_RESULT;
        out_print_text(oldname);
        out_msg_class = OUT_TEXT;
        out_print_text(" to ");
        out_msg_class = OUT_RESULT;
        out_print_text(fresh);
        out_newline();
        var_rename(v, fresh);
    }
    // The renames belong to loading the file, so they must not leave the dataset counted as
    // changed.
    ds_change_counter = 0;
}

void dta_old_sort_warn()
{
    dataset* ds = ds_current;
    if (!ds || ds->n == 0) return;
    const uint64_t old_dot = 0x54C0000000000000ull;  // 2^333
    const uint64_t new_dot = 0x7FE0000000000000ull;  // 2^1023
    bool sort_hit = false;
    for (int v = 1; v <= ds->k; v++) {
        // Only columns that still carry the old double code are examined, so this has to run
        // before ds_convert_old_types.
        if (ds->types[v - 1] != ST_OLD_DOUBLE) continue;
        bool changed = false;
        for (int64_t i = 1; i <= ds->n; i++) {
            uint8_t* p = ds_cell_addr(ds, i, v);
            uint64_t b;
            // The value is compared as a bit pattern, so only the exact missing value matches and
            // no floating-point comparison is involved. The cells must already be in this
            // machine's byte order.
            memcpy(&b, p, 8);
            if (b != old_dot) continue;
            memcpy(p, &new_dot, 8);
            changed = true;
        }
        if (!changed) continue;
        // Replacing the value can break the order of a key: 1, 2^333, 2^400 is ascending, but 1,
        // 2^1023, 2^400 is not. The sort list is therefore dropped if any of its keys was changed,
        // without checking whether the rows are still in order.
        for (int i = 0; ds->sortlist[i]; i++)
            if (ds->sortlist[i] == v) sort_hit = true;
    }
    if (!sort_hit) return;
    out_msg_class = OUT_TEXT;
    out_print_text("Warning:  old-format data was sorted by ");
    for (int i = 0; ds->sortlist[i]; i++) {
        out_print_text(ds->names[ds->sortlist[i] - 1]);
        out_print_text(" ");
    }
    out_newline();
    out_print_text("          because of changes in Orvex, the sort information had to be cleared\n");
    out_print_text("          in this case; you must reissue the sort command if you care\n");
    // The list ends at its first 0, so this one store empties it. It comes after the message,
    // which still needs the names of the keys.
    ds->sortlist[0] = 0;
}

int dta_convert_after_read(int release)
{
    // The steps build on each other: the missing values are replaced while the columns still have
    // their old types, and the type conversion comes last. A release 106 file goes through all
    // three, 110 only through the last, and 112 or later through none.
    if (release < 107) dta_rename_warn();
    if (release < 108) dta_old_sort_warn();
    if (release <= 111) {
        int rc = ds_convert_old_types();
        if (rc) {
            ds_clear(1);
            return rc;
        }
    }
    return 0;
}
