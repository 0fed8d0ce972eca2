// infile in free format: the value stream and the two read orders.
#include "foreign/text/infile_free.h"

#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

namespace {

enum { CH_EOF = -1 };

// The byte stream of the data file. A carriage return, alone or before a line
// feed, reads as one line feed, so files with any of the three line ends read
// alike.
struct value_stream {
    int fd;                          // descriptor; negative once the file is used up
    int count;                       // unread bytes in buf
    int pos;                         // next byte in buf
    int pushed;                      // a pushed-back character, or -2 for none
    int pending;                     // the byte read after a carriage return, or -2
    bool comma;                      // comma mode: on from the first comma
    bool failed;                     // a read of the file failed: the data end there
    unsigned char buf[INFILE_BUF];   // bytes read
};

int raw_byte(value_stream* s)
{
    if (s->count <= 0) {
        if (s->fd < 0) return CH_EOF;
        const long n = plat_read(s->fd, s->buf, INFILE_BUF);
        if (n < 0) s->failed = true;
        if (n < INFILE_BUF) {
            file_close(s->fd);
            s->fd = -1;
        }
        if (n <= 0) {
            s->count = 0;
            return CH_EOF;
        }
        s->count = (int)n;
        s->pos = 0;
    }
    --s->count;
    return s->buf[s->pos++];
}

int get_char(value_stream* s)
{
    if (s->pushed != -2) {
        const int c = s->pushed;
        s->pushed = -2;
        return c;
    }
    int c;
    if (s->pending != -2) {
        c = s->pending;
        s->pending = -2;
    } else {
        c = raw_byte(s);
    }
    if (c == '\r') {
        const int d = raw_byte(s);
        if (d != '\n' && d != CH_EOF) s->pending = d;
        c = '\n';
    }
    return c;
}

void unget_char(value_stream* s, int c)
{
    s->pushed = c;
}

// The token of one value: text (with a leading '"' when the value was quoted).
struct value_token {
    char text[INFILE_TOKEN_MAX + 2];
    int len;
    bool cut;
};

void token_put(value_token* t, int c, bool quoted)
{
    const int limit = INFILE_TOKEN_MAX + (quoted ? 1 : 0);
    if (t->len < limit) t->text[t->len++] = (char)c;
    else t->cut = true;
}

// Reads the next value; false at the end of the file.
bool next_token(value_stream* s, value_token* t)
{
    t->len = 0;
    t->cut = false;
    t->text[0] = '\0';
    int c;
    do c = get_char(s);
    while (c == ' ' || c == '\t' || (c == '\n' && !s->comma));
    if (c == CH_EOF) return false;
    if (c == ',') {
        s->comma = true;
        return true;
    }
    if (c == '\n') return true;  // comma mode: an empty value before the line end

    if (c == '"' || c == '\'') {
        const int quote = c;
        token_put(t, '"', true);
        while ((c = get_char(s)) != quote && c != '\n' && c != CH_EOF) token_put(t, c, true);
        if (c != quote) unget_char(s, c);
    } else {
        token_put(t, c, false);
        while ((c = get_char(s)) != ' ' && c != '\t' && c != ',' && c != '\n' && c != CH_EOF)
            token_put(t, c, false);
        unget_char(s, c);
    }
    t->text[t->len] = '\0';
    if (t->cut) {
        const uint8_t saved = out_msg_class;
        out_msg_class = OUT_TEXT;
        out_qmrkf("{bf:Data over %d characters truncated}\n", INFILE_TOKEN_MAX);
        out_msg_class = saved;
    }

    do c = get_char(s);
    while (c == ' ' || c == '\t');
    if (c == ',') s->comma = true;
    else if (!(s->comma && c == '\n')) unget_char(s, c);
    return true;
}

bool is_string_var(int v)
{
    const int type = ds_current->types[v - 1];
    return type >= 1 && type <= ST_STR_MAX;
}

void store_token(infile_free_job* job, int pos, value_token* t, int64_t obs)
{
    const int v = job->vt->vars[pos];
    if (v <= 0) return;
    if (is_string_var(v)) {
        ds_put_str(ds_current, obs, v, t->text[0] == '"' ? t->text + 1 : t->text);
        return;
    }
    if (t->text[0] == '\0') std::strcpy(t->text, ".");
    double x;
    txt_field_value(t->text, job->vt, pos, job->automatic, obs, &x);
    ds_put_num(x, obs, ds_current, v);
}

bool keep_by_if(infile_free_job* job, int64_t obs)
{
    return !job->if_ctx || parse_obs_if_ok_ctx(job->if_ctx, obs);
}

void note_eof_inside()
{
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_text("(eof not at end of obs)\n");
    out_msg_class = saved;
}

int read_by_observation(infile_free_job* job, value_stream* s)
{
    dataset* ds = ds_current;
    const int npos = job->vt->n;
    value_token tok;
    for (int64_t rec = 1;; ++rec) {
        if (rec > job->last) return 0;
        if (rec < job->first) {
            for (int p = 0; p < npos; ++p) {
                if (!next_token(s, &tok)) return 0;
                if (poll_step()) return RC_BREAK;
            }
            continue;
        }
        const int64_t obs = ds->n + 1;
        int rc = ds_add_obs(ds, 1, 1);
        if (rc) return rc;
        int read = 0;
        for (int p = 0; p < npos; ++p) {
            if (!next_token(s, &tok)) break;
            ++read;
            store_token(job, p, &tok, obs);
            if (poll_step()) {
                ds_truncate_obs(ds, obs - 1);
                return RC_BREAK;
            }
        }
        if (read < npos) {
            // The file ended: a partial observation is kept, an empty one dropped.
            if (read == 0) {
                ds_truncate_obs(ds, obs - 1);
                return 0;
            }
            note_eof_inside();
            if (!keep_by_if(job, obs)) ds_truncate_obs(ds, obs - 1);
            return 0;
        }
        if (!keep_by_if(job, obs)) ds_truncate_obs(ds, obs - 1);
    }
}

int read_by_variable(infile_free_job* job, value_stream* s)
{
    dataset* ds = ds_current;
    int rc = ds_add_obs(ds, job->byvar, 1);
    if (rc) return rc;
    const int64_t first = job->first;
    const int64_t last = job->last < job->byvar ? job->last : job->byvar;
    int64_t highest = 0;
    value_token tok;
    bool eof = false;
    for (int p = 0; p < job->vt->n && !eof; ++p) {
        for (int64_t rec = 1; rec <= job->byvar; ++rec) {
            if (!next_token(s, &tok)) {
                eof = true;
                break;
            }
            if (poll_step()) {
                ds_truncate_obs(ds, highest);
                return RC_BREAK;
            }
            if (tok.text[0] == ';') break;
            if (rec < first || rec > last || job->vt->vars[p] <= 0) continue;
            const int64_t obs = rec - first + 1;
            store_token(job, p, &tok, obs);
            if (obs > highest) highest = obs;
        }
    }
    if (eof) note_eof_inside();
    ds_truncate_obs(ds, highest);
    return 0;
}

}  // namespace

int infile_free_read(infile_free_job* job)
{
    value_stream s;
    s.fd = job->fd;
    s.count = 0;
    s.pos = 0;
    s.pushed = -2;
    s.pending = -2;
    s.comma = false;
    s.failed = false;
    int rc = job->byvar > 0 ? read_by_variable(job, &s) : read_by_observation(job, &s);
    if (s.fd >= 0) file_close(s.fd);
    // A read that failed is no end of the file: the load fails.
    if (!rc && s.failed) rc = file_msg_rc(job->name ? job->name : "", RC_IO_PASSWORD);

    dataset* ds = ds_current;
    if (ds->n > 0) {
        ds_note_data_changed();
    } else {
        ds_change_counter = 0;
        ds_drop_vars_from(ds, 0, 1);
    }
    if (ds->sortlist) ds->sortlist[0] = 0;
    txt_note_obs_read(ds->n);
    return rc;
}
