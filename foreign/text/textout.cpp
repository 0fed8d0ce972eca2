// outfile and outsheet: the dataset written as text lines ending in LF.
#include "foreign/text/textout.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <algorithm>
#include <memory>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/files/replace_file.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "platform/sysinfo.h"

namespace {

enum {
    OUT_LINE_WRAP = 78,        // outfile starts a new line rather than pass this width
    OUT_BUF_BYTES = 1 << 20,   // bytes gathered before a write
    OUT_DIRECT_BYTES = 1 << 18, // a piece this large is written without gathering
    OUT_WRITEBACK_BYTES = 1 << 23, // bytes written between two starts of their writing to the device
    OUT_LABEL_MAX = 245,       // characters of a value label written
    VERSION_ALL_MISSING = 810, // from here every missing value counts as one
    VERSION_DATE_QUOTE = 1100, // from here date-formatted values are written as quoted text
    OUT_THREADS = 4,           // threads formatting outsheet lines at most
    OUT_RING_ROWS = 1 << 14,   // observations of one block of the thread ring
    OUT_RING_SLOTS_PER_THREAD = 4, // blocks in the ring per thread
    OUT_PARALLEL_MIN = 1 << 17 // fewer observations are written by one thread
};

// Output gathered in a buffer and written to the temporary file. Every few
// megabytes the device is asked to start writing what went out, so the
// forcing to the disk before the rename finds little left to write.
struct text_sink {
    int fd;
    std::string buf;
    bool failed = false;
    long long written = 0;     // bytes written to the file
    long long handed = 0;      // bytes whose writing to the device was started
    void wrote(const char* s, size_t n)
    {
        if (failed || plat_write_full(fd, s, (unsigned long)n) != n) {
            failed = true;
            return;
        }
        written += (long long)n;
        if (written - handed >= OUT_WRITEBACK_BYTES) {
            plat_fd_start_writeback(fd, handed, written - handed);
            handed = written;
        }
    }
    void put(const char* s, size_t n)
    {
        if (n >= OUT_DIRECT_BYTES) {
            // A large block goes out as it is, after what waits before it.
            flush();
            wrote(s, n);
            return;
        }
        buf.append(s, n);
        if (buf.size() >= OUT_BUF_BYTES) flush();
    }
    void put(const std::string& s) { put(s.data(), s.size()); }
    void flush()
    {
        if (!buf.empty()) wrote(buf.data(), buf.size());
        buf.clear();
    }
};

// The display format with a comma decimal mark in the point form.
void point_format(const char* fmt, char* out)
{
    snprintf(out, DS_FMT_BYTES, "%s", fmt);
    for (int i = 1; out[i] && out[i + 1]; i++)
        if (out[i] == ',' && out[i - 1] >= '0' && out[i - 1] <= '9' && out[i + 1] >= '0' &&
            out[i + 1] <= '9')
            out[i] = '.';
}

// The digits right after "%" (0 for a left-justified format).
int format_width(const char* fmt)
{
    const char* p = strchr(fmt, '%');
    if (!p) return 0;
    int w = 0;
    for (++p; *p >= '0' && *p <= '9'; ++p) w = w * 10 + (*p - '0');
    return w;
}

bool left_justified(const char* fmt)
{
    const char* p = strchr(fmt, '%');
    return p && p[1] == '-';
}

bool is_date_format(const char* fmt) { return strchr(fmt, 't') != nullptr; }

// Per variable what the writers need.
struct out_var {
    int v;               // variable number
    int type;            // storage type
    char fmt[DS_FMT_BYTES];  // display format in the point form
    vlab_block* lab;     // value label written for it, or null
    int g_width;         // w of a %w.0g or %-w.0g format, else 0
};

// The width of a plain best-fit format %w.0g or %-w.0g, else 0.
int best_fit_width(const char* f)
{
    if (*f++ != '%') return 0;
    if (*f == '-') ++f;
    int w = 0;
    while (*f >= '0' && *f <= '9' && w < 1000) w = w * 10 + (*f++ - '0');
    if (strcmp(f, ".0g") != 0 || w > FMT_WORK_WIDTH) return 0;
    return w;
}

std::vector<out_var> describe_vars(const int32_t* vars, int nvars, int label)
{
    dataset* ds = ds_current;
    std::vector<out_var> out((size_t)nvars);
    for (int j = 0; j < nvars; j++) {
        out_var& ov = out[(size_t)j];
        ov.v = vars[j];
        ov.type = ds->types[ov.v - 1];
        point_format(ds->formats[ov.v - 1], ov.fmt);
        ov.lab = label && ds->vlnames[ov.v - 1][0] ? vlab_find(ds->vlnames[ov.v - 1]) : nullptr;
        ov.g_width = best_fit_width(ov.fmt);
    }
    return out;
}

// Justifies text in width columns.
std::string justify(const std::string& text, int width, bool right)
{
    if ((int)text.size() >= width) return text;
    const std::string pad((size_t)(width - (int)text.size()), ' ');
    return right ? pad + text : text + pad;
}

// One value of an outfile line; *empty is set when the field is to be left empty.
std::string outfile_value(const out_var& ov, int64_t obs, const outfile_opts* o, bool* empty)
{
    dataset* ds = ds_current;
    *empty = false;
    std::string text;
    int extra = 0;
    if (ov.type <= ST_STR_MAX) {
        char cell[ST_STR_MAX + 1];
        text = ds_get_str(obs, ds, cell, ov.v);
        if (o->quote) extra = 2;
    } else {
        const double x = ds_get_num(obs, ds, ov.v);
        char num[FMT_RESULT_BYTES];
        fmt_number_to_buffer(ov.fmt, x, num);
        const bool counted = kern_version < VERSION_ALL_MISSING ? x == MISSING_DOT : is_missing(x);
        if (counted && !o->missing) {
            *empty = true;
            return num;
        }
        if (kern_version >= VERSION_DATE_QUOTE && is_date_format(ov.fmt)) {
            std::string t = num;
            const size_t a = t.find_first_not_of(' ');
            t = a == std::string::npos ? "" : t.substr(a);
            return o->quote ? "\"" + t + "\"" : t;
        }
        char lab[OUT_LABEL_MAX + 1];
        if (!ov.lab || !vlab_has_value(ov.lab, lab, sizeof lab, x)) return num;
        // A label stands in the number's place: its quotes take no extra
        // width, so the columns match the dictionary's widths.
        text = lab;
    }
    if (o->quote) text = "\"" + text + "\"";
    const bool right = (o->fjs && !left_justified(ov.fmt)) || o->rjs;
    return justify(text, format_width(ov.fmt) + extra, right);
}

std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// A finished line, trailing blanks removed; an empty line is not written.
void end_line(text_sink* out, std::string* line)
{
    const size_t b = line->find_last_not_of(' ');
    if (b != std::string::npos) {
        line->resize(b + 1);
        line->push_back('\n');
        out->put(*line);
    }
    line->clear();
}

// Whether the dictionary's compound quotes hold the label whole: a line
// break or another control byte, "', `" or a backquote at the end would end
// the label's quotes or its line early, and the rest would be read as
// entries of their own.
bool dictionary_holds_label(const char* t)
{
    const size_t n = strlen(t);
    if (n && t[n - 1] == '`') return false;
    for (size_t i = 0; i < n; i++) {
        const unsigned char c = (unsigned char)t[i];
        if (c < 0x20 || c == 0x7F) return false;
        if ((c == '"' && t[i + 1] == '\'') || (c == '`' && t[i + 1] == '"')) return false;
    }
    return true;
}

// The dictionary in front of the data; brk[j] is set for the variables that
// begin a new data line.
void outfile_dictionary(text_sink* out, const std::vector<out_var>& vs, std::vector<uint8_t>* brk)
{
    dataset* ds = ds_current;
    out->put(std::string("dictionary {\n"));
    int running = 0;
    for (size_t j = 0; j < vs.size(); j++) {
        const out_var& ov = vs[j];
        const int w = format_width(ov.fmt) + (ov.type <= ST_STR_MAX ? 4 : 2);
        if (j > 0 && running + w > OUT_LINE_WRAP) {
            out->put(std::string("_newline\n"));
            (*brk)[j] = 1;
            running = w;
        } else {
            running += w;
        }
        char type[16];
        if (kern_version >= VERSION_DATE_QUOTE && ov.type > ST_STR_MAX && is_date_format(ov.fmt)) {
            // The dates are written as their text: the string is as wide as
            // the format shows them (a plain %td has no width of its own).
            const int w = std::max(format_width(ov.fmt), fmt_width(ov.fmt));
            snprintf(type, sizeof type, "%-6s", ("str" + std::to_string(std::max(w, 1))).c_str());
        }
        else
            snprintf(type, sizeof type, "%-7s", type_name_text(ov.type));
        std::string line = "        ";
        line += type;
        char name[DS_NAME_BYTES + 8];
        snprintf(name, sizeof name, "%-8s", ds->names[ov.v - 1]);
        line += name;
        std::string vl = ds->vlnames[ov.v - 1][0] ? std::string(":") + ds->vlnames[ov.v - 1] : "";
        snprintf(name, sizeof name, "%-10s", vl.c_str());
        line += name;
        char lab[VAR_LABEL_MAX + 1];
        var_label_get(ov.v, lab);
        if (lab[0] && dictionary_holds_label(lab)) line += std::string("`\"") + lab + "\"'";
        else if (lab[0])
            out_printf("note: the label of %s is left out of the dictionary: it holds a line break, "
                       "another control character or quotes a dictionary cannot hold\n",
                       ds->names[ov.v - 1]);
        end_line(out, &line);
    }
    out->put(std::string("}\n"));
}

void outfile_observation(text_sink* out, const std::vector<out_var>& vs, int64_t obs,
                         const outfile_opts* o, const std::vector<uint8_t>& brk)
{
    std::string line;
    if (o->runtogether) {
        char cell[ST_STR_MAX + 1];
        for (const out_var& ov : vs) line += ds_get_str(obs, ds_current, cell, ov.v);
        line.push_back('\n');
        out->put(line);
        return;
    }
    bool first_on_line = true;
    for (size_t j = 0; j < vs.size(); j++) {
        bool empty;
        std::string field = outfile_value(vs[j], obs, o, &empty);
        if (o->comma) field = empty ? "" : trim(field);
        else field += "  ";
        if (o->wide) {
            if (o->comma && j > 0) line.push_back(',');
            line += field;
            continue;
        }
        const bool wrap = o->dictionary ? brk[j] != 0
                                        : !line.empty() && line.size() + (o->comma ? 1 : 0) + field.size() > OUT_LINE_WRAP;
        if (wrap) {
            end_line(out, &line);
            first_on_line = true;
        }
        if (o->comma && !first_on_line) line.push_back(',');
        line += field;
        first_on_line = false;
    }
    if (o->wide) {
        line.push_back('\n');
        out->put(line);
    } else {
        end_line(out, &line);
    }
}

// A block of outsheet lines: bytes written through a pointer, the room for
// one more line made before each line, so a field costs no size checks.
struct line_block {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    size_t cap = 0;
    // Room for n more bytes.
    void room(size_t n)
    {
        if (size + n <= cap) return;
        const size_t c = std::max(cap * 2, size + n + (1 << 16));
        std::unique_ptr<char[]> d(new char[c]);
        if (size) memcpy(d.get(), data.get(), size);
        data = std::move(d);
        cap = c;
    }
    char* end() { return data.get() + size; }
};

// The most bytes one outsheet field of the variable takes: a string or a
// label with every character a doubled quote between two quotes, or a number.
size_t field_bytes_max(const out_var& ov)
{
    if (ov.type <= ST_STR_MAX) return 2 * (size_t)ov.type + 2;
    return std::max<size_t>(FMT_RESULT_BYTES, 2 * OUT_LABEL_MAX + 2);
}

// Text between double quotes, every double quote inside it doubled, so the
// field reads back.
char* put_quoted(char* w, const char* p, const char* e)
{
    *w++ = '"';
    if (!memchr(p, '"', (size_t)(e - p))) {
        // No quote inside: the text as it is.
        memcpy(w, p, (size_t)(e - p));
        w += e - p;
        *w++ = '"';
        return w;
    }
    for (; p < e; ++p) {
        if (*p == '"') *w++ = '"';
        *w++ = *p;
    }
    *w++ = '"';
    return w;
}

// The plain digits of an integer of at most `room` digits, as the best fit
// shows a whole number that fits; null when it has more digits.
inline char* put_integer(char* w, int32_t v, int room)
{
    uint32_t u = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
    char digits[12];
    int n = 0;
    do {
        digits[n++] = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    if (n > room) return nullptr;
    if (v < 0) *w++ = '-';
    while (n > 0) *w++ = digits[--n];
    return w;
}

// One outsheet field written at w, the value as written without blanks
// around it; returns the end. Touches no shared state when the variable has
// no value label and a plain numeric format, so threads may format lines at
// once.
char* outsheet_value(char* w, const out_var& ov, const uint8_t* cellp, const outsheet_opts* o)
{
    if (ov.type <= ST_STR_MAX) {
        // The text is the cell up to its first NUL, read in place.
        const char* p = ov.type >= 1 ? (const char*)cellp : "";
        const void* z = ov.type >= 1 ? memchr(p, 0, (size_t)ov.type) : p;
        const char* e = z ? (const char*)z : p + ov.type;
        if (o->quote) return put_quoted(w, p, e);
        memcpy(w, p, (size_t)(e - p));
        return w + (e - p);
    }
    const double x = ds_num_at(cellp, ov.type);
    if (x == MISSING_DOT) return w;
    char cell[FMT_RESULT_BYTES];
    if (!ov.lab || !vlab_has_value(ov.lab, cell, OUT_LABEL_MAX + 1, x)) {
        // Whole numbers of the integer types as the best fit shows them.
        if (ov.g_width >= 4 && (ov.type == ST_BYTE || ov.type == ST_INT || ov.type == ST_LONG) &&
            x < MISSING_DOT) {
            char* r = put_integer(w, (int32_t)x, ov.g_width - 2);
            if (r) return r;
        }
        // The common best-fit format without the layout work.
        const int fit = ov.g_width ? fmt_g_fit_trimmed(x, ov.g_width, w) : -1;
        if (fit >= 0) return w + fit;
        const char* num = fmt_number_text(ov.fmt, x, cell);
        while (*num == ' ') ++num;
        size_t n = strlen(num);
        while (n > 0 && num[n - 1] == ' ') --n;
        memcpy(w, num, n);
        return w + n;
    }
    const size_t n = strlen(cell);
    if (o->quote) return put_quoted(w, cell, cell + n);
    memcpy(w, cell, n);
    return w + n;
}

// One observation's line appended to the block; line_max is the most bytes a
// line of these variables takes.
void outsheet_line(line_block* b, const std::vector<out_var>& vs, size_t line_max, int64_t obs,
                   const outsheet_opts* o)
{
    b->room(line_max);
    dataset* ds = ds_current;
    // The cells of one observation lie together at their offsets.
    const uint8_t* rec = ds_cell_addr(ds, obs, 1) - ds->offsets[0];
    char* w = b->end();
    for (size_t j = 0; j < vs.size(); j++) {
        if (j) *w++ = o->delim;
        w = outsheet_value(w, vs[j], rec + ds->offsets[vs[j].v - 1], o);
    }
    *w++ = '\n';
    b->size = (size_t)(w - b->data.get());
}

// The most bytes of one line.
size_t line_bytes_max(const std::vector<out_var>& vs)
{
    size_t n = 1;
    for (const out_var& ov : vs) n += field_bytes_max(ov) + 1;
    return n;
}

// A plain numeric format (%w.de, f or g, with c or a comma mark): formatting
// by it touches no shared state.
bool plain_numeric_format(const char* f)
{
    if (*f++ != '%') return false;
    if (*f == '-') ++f;
    while (*f >= '0' && *f <= '9') ++f;
    if (*f == '.' || *f == ',') ++f;
    while (*f >= '0' && *f <= '9') ++f;
    if (*f != 'e' && *f != 'f' && *f != 'g') return false;
    ++f;
    if (*f == 'c') ++f;
    return *f == '\0';
}

int thread_count()
{
    const unsigned hw = (unsigned)plat_usable_processor_count();
    return (int)std::min<unsigned>(OUT_THREADS, std::max(1u, hw));
}

// Opens the temporary file, runs body over the selected observations and
// replaces the target: 0, or the code after its message.
template <class Header, class Rows>
int write_selected(const char* path, int replace, Header header, Rows rows)
{
    replace_file rf;
    int rc = file_replace_open(&rf, path, replace);
    if (rc) return rc;
    text_sink out;
    out.fd = rf.fd;
    const uint8_t dp = g_set.dp;
    g_set.dp = 0;
    header(&out);
    rc = rows(&out);
    g_set.dp = dp;
    if (!rc) out.flush();
    if (rc || out.failed) {
        file_replace_abort(&rf);
        if (rc) return rc;
        out_msg_class = OUT_ERROR;
        out_print_text("insufficient disk space\n");
        return RC_DISK;
    }
    return file_replace_commit(&rf);
}

// The observation lines of outsheet. Large exports whose values all format
// without shared state are formatted in blocks on a few threads and written
// in observation order, so the file is the one a single thread writes.
int outsheet_rows(text_sink* out, parse_ctx* ctx, const std::vector<out_var>& vs, int64_t first,
                  int64_t last, const outsheet_opts* o)
{
    bool parallel = last - first + 1 >= OUT_PARALLEL_MIN;
    for (const out_var& ov : vs)
        if (ov.type > ST_STR_MAX && (ov.lab || !plain_numeric_format(ov.fmt))) parallel = false;
    const int nthreads = parallel ? thread_count() : 1;
    const size_t line_max = line_bytes_max(vs);
    if (nthreads == 1) {
        line_block line;
        for (int64_t i = first; i <= last && !out->failed; i++) {
            if (poll_step()) return RC_BREAK;
            if (!parse_obs_if_ok_ctx(ctx, i)) continue;
            line.size = 0;
            outsheet_line(&line, vs, line_max, i, o);
            out->put(line.data.get(), line.size);
        }
        return 0;
    }
    // The if-condition runs on this thread only, so it is taken first.
    const int64_t rows = last - first + 1;
    std::vector<uint8_t> keep;
    if (ctx->if_given) {
        keep.resize((size_t)rows);
        for (int64_t i = first; i <= last; i++) {
            if (poll_step()) return RC_BREAK;
            keep[(size_t)(i - first)] = (uint8_t)parse_obs_if_ok_ctx(ctx, i);
        }
    }
    // A ring of blocks: the threads stay for the whole file and each takes
    // the next block not yet taken, so a thread held up by the system holds
    // up only its own block; this thread writes the blocks in order.
    const int64_t nblocks = (rows + OUT_RING_ROWS - 1) / OUT_RING_ROWS;
    const int nslots = OUT_RING_SLOTS_PER_THREAD * nthreads;
    struct ring {
        std::mutex mu;
        std::condition_variable ready;    // a block was formatted
        std::condition_variable room;     // a block was written
        std::vector<line_block> bufs;     // block j in slot j % nslots
        std::vector<int64_t> done;        // block formatted in each slot + 1, 0 none
        int64_t next = 0;                 // next block to take
        int64_t written = 0;              // blocks written
        bool stop = false;
    } rg;
    rg.bufs.resize((size_t)nslots);
    rg.done.assign((size_t)nslots, 0);
    auto worker = [&]() {
        for (;;) {
            int64_t j;
            {
                std::unique_lock<std::mutex> lk(rg.mu);
                rg.room.wait(lk, [&] { return rg.stop || rg.next >= nblocks || rg.next < rg.written + nslots; });
                if (rg.stop || rg.next >= nblocks) return;
                j = rg.next++;
            }
            // The slot's storage is taken for the block and put back when
            // it is done: the block's size, written on every line, then
            // lives on this thread and not beside the other slots' in the ring.
            line_block buf = std::move(rg.bufs[(size_t)(j % nslots)]);
            buf.size = 0;
            const int64_t a = first + j * OUT_RING_ROWS;
            const int64_t z = std::min<int64_t>(last, a + OUT_RING_ROWS - 1);
            for (int64_t i = a; i <= z; i++)
                if (keep.empty() || keep[(size_t)(i - first)]) outsheet_line(&buf, vs, line_max, i, o);
            {
                std::lock_guard<std::mutex> lk(rg.mu);
                rg.bufs[(size_t)(j % nslots)] = std::move(buf);
                rg.done[(size_t)(j % nslots)] = j + 1;
            }
            rg.ready.notify_one();
        }
    };
    std::vector<std::thread> th;
    for (int t = 0; t < nthreads; t++) {
        try {
            th.emplace_back(worker);
        } catch (...) {
            break;
        }
    }
    int rc = 0;
    for (int64_t j = 0; j < nblocks; j++) {
        const size_t slot = (size_t)(j % nslots);
        if (th.empty()) {
            // No thread could be started: this one formats the block.
            line_block& buf = rg.bufs[slot];
            buf.size = 0;
            const int64_t a = first + j * OUT_RING_ROWS;
            const int64_t z = std::min<int64_t>(last, a + OUT_RING_ROWS - 1);
            for (int64_t i = a; i <= z; i++)
                if (keep.empty() || keep[(size_t)(i - first)]) outsheet_line(&buf, vs, line_max, i, o);
        } else {
            std::unique_lock<std::mutex> lk(rg.mu);
            rg.ready.wait(lk, [&] { return rg.done[slot] == j + 1; });
        }
        out->put(rg.bufs[slot].data.get(), rg.bufs[slot].size);
        if (!out->failed && poll_steps(std::min<int64_t>(OUT_RING_ROWS, rows - j * OUT_RING_ROWS))) rc = RC_BREAK;
        const bool stop = rc || out->failed;
        {
            std::lock_guard<std::mutex> lk(rg.mu);
            rg.written = j + 1;
            rg.stop = stop;
        }
        rg.room.notify_all();
        if (stop) break;
    }
    {
        std::lock_guard<std::mutex> lk(rg.mu);
        rg.stop = true;
    }
    rg.room.notify_all();
    for (std::thread& x : th) x.join();
    return rc;
}

}  // namespace

int outfile_write(const char* path, parse_ctx* ctx, const int32_t* vars, int nvars, int64_t first,
                  int64_t last, const outfile_opts* o)
{
    const std::vector<out_var> vs = describe_vars(vars, nvars, o->label);
    std::vector<uint8_t> brk(vs.size(), 0);
    return write_selected(
        path, o->replace,
        [&](text_sink* out) {
            if (o->dictionary) outfile_dictionary(out, vs, &brk);
        },
        [&](text_sink* out) {
            for (int64_t i = first; i <= last && !out->failed; i++) {
                if (poll_step()) return (int)RC_BREAK;
                if (parse_obs_if_ok_ctx(ctx, i)) outfile_observation(out, vs, i, o, brk);
            }
            return 0;
        });
}

int outsheet_write(const char* path, parse_ctx* ctx, const int32_t* vars, int nvars, int64_t first,
                   int64_t last, const outsheet_opts* o)
{
    const std::vector<out_var> vs = describe_vars(vars, nvars, o->label);
    return write_selected(
        path, o->replace,
        [&](text_sink* out) {
            if (!o->names) return;
            std::string line;
            for (size_t j = 0; j < vs.size(); j++) {
                if (j) line.push_back(o->delim);
                line += ds_current->names[vs[j].v - 1];
            }
            line.push_back('\n');
            out->put(line);
        },
        [&](text_sink* out) { return outsheet_rows(out, ctx, vs, first, last, o); });
}
