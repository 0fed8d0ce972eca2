// fdasave: the dataset in memory (or a selection) as a SAS transport file,
// with its value labels as a second transport file (formats.xpf) and/or as a
// SAS program that defines them.
//
// Every file is written under a temporary name beside its target and renamed
// into place only when all of them were written, so a failure or Break leaves
// any earlier files as they were.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foreign/sas/commands.h"
#include "foreign/sas/xport.h"
#include "foreign/sas/xport_names.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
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
#include "platform/fs.h"

namespace {

// fdasave_run takes one command through parsing, data checks, name conversion, descriptors,
// writing and commit, and stops at the first of these steps that fails. The checks on data and
// names run before a writer is opened, so a refused dataset creates no file. The range and
// condition travel as one selection that check_data and write_rows both apply, so the rows checked
// are the rows written. Names sit in parallel vectors (vars with old_names and names, lab_names
// with lab_conv and marks) that must keep the same order. Once the transport file is open, a later
// failure has to abort and delete each writer opened before it.
constexpr double kTooLarge = 0x1p249;  // magnitudes the IBM format cannot hold
// Separate bits, so "both" is 3 and "none" is 0, and each output is tested on its own with &.
enum { WANT_XPF = 1, WANT_SAS = 2 };

// One output column. fdasave_run fills it once, and both the descriptor and the rows are written
// from it, so the lengths announced in the header are the lengths the rows have.
struct save_var {
    int v;                 // variable number
    // Codes up to ST_STR_MAX are strings of that many bytes; larger codes are numeric types.
    int type;
    std::string name;      // converted, upper case
    int kind;
    int length;
    // Sum of the lengths of the columns before this one: lengths 8, 5 and 8 give positions 0, 8
    // and 13.
    int position;
    std::string label;
    // Stays empty for strings, for dates and for numeric variables that carry no value label.
    std::string vlname;    // converted value-label name, upper case
};

// The whole word must match, case included: "Using" or "us" does not count.
bool is_word(const char* t, const char* w)
{
    return strcmp(t, w) == 0;
}

std::string upper(std::string s)
{
    // The cast matters for bytes above 127: where char is signed they would be negative, which
    // toupper does not accept.
    for (char& c : s) c = (char)toupper((unsigned char)c);
    return s;
}

// The names of variables failing a check, as the error paragraph shows them.
int report_vars(const std::vector<std::string>& names, const char* what_one, const char* what_many)
{
    std::string list;
    for (size_t i = 0; i < names.size(); i++) list += (i ? ", " : "") + names[i];
    out_msg_class = OUT_ERROR;
    out_print_qmrk("{p 0 4 2}\n");
    out_print_text(list.c_str());
    out_print_text(names.size() > 1 ? what_many : what_one);
    out_print_qmrk("{p_end}\n");
    // The callers return this code unchanged, so the message above is the only one the user sees
    // for the failed check.
    return 459;
}

// The observations written: the range of the command that pass its condition.
struct selection {
    // Both ends are included and observations count from 1, so 0 can stand for "no row" in
    // write_rows.
    int64_t first, last;
    // The condition is evaluated afresh on each call, and the data checks and the writing each
    // make their own passes with it.
    bool pass(int64_t obs) const { return parse_obs_if_ok(obs) != 0; }
};

// The data checks, in the order the user is told about them.
int check_data(const std::vector<int>& vars, const selection& sel)
{
    dataset* ds = ds_current;
    // Needs no look at the data, so it comes ahead of the passes over the observations.
    if (vars.size() > XPT_MAX_VARS) {
        out_msg_class = OUT_ERROR;
        out_print_text("too many variables for .xpt format\n");
        return 103;
    }
    int64_t any = 0;
    // Ends at the first observation that passes, since only the existence of one matters here.
    for (int64_t i = sel.first; i <= sel.last && !any; i++) {
        if (poll_step()) return RC_BREAK;
        if (sel.pass(i)) any = 1;
    }
    if (!any) {
        rc_message(RC_NO_OBS);  // its standard message hands back 0
        return RC_NO_OBS;
    }

    std::vector<std::string> bad;
    for (int v : vars) {
        // Variable numbers start at 1 and the dataset's arrays at 0, hence the v - 1 here and
        // below.
        int t = ds->types[v - 1];
        if (t > XPT_MAX_STRING && t <= ST_STR_MAX) bad.push_back(ds->names[v - 1]);
    }
    if (!bad.empty())
        return report_vars(bad, ":  string variable too long for .xpt format",
                           ":  string variables too long for .xpt format");

    char big[FMT_RESULT_BYTES];
    fmt_number_to_buffer("%10.0e", kTooLarge, big);
    for (int v : vars) {
        // Only doubles are scanned: a float ends near 2^128, far below the 2^249 limit, so a pass
        // over the narrower types would find nothing.
        if (ds->types[v - 1] != ST_DOUBLE) continue;
        for (int64_t i = sel.first; i <= sel.last; i++) {
            if (poll_step()) return RC_BREAK;
            if (!sel.pass(i)) continue;
            double x = ds_get_num(i, ds, v);
            // The missing test comes first so that a missing value is never reported as too large,
            // whatever number it is stored as.
            if (!is_missing(x) && std::fabs(x) >= kTooLarge) {
                bad.push_back(ds->names[v - 1]);
                // One hit is enough; going on would list the same variable again and cost the rest
                // of the pass.
                break;
            }
        }
    }
    if (!bad.empty()) {
        std::string one = std::string(":  variable contains |value| >=") + big + "; too large for .xpt format";
        std::string many = std::string(":  variable contains |values| >=") + big + "; too large for .xpt format";
        return report_vars(bad, one.c_str(), many.c_str());
    }

    // The list is empty again here, because a nonempty one has already returned above, so it can
    // be reused without clearing.
    for (int v : vars) {
        int t = ds->types[v - 1];
        if (t > ST_STR_MAX) continue;
        for (int64_t i = sel.first; i <= sel.last; i++) {
            if (poll_step()) return RC_BREAK;
            if (!sel.pass(i)) continue;
            char buf[ST_STR_MAX + 1];
            ds_get_str(i, ds, buf, v);
            size_t n = strlen(buf);
            // Character fields are padded with blanks and load_member strips them again, so "ab "
            // would come back as "ab". The length is tested first because an empty string has no
            // last character to look at.
            if (n && buf[n - 1] == ' ') {
                bad.push_back(ds->names[v - 1]);
                break;
            }
        }
    }
    if (!bad.empty())
        return report_vars(bad, ":  string variable contains trailing blanks",
                           ":  string variables contain trailing blanks");
    return 0;
}

// Reports converted names: with rename a note, without it the error 110.
int report_renames(const std::vector<std::pair<std::string, std::string>>& changed, int rename,
                   const char* kind)
{
    if (changed.empty()) return 0;
    // The same list serves as a note or as an error: with rename the save goes on under the new
    // names, without it the code 110 ends the command before a file is opened.
    if (rename) {
        out_msg_class = OUT_TEXT;
        out_printf("the following %s were renamed in the output file:\n\n", kind);
    } else {
        out_msg_class = OUT_ERROR;
        out_qmrkf("{p}the following %s have names that must be changed to fit into .xpt "
                  "format: (suggested renamings shown):{p_end}\n\n", kind);
    }
    // The new name is shown in upper case because that is how the file will hold it.
    for (const auto& c : changed) out_printf("%32s -> %s\n", c.first.c_str(), upper(c.second).c_str());
    out_print_text("\n");
    if (rename) return 0;
    out_print_text("specify option rename to save .xpt file with suggested names\n");
    return 110;
}

// Text quoted for SAS: apostrophes doubled.
std::string sas_quoted(const std::string& s)
{
    std::string out;
    for (char c : s) {
        out += c;
        // Without the doubling an apostrophe would end the SAS literal early: don't becomes
        // don''t.
        if (c == '\'') out += '\'';
    }
    return out;
}

// One value label as written: its converted name and its entries.
struct label_out {
    std::string name;                // as the dataset has it
    std::string converted;           // upper case
    // Runs parallel to texts: entry i of one belongs to entry i of the other. Both stay empty when
    // no label file is wanted.
    std::vector<std::string> values; // the labelled values as written (value_text)
    std::vector<std::string> texts;  // cut to 40 characters
};

// A labelled value as formats.xpf and the SAS program give it: the integer,
// or ".a" to ".z" for an extended missing value, which the reader takes back
// as that missing value (its stored code is no value a label may carry).
std::string value_text(int32_t code)
{
    // VLAB_CODE_DOT + 1 gives 'a' + 0, so ".a"; VLAB_CODE_DOT + 26 gives ".z".
    if (code > VLAB_CODE_DOT) return std::string(".") + (char)('a' + (code - VLAB_CODE_DOT - 1));
    return std::to_string(code);
}

// Writes one row per labelled value, with the label's name repeated on each row; read_label_file
// groups the rows by that name. Only Break is returned from here: a failed write shows up when the
// caller runs xpt_writer_finish.
int write_formats_file(xpt_writer* w, const std::vector<label_out>& labels)
{
    xpt_write_library_header(w);
    xpt_write_member_header(w, "FORMATS");
    xpt_write_namestr_header(w, 3);
    // Each position is the sum of the lengths before it (0, 8, 8 + 12 = 20), which makes a row of
    // 60 bytes. A changed length must be changed in the later positions and in the xpt_write_text
    // calls below as well.
    const xpt_var_out cols[3] = {{1, "FMTNAME", XPT_CHAR, 8, 0, "", ""},
                                 {2, "START", XPT_CHAR, 12, 8, "", ""},
                                 {3, "LABEL", XPT_CHAR, 40, 20, "", ""}};
    for (const xpt_var_out& c : cols) xpt_write_namestr(w, &c);
    xpt_pad_record(w);
    xpt_write_obs_header(w);
    for (const label_out& l : labels) {
        for (size_t i = 0; i < l.values.size(); i++) {
            if (poll_step()) return RC_BREAK;
            // The longest value is "-2147483648" with 11 characters, so the 12 columns and the
            // closing zero fit.
            char start[16];
            snprintf(start, sizeof start, "%-12s", l.values[i].c_str());
            // Rows carry no separators, so the three fields must follow the order and the lengths
            // given in cols.
            xpt_write_text(w, l.converted.c_str(), 8);
            xpt_write_text(w, start, 12);
            xpt_write_text(w, l.texts[i].c_str(), 40);
        }
    }
    return 0;
}

// Builds the program as text and writes nothing itself; the caller stores it. It holds one value
// statement per label, with one line per labelled value.
std::string sas_program(const char* xpt_path, const std::vector<label_out>& labels)
{
    char cwd[FILE_NAME_BYTES];
    // The program copies the data to the directory that is current now, when it is generated, not
    // to the one where it is later run.
    path_cwd(cwd);
    std::string s = "\nlibname datapath '" + sas_quoted(cwd) + "' ;\n";
    s += "libname xptfile xport '" + sas_quoted(xpt_path) + "' ;\n\n";
    s += "proc copy in = xptfile out = datapath ;\n\n";
    s += "proc format library = work ;\n";
    for (const label_out& l : labels) {
        s += "    value " + l.converted;
        for (size_t i = 0; i < l.values.size(); i++) {
            char num[24];
            // A line break, 12 columns and " = '" make 17 characters, within num. The text is
            // appended afterwards because doubled apostrophes can lengthen it: value 1 with the
            // text don't know ends as 1 = 'don''t know'.
            snprintf(num, sizeof num, "\n%12s = '", l.values[i].c_str());
            s += num + sas_quoted(l.texts[i]) + "'";
        }
        s += " ;\n\n";
    }
    s += "quit ;\n";
    return s;
}

// The member name: the file's name up to its first ".", at most 8 characters.
std::string member_name(const char* path)
{
    std::string base = path_name_start(path);
    // With no "." in the name find returns npos and substr keeps the whole name. "my.data.xpt"
    // gives "my", and "survey2024.xpt" gives "survey2024", which is then cut to "SURVEY20".
    base = base.substr(0, base.find('.'));
    if (base.size() > XPT_NAME) {
        base = base.substr(0, XPT_NAME);
        out_msg_class = OUT_TEXT;
        out_qmrkf("{p 0 10}warning: internally recorded dataset name was shortened to %s in %s{p_end}\n",
                  upper(base).c_str(), path);
    }
    return upper(base);
}

// Writes the selected rows column by column in descriptor order. On Break it returns at once and
// leaves the half-written file to the caller, which aborts it.
int write_rows(xpt_writer* w, const std::vector<save_var>& vars, const selection& sel,
               int64_t* last_written)
{
    dataset* ds = ds_current;
    char buf[ST_STR_MAX + 1];
    *last_written = 0;
    for (int64_t i = sel.first; i <= sel.last; i++) {
        if (poll_step()) return RC_BREAK;
        if (!sel.pass(i)) continue;
        for (const save_var& sv : vars) {
            if (sv.kind == XPT_CHAR) {
                ds_get_str(i, ds, buf, sv.v);
                // The descriptor's length is used rather than the length of the text, so that each
                // row has the same width and a reader can find its columns.
                xpt_write_text(w, buf, sv.length);
            } else {
                xpt_write_double(w, ds_get_num(i, ds, sv.v));
            }
        }
        *last_written = i;
    }
    return 0;
}

// An all-string dataset whose last row is blank reads back shorter: the row
// cannot be told from the record padding.
void warn_blank_last(const std::vector<save_var>& vars, int64_t last)
{
    int width = 0;
    for (const save_var& sv : vars) {
        // A single numeric column is enough to rule the warning out, so the test ends there.
        if (sv.kind != XPT_CHAR) return;
        width += sv.length;
    }
    // last is 0 when no row was written, and then there is no last observation to look at.
    if (width > XPT_RECORD || last == 0) return;
    char buf[ST_STR_MAX + 1];
    for (const save_var& sv : vars) {
        ds_get_str(last, ds_current, buf, sv.v);
        for (char* p = buf; *p; p++)
            if (*p != ' ') return;
    }
    out_msg_class = OUT_TEXT;
    out_print_qmrk(
        "{p 0 10}\nwarning:\nbecause of limitations of the .xpt format, this dataset may read\n"
        "back into Orvex and other systems with fewer observations\n"
        "because all variables are string and the last observation contains\n"
        "all blanks.  One solution would be to add another variable to the\n"
        "dataset by typing \"{cmd:gen x=0}\" and then resaving the dataset.\n{p_end}\n");
}

// Accepts two forms: a bare file name, or a variable list and conditions followed by using. The
// tokens are first scanned to learn which form it is, then rewound and parsed in earnest.
int parse_line(int* replace, int* rename, int* want)
{
    tok_state start;
    tok_save(&g_tok, &start);
    const char* t = tok_next(&g_tok, PARSE_SEP_WILD);
    bool varlist_form = is_word(t, "using") || is_word(t, "if") || is_word(t, "in") ||
                        is_word(t, "with");
    for (; t[0] && !varlist_form; t = tok_next(&g_tok, PARSE_SEP_WILD))
        if (is_word(t, "using")) varlist_form = true;
    // The scan consumed tokens, so the tokenizer goes back to the start before the real parse.
    tok_restore(&g_tok, &start);
    g_parse.varlist_elem = ELEM_OPTIONAL;
    g_parse.existing_vars = 1;
    g_parse.if_elem = ELEM_OPTIONAL;
    g_parse.in_elem = ELEM_OPTIONAL;
    g_parse.using_elem = ELEM_REQUIRED;
    g_parse.options_elem = ELEM_OPTIONAL;
    // "fdasave new" is parsed as if it read "using new", while "fdasave a b using new" is left
    // alone. The pushback has to follow the restore, which resets the tokenizer's state.
    if (!varlist_form) tok_set_pushback("using", &g_tok);
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    *replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0);
    *rename = parse_opt_flag(&g_tok, &g_parse, "rename", 6, 0);
    char choice[64] = "";
    parse_opt_text(3, "vallabfile", &g_tok, &g_parse, choice, sizeof choice, 1);
    // Has to follow the parsing of replace, rename and vallabfile, so that what remains is an
    // option this command does not take.
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    std::string c = choice;
    size_t b = c.find_first_not_of(' '), e = c.find_last_not_of(' ');
    c = b == std::string::npos ? "" : c.substr(b, e - b + 1);
    // Leaving the option out means xpf. "sascode" may be shortened to three letters ("sas",
    // "sasc"); the other choices must be spelled out.
    if (c.empty() || c == "xpf") *want = WANT_XPF;
    else if (c.size() >= 3 && std::string("sascode").compare(0, c.size(), c) == 0) *want = WANT_SAS;
    else if (c == "both") *want = WANT_XPF | WANT_SAS;
    else if (c == "none") *want = 0;
    else return rc_message(198);
    return 0;
}

int fdasave_run()
{
    int replace = 0, rename = 0, want = WANT_XPF;
    int rc = parse_line(&replace, &rename, &want);
    if (rc) return rc;
    dataset* ds = ds_current;
    std::vector<int> vars;
    // The order of the variable list becomes the column order in the file; without a list the
    // dataset's own order is used.
    if (g_parse.varlist_given)
        for (int i = 0; i < g_parse.nvars; i++) vars.push_back(g_parse.vars[i]);
    else
        for (int v = 1; v <= ds_nvars(); v++) vars.push_back(v);
    if (vars.empty()) return rc_message(111);
    if (ds_nobs() == 0) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }

    char path[FILE_NAME_BYTES];
    snprintf(path, sizeof path, "%s", g_parse.using_name);
    path_add_ext(path, sizeof path, "xpt");
    std::string sas_path = path;
    size_t len = sas_path.size();
    // "out/a.xpt" gives "out/a.sas", "out/a.dat" gives "out/a.dat.sas", and a name ending in "."
    // only gets "sas" added.
    if (len >= 4 && sas_path.compare(len - 4, 4, ".xpt") == 0) sas_path.replace(len - 3, 3, "sas");
    else sas_path += sas_path.back() == '.' ? "sas" : ".sas";
    // Only "/" separates directories here: a backslash or colon is part of a name.
    std::string xpf_path = path;
    // The label file's name is fixed and its directory is that of the transport file, which is
    // where fdause_load looks for it.
    size_t slash = xpf_path.rfind('/');
    xpf_path = slash == std::string::npos ? "formats.xpf" : xpf_path.substr(0, slash + 1) + "formats.xpf";

    // Asked before the passes over the data, so an existing file is reported without a long wait.
    if (!replace && file_replace_check(path, 0)) return 602;

    selection sel{g_parse.first_obs, g_parse.last_obs};
    rc = check_data(vars, sel);
    if (rc) return rc;

    // Variable names.
    std::vector<std::string> old_names;
    for (int v : vars) old_names.push_back(ds->names[v - 1]);
    std::vector<std::string> names = xpt_variable_names(old_names);
    std::vector<std::pair<std::string, std::string>> changed;
    // Compared before upper() is applied, so that step alone does not count as a renaming.
    for (size_t i = 0; i < names.size(); i++)
        if (names[i] != old_names[i]) changed.emplace_back(old_names[i], names[i]);
    rc = report_renames(changed, rename, "variable(s)");
    if (rc) return rc;

    // Value labels, each once, in order of first use.
    std::vector<std::string> lab_names;
    // String variables are passed over. Two variables sharing a label yield one entry, which keeps
    // a label from being written twice; read_label_file would refuse the repeated block.
    for (int v : vars) {
        const char* vl = ds->vlnames[v - 1];
        if (ds->types[v - 1] > ST_STR_MAX && vl[0] &&
            std::find(lab_names.begin(), lab_names.end(), vl) == lab_names.end())
            lab_names.push_back(vl);
    }
    // With vallabfile(none) no label contents are needed, so an undefined label does not stop the
    // save.
    if (want)
        for (const std::string& n : lab_names)
            if (!vlab_find(n.c_str())) {
                out_msg_class = OUT_ERROR;
                out_printf("value label %s not found\n", n.c_str());
                return 111;
            }
    std::vector<int> marks;
    std::vector<std::string> lab_conv = xpt_label_names(lab_names, &marks);
    changed.clear();
    for (size_t i = 0; i < lab_conv.size(); i++)
        if (marks[i] != XPT_KEPT) changed.emplace_back(lab_names[i], lab_conv[i]);
    rc = report_renames(changed, rename, "value label(s)");
    if (rc) return rc;

    std::vector<label_out> labels;
    for (size_t i = 0; i < lab_names.size(); i++) {
        label_out l{lab_names[i], upper(lab_conv[i]), {}, {}};
        // With want 0 the entry keeps its name but gets no values; the name still goes into the
        // variable descriptors.
        if (vlab_block* b = want ? vlab_find(lab_names[i].c_str()) : nullptr) {
            for (int e = 0; e < b->n; e++) {
                int32_t code;
                const char* text;
                vlab_entry(b, &code, &text, e);
                l.values.push_back(value_text(code));
                l.texts.push_back(std::string(text).substr(0, XPT_LABEL));
            }
        }
        labels.push_back(l);
    }

    // Descriptors.
    std::vector<save_var> out;
    int position = 0;
    for (size_t i = 0; i < vars.size(); i++) {
        int v = vars[i];
        save_var sv;
        sv.v = v;
        sv.type = ds->types[v - 1];
        sv.name = upper(names[i]);
        // A string takes as many bytes as its type says. Numbers take 8 whatever their type in
        // memory, since write_rows writes each of them as a double.
        sv.length = sv.type <= ST_STR_MAX ? sv.type : 8;
        const char* f = ds->formats[v - 1];
        // Only the beginning of the format is compared, so "%d" followed by a layout counts as a
        // date too. The second and fourth patterns are the left-aligned forms.
        bool date = strncmp(f, "%d", 2) == 0 || strncmp(f, "%-d", 3) == 0 ||
                    strncmp(f, "%td", 3) == 0 || strncmp(f, "%-td", 4) == 0;
        sv.kind = sv.type <= ST_STR_MAX ? XPT_CHAR : date ? XPT_DATE : XPT_NUMERIC;
        sv.position = position;
        position += sv.length;
        char lab[VAR_LABEL_MAX + 1];
        sv.label = std::string(var_label_get(v, lab)).substr(0, XPT_LABEL);
        if (sv.kind == XPT_NUMERIC && ds->vlnames[v - 1][0]) {
            // The search cannot come up empty: a numeric kind implies a numeric type, and the
            // labels of those were all collected above.
            auto it = std::find(lab_names.begin(), lab_names.end(), ds->vlnames[v - 1]);
            sv.vlname = upper(lab_conv[(size_t)(it - lab_names.begin())]);
        }
        out.push_back(sv);
    }

    // The transport file.
    const int mode = replace ? FILE_REPLACE_QUIET : 0;
    // Held by a plain pointer, so each return from here to the commit has to delete it.
    xpt_writer* w = new xpt_writer;
    rc = xpt_writer_open(w, path, mode);
    if (rc) {
        delete w;
        return rc;
    }
    xpt_write_library_header(w);
    xpt_write_member_header(w, member_name(path).c_str());
    xpt_write_namestr_header(w, (int)out.size());
    for (const save_var& sv : out) {
        // Column numbers start at 1 and are taken from the element's place in the vector. The
        // pointers refer to strings owned by out, which must not change while the descriptor is
        // written.
        xpt_var_out vo{(int)(&sv - &out[0]) + 1, sv.name.c_str(), sv.kind, sv.length, sv.position,
                       sv.label.c_str(), sv.vlname.c_str()};
        xpt_write_namestr(w, &vo);
    }
    xpt_pad_record(w);
    xpt_write_obs_header(w);
    int64_t last = 0;
    rc = write_rows(w, out, sel, &last);
    // Finish runs even after Break. Its result is kept apart from rc, so that a Break is reported
    // as such and not as a write error.
    const bool failed = xpt_writer_finish(w);
    if (rc || failed) {
        xpt_writer_abort(w);
        delete w;
        if (rc) return rc;
        file_msg_standard(path, "I/O error on write");
        return 693;
    }
    warn_blank_last(out, last);

    // The value-label file.
    const bool has_labels = !labels.empty();
    // Stays null when no label file is made; the later steps use that to tell whether there is one
    // to commit or abort.
    xpt_writer* wl = nullptr;
    if (has_labels && (want & WANT_XPF)) {
        wl = new xpt_writer;
        rc = xpt_writer_open(wl, xpf_path.c_str(), FILE_REPLACE_QUIET);
        if (!rc) {
            rc = write_formats_file(wl, labels);
            bool failed = xpt_writer_finish(wl);
            if (!rc && failed) {
                file_msg_standard(xpf_path.c_str(), "I/O error on write");
                rc = 693;
            }
            if (rc) xpt_writer_abort(wl);
        }
        // The transport file is complete by now but still under its temporary name, so it is
        // dropped together with the label file.
        if (rc) {
            delete wl;
            xpt_writer_abort(w);
            delete w;
            return rc;
        }
    }

    // The SAS program.
    replace_file code{};
    code.fd = -1;
    bool have_code = false;
    if (has_labels && (want & WANT_SAS)) {
        rc = file_replace_open(&code, sas_path.c_str(), FILE_REPLACE_QUIET);
        if (!rc) {
            have_code = true;
            std::string text = sas_program(path, labels);
            // A write that comes up short counts as a failure, just like one that writes nothing.
            if (plat_write_full(code.fd, text.data(), text.size()) != text.size()) {
                out_msg_class = OUT_ERROR;
                out_print_text("insufficient disk space\n");
                rc = RC_DISK;
            }
        }
        if (rc) {
            file_replace_abort(&code);
            if (wl) xpt_writer_abort(wl);
            xpt_writer_abort(w);
            delete wl;
            delete w;
            return rc;
        }
    }

    // Everything was written: rename into place.
    rc = xpt_writer_commit(w);
    delete w;
    // Each commit is tried only if the one before it succeeded; after a failure the files still
    // waiting are aborted instead. The writer is deleted on both paths.
    if (!rc && wl) rc = xpt_writer_commit(wl);
    else if (wl) xpt_writer_abort(wl);
    delete wl;
    if (!rc && have_code) rc = file_replace_commit(&code);
    else if (have_code) file_replace_abort(&code);
    if (rc) return rc;
    // With replace, label files of the same names that were not rewritten go:
    // they described an earlier dataset.
    if (replace) {
        // With replace and vallabfile(sascode), for instance, the SAS program is rewritten and a
        // formats.xpf in the directory is removed. The results of the removals do not change the
        // return code.
        if (!(has_labels && (want & WANT_XPF)) && plat_is_file(xpf_path.c_str()))
            file_erase_checked(xpf_path.c_str(), 1);
        if (!(has_labels && (want & WANT_SAS)) && plat_is_file(sas_path.c_str()))
            file_erase_checked(sas_path.c_str(), 1);
    }
    out_msg_class = OUT_TEXT;
    // The saved messages come last, when the commits have succeeded, so no file is announced that
    // was not put in place.
    out_printf("file %s saved\n", path);
    if (has_labels && (want & WANT_SAS)) out_printf("file %s saved\n", sas_path.c_str());
    if (has_labels && (want & WANT_XPF)) out_printf("file %s saved\n", xpf_path.c_str());
    return 0;
}

}  // namespace

int sas_cmd_fdasave(int arg)
{
    (void)arg;
    return fdasave_run();
}
