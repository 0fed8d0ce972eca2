// list and flist: observations printed as a boxed table, one line per
// observation, or in a display form of one block per observation when the
// columns do not fit the line; with value labels, observation numbers,
// separator lines, constant variables shown once and Mean, Sum and N rows.
//
// The work is in three steps: settle the options, lay out the columns
// (widths from the formats or, by default, from one pass over the data),
// then walk the observations drawing each row or block.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/data/chars.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_sample.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr_services.h"
#include "kernel/base/nobj.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_labels.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/varlist.h"
#include "kernel/base/version.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "platform/cp1252.h"

namespace {

// Lists observations in two shapes that share one set of column descriptions. ds_cmd_list parses
// the command, read_options settles a list_opts, and prepare fills a listing with the columns, the
// observations that pass the condition, the widths and totals, and the columns moved out as
// constant. list_constants then prints the moved columns through a second listing, and list_table
// or list_display prints the rest. The display form first builds a block as byte steps and replays
// them for each observation. Option lookups and column setup read the shared g_parse, so they need
// the parsed command to stay in place. A pending break ends the work with its code.
const char* const FV_STRIPE = "<list columns>";  // a name no user matrix can have

enum {
    SEPBY_MAX = 10,           // variables of sepby()
    SAMPLE_BLOCK = 4096,      // observations whose if-condition is evaluated at once
    RANGE_MAX = 100000,       // header(), separator(), string()
    // Compared with the number as typed, before 2 is added for the dots: string(241) gives a cap
    // of 243 columns, string(242) none.
    STRING_NO_LIMIT = 242,    // string(#) from here on means no limit
    // With a line of 255 and an observation field of 4, 255 - 4 - 5 = 246 columns are left, which
    // is not below this, so the line sets no cap; with a field of 5 the cap is 245.
    STRING_CAP_BELOW = 246,   // the line-size cap of strings applies below this
    LINESIZE_MIN = 30,
    LINESIZE_MAX = 255,
    BLOCK_MAX = 255,          // widest display-form block
    ABBREV_MAX = 33,
    CELL_BYTES = 512,
    SEP_DEFAULT = 5
};


// ---- options ----

struct list_opts {
    bool label = true, obs = true, dotz = true, divider = false, clean = false;
    bool subvarname = false, absolute = false, debug = false, fvall = false;
    // compress_given separates a typed compress from the default one: only the typed one wraps
    // long names in the header and lowers the default abbreviation to 1.
    bool fast = false, compress = true, compress_given = false;
    bool header = true;
    int header_every = 0;      // header(#): repeat every # observations
    int alloc2 = 0;            // display-form area size, 0 computed
    int abbrev = 8;
    int form = 0;              // 0 automatic, 1 table, 2 display
    // Stays -1 when sepby() is used without separator() or clean; otherwise read_options replaces
    // it.
    int separator = -1;        // -1 not set
    int sepby[SEPBY_MAX];      // sepby() variables
    int nsepby = 0;
    int string_limit = 0;      // 0 none, else # + 2
    int linesize = 79;
    bool doublespace = false;
    bool sum = false, mean = false, n = false, constant = false;  // plain forms
    std::vector<int> sum_vars, mean_vars, n_vars, const_vars;     // varlist forms
    int labvar = 0;            // variable of labvar(), 0 none
};

// One column of the listing.
struct list_col {
    int var = 0;                    // variable number (0: an indicator or product column)
    // An indicator has only this set, while a plain continuous term of an expanded list has both
    // this and var.
    int fvcol = -1;                 // column of the expanded factor-variable list, or -1
    // Points at the parser's own record and is not freed here.
    const tsop_rec* ts = nullptr;   // time-series operators, or none
    char ops[TSOP_TEXT_BYTES] = ""; // their text
    bool is_str = false;
    char fmt[FMT_TEXT_BYTES] = "";
    vlab_block* vl = nullptr;       // value label shown, or none
    int width = 0;
    bool left = false;              // left-justified
    // Cells and headers of a cut string column are left-justified even when its format is not.
    bool cut = false;               // capped string column
    int cap = 0;                    // string cap, 0 none
    std::vector<std::string> head;  // header lines
    bool mark_sum = false, mark_mean = false, mark_n = false;
    double total = 0;               // sum of non-missing values
    int64_t count = 0;              // non-missing values
    bool moved = false;             // moved out as constant
};

// Nonzero means a break is waiting; callers stop and return the value as their own code.
int poll()
{
    poll_step();
    return g_break.pending;
}

// For strings with markup directives such as box corners and rules. The class is set before the
// color call, which depends on it.
void print_q(int cls, const std::string& qmrk)
{
    out_msg_class = (uint8_t)cls;
    out_set_class_color();
    out_print_qmrk(qmrk.c_str());
}

// For padding, headers and cells, which carry data; box-drawing directives go through print_q
// instead.
void print_t(int cls, const std::string& text)
{
    out_msg_class = (uint8_t)cls;
    out_print_text(text.c_str());
}

// Hands rc back so that a caller can report and return in one statement.
int error_line(const char* text, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    return rc;
}

bool in_list(const parse_ctx* ctx, int v)
{
    for (int i = 0; i < ctx->nvars; i++)
        if (ctx->vars[i] == v) return true;
    return false;
}

// A number option: absent leaves *out; present and in lo..hi sets it;
// otherwise the range message, or, for an argument that is not one whole
// number, the option is left incorrectly specified for parse_opts_unused.
int number_opt(const char* name, int min, int lo, int hi, int* out, bool* given = nullptr)
{
    double v;
    // parse_opt_last is the place of the option found, counted from 1, and 0 when it is absent;
    // hence the - 1 where the mark is set below.
    int n = parse_opt_numbers(&g_tok, &g_parse, name, min, &v, 1, 1);
    if (parse_opt_last == 0) return 0;
    // n is tested first, so v is looked at only when one number was read.
    if (n != 1 || v != std::floor(v)) {
        g_parse.opt_marks[parse_opt_last - 1] = OPT_MATCHED;
        return 0;
    }
    if (given) *given = true;
    std::string shown = std::string(name) + "()";
    // lo - 1 is passed on instead of v, because a number out of range need not fit an int.
    if (v < lo || v > hi) return parse_check_int_range(lo - 1, shown.c_str(), hi, lo);
    *out = (int)v;
    return 0;
}

// A summary option in its plain or varlist form.
void summary_opt(const char* name, int min, bool* plain, std::vector<int>* vars)
{
    // A variable list goes into vars, while the bare option only sets plain, which prepare takes
    // to mean every numeric column.
    int32_t buf[2048];
    int n = parse_opt_newvar(&g_tok, &g_parse, name, min, buf, 2048);
    vars->assign(buf, buf + n);
    if (parse_opt_find(&g_tok, &g_parse, name, min, 0)) *plain = true;
}

// Looks up every option first, then lets parse_opts_unused judge what is left, and settles
// dependent options last. Conflicts are therefore reported from what was typed, not from values
// the settling would have changed.
int read_options(bool is_flist, list_opts* o)
{
    parse_ctx* ctx = &g_parse;
    tok_state* tok = &g_tok;
    auto flag = [&](const char* name, int min, int dflt) { return parse_opt_flag(tok, ctx, name, min, dflt); };
    o->label = flag("label", 1, 1) == 1;
    o->obs = flag("obs", 1, 1) == 1;
    o->dotz = flag("dotz", 4, 1) == 1;
    o->divider = flag("divider", 3, 0) == 1;
    o->clean = flag("clean", 5, 0) == 1;
    o->subvarname = flag("subvarname", 6, 0) == 1;
    o->absolute = flag("absolute", 3, 0) == 1;
    o->debug = flag("DEBUG", 5, 0) == 1;
    const bool trim = flag("trim", 2, 1) == 1;
    o->fvall = flag("fvall", 5, 0) == 1;
    o->doublespace = flag("doublespace", 2, 0) == 1;
    int rc = number_opt("ALLOC2", 6, 0, 2147483647, &o->alloc2);
    if (rc) return rc;
    char name[64];
    parse_opt_text(4, "labvar", tok, ctx, name, sizeof name, 1);
    if (name[0]) {
        int v = var_unab(name);
        // A failed lookup comes back as a negated return code, so the sign is turned again for the
        // caller.
        if (v < 0) return -v;
        o->labvar = v;
    }
    bool header_n = false;
    rc = number_opt("header", 1, 0, RANGE_MAX, &o->header_every, &header_n);
    if (rc) return rc;
    o->header = flag("header", 1, 1) == 1;
    // A default of -1 keeps an option that was not given apart from its negative form, which gives
    // 0. The same is done for compress, table and display.
    const int fast = flag("fast", 1, -1);
    const int compress = flag("compress", 1, -1);
    if (fast == 1 && compress == 1) return error_line("may not combine -fast- and -compress- options", RC_SYNTAX);
    // A typed fast or nofast decides alone. Otherwise flist is fast unless compress was typed, and
    // list is not. So flist with compress gives fast off and compress on, while list with fast
    // turns compress off.
    o->fast = fast >= 0 ? fast == 1 : (compress == 1 ? false : is_flist);
    o->compress = compress >= 0 ? compress == 1 : !o->fast;
    o->compress_given = compress == 1;
    o->abbrev = o->compress_given ? 1 : 8;
    // Read after the default is set, so abbreviate(#) replaces either the 1 or the 8.
    rc = number_opt("abbreviate", 2, 1, ABBREV_MAX, &o->abbrev);
    if (rc) return rc;
    const int table = flag("table", 1, -1);
    const int display = flag("display", 1, -1);
    if (o->clean && display == 1) return error_line("may not specify both -clean- and -display- options", RC_SYNTAX);
    if (table == 1 && display == 1) return error_line("may not specify both -table- and -display- options", RC_SYNTAX);
    // The negative forms choose the opposite shape: notable gives display and nodisplay gives
    // table. With neither option the 0 leaves the choice to table_form, which goes by width.
    o->form = table == 1 ? 1 : display == 1 ? 2 : table == 0 ? 2 : display == 0 ? 1 : 0;
    bool sep_given = false;
    rc = number_opt("separator", 3, 0, RANGE_MAX, &o->separator, &sep_given);
    if (rc) return rc;
    // One slot more than allowed, so that an eleventh variable is noticed and refused instead of
    // being dropped.
    int32_t sb[SEPBY_MAX + 1];
    o->nsepby = parse_opt_newvar(tok, ctx, "sepby", 5, sb, SEPBY_MAX + 1);
    if (o->nsepby > SEPBY_MAX) return rc_message(103);
    std::copy(sb, sb + o->nsepby, o->sepby);
    if (sep_given && o->nsepby) return error_line("options sep() and sepby() may not be combined", RC_SYNTAX);
    int slim = 0;
    rc = number_opt("string", 3, 1, RANGE_MAX, &slim);
    if (rc) return rc;
    // slim is 0 only when string() was not given, since its range starts at 1. string(10) becomes
    // 12: ten characters and the two dots that fit() adds to a longer text.
    if (slim) o->string_limit = slim >= STRING_NO_LIMIT ? 0 : slim + 2;
    o->linesize = std::min(g_set.linesize, (int)LINESIZE_MAX);
    rc = number_opt("linesize", 4, LINESIZE_MIN, LINESIZE_MAX, &o->linesize);
    if (rc) return rc;
    summary_opt("sum", 3, &o->sum, &o->sum_vars);
    summary_opt("mean", 4, &o->mean, &o->mean_vars);
    summary_opt("N", 1, &o->n, &o->n_vars);
    summary_opt("constant", 3, &o->constant, &o->const_vars);
    rc = parse_opts_unused(tok, ctx);
    if (rc) return rc;

    // Settling.
    if (!trim) o->clean = true;
    // Also reached through notrim, which has just set clean. It comes after the separator() lookup
    // and so overrides a typed separator(#), and it forces the table shape because a display block
    // cannot be drawn without its box.
    if (o->clean) {
        o->divider = false;
        o->separator = 0;
        o->form = 1;
    }
    // The separator stays unset under sepby(), where list_table goes by the variables instead.
    if (!o->nsepby && o->separator < 0)
        o->separator = o->doublespace && kern_version < 800 ? 1 : SEP_DEFAULT;
    return 0;
}

// ---- cells ----

std::string trimmed(const char* s)
{
    // Only blanks are removed, not tabs. The end never moves before b, so an empty or all-blank
    // text gives an empty string.
    const char* b = s;
    while (*b == ' ') b++;
    const char* e = b + strlen(b);
    while (e > b && e[-1] == ' ') e--;
    return std::string(b, (size_t)(e - b));
}

// An expanded column is tested first, then one with time-series operators, and only then is the
// stored variable read. Callers test is_str beforehand, as the result is a number.
double col_value(const list_col& c, int64_t obs)
{
    if (c.fvcol >= 0) return fv_column_value_ts(c.fvcol, g_parse.fv, obs);
    if (c.ts) return tsop_expr_value(c.ops, c.var, obs);
    return ds_get_num(obs, ds_current, c.var);
}

std::string format_value(const list_col& c, double x, const list_opts& o)
{
    // Code 26 is .z, the only missing value that nodotz blanks out.
    if (!o.dotz && x == ds_missing_code(26)) return "";
    char buf[CELL_BYTES];
    if (c.vl) {
        snprintf(buf, sizeof buf, "%s", fmt_number_labeled(x, c.vl, c.fmt));
        return trimmed(buf);
    }
    // The padding added by the format is taken off because fit() justifies the cell again; left
    // in, it would count towards the compressed widths.
    return trimmed(fmt_number_to_buffer(c.fmt, x, buf));
}

std::string cell_text(const list_col& c, int64_t obs, const list_opts& o)
{
    // Strings are returned without trimming here, so leading blanks count in the width and show in
    // the cell.
    if (c.is_str) {
        char buf[CELL_BYTES];
        return ds_get_str(obs, ds_current, buf, c.var);
    }
    return format_value(c, col_value(c, obs), o);
}

// The display columns of a text: a UTF-8 character takes one.
int text_cols(const std::string& text)
{
    return (int)cp1252_text_length(text.data(), text.size());
}

// The first n characters of a text.
std::string first_chars(const std::string& text, int n)
{
    // The offset turns a count of characters into bytes, which keeps a multibyte character from
    // being split. A negative n counts as 0.
    return text.substr(0, cp1252_text_offset(text.data(), text.size(), (size_t)std::max(n, 0)));
}

// The text fitted into the column: cut with ".." and justified (widths count
// characters).
std::string fit(const std::string& text, int width, bool left)
{
    const int cols = text_cols(text);
    // "abcdefgh" in 5 columns becomes "abc..", while a text of exactly 5 is kept whole. In a
    // column of 1 there is no room for the dots and just the first character is shown.
    if (cols > width) return width >= 2 ? first_chars(text, width - 2) + ".." : first_chars(text, width);
    // The text is no wider than the column here, so the subtraction cannot go negative.
    std::string pad((size_t)(width - cols), ' ');
    return left ? text + pad : pad + text;
}

bool same_value(int var, int64_t a, int64_t b)
{
    int type = ds_current->types[var - 1];
    // For a string variable the type number is also its size in bytes, so the whole fixed field is
    // compared.
    if (type >= 1 && type <= ST_STR_MAX) return memcmp(ds_cell_addr_cur(a, var), ds_cell_addr_cur(b, var), (size_t)type) == 0;
    double x = ds_get_num(a, ds_current, var), y = ds_get_num(b, ds_current, var);
    // NaN does not equal itself, so a pair of them is accepted by the second test; without it a
    // column holding them would count as varying.
    return x == y || (std::isnan(x) && std::isnan(y));
}

// The cells of a column in two observations are the same.
bool same_cell(const list_col& c, int64_t a, int64_t b)
{
    // An indicator or product has no stored variable, so its computed values are compared. For
    // other columns the stored variable is compared, which ignores time-series operators; prepare
    // therefore keeps operator columns out of the plain constant test.
    if (c.fvcol >= 0 && c.var == 0) return col_value(c, a) == col_value(c, b);
    return same_value(c.var, a, b);
}

// ---- layout ----

struct listing {
    list_opts o;
    // Made and deleted by ds_cmd_list; the listing only borrows it.
    matrix_stripe* fv_stripe = nullptr;  // labels of the factor-variable columns, or null
    std::vector<list_col> cols;     // shown columns
    std::vector<list_col> consts;   // columns moved out as constant
    // In ascending order, as prepare collects them.
    std::vector<int64_t> sample;    // observations listed
    int obs_field = 4;              // width of the observation-number field
    // Must print exactly obs_field characters: three digits and the dot make 4.
    char obs_fmt[8] = "%3d.";
    bool by_numbers = false;        // numbers counted from the range start
    bool summaries = false;         // Mean, Sum or N rows requested
    // An index into cols, so it has to be found again whenever columns are taken out.
    int labvar_col = -1;            // column of labvar(), -1 none
};

int64_t shown_number(const listing& L, int64_t obs)
{
    // In a group that starts at observation 51, observation 53 is shown as 3.
    return L.by_numbers ? obs - g_parse.first_obs + 1 : obs;
}

// The header lines of a factor-variable column: the label lines of its
// stripe element (operator and level part, then the name), in width.
void fv_header_lines(list_col& c, const list_opts& o, matrix_stripe* s)
{
    c.head.clear();
    const int width = std::max(o.abbrev, c.width);
    strlist* lines = strlist_new(stripe_name(s));
    const int cap = fv_label_line_bytes();
    std::vector<char> scratch((size_t)cap);
    // A nonzero result from the call leaves the header without lines. Item 0 of the list is not
    // treated as a header line, so the copy starts at 1.
    if (lines && !stripe_element_label_lines(width, scratch.data(), cap, s, c.fvcol, 0, 0, 0, lines))
        for (int k = 1; k < lines->count; k++) c.head.push_back(lines->items[k]);
    if (lines) strlist_free(lines);
    // After a failure the column still gets one blank header line.
    if (c.head.empty()) c.head.push_back("");
    // Only widens the column, so this has to run after the width from the data is set.
    for (const std::string& h : c.head) c.width = std::max(c.width, text_cols(h));
}

void header_lines(list_col& c, const list_opts& o)
{
    std::string text;
    const char* name = ds_current->names[c.var - 1];
    if (o.subvarname) {
        const char* t = char_text("varname", name);
        // An empty characteristic counts as none, and the variable name is used.
        if (t && t[0]) text = t;
    }
    if (text.empty()) text = std::string(c.ops) + name;
    c.head.clear();
    // Under a typed compress the header wraps instead of widening the column: "weight" over 4
    // columns becomes "weig" and "ht". Each piece takes at least one character, so the loop ends
    // even for a width of 0.
    if (o.compress_given && text_cols(text) > c.width) {
        for (std::string rest = text; !rest.empty();) {
            std::string piece = first_chars(rest, std::max(c.width, 1));
            rest.erase(0, piece.size());
            c.head.push_back(piece);
        }
        return;
    }
    int n = std::max(o.abbrev, c.width);
    // The name may fill the abbreviation length or the column, whichever is larger. With 8 and a
    // column of 5, a name of 7 characters stays whole and the column grows to 7. Names with
    // operators and subvarname texts are not abbreviated.
    if (text_cols(text) > n && !c.ts && !o.subvarname) text = var_name_abbrev(name, n);
    c.head.push_back(text);
    c.width = std::max(c.width, text_cols(text));
}

void setup_column(list_col& c, const list_opts& o, int obs_field)
{
    if (c.var == 0) {
        // An indicator or product of a factor-variable list.
        c.is_str = false;
        // There is no variable to take a format from, so these columns use a fixed 9-wide general
        // format.
        snprintf(c.fmt, sizeof c.fmt, "%%9.0g");
        c.left = false;
        c.vl = nullptr;
        c.width = 9;
        c.cap = 0;
        return;
    }
    const int type = ds_current->types[c.var - 1];
    c.is_str = type >= 1 && type <= ST_STR_MAX;
    snprintf(c.fmt, sizeof c.fmt, "%s", ds_current->formats[c.var - 1]);
    c.left = strncmp(c.fmt, "%-", 2) == 0;
    c.vl = nullptr;
    // Strings never get a label. When vl stays null, format_value falls back on the numeric
    // format.
    if (!c.is_str && o.label && ds_current->vlnames[c.var - 1][0]) c.vl = vlab_find(ds_current->vlnames[c.var - 1]);
    int w = fmt_width(c.fmt);
    c.width = w > 0 ? w : 9;
    c.cap = 0;
    if (c.is_str) {
        c.cap = o.string_limit;
        // The 5 columns are the blank after the observation field, the two box sides and the
        // blanks around the cell. A line of 79 with a field of 4 leaves 70 for one string.
        int line_cap = o.linesize - obs_field - 5;
        // The smaller of the string() cap and the line cap wins. The clean form takes no line cap.
        if (!o.clean && line_cap < STRING_CAP_BELOW && (c.cap == 0 || line_cap < c.cap)) c.cap = line_cap;
        if (c.cap > 0 && c.width > c.cap) {
            c.width = c.cap;
            c.cut = true;
        }
    }
}

std::string summary_text(const list_col& c, int which, const list_opts& o)
{
    // which is 0 for Mean, 1 for Sum and 2 for N, the same numbers marked() uses. With no values
    // the mean is the missing code instead of a division by zero, while the sum is 0.
    if (which == 0) return format_value(c, c.count ? c.total / (double)c.count : ds_missing_code(0), o);
    if (which == 1) return format_value(c, c.total, o);
    // The count does not use the column's own format, which may hold decimals or be a date; its
    // 20-wide padding is trimmed off.
    char buf[CELL_BYTES];
    return trimmed(fmt_number_to_buffer("%20.0gc", (double)c.count, buf));
}

bool marked(const list_col& c, int which)
{
    return which == 0 ? c.mark_mean : which == 1 ? c.mark_sum : c.mark_n;
}

int table_width(const listing& L)
{
    // The 2 is the blank after the field and the left side; each column adds 3 for its two blanks
    // and the divider or right side. Columns of 8 and 10 with a field of 4 make 6 + 11 + 13 = 30.
    int w = L.obs_field + 2;
    for (const list_col& c : L.cols) w += c.width + 3;
    return w;
}

// ---- table form ----

void rule(const listing& L, const std::vector<list_col>& cols, int kind)
{
    // The index kind picks the rule: 0 above the table, 1 between rows, 2 below it.
    static const char* const left[] = {"{c TLC}", "{c LT}", "{c BLC}"};
    static const char* const mid[] = {"{c TT}", "{c +}", "{c BT}"};
    static const char* const right[] = {"{c TRC}", "{c RT}", "{c BRC}"};
    std::string s((size_t)L.obs_field + 1, ' ');
    s += left[kind];
    // Collects dashes up to the next junction. Without dividers, widths 8 and 10 give one run of
    // 10 + 1 + 12 = 23, where the 1 covers the blank between the cells; with dividers the runs are
    // 10 and 12.
    int run = 0;
    for (size_t i = 0; i < cols.size(); i++) {
        run += cols[i].width + 2;
        if (i + 1 < cols.size()) {
            if (L.o.divider) {
                s += "{hline " + std::to_string(run) + "}" + mid[kind];
                run = 0;
            } else {
                run += 1;
            }
        }
    }
    s += "{hline " + std::to_string(run) + "}" + right[kind] + "\n";
    print_q(OUT_TEXT, s);
}

// Prints one line: the observation field, then each column's cell.
void line(const listing& L, const std::vector<list_col>& cols, const std::string& field, int cls,
          const std::vector<std::string>& cells, const std::vector<bool>& left)
{
    const bool clean = L.o.clean;
    print_t(OUT_TEXT, field + " ");
    // In the clean form a blank takes the place of each bar, so its lines are as wide as the boxed
    // ones.
    print_q(OUT_TEXT, clean ? " " : "{c |}");
    for (size_t i = 0; i < cols.size(); i++) {
        print_t(cls, " " + fit(cells[i], cols[i].width, left[i]) + " ");
        if (i + 1 < cols.size()) print_q(OUT_TEXT, L.o.divider && !clean ? "{c |}" : " ");
    }
    print_q(OUT_TEXT, clean ? " \n" : "{c |}\n");
}

std::string blank_field(const listing& L)
{
    return std::string((size_t)L.obs_field, ' ');
}

std::string number_field(const listing& L, int64_t obs)
{
    // The field is left blank but keeps its width, so the columns stay aligned.
    if (!L.o.obs) return blank_field(L);
    char buf[32];
    snprintf(buf, sizeof buf, L.obs_fmt, (int)shown_number(L, obs));
    return buf;
}

void table_header(const listing& L, const std::vector<list_col>& cols)
{
    out_newline();
    if (!L.o.clean) rule(L, cols, 0);
    size_t lines = 0;
    for (const list_col& c : cols) lines = std::max(lines, c.head.size());
    for (size_t k = 0; k < lines; k++) {
        std::vector<std::string> cells;
        std::vector<bool> left;
        for (const list_col& c : cols) {
            // Header lines sit at the bottom of the header block.
            size_t off = lines - c.head.size();
            // Beside a header of three lines, a one-line name has off = 2 and appears on the third
            // line, right above the data.
            cells.push_back(k >= off ? c.head[k - off] : "");
            left.push_back(c.left || (c.is_str && c.cut));
        }
        line(L, cols, blank_field(L), OUT_TEXT, cells, left);
    }
    if (!L.o.clean) rule(L, cols, 1);
}

void table_row(const listing& L, const std::vector<list_col>& cols, int64_t obs, const std::string& field)
{
    std::vector<std::string> cells;
    std::vector<bool> left;
    for (const list_col& c : cols) {
        cells.push_back(cell_text(c, obs, L.o));
        left.push_back(c.left || (c.is_str && c.cut));
    }
    line(L, cols, field, OUT_RESULT, cells, left);
}

void summary_rows_table(const listing& L)
{
    static const char* const names[] = {"Mean", "Sum", "N"};
    for (int which = 0; which < 3; which++) {
        bool any = false;
        for (const list_col& c : L.cols) any = any || marked(c, which);
        // A row is printed only if at least one column asks for it.
        if (!any) continue;
        std::vector<std::string> cells;
        std::vector<bool> left;
        for (size_t i = 0; i < L.cols.size(); i++) {
            const list_col& c = L.cols[i];
            // Under labvar() the row's name takes that column's cell, even if the column has a
            // summary of its own; otherwise the name goes into the observation field below.
            cells.push_back((int)i == L.labvar_col ? names[which] : marked(c, which) ? summary_text(c, which, L.o) : "");
            left.push_back(c.left);
        }
        std::string field = L.labvar_col >= 0 ? blank_field(L) : fit(names[which], L.obs_field, false);
        line(L, L.cols, field, OUT_RESULT, cells, left);
    }
}

// ---- display form ----

// Drawing steps of one block, built once per listing.
enum { ST_END = 0, ST_OBS, ST_BLANKS, ST_BOX, ST_HLINE, ST_NAME, ST_VALUE, ST_NEWLINE };
const char* const BOX[] = {"{c TLC}", "{c TRC}", "{c BLC}", "{c BRC}", "{c LT}", "{c RT}", "{c |}"};
enum { BX_TLC, BX_TRC, BX_BLC, BX_BRC, BX_LT, BX_RT, BX_BAR };

// A step is one code byte followed by its operands: one byte for a box piece, two for a length,
// and four for a column index with its width. op() writes this layout and run_dipgm reads it, so
// the two must change together.
struct dipgm {
    std::vector<uint8_t> code;  // the steps
    size_t cap = 0;             // size of the area; 0 while it grows as the layout needs
    bool overflow = false;
    void op(int step, int a = 0, int b = 0)
    {
        const size_t need = step == ST_NAME || step == ST_VALUE ? 5 : step == ST_BLANKS || step == ST_HLINE ? 3 : step == ST_BOX ? 2 : 1;
        // A step that does not fit is left out whole, never cut. Shorter steps may still be added
        // afterwards, so the flag and not the size tells that the program is unusable. With cap 0
        // the test never applies.
        if (cap && code.size() + need > cap) {
            overflow = true;
            return;
        }
        code.push_back((uint8_t)step);
        if (step == ST_BOX) code.push_back((uint8_t)a);
        if (step == ST_BLANKS || step == ST_HLINE || step == ST_NAME || step == ST_VALUE) {
            // Low byte first: 300 is stored as 44 and 1 and read back as 44 + 256.
            code.push_back((uint8_t)(a & 0xFF));
            code.push_back((uint8_t)(a >> 8));
        }
        if (step == ST_NAME || step == ST_VALUE) {
            code.push_back((uint8_t)(b & 0xFF));
            code.push_back((uint8_t)(b >> 8));
        }
    }
};

// Packs the columns into groups and writes the steps of one block.
int build_dipgm(const listing& L, const std::vector<list_col>& cols, bool names, dipgm* p)
{
    // The area is as large as the layout needs (at least the usual estimate),
    // unless ALLOC2() fixes its size: the estimate falls short of the steps
    // of many narrow columns, whose groups each add their own rules.
    size_t hl = 1;
    for (const list_col& c : cols) hl = std::max(hl, c.head.size());
    p->cap = L.o.alloc2 > 0 ? (size_t)L.o.alloc2 : 0;
    // Used only for the debug message; the vector grows by itself.
    const size_t estimate = (hl + 2) * cols.size() * 9 + 510;
    std::vector<std::pair<size_t, size_t>> groups;  // [first, end) column ranges
    const int limit = std::min(L.o.linesize, (int)BLOCK_MAX);
    for (size_t i = 0; i < cols.size();) {
        size_t j = i;
        // The same count as table_width for one row: a line of 79 and a field of 4 start at 9, and
        // columns 20 wide cost 23 each, so three fit (78) and a fourth opens a new group. The
        // first column of a group is taken whatever its width, without which the loop would stand
        // still on a very wide one.
        int w = L.obs_field + 5;
        while (j < cols.size() && (j == i || w + cols[j].width + 3 <= limit)) w += cols[j++].width + 3;
        groups.push_back({i, j});
        i = j;
    }
    int inner = 0;  // inner width of the box
    for (auto& g : groups) {
        // Starts at -1 because n columns have only n - 1 bars between them: widths 8 and 10 give
        // 11 + 13 - 1 = 23.
        int w = -1;
        for (size_t k = g.first; k < g.second; k++) w += cols[k].width + 3;
        inner = std::max(inner, std::min(w, BLOCK_MAX - L.obs_field - 3));
    }
    const int margin = L.obs_field + 1;
    p->op(ST_BLANKS, margin);
    p->op(ST_BOX, BX_TLC);
    p->op(ST_HLINE, inner);
    p->op(ST_BOX, BX_TRC);
    p->op(ST_NEWLINE);
    for (size_t gi = 0; gi < groups.size(); gi++) {
        const auto& g = groups[gi];
        int used = -1;
        for (size_t k = g.first; k < g.second; k++) used += cols[k].width + 3;
        for (int pass = 0; pass < 2; pass++) {  // names, then values
            if (pass == 0 && !names) continue;
            // The observation number goes on the first line of the block, which is the values line
            // when names are left out.
            if (gi == 0 && (pass == 0 || !names)) p->op(ST_OBS);
            else p->op(ST_BLANKS, L.obs_field);
            p->op(ST_BLANKS, 1);
            p->op(ST_BOX, BX_BAR);
            for (size_t k = g.first; k < g.second; k++) {
                // The last cell of a shorter group line keeps its own width:
                // the line is filled out after it, so names and values stay
                // in their columns.
                int fill = k + 1 == g.second ? inner - used : 0;
                p->op(ST_BLANKS, 1);
                // Stores the index into cols, so run_dipgm has to be given the same columns in the
                // same order.
                p->op(pass == 0 ? ST_NAME : ST_VALUE, (int)k, cols[k].width);
                p->op(ST_BLANKS, 1 + fill);
                p->op(ST_BOX, BX_BAR);
            }
            p->op(ST_NEWLINE);
        }
        p->op(ST_BLANKS, margin);
        p->op(ST_BOX, gi + 1 < groups.size() ? BX_LT : BX_BLC);
        p->op(ST_HLINE, inner);
        p->op(ST_BOX, gi + 1 < groups.size() ? BX_RT : BX_BRC);
        p->op(ST_NEWLINE);
    }
    // run_dipgm stops at this step and has no length test. A program that overflowed may lack it,
    // and the error return below keeps it from being run.
    p->op(ST_END);
    if (L.o.debug) out_printf("allocating %d to dipgm\n", (int)(p->cap ? p->cap : std::max(estimate, p->code.size())));
    if (p->overflow) {
        out_msg_class = OUT_ERROR;
        out_print_qmrk("{p}\n");
        out_printf("Area for internal area alloc2 needs to be larger than %d.\n", (int)p->cap);
        out_print_text("This should not happen but, to get around the problem, you can specify\n");
        out_printf("option ALLOC2(#) with a value larger than %d.\n", (int)p->cap);
        out_print_qmrk("{p_end}\n");
        return RC_LIMIT;
    }
    if (L.o.debug) out_printf("using %d for dipgm\n", (int)p->code.size());
    return 0;
}

// Runs the steps for one observation (obs > 0) or one summary block (which >= 0).
void run_dipgm(const listing& L, const std::vector<list_col>& cols, const dipgm& p, int64_t obs,
               int which)
{
    static const char* const labels[] = {"Mean", "Sum", "N"};
    const uint8_t* c = p.code.data();
    // The operands must be read exactly as op() wrote them, since one byte too few or too many
    // would make the next operand be taken for a step.
    for (size_t i = 0; c[i] != ST_END;) {
        int step = c[i++];
        int a = 0, b = 0;
        if (step == ST_BOX) a = c[i++];
        if (step == ST_BLANKS || step == ST_HLINE || step == ST_NAME || step == ST_VALUE) {
            a = c[i] | (c[i + 1] << 8);
            i += 2;
        }
        if (step == ST_NAME || step == ST_VALUE) {
            b = c[i] | (c[i + 1] << 8);
            i += 2;
        }
        switch (step) {
        case ST_OBS:
            print_t(OUT_TEXT, which >= 0 ? fit(labels[which], L.obs_field, false) : number_field(L, obs));
            break;
        case ST_BLANKS: print_t(OUT_TEXT, std::string((size_t)a, ' ')); break;
        case ST_BOX: print_q(OUT_TEXT, BOX[a]); break;
        case ST_HLINE: print_q(OUT_TEXT, "{hline " + std::to_string(a) + "}"); break;
        case ST_NAME: {
            const list_col& col = cols[(size_t)a];
            std::string t;
            // A block has a single line for names, so wrapped header lines are joined again.
            for (const std::string& h : col.head) t += h;
            print_t(OUT_TEXT, fit(t, b, true));
            break;
        }
        case ST_VALUE: {
            const list_col& col = cols[(size_t)a];
            // In a summary block obs is not an observation, so cell_text must not be called;
            // unmarked columns stay blank.
            std::string t = which >= 0 ? (marked(col, which) ? summary_text(col, which, L.o) : "") : cell_text(col, obs, L.o);
            print_t(OUT_RESULT, fit(t, b, col.left || (col.is_str && col.cut)));
            break;
        }
        case ST_NEWLINE:
            out_newline();
            break;
        }
    }
}

// ---- the listing ----

int prepare(listing& L)
{
    parse_ctx* ctx = &g_parse;
    list_opts& o = L.o;
    const int64_t last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    // Under by, numbers restart in each group unless absolute was given.
    L.by_numbers = g_parse_run.by_state != PARSE_BY_NONE && !o.absolute;

    // Summary marks and their checks.
    L.summaries = o.sum || o.mean || o.n || !o.sum_vars.empty() || !o.mean_vars.empty() || !o.n_vars.empty();
    struct summ {
        const char* name;
        bool plain;
        const std::vector<int>* vars;
        int which;
    } const summs[] = {{"sum", o.sum, &o.sum_vars, 1}, {"mean", o.mean, &o.mean_vars, 0}, {"N", o.n, &o.n_vars, 2}};
    // Checked before the data are read. A listed variable must be in the varlist and numeric,
    // because its values are added up.
    for (const summ& s : summs)
        for (int v : *s.vars) {
            if (!in_list(ctx, v)) {
                out_msg_class = OUT_ERROR;
                out_printf("%s() variable %s not in varlist\n", s.name, ds_current->names[v - 1]);
                return RC_NOT_FOUND;
            }
            int type = ds_current->types[v - 1];
            if (type >= 1 && type <= ST_STR_MAX) {
                out_msg_class = OUT_ERROR;
                out_printf("may not specify %s() for string variable %s\n", s.name, ds_current->names[v - 1]);
                return RC_TYPE_MISMATCH;
            }
        }
    if (o.labvar && !in_list(ctx, o.labvar)) return error_line("labvar() not found in varlist", RC_NOT_FOUND);

    // The observation field.
    const int64_t shown_last = L.by_numbers ? last - ctx->first_obs + 1 : last;
    // Without labvar() the names Mean, Sum and N stand in the observation field, so it is needed
    // even under noobs.
    const bool need_field = L.summaries && !o.labvar;
    struct fld {
        int64_t below;
        const char* fmt;
        int width;
    } const fields[] = {{1000, "%3d.", 4}, {10000, "%4d.", 5}, {100000, "%5d.", 6}, {1000000, "%6d.", 7}, {10000000, "%7d.", 8}};
    snprintf(L.obs_fmt, sizeof L.obs_fmt, "%%8d.");
    L.obs_field = 9;
    // Takes the first range that holds the largest number shown: 999 gives a field of 4 and 1000
    // one of 5. When the field also carries summary names the 4-wide entry is passed over. From
    // 10000000 on, the 9-wide default set above remains.
    for (const fld& f : fields)
        if (shown_last < f.below && !(f.width == 4 && need_field)) {
            snprintf(L.obs_fmt, sizeof L.obs_fmt, "%s", f.fmt);
            L.obs_field = f.width;
            break;
        }
    // With no numbers and no summary names to show, the field shrinks to a single blank.
    if (!o.obs && !need_field) L.obs_field = 1;

    // Columns: the listed variables, or the expanded columns of a
    // factor-variable list (its continuous terms keep their variable).
    const int ncols = L.fv_stripe ? ctx->fv->ncols : ctx->nvars;
    for (int i = 0; i < ncols; i++) {
        list_col c;
        if (L.fv_stripe) {
            c.fvcol = i;
            const fv_term* t = ctx->fv->cols[i]->term;
            const fv_svar* sv = t->kind == FV_TERM_CONT ? (const fv_svar*)t->rec : nullptr;
            // A continuous term with operators gets var 0 as well, so it is computed through the
            // expanded list and treated like an indicator.
            c.var = sv && sv->var > 0 && !sv->has_ops ? sv->var : 0;
        } else {
            c.var = ctx->vars[i];
            const tsop_rec* rec = ctx->ts_slots ? ctx->ts_slots[i].rec : nullptr;
            // A record without lag, difference or seasonal part changes nothing, so the column
            // reads the stored variable.
            if (rec && (rec->lag || rec->diff || rec->nseas)) {
                c.ts = rec;
                snprintf(c.ops, sizeof c.ops, "%s", tsop_text(rec, 1));
            }
        }
        // Has to come before the marks below, which depend on whether the column is a string.
        setup_column(c, o, L.obs_field);
        const bool numeric = !c.is_str;
        // The varlist form matches by variable number, so a column with var 0 can be marked only
        // by the plain form.
        c.mark_sum = (o.sum && numeric) || (c.var && std::count(o.sum_vars.begin(), o.sum_vars.end(), c.var));
        c.mark_mean = (o.mean && numeric) || (c.var && std::count(o.mean_vars.begin(), o.mean_vars.end(), c.var));
        c.mark_n = (o.n && numeric) || (c.var && std::count(o.n_vars.begin(), o.n_vars.end(), c.var));
        if (c.var && c.var == o.labvar) {
            L.labvar_col = i;
            // Room for the name "Mean".
            c.width = std::max(c.width, 4);
        }
        L.cols.push_back(c);
    }
    // There are no summary rows to label, so the column is treated like the others.
    if (L.labvar_col >= 0 && !L.summaries) L.labvar_col = -1;
    if (L.cols.empty()) return 0;

    // The sample.
    // One expression evaluated in observation order: over blocks it gives
    // what it gives one by one.
    uint8_t ok[SAMPLE_BLOCK];
    for (int64_t obs = ctx->first_obs; obs <= last;) {
        // 10000 observations are taken as blocks of 4096, 4096 and 1808.
        const int m = (int)std::min<int64_t>(SAMPLE_BLOCK, last - obs + 1);
        ds_if_block(ctx, obs, m, ok);
        for (int j = 0; j < m; j++)
            if (ok[j]) L.sample.push_back(obs + j);
        // poll() takes one step itself, so the other m - 1 are added beforehand and a block counts
        // like m observations.
        g_poll.step += m - 1;
        int rc = poll();
        if (rc) return rc;
        obs += m;
    }
    if (L.sample.empty()) return 0;

    // Sums, counts and widths from the data.
    for (list_col& c : L.cols) {
        bool need_sum = c.mark_sum || c.mark_mean || c.mark_n;
        int widest = 1;
        // One pass serves both totals and widths. When neither is wanted, as in fast mode without
        // summaries, the data are not read here and the format widths stand.
        if (o.compress || need_sum) {
            for (int64_t obs : L.sample) {
                if (need_sum && !c.is_str) {
                    double x = col_value(c, obs);
                    // Missing values enter neither the total nor the count, so the mean is over
                    // the values present.
                    if (!is_missing(x)) {
                        c.total += x;
                        c.count++;
                    }
                }
                if (o.compress) widest = std::max(widest, text_cols(cell_text(c, obs, o)));
                int rc = poll();
                if (rc) return rc;
            }
        }
        if (o.compress) {
            // A sum can be wider than every value in its column, so these texts count too; they
            // depend on the totals the loop above has just completed.
            for (int which = 0; which < 3; which++)
                if (marked(c, which)) widest = std::max(widest, text_cols(summary_text(c, which, o)));
            if (c.cap > 0 && widest > c.cap) {
                widest = c.cap;
                c.cut = true;
            }
            // Replaces the width taken from the format, which is why the minimum for the labvar()
            // column is applied again below.
            c.width = widest;
            if (&c - &L.cols[0] == L.labvar_col) c.width = std::max(c.width, 4);
        }
        // Headers come last because they wrap to the final data width or widen it.
        if (c.fvcol >= 0 && c.var == 0) fv_header_lines(c, o, L.fv_stripe);
        else header_lines(c, o);
    }

    // Constant variables.
    if (o.constant || !o.const_vars.empty()) {
        // Variables named in constant() must really be constant, or the command stops; the plain
        // option moves whichever columns qualify. The sample is not empty here, so its first
        // observation can serve as the reference.
        for (int v : o.const_vars) {
            bool varies = false;
            for (int64_t obs : L.sample)
                if (!same_value(v, L.sample[0], obs)) {
                    varies = true;
                    break;
                }
            if (varies) {
                out_msg_class = OUT_ERROR;
                out_printf("%s not constant\n", ds_current->names[v - 1]);
                return RC_DATA_NOT_TRUE;
            }
        }
        std::vector<list_col> kept;
        for (list_col& c : L.cols) {
            bool move = c.var && std::count(o.const_vars.begin(), o.const_vars.end(), c.var) > 0;
            if (o.constant && !c.ts) {
                move = true;
                for (int64_t obs : L.sample)
                    if (!same_cell(c, L.sample[0], obs)) {
                        move = false;
                        break;
                    }
            }
            (move ? L.consts : kept).push_back(c);
        }
        L.cols.swap(kept);
        if (L.labvar_col >= 0) {
            // Taking columns out shifts the positions, so the index is searched again. It stays -1
            // if the labvar() column itself was moved out.
            L.labvar_col = -1;
            for (size_t i = 0; i < L.cols.size(); i++)
                if (L.cols[i].var == o.labvar) L.labvar_col = (int)i;
        }
    }
    return 0;
}

bool table_form(const listing& L)
{
    if (L.o.form) return L.o.form == 1;
    return table_width(L) <= L.o.linesize;
}

int list_table(listing& L)
{
    const list_opts& o = L.o;
    if (o.header) {
        table_header(L, L.cols);
    } else {
        out_newline();
        if (!o.clean) rule(L, L.cols, 0);
    }
    // The observation that stands for the current sepby() group; later ones are compared with it,
    // not with their neighbor.
    int64_t group_first = L.sample[0];
    for (size_t k = 0; k < L.sample.size(); k++) {
        int64_t obs = L.sample[k];
        int rc = poll();
        if (rc) return rc;
        // A repeated header takes precedence over a separator line at the same place. With
        // header(10) the box is closed and reopened before the 11th and the 21st row.
        if (o.header_every > 0 && k > 0 && k % (size_t)o.header_every == 0) {
            if (!o.clean) rule(L, L.cols, 2);
            table_header(L, L.cols);
        } else if (o.nsepby) {
            bool differs = false;
            for (int i = 0; i < o.nsepby && !differs; i++) differs = !same_value(o.sepby[i], group_first, obs);
            if (differs) {
                if (!o.clean) rule(L, L.cols, 1);
                group_first = obs;
            }
        } else if (o.separator > 0 && k > 0 && k % (size_t)o.separator == 0 && !o.clean) {
            // With a separator of 5 the line is drawn before the 6th and the 11th row, never above
            // the first one.
            rule(L, L.cols, 1);
        }
        table_row(L, L.cols, obs, number_field(L, obs));
        if (g_break.pending) return g_break.pending;
    }
    if (L.summaries) {
        if (!o.clean) rule(L, L.cols, 1);
        summary_rows_table(L);
    }
    if (!o.clean) rule(L, L.cols, 2);
    return g_break.pending;
}

int list_display(listing& L)
{
    // A block shows a factor-variable column's header lines joined on one
    // line, so the column is as wide as the joined text.
    for (list_col& c : L.cols)
        if (c.fvcol >= 0 && c.var == 0) {
            // Done before the programs are built, because build_dipgm stores each width in its
            // steps.
            size_t joined = 0;
            for (const std::string& h : c.head) joined += (size_t)text_cols(h);
            c.width = std::max(c.width, (int)joined);
        }
    // Two programs: blocks with the names and blocks without them.
    dipgm with, without;
    int rc = build_dipgm(L, L.cols, L.o.header, &with);
    if (!rc && L.o.header && L.o.header_every > 0) rc = build_dipgm(L, L.cols, false, &without);
    if (rc) return rc;
    out_newline();
    for (size_t k = 0; k < L.sample.size(); k++) {
        rc = poll();
        if (rc) return rc;
        bool names = L.o.header_every == 0 || k % (size_t)L.o.header_every == 0;
        run_dipgm(L, L.cols, names ? with : without, L.sample[k], -1);
        if (g_break.pending) return g_break.pending;
    }
    if (L.summaries)
        for (int which = 0; which < 3; which++) {
            bool any = false;
            for (const list_col& c : L.cols) any = any || marked(c, which);
            // The 0 is no observation number; with which set, no data are read.
            if (any) run_dipgm(L, L.cols, with, 0, which);
        }
    return g_break.pending;
}

// The constant variables once, for the first observation of the sample.
int list_constants(listing& L)
{
    if (L.consts.empty()) return 0;
    // The columns bring their widths and header lines along, so prepare is not run for this second
    // listing.
    listing C;
    C.o = L.o;
    C.o.sum = C.o.mean = C.o.n = false;
    C.cols = L.consts;
    for (list_col& c : C.cols) c.mark_sum = c.mark_mean = c.mark_n = false;
    // One observation stands for all of them, since the moved columns do not vary in the sample.
    C.sample.assign(1, L.sample[0]);
    // The field keeps its width but is left blank, so this box starts at the same place as the
    // main one.
    C.obs_field = L.obs_field;
    snprintf(C.obs_fmt, sizeof C.obs_fmt, "%s", L.obs_fmt);
    C.o.obs = false;
    C.by_numbers = L.by_numbers;
    int rc = table_form(C) ? list_table(C) : list_display(C);
    if (rc) return rc;
    // Nothing follows this box, so the message gives the number of observations it speaks for.
    if (L.cols.empty()) {
        const int64_t n = (int64_t)L.sample.size();
        print_t(OUT_TEXT, std::string((size_t)L.obs_field + 1, ' '));
        out_printf("(no variables vary in %lld observation%s)\n", (long long)n, n == 1 ? "" : "s");
    }
    return g_break.pending;
}

}  // namespace

int ds_cmd_list(int arg)
{
    parse_ctx* ctx = &g_parse;
    parse_ctx_reset_flags(ctx);
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->fv_elem = 1;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(ctx);
    listing L;
    // An arg of 1 makes the command flist, whose only difference here is that fast is its default.
    rc = read_options(arg == 1, &L.o);
    if (rc) return rc;
    // Comes after the options, so a wrong one is reported even when there is nothing to list.
    if (ds_nobs() == 0 || ctx->nvars == 0) return 0;
    if (fv_varlist_has_fv(ctx)) {
        // The levels of the listed observations (with fvall, of all of
        // them), one column per level or cell, base levels included.
        if ((rc = fv_varlist_expand(ctx, L.o.fvall ? -1 : 0, 0, 0))) return rc;
        ctx->fv->keep_omitted = 1;
        // Removes a stripe already stored under the name before a new one is made.
        stripe_delete(STRIPE_USER_COLS, FV_STRIPE);
        L.fv_stripe = stripe_new(FV_STRIPE, STRIPE_USER_COLS, ctx->fv->ncols);
        if (!L.fv_stripe || stripe_fill_from_fv(L.fv_stripe, 0, ctx->fv->ncols, "", ctx->fv, 1, 0) ||
            stripe_finalize(L.fv_stripe)) {
            stripe_delete(STRIPE_USER_COLS, FV_STRIPE);
            return rc_message(RC_NO_MEMORY);
        }
    }
    rc = prepare(L);
    // Constants are printed first. An empty sample or a listing without columns prints nothing and
    // still returns 0.
    if (!rc && !L.sample.empty() && !(L.cols.empty() && L.consts.empty())) {
        rc = list_constants(L);
        if (!rc && !L.cols.empty()) rc = table_form(L) ? list_table(L) : list_display(L);
    }
    // Reached after errors and breaks in prepare or printing too, so the temporary stripe does not
    // outlive the command.
    if (L.fv_stripe) stripe_delete(STRIPE_USER_COLS, FV_STRIPE);
    return rc;
}
