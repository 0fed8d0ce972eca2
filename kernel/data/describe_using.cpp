// The describe of a dataset file (_describe [names] using file): the header,
// the variable table and the sort order read from the file without loading
// it, and r(N), r(k), r(width), with varlist also r(varlist) and r(sortlist).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/data/describe.h"
#include "kernel/data/dataset.h"
#include "kernel/data/dta.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/data/tab_label.h"
#include "platform/cp1252.h"

namespace {

constexpr int kLabelShort = 33;   // a data label shorter than this stays whole
constexpr int kLabelPiece = 31;   // pieces of a longer label
constexpr int kLabelIndent = 48;  // blanks before each further piece
constexpr int kRVisible = -1;     // category of the r() results

void paragraph_error(const char* lead, const char* word, const char* tail, const char* file)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_set_class_color();
    out_print_qmrk("{p 0 4 2}");
    if (lead) out_print_qmrk(lead);
    out_print_text(word);
    out_print_qmrk(tail);
    out_print_qmrk("in file ");
    out_print_text(file);
    out_print_qmrk("{p_end}\n");
}

// Marks the variables a word of the list names; 0 or 111 after its message.
int mark_word(const std::string& word, char (*names)[DTA_NAME_BYTES], int k,
              std::vector<uint8_t>& marks, const char* file)
{
    bool pattern = word.find_first_of("*?~") != std::string::npos;
    if (!pattern) {
        for (int v = 0; v < k; v++)
            if (word == names[v]) {
                marks[v] = 1;
                return 0;
            }
        paragraph_error("variable ", word.c_str(), " not found\n", file);
        return RC_NOT_FOUND;
    }
    bool tilde = word.find('~') != std::string::npos;
    std::string pat = word;
    for (char& c : pat)
        if (c == '~') c = '*';
    std::vector<int> hits;
    for (int v = 0; v < k; v++)
        if (var_glob_match(pat.c_str(), (int)pat.size(), names[v], (int)strlen(names[v])))
            hits.push_back(v);
    if (hits.empty()) {
        paragraph_error("no variables found matching ", word.c_str(), "\n", file);
        return RC_NOT_FOUND;
    }
    if (tilde && hits.size() > 1) {
        paragraph_error(nullptr, word.c_str(), " matches more than one variable\n", file);
        return RC_NOT_FOUND;
    }
    for (int v : hits) marks[v] = 1;
    return 0;
}

// The "Contains data" line with the data label broken into pieces.
void contains_line(const char* label)
{
    out_newline();
    out_msg_class = OUT_TEXT;
    out_print_text("Contains ");
    out_print_text("data");
    out_print_repeat(33, ' ');
    out_msg_class = OUT_RESULT;
    if ((int)cp1252_text_length(label, strlen(label)) < kLabelShort) {
        out_print_text(label);
    } else {
        char piece[4 * kLabelPiece + 1];  // characters of up to four bytes
        for (int i = 1; tab_label_piece(piece, (int)sizeof piece, label, i, kLabelPiece) >= 0; i++) {
            if (i > 1) {
                out_newline();
                out_print_repeat(kLabelIndent, ' ');
            }
            out_print_text(piece);
        }
    }
    out_newline();
}

// Sets an r() scalar in place of one set before (the describe of the data in
// memory sets its own N and k before it hands over).
void set_r(const char* name, double value)
{
    res_drop_r_scalar(name);
    res_set_r_scalar(value, name, kRVisible);
}

// A list of names separated by single blanks in r(); 103 when it would reach
// the macro length limit.
int set_name_list(const char* rname, const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names) {
        if (!text.empty()) text += ' ';
        text += n;
    }
    if ((long)text.size() + 1 >= (long)mem_macro_limit()) {
        out_msg_class = OUT_ERROR;
        out_print_text("too many variables\n");
        return 103;
    }
    return res_set_r_macro(rname, text.c_str(), kRVisible);
}

// Reads one fixed field of variable v from a list that starts at base.
int read_field_at(dta_file* f, int64_t base, int width, int v, char* out, int cap)
{
    std::vector<char> buf((size_t)width + 1, 0);
    int rc = dta_seek(f, base + (int64_t)v * width);
    if (!rc) rc = dta_get(f, buf.data(), width);
    if (rc) return rc;
    snprintf(out, (size_t)cap, "%.*s", width, buf.data());
    return 0;
}

int describe_open_file(dta_file* f, const std::vector<std::string>& words,
                       const describe_file_opts& o)
{
    const dta_header& h = f->h;
    const int k = h.k;
    const bool all = words.empty();
    set_r("N", h.n);
    set_r("k", k);
    if (all) {
        contains_line(h.label);
        const char* stamp = o.date ? fmt_skip_spaces(h.stamp) : "";
        describe_stat_line("  obs:", stamp[0] ? stamp : nullptr, (uint64_t)h.n);
        describe_stat_line(" vars:", nullptr, (uint64_t)k);
    }
    std::vector<uint8_t> types((size_t)k + 1);
    int64_t W = 0;
    int rc = dta_read_types(f, 0, types.data(), &W);
    if (rc) return rc;
    set_r("width", (double)W);
    if (all) {
        if (o.detail) describe_stat_line("width:", "", (uint64_t)W);
        describe_stat_line(" size:", nullptr, (uint64_t)(W + 4) * (uint64_t)h.n);
    }

    std::vector<char> name_bytes(((size_t)k + 1) * DTA_NAME_BYTES, 0);
    auto names = reinterpret_cast<char (*)[DTA_NAME_BYTES]>(name_bytes.data());
    rc = dta_read_names(f, names);
    if (rc) return rc;
    std::vector<uint8_t> marks((size_t)k + 1, all ? 1 : 0);
    for (const std::string& w : words) {
        rc = mark_word(w, names, k, marks, f->name);
        if (rc) return rc;
    }
    std::vector<uint16_t> sort((size_t)k + 1);
    rc = dta_read_sortlist(f, sort.data());
    if (rc) return rc;

    const int rel = h.release;
    const int fw = dta_field_width(rel, 1), vw = dta_field_width(rel, 2), lw = dta_field_width(rel, 3);
    const int64_t fmt_base = f->pos, vl_base = fmt_base + (int64_t)k * fw,
                  lab_base = vl_base + (int64_t)k * vw;
    if (!o.short_) {
        if (all) out_print_qmrk("{hline 79}\n");
        else out_newline();
        describe_table_header(0);
        for (int v = 0; v < k; v++) {
            if (!marks[v]) continue;
            char fmt[DTA_FMT_BYTES], vl[DTA_NAME_BYTES], lab[DTA_VARLAB_BYTES];
            rc = read_field_at(f, fmt_base, fw, v, fmt, sizeof fmt);
            if (!rc) rc = read_field_at(f, vl_base, vw, v, vl, sizeof vl);
            if (!rc) rc = read_field_at(f, lab_base, lw, v, lab, sizeof lab);
            if (rc) return rc;
            describe_var_row(v + 1, types[v], fmt, vl, lab, 0, names[v], 0);
            if (g_break.pending) return g_break.pending;
        }
    } else if (!all) {
        out_newline();
    }
    if (all) {
        if (!o.short_) out_print_qmrk("{hline 79}\n");
        out_msg_class = OUT_TEXT;
        out_print_text("Sorted by:  ");
        out_msg_class = OUT_RESULT;
        for (int i = 0; sort[i]; i++) {
            out_print_text(names[sort[i] - 1]);
            out_print_text("  ");
        }
        out_newline();
    }
    if (o.varlist) {
        std::vector<std::string> vl, sl;
        for (int v = 0; v < k; v++) vl.push_back(names[v]);
        for (int i = 0; sort[i]; i++) sl.push_back(names[sort[i] - 1]);
        rc = set_name_list("varlist", vl);
        if (!rc && !sl.empty()) rc = set_name_list("sortlist", sl);
        if (rc) return rc;
    }
    return g_break.pending;
}

}  // namespace

int describe_file(const char* using_name, const char* const* words, int nwords,
                  const describe_file_opts& o)
{
    char path[FILE_NAME_BYTES];
    if (!dta_file_name(using_name, path)) {
        file_msg_standard(using_name, "could not be opened");
        return 603;
    }
    const std::vector<std::string> list(words, words + nwords);
    dta_file f;
    int rc = dta_open(&f, path);
    if (rc < 0) return -rc;
    rc = file_check_dta(&f);
    if (!rc) rc = describe_open_file(&f, list, o);
    dta_close(&f);
    return rc;
}
