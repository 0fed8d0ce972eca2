// SAS transport files: the record writer, the record reader with look-ahead,
// NAMESTRs and the IBM floating-point conversions.

#include "foreign/sas/xport.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

namespace {

const char kLibraryHeader[] =
    "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000";
const char kMemberHeader[] =
    "HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140";
const char kDescriptorHeader[] =
    "HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000";
const char kNamestrHeader[] = "HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000";
const char kObsHeader[] =
    "HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000";
// The count leaves the last two of the 80 columns out of the comparison: the header constants are
// 78 characters long, and xpt_write_text pads them with blanks to a full record.
constexpr int kHeaderCompare = 78;  // characters of a header record compared
// Stops just before the last three characters, "140", so a member whose descriptors are given
// another length is still recognised as a member.
constexpr int kMemberCompare = 75;  // the member header's NAMESTR length may differ
// Covers the fixed text only; the variable count occupies the next four characters and is parsed
// by xpt_read_namestr_header.
constexpr int kNamestrCompare = 54;

uint32_t be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

void put_be32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

// A short write sets the sticky error and the held bytes are dropped, so nothing is retried.
// Callers look at w->error afterwards instead of a return value.
void flush(xpt_writer* w)
{
    if (w->held == 0 || w->error) return;
    unsigned long done = plat_write_full(w->file.fd, w->buf, (unsigned long)w->held);
    if (done != (unsigned long)w->held) w->error = 1;
    w->held = 0;
}

// Copies a fixed-width field, trailing blanks removed, optionally lowered.
void take_field(char* out, const uint8_t* p, int width, bool lower)
{
    // Both blanks and zero bytes count as padding at the end. The output needs width + 1 bytes,
    // and a field of padding alone gives "".
    int n = width;
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) n--;
    for (int i = 0; i < n; i++) out[i] = lower ? (char)tolower(p[i]) : (char)p[i];
    out[n] = 0;
}

// Fills the look-ahead record.
void fill_ahead(xpt_reader* r, int data_mode)
{
    // A read may deliver fewer bytes than asked, so it is repeated until the record is full. Zero
    // bytes before the first one is a proper end of the file; an end after, say, 30 bytes is a
    // record cut short and counts as a read error.
    long got = 0;
    bool failed = false;
    while (got < XPT_RECORD) {
        long n = plat_read(r->fd, r->ahead + got, (unsigned long)(XPT_RECORD - got));
        failed = n < 0;
        if (n <= 0) break;
        got += n;
    }
    // A failed read is no end of the file, even between two records.
    if (failed) r->ahead_state = XPT_READ_ERROR;
    else if (got == 0) r->ahead_state = XPT_EOF_FOLLOWS;
    else if (got != XPT_RECORD) r->ahead_state = XPT_READ_ERROR;
    else if (data_mode && memcmp(r->ahead, kMemberHeader, kMemberCompare) == 0)
        r->ahead_state = XPT_MEMBER_FOLLOWS;
    else r->ahead_state = XPT_RECORD_FOLLOWS;
}

// Makes the look-ahead record current; false when there is none (the state
// then says why).
bool next_record(xpt_reader* r, int data_mode)
{
    if (r->ahead_state == XPT_NOT_READ) fill_ahead(r, data_mode);
    // A member header seen in data mode ends the data; outside data mode it
    // is an ordinary record.
    if (r->ahead_state == XPT_MEMBER_FOLLOWS && !data_mode) r->ahead_state = XPT_RECORD_FOLLOWS;
    if (r->ahead_state == XPT_RECORD_FOLLOWS) {
        // The copy must come before the refill, which overwrites ahead. Afterwards cur_state
        // describes what follows the current record, which is how xpt_read knows that it is in the
        // last one. A read error found by the refill still lets the current record be used and is
        // reported on the next call.
        memcpy(r->cur, r->ahead, XPT_RECORD);
        r->pos = 0;
        fill_ahead(r, data_mode);
        r->cur_state = r->ahead_state;
        return true;
    }
    if (r->ahead_state == XPT_MEMBER_FOLLOWS) {
        r->cur_state = XPT_END_OF_MEMBER;
        return false;
    }
    // ahead_state is left as it is, so asking again after the end or after an error gives the same
    // answer without another read.
    r->cur_state = r->ahead_state == XPT_EOF_FOLLOWS ? XPT_NO_MORE : r->ahead_state;
    return false;
}

bool all_blank(const uint8_t* p, int n)
{
    for (int i = 0; i < n; i++)
        if (p[i] != ' ') return false;
    return true;
}

// The SAS format names by the kind they give a numeric variable.
struct format_class {
    // The names stand in one string with a blank on both sides of each, so that a search for "
    // yymm " cannot hit "yymmdd". A name added to the table must keep these blanks, also where two
    // literals join.
    int kind;
    const char* names;
};
const format_class kFormats[] = {
    {XPT_NUMERIC,
     " best comma commax dollar dollarx e percent ssn wordf words binary d float fract hex ib ibr"
     " ieee negparen numx octal pd pib pibr pk pvalue rb roman s370ff s370fib s370fibu s370fpd"
     " s370fpdu s370fpib s370frb s370fzd s370fzdl s370fzds s370fzdt s370fzdu yen z zd "},
    {XPT_DATE,
     " date day ddmmyy downame mmddyy mmyy monname month monyy qtr qtrr weekdate weekdatx weekday"
     " worddate worddatx year yymm yymmdd yymon yyq yyqr eurdfdd eurdfde eurdfdn eurdfdwn eurdfmn"
     " eurdfmy eurdfwdx eurdfwkx julday julian minguo nengo pdjulg pdjuli "},
    {XPT_TIME, " hhmm hour time timeampm tod mmss "},
    {XPT_DATETIME, " datetime dateampm eurdfdt "},
};

}  // namespace

// ---- writer ----

void xpt_stamp_now(char* out)
{
    int hour, minute, second, month, day, year;
    plat_local_time(&hour, &minute, &second, &month, &day, &year);
    char date[48];
    date_format_stamp(day, month, year, date);  // "dd Mon yyyy"
    // Picks the two day characters, the three month letters and the last two year digits out of
    // the date text; a day padded with a blank, " 5 Mar", becomes "05MAR". These 7 characters and
    // the 9 of the time make 16, so out needs XPT_STAMP + 1 bytes.
    const int take[7] = {0, 1, 3, 4, 5, 9, 10};
    for (int i = 0; i < 7; i++) {
        char c = date[take[i]];
        out[i] = c == ' ' ? '0' : (char)toupper((unsigned char)c);
    }
    snprintf(out + 7, XPT_STAMP + 1 - 7, ":%02d:%02d:%02d", hour, minute, second);
}

int xpt_writer_open(xpt_writer* w, const char* path, int replace)
{
    // The stamp is taken once here, so the library header and the member header carry the same
    // time however long the writing takes.
    xpt_stamp_now(w->stamp);
    w->error = 0;
    w->total = 0;
    w->held = 0;
    return file_replace_open(&w->file, path, replace);
}

void xpt_write(xpt_writer* w, const void* bytes, int n)
{
    if (w->error) return;
    const uint8_t* p = (const uint8_t*)bytes;
    while (n > 0) {
        // The buffer is flushed only when it is full and more bytes are waiting, so a full buffer
        // may stay held until xpt_writer_finish. With 8190 bytes held, an 8-byte value puts 2
        // bytes in, flushes, and then puts in the other 6.
        if (w->held == XPT_BUFFER) {
            flush(w);
            if (w->error) return;
        }
        int room = XPT_BUFFER - w->held;
        int take = n < room ? n : room;
        memcpy(w->buf + w->held, p, (size_t)take);
        w->held += take;
        w->total += take;
        p += take;
        n -= take;
    }
}

void xpt_write_fill(xpt_writer* w, int byte, int n)
{
    uint8_t chunk[XPT_RECORD];
    memset(chunk, byte, sizeof chunk);
    while (n > 0 && !w->error) {
        int take = n < XPT_RECORD ? n : XPT_RECORD;
        xpt_write(w, chunk, take);
        n -= take;
    }
}

void xpt_write_text(xpt_writer* w, const char* text, int width)
{
    // strnlen lets text be unterminated when it fills the whole width; longer text is cut to the
    // width.
    int n = (int)strnlen(text, (size_t)width);
    xpt_write(w, text, n);
    xpt_write_fill(w, ' ', width - n);
}

void xpt_write_be16(xpt_writer* w, int value)
{
    uint8_t b[2] = {(uint8_t)(value >> 8), (uint8_t)value};
    xpt_write(w, b, 2);
}

void xpt_write_be32(xpt_writer* w, int32_t value)
{
    uint8_t b[4];
    put_be32(b, (uint32_t)value);
    xpt_write(w, b, 4);
}

void xpt_pad_record(xpt_writer* w)
{
    // The padding is worked out from total, not held, because the 8192-byte buffer is no multiple
    // of 80 and record boundaries drift within it. After 420 bytes the remainder is 20 and 60
    // blanks follow; on a boundary nothing is added.
    int rest = (int)(w->total % XPT_RECORD);
    if (rest) xpt_write_fill(w, ' ', XPT_RECORD - rest);
}

bool xpt_writer_finish(xpt_writer* w)
{
    xpt_pad_record(w);
    flush(w);
    return w->error != 0;
}

int xpt_writer_commit(xpt_writer* w)
{
    // Neither flushes nor looks at w->error, so xpt_writer_finish has to come first and its result
    // decides between commit and abort.
    return file_replace_commit(&w->file);
}

void xpt_writer_abort(xpt_writer* w)
{
    file_replace_abort(&w->file);
}

void xpt_write_library_header(xpt_writer* w)
{
    // Writes three whole records: the header text, then 64 + 16 bytes, then a stamp with 64
    // blanks. The widths must keep adding up to 80, as nothing here calls xpt_pad_record.
    xpt_write_text(w, kLibraryHeader, XPT_RECORD);
    xpt_write_text(w, "SAS     SAS     SASLIB  6.06    bsd4.2", 64);
    xpt_write_text(w, w->stamp, XPT_STAMP);
    xpt_write_text(w, w->stamp, XPT_STAMP);
    xpt_write_fill(w, ' ', XPT_RECORD - XPT_STAMP);
}

void xpt_write_member_header(xpt_writer* w, const char* name)
{
    xpt_write_text(w, kMemberHeader, XPT_RECORD);
    xpt_write_text(w, kDescriptorHeader, XPT_RECORD);
    // This record is 8 + 8 + 48 + 16 bytes. xpt_next_member takes the name from offset 8 and the
    // created stamp from offset 64, so the widths here and the offsets there belong together.
    xpt_write_text(w, "SAS", XPT_NAME);
    char upper[XPT_NAME + 1];
    int n = 0;
    for (; n < XPT_NAME && name[n]; n++) upper[n] = (char)toupper((unsigned char)name[n]);
    upper[n] = 0;
    xpt_write_text(w, upper, XPT_NAME);
    xpt_write_text(w, "SASDATA 6.06    bsd4.2", 48);
    xpt_write_text(w, w->stamp, XPT_STAMP);
    xpt_write_text(w, w->stamp, XPT_STAMP);
    xpt_write_fill(w, ' ', XPT_RECORD - XPT_STAMP);
}

void xpt_write_namestr_header(xpt_writer* w, int count)
{
    char rec[XPT_RECORD + 1];
    // 54 fixed characters, 4 digits and 20 zeros make 78, and the text writer adds two blanks. The
    // count has to stay within XPT_MAX_VARS to fit its four digits: 12 is written as "0012".
    snprintf(rec, sizeof rec, "%s%04d%s", kNamestrHeader, count, "00000000000000000000");
    xpt_write_text(w, rec, XPT_RECORD);
}

// The fields add up to exactly 140 bytes, with the name at offset 8, the label at 16 and the
// format at 56, where xpt_read_namestrs looks for them. Descriptors run on across record
// boundaries, so after the last one the record must be padded before the observation header, which
// the reader expects at the start of a record.
void xpt_write_namestr(xpt_writer* w, const xpt_var_out* v)
{
    const bool chr = v->kind == XPT_CHAR;
    xpt_write_be16(w, chr ? 2 : 1);
    xpt_write_be16(w, 0);
    xpt_write_be16(w, chr ? v->length : 8);
    xpt_write_be16(w, v->number);
    xpt_write_text(w, v->name, XPT_NAME);
    xpt_write_text(w, v->label, XPT_LABEL);
    const char* format = "";
    int width = 0;
    if (!chr) {
        // The format name is what carries the kind: xpt_format_class turns "MMDDYY" back into a
        // date and "BEST" into a plain number, while a value-label name that is no SAS format
        // comes back as the label name.
        if (v->kind == XPT_DATE) {
            format = "MMDDYY";
            width = 10;
        } else if (v->vlname && v->vlname[0]) {
            format = v->vlname;
        } else {
            format = "BEST";
            width = 12;
        }
    }
    xpt_write_text(w, format, XPT_NAME);
    xpt_write_be16(w, width);
    xpt_write_be16(w, 0);   // decimals
    xpt_write_be16(w, 0);   // justification
    xpt_write_fill(w, ' ', 2);
    xpt_write_fill(w, ' ', XPT_NAME);  // informat name
    xpt_write_be16(w, 0);
    xpt_write_be16(w, 0);
    xpt_write_be32(w, v->position);
    xpt_write_fill(w, 0, 52);
}

void xpt_write_obs_header(xpt_writer* w)
{
    xpt_write_text(w, kObsHeader, XPT_RECORD);
}

void xpt_write_double(xpt_writer* w, double x)
{
    // The zero fill matters for missing values: one code byte followed by seven zeros is what
    // xpt_read_double recognises as missing.
    uint8_t out[8] = {0};
    if (is_missing(x)) {
        uint64_t bits;
        memcpy(&bits, &x, 8);
        // This byte of the bit pattern tells the missing values apart: 1 to 26 become 'A' to 'Z',
        // so 3 gives 'C', and any other value is written as '.'.
        int k = (int)((bits >> 40) & 0xFF);
        out[0] = k >= 1 && k <= 26 ? (uint8_t)('A' + k - 1) : (uint8_t)'.';
    } else if (x > -0x1p-260 && x < 0x1p-260) {
        // Magnitudes the format cannot hold, and both zeros, are 0.
    } else {
        uint64_t bits;
        memcpy(&bits, &x, 8);
        uint8_t ieee[8];
        // Taking the bytes by shifts puts the highest first whatever the byte order of the
        // machine.
        for (int i = 0; i < 8; i++) ieee[i] = (uint8_t)(bits >> (56 - 8 * i));
        xpt_ieee_to_ibm(ieee, out);
    }
    xpt_write(w, out, 8);
}

// ---- numbers ----

void xpt_ieee_to_ibm(const uint8_t* ieee, uint8_t* ibm)
{
    uint32_t H = be32(ieee), L = be32(ieee + 4);
    if (H == 0 && L == 0) {
        memset(ibm, 0, 8);
        return;
    }
    const int e = (int)((H >> 20) & 0x7FF) - 1023;
    // The IBM exponent counts powers of 16, so the binary exponent is split as e = 4 * e4 + s,
    // with s from 0 to 3 moved into the fraction. For 10.0, e is 3, s is 3 and e4 is 0: F goes
    // from 0x140000 to 0xA00000 and the high word becomes 0x41A00000.
    const int s = e & 3;
    uint32_t F = (H & 0x000FFFFF) | 0x00100000;
    uint32_t G = L;
    if (s > 0) {
        // The top s bits of the low word move into the bottom of F. The 53 significant bits
        // shifted by at most 3 fit the 56-bit fraction, so no bits are lost.
        F = (F << s) | (((L >> 24) & 0xE0) >> (8 - s));
        G = L << s;
    }
    // Plain division rounds towards zero, which does not fit a negative e: for 0.5, e is -1 and s
    // is 3, so e4 must be -1, not 0.
    const int e4 = e >= 0 ? e / 4 : -((-e + 3) / 4);  // floor(e / 4)
    uint32_t high = F | ((uint32_t)(e4 + 65) << 24) | (H & 0x80000000u);
    put_be32(ibm, high);
    put_be32(ibm + 4, G);
}

void xpt_ibm_to_ieee(const uint8_t* ibm, uint8_t* ieee)
{
    // One nonzero byte followed by zeros is a missing code, not a number. It becomes a NaN that
    // carries the inverted code byte; xpt_read_double deals with such codes itself before it calls
    // here.
    bool rest_zero = true;
    for (int i = 1; i < 8; i++)
        if (ibm[i]) rest_zero = false;
    if (ibm[0] && rest_zero) {
        memset(ieee, 0, 8);
        ieee[0] = 0xFF;
        ieee[1] = 0xFF;
        ieee[2] = (uint8_t)~ibm[0];
        return;
    }
    uint32_t H = be32(ibm), L = be32(ibm + 4);
    if (H == 0 && L == 0) {
        memset(ieee, 0, 8);
        return;
    }
    uint32_t F = H & 0x00FFFFFF;
    // The leading hex digit of a normalised fraction has up to three zero bits in front. The shift
    // brings its first set bit down to 0x00100000, the place of the implicit IEEE bit, which is
    // then cleared.
    int s = F & 0x00800000 ? 3 : F & 0x00400000 ? 2 : F & 0x00200000 ? 1 : 0;
    // The guard is needed because with s = 0 the shift by 32 - s would be undefined. Bits pushed
    // out of the low word are cut off, not rounded, as 56 fraction bits go into 53.
    if (s > 0) {
        F >>= s;
        L = (L >> s) | ((H & 7) << (32 - s));
    }
    F &= 0xFFEFFFFF;
    // Undoes the split in xpt_ieee_to_ibm: 0x41A00000 has s = 3, which gives (65 - 65) * 4 + 3 +
    // 1023 = 1026, the exponent of 10.0. Seven exponent bits lead to 763 up to 1274, well inside
    // the IEEE range.
    int exp = ((int)((H >> 24) & 0x7F) - 65) * 4 + s + 1023;
    uint32_t high = F | ((uint32_t)exp << 20) | (H & 0x80000000u);
    put_be32(ieee, high);
    put_be32(ieee + 4, L);
}

double xpt_read_double(const uint8_t* bytes, int length)
{
    uint8_t b[8] = {0};
    // A field shorter than 8 bytes holds the leading bytes of the number; the absent low-order
    // ones are taken as zero.
    memcpy(b, bytes, (size_t)(length < 8 ? length : 8));
    bool rest_zero = true;
    for (int i = 1; i < 8; i++)
        if (b[i]) rest_zero = false;
    // Tested before the conversion, which would turn these codes into NaN patterns. A real nonzero
    // number has fraction bits set and never looks like a code, and eight zero bytes go on to read
    // as 0.
    if (rest_zero && b[0]) {
        if (b[0] == '.') return MISSING_DOT;
        // '_' shares its result with 'U'.
        if (b[0] == '_') return missing_ext('u');
        if (b[0] >= 'A' && b[0] <= 'Z') return missing_ext('a' + (b[0] - 'A'));
        // Any other code byte would give a bit pattern that is no number of
        // the dataset: it reads as ".".
        return MISSING_DOT;
    }
    uint8_t ieee[8];
    xpt_ibm_to_ieee(b, ieee);
    uint64_t bits = 0;
    for (int i = 0; i < 8; i++) bits = bits << 8 | ieee[i];
    double x;
    memcpy(&x, &bits, 8);
    // An unnormalised fraction can still leave no number of the dataset.
    if (x != x || x >= 0x1p1023 || x <= -0x1p1023) return MISSING_DOT;
    return x;
}

// ---- reader ----

void xpt_reader_init(xpt_reader* r, int fd, const char* path)
{
    // A position at the end of the record means that it is used up, so the first xpt_read loads
    // one. Nothing is read here, and path is kept as a pointer that has to outlive the reader.
    r->pos = XPT_RECORD;
    r->cur_state = XPT_NOT_READ;
    r->fd = fd;
    r->ahead_state = XPT_NOT_READ;
    r->path = path;
}

int xpt_read(xpt_reader* r, int data_mode, void* buffer, int n)
{
    uint8_t* out = (uint8_t*)buffer;
    // Stays true until bytes of this item have been copied. It separates an end before the item,
    // -1, from an end in the middle of it, -2.
    bool first = true;
    while (n > 0) {
        if (r->pos >= XPT_RECORD) {
            if (!next_record(r, data_mode)) {
                // A read that failed, or a record cut short, also inside an
                // observation: the file cannot be read on.
                if (r->cur_state == XPT_READ_ERROR) {
                    out_msg_class = OUT_ERROR;
                    out_print_text("invalid .xpt file or I/O error\n");
                    return 459;
                }
                if (first && (r->cur_state == XPT_NO_MORE || r->cur_state == XPT_END_OF_MEMBER))
                    return -1;
                return -2;
            }
        }
        // Only in the last record of the data, and only if the item would fit in what is left of
        // it, can blanks to the record's end be padding. With 8-byte rows and three rows stored,
        // the 56 blanks from position 24 end the data. A row that is blank itself, with only
        // blanks after it, is taken as padding too.
        if (first && data_mode && r->pos + n <= XPT_RECORD &&
            (r->cur_state == XPT_NO_MORE || r->cur_state == XPT_EOF_FOLLOWS ||
             r->cur_state == XPT_MEMBER_FOLLOWS) &&
            all_blank(r->cur + r->pos, XPT_RECORD - r->pos)) {
            // Blank padding at the end of the member's last record.
            r->pos = XPT_RECORD;
            return -1;
        }
        first = false;
        int take = XPT_RECORD - r->pos < n ? XPT_RECORD - r->pos : n;
        memcpy(out, r->cur + r->pos, (size_t)take);
        r->pos += take;
        out += take;
        n -= take;
    }
    return 0;
}

int xpt_check_library_header(xpt_reader* r)
{
    uint8_t rec[XPT_RECORD];
    int rc = xpt_read(r, 0, rec, XPT_RECORD);
    // A positive code has had its message printed by xpt_read. A file that ends before its first
    // record is complete in no byte falls through to the "not .xpt" message.
    if (rc > 0) return rc;
    if (rc < 0 || memcmp(rec, kLibraryHeader, kHeaderCompare) != 0) {
        out_msg_class = OUT_ERROR;
        out_printf("file %s not .xpt format\n", r->path);
        return 610;
    }
    return 0;
}

// The points name the failed check: 1 to 3 are in the descriptors, 4 and 5 in the member header, 6
// to 8 in the NAMESTR header, 9 and 10 at the observation header.
int xpt_corrupted(int point)
{
    out_msg_class = OUT_ERROR;
    out_printf(".xpt file appears to be corrupted at point %d\n", point);
    return 610;
}

// A header or NAMESTR read: the end of the file or a read error inside it is 612.
static int header_read(xpt_reader* r, void* buf, int n)
{
    int rc = xpt_read(r, 0, buf, n);
    // This is the 459 of xpt_read, already reported, and is passed on unchanged; only an end of
    // the data becomes 612.
    if (rc > 0) return rc;
    if (rc < 0) return rc_message(612);
    return 0;
}

int xpt_next_member(xpt_reader* r, xpt_member_info* info)
{
    // Drops what is left of the current record, since headers start on record boundaries. This
    // lets the call come in the middle of a member, whose remaining records are then passed over
    // one by one.
    r->pos = XPT_RECORD;
    uint8_t rec[XPT_RECORD];
    for (;;) {
        int rc = xpt_read(r, 0, rec, XPT_RECORD);
        if (rc > 0) return rc;
        if (rc < 0) return -1;
        if (memcmp(rec, kMemberHeader, kMemberCompare) == 0) break;
    }
    int rc = header_read(r, rec, XPT_RECORD);
    if (rc) return rc;
    if (memcmp(rec, kDescriptorHeader, kHeaderCompare) != 0) return xpt_corrupted(4);
    rc = header_read(r, rec, XPT_RECORD);
    if (rc) return rc;
    if (memcmp(rec, "SAS     ", 8) != 0) return xpt_corrupted(5);
    take_field(info->name, rec + 8, XPT_NAME, true);
    take_field(info->created, rec + 64, XPT_STAMP, true);
    // This last record, with the second stamp, is read only to be passed over. The reader then
    // stands at the NAMESTR header, and nvars stays unset until xpt_read_namestr_header.
    return header_read(r, rec, XPT_RECORD);
}

int xpt_find_member(xpt_member_info* info, xpt_reader* r, const char* name)
{
    if (!name || !name[0]) {
        int rc = xpt_next_member(r, info);
        if (rc == -1) {
            out_msg_class = OUT_ERROR;
            out_print_text(".xpt library contains no members\n");
            return 612;
        }
        return rc;
    }
    // The length check has to precede the copy below, which has no bound of its own and relies on
    // want holding 8 characters.
    if (strlen(name) > XPT_NAME) {
        out_msg_class = OUT_ERROR;
        out_printf("member name %s too long\n", name);
        return 198;
    }
    char want[XPT_NAME + 1];
    int i = 0;
    for (; name[i]; i++) want[i] = (char)tolower((unsigned char)name[i]);
    want[i] = 0;
    // The search only goes forward from where the reader stands, so a member already passed is not
    // found. Both names are in lower case by now.
    for (;;) {
        int rc = xpt_next_member(r, info);
        if (rc == -1) {
            out_msg_class = OUT_ERROR;
            out_printf("member %s not found\n", name);
            return 111;
        }
        if (rc) return rc;
        if (strcmp(info->name, want) == 0) return 0;
    }
}

int xpt_read_namestr_header(xpt_reader* r, xpt_member_info* info)
{
    uint8_t rec[XPT_RECORD];
    int rc = header_read(r, rec, XPT_RECORD);
    if (rc) return rc;
    if (memcmp(rec, kNamestrHeader, kNamestrCompare) != 0) return xpt_corrupted(6);
    const uint8_t* p = rec + 54;
    int i = 0;
    while (i < 4 && p[i] == ' ') i++;
    // The four characters may hold leading blanks and a sign: "  12" is 12, while "-001" parses to
    // -1 and fails the range check as point 8. Blanks alone, or a sign with no digit after it, are
    // point 7.
    int sign = 1;
    if (i < 4 && (p[i] == '+' || p[i] == '-')) {
        if (p[i] == '-') sign = -1;
        i++;
    }
    if (i == 4) return xpt_corrupted(7);
    long count = 0;
    for (; i < 4; i++) {
        if (!isdigit(p[i])) return xpt_corrupted(7);
        count = count * 10 + (p[i] - '0');
    }
    count *= sign;
    if (count < 1 || count > XPT_MAX_VARS) return xpt_corrupted(8);
    // The count has to stay below K_max, not just reach it; without a current dataset this limit
    // is not applied.
    if (ds_current && count >= (long)ds_current->K_max) {
        out_msg_class = OUT_ERROR;
        out_printf("xpt member %s contains %ld variables;\n", info->name, count);
        return 900;
    }
    info->nvars = (int)count;
    return 0;
}

int xpt_read_namestrs(xpt_reader* r, const xpt_member_info* info, xpt_var_info* vars,
                      int refuse_string_labels)
{
    uint8_t ns[XPT_NAMESTR];
    // vars must have room for info->nvars entries. On a failure the entries before the bad one are
    // already filled.
    for (int v = 0; v < info->nvars; v++) {
        int rc = header_read(r, ns, XPT_NAMESTR);
        if (rc) return rc;
        xpt_var_info* x = &vars[v];
        if (ns[1] == 1) x->kind = XPT_NUMERIC;
        else if (ns[1] == 2) x->kind = XPT_CHAR;
        else return xpt_corrupted(1);
        // The two bytes are big-endian and read as signed, so 0x00 0xC8 is 200 and anything from
        // 0x8000 up turns negative and fails the length checks.
        x->length = (int16_t)(ns[4] << 8 | ns[5]);
        if (x->kind == XPT_NUMERIC && (x->length < 2 || x->length > 8)) return xpt_corrupted(2);
        if (x->kind == XPT_CHAR && x->length < 1) return xpt_corrupted(3);
        take_field(x->name, ns + 8, XPT_NAME, true);
        take_field(x->label, ns + 16, XPT_LABEL, false);
        take_field(x->format, ns + 56, XPT_NAME, true);
        // Cleared first because xpt_format_class writes the label name only when it finds one.
        x->vlname[0] = 0;
        if (refuse_string_labels && x->kind == XPT_CHAR && x->format[0]) {
            out_msg_class = OUT_ERROR;
            out_qmrkf("{p}%s has string variable %s with format (value label) %s; value labels "
                       "for string variables are not allowed in Orvex{p_end}\n",
                       r->path, x->name, x->format);
            return 610;
        }
        // Comes last, as the length and string-label checks need the stored type, before a format
        // turns a number into a date or time.
        x->kind = xpt_format_class(x->format, x->kind, x->vlname);
    }
    return 0;
}

int xpt_skip_to_obs_header(xpt_reader* r)
{
    // Skips the blanks behind the descriptors: three of them take 420 bytes and leave 60 to drop,
    // while four take 560, exactly seven records, and leave none.
    r->pos = XPT_RECORD;
    if (!next_record(r, 0)) return xpt_corrupted(9);
    if (memcmp(r->cur, kObsHeader, kHeaderCompare) != 0) return xpt_corrupted(10);
    // Marks the header as used up, so that the next xpt_read starts with the first observation.
    r->pos = XPT_RECORD;
    return 0;
}

int xpt_format_class(const char* format_name, int kind, char* label_name_out)
{
    if (kind == XPT_CHAR || !format_name[0]) return kind;
    // Holds a blank, up to 8 characters, a blank and the terminator. The blanks make the search
    // match whole names only.
    char key[XPT_NAME + 3];
    int n = 0;
    key[n++] = ' ';
    for (int i = 0; format_name[i] && n < XPT_NAME + 1; i++)
        key[n++] = (char)tolower((unsigned char)format_name[i]);
    key[n++] = ' ';
    key[n] = 0;
    for (const format_class& c : kFormats)
        if (strstr(c.names, key)) return c.kind;
    // label_name_out needs 33 bytes. The variable keeps its kind here, because an unlisted name is
    // taken as a value label.
    if (name_valid(format_name)) snprintf(label_name_out, 33, "%s", format_name);
    return kind;
}
