// Dictionaries: the line reader, EBCDIC, field extraction and the data reader.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "foreign/text/dct.h"
#include "kernel/base/alloc.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/fileutil.h"
#include "kernel/expr/expr.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

namespace {

// Reads data lines or fixed-length records through a buffer, cuts each variable's field out of the
// current line and stores it in the current dataset. dct_load chooses the data source and runs
// dct_read_data, which reads the first line of each observation and leaves its remaining lines and
// all its fields to read_obs. The buffer, the looked-ahead byte and the descriptor live in
// dct_reader between calls, so data can follow a dictionary in the same file. Entries must already
// be sorted by line, because lines are only read forwards.
enum {
    VERSION_EMPTY_AS_DOT = 300,  // below it an empty trimmed field reads as "."
    EBCDIC_LINE_END = 0x25,
    EBCDIC_TAB = 0x05,
    EBCDIC_BLANK = 0x40,
    READ_PIECE = 16384,
    TAB_STOP = 8
};

int next_byte(dct_reader* r)
{
    if (r->count <= 0) {
        if (r->fd < 0) return -1;
        // Fill the buffer in pieces until it is full or the file ends.
        long got = 0;
        // A full buffer of 524287 bytes takes 32 reads, the last of them 16383 bytes.
        while (got < DCT_BUF) {
            const long want = std::min<long>(DCT_BUF - got, READ_PIECE);
            const long n = plat_read(r->fd, r->buf + got, (unsigned long)want);
            if (n > 0) got += n;
            if (n < 0) r->failed = 1;
            // A short read is taken as the end of the file, and a failed one lands here as well.
            // With fd at -1, the bytes already read are still handed out, and then each call
            // returns -1.
            if (n < want) {
                file_close(r->fd);
                r->fd = -1;
                break;
            }
        }
        if (got <= 0) return -1;
        r->count = (int)got;
        r->pos = 0;
    }
    --r->count;
    return r->buf[r->pos++];
}

int text_line(dct_reader* r, int ebcdic)
{
    const int tab = ebcdic ? (int)EBCDIC_TAB : '\t';
    const int blank = ebcdic ? (int)EBCDIC_BLANK : ' ';
    int n = 0;
    bool any = false;
    bool too_long = false;
    while (true) {
        int c;
        // The byte seen after a lone carriage return belongs to this line and comes before the
        // buffer.
        if (r->pending >= 0) {
            c = r->pending;
            r->pending = -1;
        } else {
            c = next_byte(r);
        }
        if (c < 0) break;
        // This separates an empty line, which counts as a line, from the end of the data. A last
        // line without a line end is returned too.
        any = true;
        if (ebcdic) {
            if (c == EBCDIC_LINE_END) break;
        } else if (c == '\n') {
            break;
        } else if (c == '\r') {
            const int d = next_byte(r);
            // "\r\n" is one line end. After a lone "\r" the byte read belongs to the next line and
            // is kept.
            if (d >= 0 && d != '\n') r->pending = d;
            break;
        }
        // The rest of the long line is still consumed, so the reader stops at its end and not in
        // the middle.
        if (too_long) continue;
        if (c == tab) {
            // A tab gives at least one blank and fills up to the next multiple of 8: from length 3
            // to 8, from 8 to 16. EBCDIC data gets EBCDIC blanks, as the line is not translated
            // yet.
            do r->line[n++] = (char)blank;
            while (n % TAB_STOP && n < DCT_LINE_MAX);
        } else {
            r->line[n++] = (char)c;
        }
        if (n >= DCT_LINE_MAX) too_long = true;
    }
    r->line[n] = '\0';
    r->len = n;
    if (too_long) return rc_message(RC_RECORD_TOO_LONG);
    return any ? 0 : -1;
}

int record_line(dct_reader* r, int ebcdic, int lrecl)
{
    int n = 0;
    while (n < lrecl) {
        const int c = next_byte(r);
        if (c < 0) break;
        // Line ends do not count towards the record: with lrecl 5, "ab", a line end and "cde" form
        // "abcde".
        if (ebcdic ? c == EBCDIC_LINE_END : (c == '\n' || c == '\r')) continue;
        r->line[n++] = (char)c;
    }
    r->line[n] = '\0';
    r->len = n;
    // A shorter last record is still returned; only one without bytes is the end.
    return n > 0 ? 0 : -1;
}

// The field of entry e at position pos of the current line into out; the
// position after it.
int extract_field(const dct_reader* r, const dct_entry& e, int pos, char* out)
{
    const unsigned char* line = (const unsigned char*)r->line;
    // Each byte is translated as it is looked at, so the tests for blanks and quotes below work on
    // ASCII in both cases.
    auto at = [&](int i) -> unsigned char { return e.ebcdic ? ffilter_ebcdic2ascii()[line[i]] : line[i]; };
    int n = 0;
    // A field starting beyond the line is empty, and the position stays for the next one.
    if (pos >= r->len) {
        out[0] = '\0';
        return pos;
    }
    if (e.width > 0) {
        while (n < e.width && pos < r->len) out[n++] = (char)at(pos++);
        out[n] = '\0';
        return pos;
    }
    while (pos < r->len && at(pos) == ' ') ++pos;
    if (pos < r->len && (at(pos) == '"' || at(pos) == '\'')) {
        const unsigned char quote = at(pos++);
        // Either kind of quote is stored as a double quote, a marker that tells a quoted field
        // from a plain one and an empty quoted field from no field.
        out[n++] = '"';
        while (pos < r->len && at(pos) != quote) {
            // Characters over the limit are dropped, but the position moves on, so the next field
            // still starts in the right place.
            if (n < DCT_FREE_MAX) out[n++] = (char)at(pos);
            ++pos;
        }
        if (pos < r->len) ++pos;  // the closing quote
    } else {
        while (pos < r->len && at(pos) != ' ') {
            if (n < DCT_FREE_MAX) out[n++] = (char)at(pos);
            ++pos;
        }
    }
    out[n] = '\0';
    return pos;
}

// A fixed numeric field: blanks inside removed, implied decimals placed.
void shape_number(char* s, int decimals)
{
    // Writing in place works because the result is never longer than what has been read: "1 234"
    // becomes "1234", and 2 implied decimals then make it "12.34".
    char* w = s;
    for (const char* p = s; *p; ++p)
        if (*p != ' ') *w++ = *p;
    *w = '\0';
    // A written point or exponent overrides the implied decimals, and an empty field stays empty.
    if (decimals <= 0 || !s[0] || std::strpbrk(s, "DEde.")) return;
    const int n = (int)std::strlen(s);
    char tmp[DCT_FREE_MAX + 64];
    if (n + decimals + 2 >= (int)sizeof tmp) return;
    if (n > decimals) {
        std::snprintf(tmp, sizeof tmp, "%.*s.%s", n - decimals, s, s + n - decimals);
    } else {
        std::string padded(".");
        // Zeros fill the places the digits do not reach: "5" with 2 decimals becomes ".05".
        padded.append((size_t)(decimals - n), '0');
        padded.append(s);
        std::snprintf(tmp, sizeof tmp, "%s", padded.c_str());
    }
    std::strcpy(s, tmp);
}

bool keep_by_if(dct_job* job, int64_t obs)
{
    return !job->if_ctx || parse_obs_if_ok_ctx(job->if_ctx, obs);
}

enum { OBS_DONE = 0, OBS_EOF = -1 };

// One observation whose first line is current: OBS_DONE, OBS_EOF (the data
// ended inside it; it was kept) or a return code.
int read_obs(dct_job* job)
{
    dataset* ds = ds_current;
    dct_reader* r = job->r;
    const dct_dictionary* d = job->d;
    // The observation is added first because both the stored values and the if-condition need its
    // number.
    int rc = ds_add_obs(ds, 1, 1);
    if (rc) return rc;
    const int64_t obs = ds->n;
    int line = 1;
    int cont = 0;
    char field[DCT_FREE_MAX + 64];  // widths are at most 244 (strings) or 30 (numbers)
    bool eof = false;
    for (size_t i = 0; i < d->entries.size() && !eof; ++i) {
        const dct_entry& e = d->entries[i];
        // Lines without variables are read and passed over on the way to the entry's line.
        while (line < e.line) {
            rc = dct_read_line(r, d->ebcdic, d->lrecl);
            if (rc > 0) return rc;
            if (rc < 0) {
                eof = true;
                break;
            }
            ++line;
            // A continued field on a new line starts at its first column.
            cont = 0;
        }
        if (eof) break;
        // Repeated skips can add up to a large number, so the sum is made in a wider type and
        // checked before it is narrowed to int.
        const long long pos = (long long)(e.column >= 0 ? e.column : cont) + e.skip;
        if (pos >= DCT_BUF) return rc_message(RC_RECORD_TOO_LONG);
        char* text = field;
        cont = extract_field(r, e, (int)pos, field);
        const int v = e.var;
        const int type = ds->types[v - 1];
        const bool is_str = type >= 1 && type <= ST_STR_MAX;
        if (e.letter != 'S') {
            txt_trim_blanks(text);
            // This comes before the split into strings and numbers, so under these versions an
            // empty string field is stored as "." too.
            if (kern_version < VERSION_EMPTY_AS_DOT && !text[0]) std::strcpy(text, ".");
        }
        if (is_str) {
            ds_put_str(ds, obs, v, text[0] == '"' ? text + 1 : text);
            continue;
        }
        if (e.width > 0) shape_number(text, e.decimals);
        // An empty numeric field reads as "." under every version.
        if (!text[0]) std::strcpy(text, ".");
        double x;
        // The index i is the place in job->vt, not the variable number; dct_load builds that table
        // in the order of the entries.
        txt_field_value(text, job->vt, (int)i, d->automatic, obs, &x);
        ds_put_num(x, obs, ds, v);
    }
    while (!eof && line < d->obs_lines) {
        rc = dct_read_line(r, d->ebcdic, d->lrecl);
        if (rc > 0) return rc;
        if (rc < 0) eof = true;
        ++line;
    }
    // The condition can be tested only now that the values are stored. The observation is the last
    // one, so cutting the end removes just it.
    if (!keep_by_if(job, obs)) ds_truncate_obs(ds, obs - 1);
    if (eof) {
        rc_message(RC_END_OF_FILE);
        return OBS_EOF;
    }
    return OBS_DONE;
}

}  // namespace

int dct_reader_open(dct_reader* r, int fd, const char* name)
{
    std::memset(r, 0, sizeof *r);
    // The descriptor is stored before anything can fail, so closing the reader on a failed
    // allocation closes the file as well; the zeroed pointers show what there is to free.
    r->fd = fd;
    std::snprintf(r->name, sizeof r->name, "%s", name);
    // Zero is a possible byte, so "none" has to be -1.
    r->pending = -1;
    r->buf = (unsigned char*)mem_alloc(DCT_BUF);
    r->line = (char*)mem_alloc(DCT_BUF + 1);
    r->tok = (tok_state*)mem_alloc(sizeof(tok_state));
    if (!r->buf || !r->line || !r->tok) {
        dct_reader_close(r);
        return rc_message(RC_OS_MEMORY);
    }
    r->line[0] = '\0';
    tok_begin(r->tok, r->line);
    return 0;
}

void dct_reader_close(dct_reader* r)
{
    if (r->fd >= 0) file_close(r->fd);
    // Resetting the descriptor and the pointers makes a second close do nothing.
    r->fd = -1;
    if (r->buf) mem_free(r->buf);
    if (r->line) mem_free(r->line);
    if (r->tok) mem_free(r->tok);
    r->buf = nullptr;
    r->line = nullptr;
    r->tok = nullptr;
}

int dct_read_line(dct_reader* r, int ebcdic, int lrecl)
{
    int rc = lrecl > 0 ? record_line(r, ebcdic, lrecl) : text_line(r, ebcdic);
    // A failed read is no end of the file: the line read before it is not
    // taken, and the read fails.
    if (r->failed && rc <= 0) rc = file_msg_rc(r->name, RC_IO_PASSWORD);
    if (rc == 0) {
        ++r->lines_read;
        if (r->echo) {
            const uint8_t saved = out_msg_class;
            out_msg_class = OUT_TEXT;
            out_print_text(r->line);
            out_print_text("\n");
            out_msg_class = saved;
        }
    }
    // The line buffer has been overwritten whatever the outcome, so the scanner must not keep its
    // old position.
    tok_begin(r->tok, r->line);
    r->pushed = 0;
    return rc;
}

int dct_read_data(dct_job* job)
{
    dct_reader* r = job->r;
    const dct_dictionary* d = job->d;
    r->echo = 0;
    for (int i = 0; i < d->first_skip; ++i) {
        const int rc = dct_read_line(r, d->ebcdic, d->lrecl);
        // Data that ends while lines are being skipped is no error; it just gives no observations.
        if (rc) return rc > 0 ? rc : 0;
    }
    for (int64_t skip = 1; skip < job->first; ++skip) {
        // Skipped observations are passed over by line count alone: first 3 with 2 lines each
        // skips 4 lines.
        for (int l = 0; l < d->obs_lines; ++l) {
            const int rc = dct_read_line(r, d->ebcdic, d->lrecl);
            if (rc) return rc > 0 ? rc : 0;
        }
        if (poll_step()) return RC_BREAK;
    }
    // o counts observations in the data, including those the if-condition drops, so the range
    // refers to the file and not to the dataset.
    for (int64_t o = job->first; o <= job->last; ++o) {
        // Reading the first line here lets data that ends between observations finish quietly; an
        // end inside one is reported by read_obs.
        int rc = dct_read_line(r, d->ebcdic, d->lrecl);
        if (rc) return rc > 0 ? rc : 0;
        rc = read_obs(job);
        if (rc == OBS_EOF) return 0;
        if (rc) return rc;
        if (poll_step()) {
            ds_truncate_obs(ds_current, ds_current->n - 1);
            return RC_BREAK;
        }
    }
    return 0;
}

int dct_load(dct_reader* r, dct_dictionary* d, const char* using_name, int64_t first,
             int64_t last, parse_ctx* if_ctx)
{
    const char* data = using_name && using_name[0] ? using_name : d->data_name;
    if (data[0]) {
        const bool from_dictionary = data == d->data_name;
        // The open is quiet for a name from the dictionary because its messages are printed below.
        const int fd = file_open(data, from_dictionary ? fo_quiet : 0);
        if (fd < 0) {
            ds_clear(0);
            if (!from_dictionary) return -fd;
            file_msg_rc(data, RC_FILE_NOT_FOUND);
            return rc_message(RC_BAD_DICTIONARY);
        }
        if (r->fd >= 0) file_close(r->fd);
        r->fd = fd;
        // Bytes left over from the dictionary file must not be read as data. Without a separate
        // data file this block is skipped, and those same bytes are the data.
        r->count = 0;
        r->pending = -1;
        r->failed = 0;
        std::snprintf(r->name, sizeof r->name, "%s", data);
    }
    // extract_field sees only the entry, so the setting of the whole dictionary is copied into
    // each one before reading.
    for (dct_entry& e : d->entries) e.ebcdic = d->ebcdic;

    std::vector<int32_t> vars;
    for (const dct_entry& e : d->entries) vars.push_back(e.var);
    // vt points into vars, which must therefore stay unchanged until the labels are freed.
    txt_vartab vt{vars.data(), (int)vars.size(), nullptr};
    int rc = txt_labels_build(&vt);
    if (rc) return rc;
    dct_job job{r, d, &vt, first, last, if_ctx};
    rc = dct_read_data(&job);
    txt_labels_free(&vt);
    dct_reader_close(r);

    dataset* ds = ds_current;
    // The note and the steps after it also run when the read failed or was stopped, since the
    // observations read so far are kept.
    txt_note_obs_read(ds->n);
    if (ds->k > 0 || ds->n > 0) {
        ds_note_data_changed();
        if (d->automatic) txt_widen_label_formats();
    }
    // The rows now stand in file order, so an earlier sort order no longer holds.
    if (ds->sortlist) ds->sortlist[0] = 0;
    return rc;
}
