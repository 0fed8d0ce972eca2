// The haver command: binding the client library, the subcommand dispatch,
// what the subcommands share and `haver describe`, which lists the series
// of a database.

#include <cstring>
#include <string>
#include <vector>

#include "foreign/haver/commands.h"
#include "foreign/haver/haver_cmd.h"
#include "foreign/haver/haver.h"
#include "foreign/odbc/odbc.h"
#include "kernel/base/breakctl.h"
#include "kernel/output/dates.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

// Words and quoted names are read as the odbc command reads them.
std::string next_word() { return odbc_next_word(&g_tok); }

// A series name or the database's file: a word runs to the next blank (or
// comma, quote, parenthesis ...), so that an unquoted path keeps its "/", as
// the file names of other commands do.
std::string next_target_word() { return odbc_next_word(&g_tok, TOK_SEP_ARG); }

}  // namespace

// Words are gathered first and sorted out afterwards: `gdp cpi using f` gives four words with
// using at 2, and 2 + 2 = 4 proves that exactly one word follows it. Without using there must be a
// single word, the path.
int haver_read_target(haver_target* t)
{
    std::vector<std::string> words;
    for (;;) {
        tok_state saved;
        tok_save(&g_tok, &saved);
        std::string w = next_target_word();
        if (w.empty()) break;
        // The comma is put back so that the option parsing after this call still finds it.
        if (w == ",") {
            tok_restore(&g_tok, &saved);
            break;
        }
        words.push_back(w);
    }
    size_t u = words.size();
    // u ends at the last using, so an earlier one is taken as a series name; the count of words
    // stands for none found.
    for (size_t i = 0; i < words.size(); i++)
        if (words[i] == "using") u = i;
    if (u == words.size()) {
        if (words.size() != 1) return rc_message(198);
        t->path = odbc_unquote(words[0]);
    } else {
        if (u + 2 != words.size() || u == 0) return rc_message(198);
        t->names.assign(words.begin(), words.begin() + (long)u);
        t->path = odbc_unquote(words[u + 1]);
    }
    if (t->path.empty() || t->path.size() > (size_t)HAVER_PATH_MAX) return rc_message(198);
    return 0;
}

int haver_cmd_open(const std::string& path)
{
    if (haver_open_db(path.c_str()) == 0) return 0;
    out_msg_class = OUT_ERROR;
    out_printf("file %s not found\n", path.c_str());
    return 601;
}

void haver_cmd_close()
{
    // The entry is called without a test for null, so the library must be bound; haver_cmd returns
    // early when binding fails. A failed close only prints and does not change the command's
    // result.
    if (g_haver_api.CloseDatabase() != 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("bad connection close\n");
    }
}

bool haver_wanted(const haver_target& t, const std::string& name)
{
    if (t.names.empty()) return true;
    for (const std::string& n : t.names)
        if (n == name) return true;
    return false;
}

bool haver_walk_next(char (&name)[HAVER_INFO_BYTES], haver_info* r, haver_time* tm, int* time_rc)
{
    // Without the clearing, a call that fills in nothing would leave the last series' name in the
    // record, and the end of the walk would not be seen.
    memset(r, 0, sizeof *r);
    *time_rc = haver_get_next_var(nullptr, name, r, tm);
    // A nonzero result with a record is a stamp that did not convert; the
    // walk ends when the library delivers no record.
    std::string rn = haver_info_text(*r, HI_NAME);
    if (*time_rc != 0 && rn.empty()) return false;
    // The name found is the starting point of the next call. The parameter is a reference to the
    // whole array, so sizeof gives its capacity and not a pointer's size.
    snprintf(name, sizeof name, "%s", rn.c_str());
    return true;
}

namespace {

// A text longer than its column's width less one is cut to width - 3
// characters and "..".
std::string cut(const std::string& s, int width)
{
    // For width 10, nine characters stay whole, while ten become seven plus the two dots, which is
    // nine again.
    if ((int)s.size() > width - 1) return s.substr(0, (size_t)(width - 3)) + "..";
    return s;
}

std::string date_text(int freq, int32_t t)
{
    char buf[DATEFMT_DEST_BYTES];
    date_format_t(t, haver_freq_format(freq), buf);
    std::string s = buf;
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b);
}

void print_at(int column, int* used, const std::string& text, bool result)
{
    // Columns count from 1 and used counts the characters already printed. For column 14 with 3
    // used, 10 blanks bring the text to column 14; with 15 used there is no padding and the text
    // follows at once.
    if (column - 1 > *used) out_print_repeat(column - 1 - *used, ' ');
    out_msg_class = result ? OUT_RESULT : OUT_TEXT;
    out_print_text(text.c_str());
    out_msg_class = OUT_TEXT;
    *used = std::max(*used, column - 1) + (int)text.size();
}

void describe_row(const haver_info& r)
{
    // The last column starts at 74 and holds at most 6 characters, so a full row ends at 79, the
    // length of the rules around the table.
    const int start[] = {1, 14, 32, 54, 67, 74}, width[] = {10, 16, 20, 11, 6, 7};
    int freq = haver_info_int(r, HI_FREQ);
    std::string name = cut(haver_info_text(r, HI_NAME), width[0]);
    std::string cols[] = {
        cut(haver_info_text(r, HI_DESC), width[1]),
        cut(date_text(freq, haver_info_int(r, HI_FIRST)) + "-" + date_text(freq, haver_info_int(r, HI_LAST)),
            width[2]),
        cut(haver_freq_name(freq), width[3]),
        cut(haver_info_text(r, HI_GROUP), width[4]),
        cut(haver_info_text(r, HI_SRCCODE), width[5]),
    };
    out_msg_class = OUT_TEXT;
    out_print_qmrk(("{result:" + name + "}").c_str());
    int used = (int)name.size();
    for (int i = 0; i < 5; i++) print_at(start[i + 1], &used, cols[i], false);
    out_print_text("\n");
}

void label_value(int column, int* used, const std::string& label, const std::string& value)
{
    print_at(column, used, label, false);
    print_at(*used + 1, used, value, true);
}

void describe_detail(const haver_info& r, int time_rc, const haver_time& tm)
{
    int freq = haver_info_int(r, HI_FREQ);
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{hline 79}\n");
    std::string name = haver_info_text(r, HI_NAME), desc = cut(haver_info_text(r, HI_DESC), 68);
    int used = 0;
    print_at(1, &used, name, true);
    // The description is set flush right: 20 characters start at column 60 and end at 79. The cut
    // leaves at most 67, which start at 13, the leftmost column allowed.
    print_at(std::max(13, 80 - (int)desc.size()), &used, desc, false);
    out_print_text("\n");
    out_print_qmrk("{hline 79}\n");
    std::string modified;
    // tm counts months from 0 and years from 1900, so mon 0 becomes 1 and year 100 becomes 2000.
    // It is read only when the stamp converted; otherwise the raw stamp is shown.
    if (time_rc == 0) {
        char buf[DATEFMT_DEST_BYTES];
        date_format_t(date_mdy(tm.mon + 1, tm.mday, tm.year + 1900), "%td", buf);
        modified = buf;
    } else {
        modified = std::to_string(haver_info_int(r, HI_STAMP));
    }
    auto num = [&](int off) { return std::to_string(haver_info_int(r, off)); };
    const std::string left[][2] = {
        {"        Frequency: ", haver_freq_name(freq)}, {"        Group: ", haver_info_text(r, HI_GROUP)},
        {"        Source: ", haver_info_text(r, HI_SRCCODE)}, {"        Agg Type: ", num(HI_AGGTYPE)},
        {"        Difference Type: ", num(HI_DIFTYPE)}, {"        Data Type: ", haver_info_text(r, HI_DATATYPE)},
    };
    const std::string right[][2] = {
        {"Time span: ", date_text(freq, haver_info_int(r, HI_FIRST)) + " - " +
                            date_text(freq, haver_info_int(r, HI_LAST))},
        {"Number of Observations: ", num(HI_NOBS)}, {"Date Modified: ", modified},
        {"Decimal Precision: ", num(HI_PRECISION)}, {"Magnitude: ", num(HI_MAGNITUDE)},
    };
    for (int i = 0; i < 6; i++) {
        used = 0;
        label_value(1, &used, left[i][0], left[i][1]);
        if (i < 5) label_value(41, &used, right[i][0], right[i][1]);
        out_print_text("\n");
    }
    out_print_text("\n");
}

}  // namespace

// The line is parsed in full before the database is opened, so a syntax error leaves nothing to
// close; after a successful open, every exit closes it.
int haver_describe()
{
    haver_target t;
    int rc = haver_read_target(&t);
    if (rc) return rc;
    if ((rc = parse_options_rest()) != 0) return rc;
    bool detail = parse_opt_flag(&g_tok, &g_parse, "detail", 3, 0);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    if ((rc = haver_cmd_open(t.path)) != 0) return rc;
    out_msg_class = OUT_TEXT;
    out_print_text("\n");
    if (!detail) {
        // The heading carries a ready haver use command for the same file and series: names a and
        // b give `haver use a b using` with the quoted path and the clear option.
        std::string line = "Dataset:      {result:" + t.path + "} ({orvex `\"haver use ";
        if (t.names.empty()) {
            line += "\"" + t.path + "\", clear\"':use})\n";
        } else {
            for (const std::string& n : t.names) line += n + " ";
            line += "using \"" + t.path + "\", clear\"':use})\n";
        }
        out_print_qmrk(line.c_str());
        out_print_qmrk("{hline 79}\n");
        int used = 0;
        const char* heads[] = {"Variable", "Description", "Time span", "Format", "Group", "Source"};
        const int start[] = {1, 14, 32, 54, 67, 74};
        for (int i = 0; i < 6; i++) print_at(start[i], &used, heads[i], false);
        out_print_text("\n");
        out_print_qmrk("{hline 79}\n");
    }
    char name[HAVER_INFO_BYTES] = "";
    haver_info r;
    haver_time tm;
    int got = 0;
    // The whole database is walked even when names were given, so matches are listed in the order
    // the library delivers them, not in the order typed.
    while (haver_walk_next(name, &r, &tm, &got)) {
        if (haver_wanted(t, name)) {
            if (detail) describe_detail(r, got, tm);
            else describe_row(r);
        }
        // The test also runs after series that are skipped, so a break is noticed during long
        // stretches without output.
        if (g_break.pending) {
            haver_cmd_close();
            return rc_message(RC_BREAK);
        }
    }
    if (!detail) out_print_qmrk("{hline 79}\n");
    haver_cmd_close();
    return 0;
}

int haver_cmd(int arg)
{
    (void)arg;
    out_msg_class = OUT_TEXT;
    int rc = haver_bind_command();
    if (rc) return rc;
    std::string word = next_word();
    if (word.empty()) return rc_message(198);
    // haver_load_dll turns merging on in the same loaded library, so the command turns it off on
    // each run before either subcommand starts.
    g_haver_api.SetMergeData(0);
    if (name_abbrev_match(word.c_str(), "describe", 3)) return haver_describe();
    if (name_abbrev_match(word.c_str(), "use", 3)) return haver_use();
    out_msg_class = OUT_ERROR;
    out_print_text(word.c_str());
    out_print_text(" not allowed\n");
    return RC_NOT_ALLOWED;
}
