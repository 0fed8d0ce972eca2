// fdause and fdadescribe: loading one member of a SAS transport file, with
// value labels from its companion formats.xpf, and listing what a transport
// file holds without loading it.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foreign/sas/commands.h"
#include "foreign/sas/xport.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_reload.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "platform/fs.h"

namespace {

// Both commands drive an xpt_reader strictly forward: library header, member, variable count,
// descriptors, observation header, rows. Each step relies on the one before having left the reader
// in the right place, and formats.xpf goes through the same steps because it is a transport file
// itself. The row loops share one convention for xpt_read: zero is a row, a positive code a
// failure, a negative one the end of the member. fdause_run sets the data in memory aside before
// load_member adds variables and rows, and ds_reload_end settles the outcome. fdadescribe_run
// repeats describe_member, which reads to the end of a member so that the next can follow.
constexpr int kRVisible = -1;        // category of the r() results
constexpr int kMembersSpare = 14;    // bytes of the member list kept free

// A transport file open for reading; closed with the object.
struct open_file {
    // -1 means nothing is open, and the destructor then closes nothing.
    int fd = -1;
    xpt_reader r{};
    ~open_file()
    {
        if (fd >= 0) file_close(fd);
    }
    int open(const char* path)
    {
        fd = file_open(path, 0);
        if (fd < 0) {
            // file_open hands back a negated return code on failure. fd goes back to -1 so that
            // the destructor does not take that code for a descriptor.
            int rc = -fd;
            fd = -1;
            return rc;
        }
        xpt_reader_init(&r, fd, path);
        return 0;
    }
};

// The file name of the command line with the default extension, absolute.
int parse_file(const char* member_opt_name, char* path, char* member, int* clear, int* labels,
               bool loading)
{
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REQUIRED;
    g_parse.options_elem = ELEM_OPTIONAL;
    // Lets the bare file name of the command parse as a using clause.
    tok_set_pushback("using", &g_tok);
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    // fdadescribe passes null for clear and labels, so they may be written only when loading.
    if (loading) {
        *clear = parse_opt_flag(&g_tok, &g_parse, "clear", 5, 0);
        // replace is accepted as another word for clear.
        if (parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0)) *clear = 1;
        *labels = parse_opt_flag(&g_tok, &g_parse, "vallabels", 3, 1);
    }
    // The caller's member buffer must have this size, and path must have FILE_NAME_BYTES, since
    // neither size is passed in.
    parse_opt_text(1, member_opt_name, &g_tok, &g_parse, member, XPT_NAME * 4, 1);
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    snprintf(path, FILE_NAME_BYTES, "%s", g_parse.using_name);
    path_add_ext(path, FILE_NAME_BYTES, "xpt");
    return 0;
}

// Offsets are running sums of the lengths: 8, 12 and 40 give 0, 8 and 20 with a width of 60. They
// must not be used when -1 comes back.
int row_width(const std::vector<xpt_var_info>& vars, std::vector<int>* offsets)
{
    // Summed in 64 bits so that a total beyond the int range is noticed below instead of wrapping
    // around.
    int64_t w = 0;
    offsets->clear();
    for (const xpt_var_info& v : vars) {
        offsets->push_back((int)w);
        w += v.length;
    }
    if (w > 0x7FFFFFFF) return -1;
    return (int)w;
}

// The row width and each variable's offset in a row (1000 when the width
// overflows), then the reader placed at the first row.
int start_rows(xpt_reader* r, const std::vector<xpt_var_info>& vars, std::vector<int>* offsets,
               int* width)
{
    *width = row_width(vars, offsets);
    if (*width < 0) return rc_message(1000);
    return xpt_skip_to_obs_header(r);
}

// Only trailing blanks go; leading ones stay, and a field of nothing but blanks becomes an empty
// string.
std::string trimmed(const uint8_t* p, int n)
{
    while (n > 0 && p[n - 1] == ' ') n--;
    return std::string((const char*)p, (size_t)n);
}

// Lets the column and type comparisons ignore case, so a column stored as "FMTNAME" matches
// "fmtname".
std::string lowered(std::string s)
{
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

// Prints the message and hands back 610, so a caller can return the result directly.
int not_label_file(const char* path)
{
    out_msg_class = OUT_ERROR;
    out_qmrkf("{p}%s is not a valid value label file{p_end}\n", path);
    return 610;
}

// Raises the display widths of the variables carrying label `name` to its
// longest text.
void widen_for_label(const std::string& name, int longest)
{
    dataset* ds = ds_current;
    // Keeps the new width within the longest string the program handles.
    if (longest > ST_STR_MAX) longest = ST_STR_MAX;
    for (int v = 1; v <= ds->k; v++) {
        if (name != ds->vlnames[v - 1]) continue;
        const char* f = ds->formats[v - 1];
        int width = 0;
        // Splits the format into an optional "-", the width digits and the rest. With a longest
        // text of 14, "%9.0g" becomes "%14.0g" and "%-9.0g" becomes "%-14.0g".
        const char* p = f + 1;
        if (*p == '-') p++;
        while (isdigit((unsigned char)*p)) width = width * 10 + (*p++ - '0');
        // Widths only grow: a format already wide enough stays as it is.
        if (width >= longest || *f != '%') continue;
        // p still points into the format being replaced, so the new text is built aside and copied
        // afterwards.
        char out[DS_FMT_BYTES];
        snprintf(out, sizeof out, "%%%s%d%s", f[1] == '-' ? "-" : "", longest, p);
        snprintf(ds->formats[v - 1], DS_FMT_BYTES, "%s", out);
    }
}

// The value labels of formats.xpf (path), as fdause reads them.
int read_label_file(const char* path)
{
    open_file f;
    int rc = f.open(path);
    if (rc) return rc;
    xpt_reader* r = &f.r;
    rc = xpt_check_library_header(r);
    xpt_member_info info{};
    if (!rc) rc = xpt_find_member(&info, r, nullptr);
    if (!rc) rc = xpt_read_namestr_header(r, &info);
    // Empty after a failure, so info.nvars is used only once the header has been read.
    std::vector<xpt_var_info> vars((size_t)(rc ? 0 : info.nvars));
    if (!rc) rc = xpt_read_namestrs(r, &info, vars.data(), 0);
    if (rc) return rc;

    // The first three columns must be there; "end" and "type" are optional, but are checked when
    // present.
    static const char* const cols[5] = {"fmtname", "start", "label", "end", "type"};
    static const int widest[5] = {8, 199, 40, 199, 199};
    // For each wanted column, its index among the file's variables, or -1 if it is absent. Columns
    // may thus stand in any order, with others between them.
    int at[5] = {-1, -1, -1, -1, -1};
    for (size_t v = 0; v < vars.size(); v++)
        for (int c = 0; c < 5; c++)
            if (lowered(vars[v].name) == cols[c]) at[c] = (int)v;
    for (int c = 0; c < 5; c++) {
        if (at[c] < 0) {
            if (c < 3) return not_label_file(path);
            continue;
        }
        const xpt_var_info& v = vars[(size_t)at[c]];
        // A numeric column or one wider than its limit means this is some other transport file.
        if (v.kind != XPT_CHAR || v.length > widest[c]) return not_label_file(path);
    }
    std::vector<int> offsets;
    int width = 0;
    rc = start_rows(r, vars, &offsets, &width);
    if (rc) return rc;

    std::vector<uint8_t> row((size_t)width);
    std::string current;
    int longest = 0;
    // Reads from whatever row was loaded last, so it must be called again for each row. An absent
    // column yields an empty string, and its callers test at[] where that matters.
    auto field = [&](int c) {
        return at[c] < 0 ? std::string()
                         : trimmed(row.data() + offsets[(size_t)at[c]], vars[(size_t)at[c]].length);
    };
    for (int64_t n = 0;; n++) {
        // Polled on every hundredth row, the first included, so that Break works without a poll
        // for each row.
        if (n % 100 == 0 && poll_step()) return RC_BREAK;
        if ((rc = xpt_read(r, 1, row.data(), width)) > 0) return rc;  // a failed read
        if (rc) break;
        std::string name = lowered(field(0));
        std::string start = field(1), text = field(2);
        // Compared as text. An entry running from 1 to 5 is refused, because a label here belongs
        // to a single value.
        if (at[3] >= 0 && field(3) != start) {
            out_msg_class = OUT_ERROR;
            out_qmrkf("{p}start and end variables are not identical in %s for %s format;"
                      "value label ranges not allowed{p_end}\n", path, name.c_str());
            return 610;
        }
        if (at[4] >= 0 && lowered(field(4)) != "n") {
            out_msg_class = OUT_ERROR;
            out_qmrkf("{p}\"type\" variable not equal to \"N\" in %s for %s format; value labels "
                      "only allowed for numeric variables{p_end}\n", path, name.c_str());
            return 610;
        }
        // A change of name starts a new label, so the rows of one label must stand together. Names
        // in the order a, b, a fail at the second a, because vlab_find already knows it.
        if (name != current) {
            // The finished label's longest text is known only now; on the first row there is none
            // to finish.
            if (!current.empty()) widen_for_label(current, longest);
            if (!name.empty() && name.size() <= XPT_NAME && !name_valid(name.c_str())) {
                out_msg_class = OUT_ERROR;
                out_printf("%s invalid name\n", name.c_str());
                return not_label_file(path);
            }
            if (name.empty() || name.size() > XPT_NAME || vlab_find(name.c_str()))
                return not_label_file(path);
            if (!vlab_new_block(name.c_str(), 0, 0)) return rc_message(RC_NO_MEMORY);
            current = name;
            longest = 0;
        }
        double x;
        // The start column is text, so it must convert to a number and then be a value that a
        // label may carry.
        if (str_to_double(start.c_str(), &x, 1) || vlab_check_value(1, x)) return not_label_file(path);
        vlab_block* b = vlab_find(current.c_str());
        int found = vlab_find_value(b, nullptr, 0, x);
        // A value listed twice keeps its first text, and the later one does not count towards the
        // width either.
        if (found >= 0) continue;
        // A value not found comes back as -(position) - 1, so -1 means insert at 0 and -3 means
        // insert at 2.
        if (!vlab_insert(b, -found - 1, text.c_str(), x)) return rc_message(vlab_error ? vlab_error : 134);
        longest = std::max(longest, (int)text.size());
    }
    // No change of name follows the last label, so its widths are raised here.
    if (!current.empty()) widen_for_label(current, longest);
    return 0;
}

// Loads the member into the (cleared) dataset.
int load_member(xpt_reader* r, const char* member, int labels)
{
    int rc = xpt_check_library_header(r);
    if (rc) return rc;
    xpt_member_info info{};
    rc = xpt_find_member(&info, r, member);
    if (!rc) rc = xpt_read_namestr_header(r, &info);
    if (rc) return rc;
    // Sized from the count in the namestr header, which is why that header has to be read first.
    std::vector<xpt_var_info> vars((size_t)info.nvars);
    rc = xpt_read_namestrs(r, &info, vars.data(), labels);
    if (rc) return rc;

    dataset* ds = ds_current;
    for (size_t i = 0; i < vars.size(); i++) {
        const xpt_var_info& v = vars[i];
        int type = ST_DOUBLE;
        if (v.kind == XPT_CHAR) {
            type = v.length > ST_STR_MAX ? ST_STR_MAX : v.length;
            // Longer strings are cut, with a note to the user. The row offsets still use the full
            // stored length, so the columns after them are found correctly.
            if (v.length > ST_STR_MAX) {
                out_msg_class = OUT_TEXT;
                out_printf("note: %s was str%d, now truncated to str%d\n", v.name, v.length, ST_STR_MAX);
            }
        }
        rc = var_add(v.name, type);
        if (rc) return rc;
        // var_add puts the new variable last, so the count is also its number.
        const int k = ds->k;
        if (v.label[0]) var_label_set(k, v.label);
        if (v.vlname[0]) {
            // A label name from the file is checked before it is stored, and a bad one ends the
            // load with 198.
            if (!name_valid(v.vlname)) {
                out_msg_class = OUT_ERROR;
                out_printf("%s invalid name\n", v.vlname);
                return 198;
            }
            snprintf(ds->vlnames[k - 1], DS_NAME_BYTES, "%s", v.vlname);
        }
        // Only plain dates get a date format; times and datetimes keep the format var_add gave
        // them.
        if (v.kind == XPT_DATE) snprintf(ds->formats[k - 1], DS_FMT_BYTES, "%%d");
    }
    std::vector<int> offsets;
    int width = 0;
    rc = start_rows(r, vars, &offsets, &width);
    if (rc) return rc;

    std::vector<uint8_t> row((size_t)width);
    char text[ST_STR_MAX + 1];
    for (int64_t n = 0;; n++) {
        if (n % 100 == 0 && poll_step()) return RC_BREAK;
        if ((rc = xpt_read(r, 1, row.data(), width)) > 0) return rc;  // a failed read
        if (rc) break;
        // The dataset grows by one observation per row, as the number of rows is known only when
        // the reading ends.
        rc = ds_add_obs(ds, 1, 1);
        if (rc) return rc;
        const int64_t obs = ds->n;  // observations are numbered from 1
        for (size_t i = 0; i < vars.size(); i++) {
            const uint8_t* p = row.data() + offsets[i];
            // Holds because the variables were added in file order to an empty dataset.
            const int v = (int)i + 1;
            if (vars[i].kind == XPT_CHAR) {
                // The limit keeps text within its buffer when the stored field is longer than
                // ST_STR_MAX. Trailing blanks are padding and are dropped after the cut.
                int len = std::min(vars[i].length, (int)ST_STR_MAX);
                while (len > 0 && p[len - 1] == ' ') len--;
                memcpy(text, p, (size_t)len);
                text[len] = 0;
                ds_put_str(ds, obs, v, text);
            } else {
                // The stored length is passed along because numeric fields need not be 8 bytes
                // wide.
                ds_put_num(xpt_read_double(p, vars[i].length), obs, ds, v);
            }
        }
    }
    return 0;
}

// Reads the member and its value labels into the cleared dataset.
int fdause_load(open_file* f, const char* path, const char* member, int labels)
{
    int rc = load_member(&f->r, member, labels);
    if (rc) return rc;
    // Without a labelled variable no label file is looked for, so its absence causes no warning.
    bool any_label = false;
    for (int v = 1; v <= ds_current->k; v++)
        if (ds_current->vlnames[v - 1][0]) any_label = true;
    if (labels && any_label) {
        std::string dir = path;
        size_t slash = dir.rfind('/');
        // Keeps the trailing "/", so "data/a.xpt" leads to "data/formats.xpf"; a bare name leaves
        // it empty and the current directory is searched.
        dir = slash == std::string::npos ? "" : dir.substr(0, slash + 1);
        std::string first = dir + "formats.xpf", second = dir + "FORMATS.xpf";
        const std::string* use = nullptr;
        if (plat_is_file(first.c_str())) use = &first;
        else if (plat_is_file(second.c_str())) use = &second;
        // A missing label file only warns: the data stay loaded and the variables keep their label
        // names. A label file that is found but cannot be read fails the whole load.
        if (!use) {
            out_msg_class = OUT_TEXT;
            out_qmrkf("{p 0 10}Warning:  file %s contains variables with value labels, but value "
                      "label file %s or %s could not be opened{p_end}\n",
                      path, first.c_str(), second.c_str());
        } else {
            rc = read_label_file(use->c_str());
            if (rc) return rc;
        }
    }
    // Reached only when the data, and the labels if they were read, are complete.
    ds_note_data_changed();
    return 0;
}

int fdause_run()
{
    char path[FILE_NAME_BYTES], member[XPT_NAME * 4] = "";
    int clear = 0, labels = 1;
    int rc = parse_file("member", path, member, &clear, &labels, true);
    if (rc) return rc;
    // Refused before the file is opened, so unsaved changes are given up only on request.
    if (!clear && ds_change_counter > 0) return rc_message(4);
    open_file f;
    // A file that cannot be opened returns here, before the data in memory are touched.
    rc = f.open(path);
    if (rc) return rc;
    // The data in memory are held aside until the member is read, so that a
    // file of another format or a damaged one leaves them as they were.
    ds_reload held;
    rc = ds_reload_begin(&held, false);
    if (rc) return rc;
    rc = fdause_load(&f, path, member, labels);
    // A failed load may leave some variables and rows behind; they are cleared before
    // ds_reload_end gets the return code.
    if (rc) ds_clear(1);
    return ds_reload_end(&held, rc);
}

// Describes the member whose header was just read; stores r(N), r(k), r(size).
int describe_member(xpt_reader* r, xpt_member_info* info, const char* path)
{
    int rc = xpt_read_namestr_header(r, info);
    if (rc) return rc;
    std::vector<xpt_var_info> vars((size_t)info->nvars);
    rc = xpt_read_namestrs(r, info, vars.data(), 0);
    if (rc) return rc;
    std::vector<int> offsets;
    int width = 0;
    rc = start_rows(r, vars, &offsets, &width);
    if (rc) return rc;
    std::vector<uint8_t> row((size_t)width);
    // The rows are read only to be counted. This also takes the reader to the end of the member,
    // where xpt_next_member can go on.
    int64_t n = 0;
    for (;; n++) {
        if (n % 100 == 0 && poll_step()) return RC_BREAK;
        if ((rc = xpt_read(r, 1, row.data(), width)) > 0) return rc;  // a failed read
        if (rc) break;
    }
    int64_t w = 0;
    // Measures the data as fdause would store them: strings cut at ST_STR_MAX, and 8 bytes for any
    // number, even one stored shorter.
    for (const xpt_var_info& v : vars) w += v.kind == XPT_CHAR ? std::min(v.length, (int)ST_STR_MAX) : 8;
    // One str10 and two numbers give w = 26, so 100 observations come to 100 * 30 = 3000. It is
    // computed in double, so a large product does not overflow an integer.
    const double size = (double)n * (double)(w + 4);

    char num[FMT_RESULT_BYTES];
    out_msg_class = OUT_TEXT;
    out_print_text("\n");
    out_print_qmrk("{p}\n");
    out_print_text("data from\n");
    out_msg_class = OUT_RESULT;
    out_print_text(path);
    out_msg_class = OUT_TEXT;
    out_print_text(",\nmember(");
    out_msg_class = OUT_RESULT;
    out_print_text(info->name);
    out_msg_class = OUT_TEXT;
    out_print_text(")\n");
    out_print_qmrk("{p_end}\n");
    // num is shared by these lines, so each printf may format only one number into it.
    out_printf("  obs: %s             %s\n", fmt_number_to_buffer("%16.0fc", (double)n, num), info->created);
    out_printf(" vars: %s", fmt_number_to_buffer("%16.0fc", (double)vars.size(), num));
    if (info->created[0]) out_print_text("             (date shown exactly as recorded in file)");
    out_print_text("\n");
    out_printf(" size: %s\n", fmt_number_to_buffer("%16.0fc", size, num));
    out_print_qmrk("{hline 76}\n");
    out_print_text("variable    variable     value\n  name        type       label      variable label\n");
    out_print_qmrk("{hline 76}\n");
    for (const xpt_var_info& v : vars) {
        out_msg_class = OUT_RESULT;
        out_print_text(v.name);
        out_msg_class = OUT_TEXT;
        out_print_qmrk("{col 13}");
        switch (v.kind) {
        case XPT_CHAR: out_printf("str%d", std::min(v.length, (int)ST_STR_MAX)); break;
        case XPT_NUMERIC: out_print_text("numeric"); break;
        case XPT_DATE: out_print_text("date"); break;
        case XPT_TIME: out_print_text("time"); break;
        case XPT_DATETIME: out_print_text("datetime"); break;
        default: out_print_text("unknown"); break;
        }
        out_msg_class = OUT_RESULT;
        if (v.vlname[0]) {
            out_print_qmrk("{col 25}");
            out_print_text(v.vlname);
        }
        if (v.label[0]) {
            out_print_qmrk("{col 37}");
            out_print_text(v.label);
        }
        out_print_text("\n");
    }
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{hline 76}\n");
    // Stored last, so a member that fails midway leaves no partial results.
    res_set_r_scalar((double)n, "N", kRVisible);
    res_set_r_scalar((double)vars.size(), "k", kRVisible);
    res_set_r_scalar(size, "size", kRVisible);
    return 0;
}

int fdadescribe_run()
{
    char path[FILE_NAME_BYTES], member[XPT_NAME * 4] = "";
    int rc = parse_file("member", path, member, nullptr, nullptr, false);
    if (rc) return rc;
    open_file f;
    rc = f.open(path);
    if (rc) return rc;
    rc = xpt_check_library_header(&f.r);
    if (rc) return rc;
    // Cleared once the file proves readable as a library; a failure before this point leaves the
    // earlier results in place.
    res_clear_r();
    xpt_member_info info{};
    if (member[0]) {
        rc = xpt_find_member(&info, &f.r, member);
        if (!rc) rc = describe_member(&f.r, &info, path);
    } else {
        std::string list;
        int count = 0;
        for (;;) {
            rc = xpt_next_member(&f.r, &info);
            // -1 is the ordinary end of the library and becomes success; other nonzero codes are
            // errors.
            if (rc == -1) {
                rc = 0;
                break;
            }
            if (rc) break;
            // Each member replaces the results of the one before, so r(N), r(k) and r(size) end up
            // describing the last member.
            res_clear_r();
            rc = describe_member(&f.r, &info, path);
            if (rc) break;
            count++;
            // A name that no longer fits the macro limit is left out of the list but is still
            // counted, so r(n_members) can exceed the number of names. The + 1 is for the blank
            // between names.
            if ((int)(list.size() + strlen(info.name) + 1) < mem_macro_limit() - kMembersSpare)
                list += (list.empty() ? "" : " ") + std::string(info.name);
        }
        // A library without members is an error of its own, because the loop above ends with
        // success in that case.
        if (!rc && count == 0) {
            out_msg_class = OUT_ERROR;
            out_print_text(".xpt library contains no members\n");
            rc = 612;
        }
        if (!rc) {
            res_set_r_scalar(count, "n_members", kRVisible);
            res_set_r_macro("members", list.c_str(), kRVisible);
        }
    }
    // After a failure, the results of members already described are removed as well.
    if (rc) res_clear_r();
    return rc;
}

}  // namespace

int sas_cmd_fdause(int arg)
{
    (void)arg;
    int rc = fdause_run();
    // Set after success and failure alike, because a failed load can also change which dataset is
    // in memory.
    ds_kept_vars = ds_nvars();
    return rc;
}

int sas_cmd_fdadescribe(int arg)
{
    (void)arg;
    return fdadescribe_run();
}
