// odbc exec and odbc sqlfile: SQL statements sent to a data source as typed
// or read from a script, the rows they return shown one box per row.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "foreign/odbc/odbc_cmd.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/results.h"

namespace {

// One result column bound as text.
struct text_col {
    SQLLEN ind = SQL_NULL_DATA;     // length or SQL_NULL_DATA
    char text[ODBC_TEXT_MAX + 1];   // the value
    std::string name;               // the column's name
};

// Each column sits in its own heap block because the driver writes to the addresses given to
// BindCol on each fetch. Held by value, the columns would move when the vector grows.
struct result_cols {
    std::vector<std::unique_ptr<text_col>> cols;
    int w = 1;  // one more than the longest name
};

// The argument in parentheses after the subcommand; false when there is none.
bool paren_arg(std::string* out)
{
    tok_state saved;
    tok_save(&g_tok, &saved);
    if (odbc_next_word(&g_tok) != "(") {
        // Without an opening parenthesis the word is put back, so the tokenizer stands where it
        // did before the call.
        tok_restore(&g_tok, &saved);
        return false;
    }
    std::string arg = odbc_next_word(&g_tok);
    if (arg.empty() || arg == ")") return false;
    *out = odbc_unquote(arg);
    odbc_next_word(&g_tok);
    return true;
}

// The part exec and sqlfile share before connecting: the argument in parentheses, then the
// options. Unlike odbc_parse_source_opts it wants dsn() or connectionstring() typed in this very
// command; a stored name is not enough.
int common_start(const char* missing, std::string* arg, bool* loud)
{
    if (!paren_arg(arg)) {
        out_msg_class = OUT_ERROR;
        out_print_text(missing);
        return 198;
    }
    int rc = parse_options_rest();
    if (rc) return rc;
    bool dsn_given = false, cs_given = false;
    odbc_read_source_opts(&dsn_given, &cs_given);
    // Exec passes null here, so loud stays unread and parse_opts_unused refuses it for that
    // subcommand.
    if (loud) *loud = parse_opt_flag(&g_tok, &g_parse, "loud", 4, 0);
    rc = odbc_parse_auth_opts();
    if (!rc) rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    out_msg_class = OUT_ERROR;
    if (!dsn_given && !cs_given) {
        out_print_text("dsn() or connectinstring() required\n");
        return 198;
    }
    if (dsn_given && cs_given) {
        out_print_text("dsn() and connectionstring() are mutually exclusive\n");
        return 198;
    }
    return 0;
}

// Describes and binds the n result columns as text: 0, 103 or 683.
int bind_text_cols(odbc_handles* h, int n, result_cols* rc_out)
{
    out_msg_class = OUT_TEXT;
    // The statement is released on this path as on the other failures below, so the callers return
    // the code without releasing again.
    if (n > ODBC_MAX_COLUMNS) return odbc_release(h, odbc_too_many_columns(n));
    for (int c = 1; c <= n; c++) {
        auto col = std::make_unique<text_col>();
        char name[128] = {0};
        SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!odbc_ok(odbc_result(g_odbc_api.DescribeCol(h->stmt, (SQLUSMALLINT)c, (SQLCHAR*)name, sizeof name,
                                                        &len, &type, &size, &digits, &nullable))))
            return odbc_fail_stmt(h, ODBC_RC_COLUMN);
        // A size of 0 means the driver does not know it. The limit keeps the length passed to
        // BindCol, size plus one for the terminator, within the text array: a column of size 10 is
        // bound with 11 bytes.
        if (size > ODBC_TEXT_MAX || size == 0) size = ODBC_TEXT_MAX;
        g_odbc_api.BindCol(h->stmt, (SQLUSMALLINT)c, SQL_C_CHAR, col->text, (SQLLEN)size + 1, &col->ind);
        col->name = name;
        rc_out->w = std::max(rc_out->w, (int)col->name.size() + 1);
        rc_out->cols.push_back(std::move(col));
    }
    return 0;
}

// The piece is markup such as {c -}, which stands for one drawn character, so it is repeated
// whole.
void print_n(const char* piece, int n)
{
    for (int i = 0; i < n; i++) out_print_qmrk(piece);
}

// The bars of a box in the text class: QMRK pieces keep the colour in force,
// so the class is put into effect before them.
void text_class()
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
}

// Prints one name and value line of the box, with p blanks of margin, w columns for the name and v
// for the value. With v at 10, a value of 23 characters takes two full lines and a third with 3
// characters and 7 blanks. The caller adds the last line end.
void show_field(const text_col& c, int p, int w, int v)
{
    text_class();
    out_print_repeat(p, ' ');
    out_print_qmrk("{c |}");
    out_msg_class = OUT_RESULT;
    out_print_text(c.name.c_str());
    out_print_repeat(w - (int)c.name.size(), ' ');
    text_class();
    out_print_qmrk("{c |} ");
    std::string value = c.ind == SQL_NULL_DATA ? "" : c.text;
    size_t at = 0;
    // In a very narrow window v can come out as zero or less, and the loop below would then not
    // advance.
    if (v < 1) v = 1;
    while (value.size() - at > (size_t)v) {
        out_msg_class = OUT_RESULT;
        out_print_text(value.substr(at, (size_t)v).c_str());
        text_class();
        out_print_qmrk(" {c |}\n");
        out_print_repeat(p, ' ');
        out_print_qmrk("{c |}");
        out_print_repeat(w, ' ');
        out_print_qmrk("{c |} ");
        at += (size_t)v;
    }
    std::string tail = value.substr(at);
    out_msg_class = OUT_RESULT;
    out_print_text(tail.c_str());
    out_print_repeat(v - (int)tail.size(), ' ');
    text_class();
    out_print_qmrk(" {c |}");
}

void show_row(const result_cols& r, int k)
{
    char num[32];
    // The row number sets the left margin of the whole box. Row 3 gives 7 characters, and from row
    // 10000 on the margin grows with the digits.
    snprintf(num, sizeof num, " %4i. ", k);
    const int p = (int)strlen(num);
    const int L = out_current_ctx ? out_current_ctx->width : 79;
    // The rule is two wider than the value, for the blank on each side of it. With a width of 79,
    // a margin of 7 and r.w at 6 the rule is 57 and the value 55; a change to one figure needs the
    // same change in the other.
    const int rule = std::max(0, L - 2 * p - r.w - 2);
    out_msg_class = OUT_TEXT;
    out_print_text(num);
    out_print_qmrk("{c TLC}");
    print_n("{c -}", r.w);
    out_qmrkf("{c TT}{hline %i}{c TRC}\n", rule);
    for (const auto& c : r.cols) {
        show_field(*c, p, r.w, L - 2 * p - r.w - 4);
        out_print_text("\n");
    }
    out_print_repeat(p, ' ');
    out_print_qmrk("{c BLC}");
    print_n("{c -}", r.w);
    out_qmrkf("{c BT}{hline %i}{c BRC}\n", rule);
}

// Fetches and shows every row; the number shown, or -1 after a failure
// (reported, statement and connection released with 683).
int64_t show_rows(odbc_handles* h, const result_cols& r)
{
    int64_t k = 0;
    for (;;) {
        // Emptied so that no text of the row before can show through when a fetch leaves a buffer
        // untouched.
        for (const auto& c : r.cols) c->text[0] = 0;
        SQLRETURN res = odbc_result(g_odbc_api.Fetch(h->stmt));
        if (res == SQL_NO_DATA) {
            out_print_text("\n");
            break;
        }
        if (!odbc_ok(res)) {
            odbc_fail_stmt(h, ODBC_RC_COLUMN);
            return -1;
        }
        show_row(r, (int)++k);
        out_print_text("\n");
    }
    return k;
}

}  // namespace

int odbc_exec(odbc_handles* h)
{
    std::string sql;
    int rc = common_start("Sql command is required.\n", &sql, nullptr);
    if (rc) return rc;
    res_clear_r_all();
    rc = odbc_connect(h, odbc_connection_text());
    if (rc) return rc;
    g_odbc_api.CloseCursor(h->stmt);
    SQLRETURN r = odbc_result(g_odbc_api.ExecDirect(h->stmt, (SQLCHAR*)sql.data(), SQL_NTS));
    // Drivers answer SQL_NO_DATA for an update or delete that touched no rows. That counts as
    // success, with no output and no r() results.
    if (r == SQL_NO_DATA) return odbc_release(h, 0);
    if (!odbc_ok(r)) return odbc_fail_stmt(h, ODBC_RC_DRIVER);
    out_msg_class = OUT_TEXT;
    out_print_text("\n");
    SQLSMALLINT n = 0;
    // A failed count is treated like a statement without columns, so the command ends normally
    // with r(r) and r(c) at 0.
    if (!odbc_ok(odbc_result(g_odbc_api.NumResultCols(h->stmt, &n)))) n = 0;
    if (n < 1) {
        res_set_r_scalar(0, "r", -1);
        res_set_r_scalar(0, "c", -1);
        res_legacy[2] = res_legacy[3] = 0;
        return odbc_release(h, 0);
    }
    result_cols cols;
    rc = bind_text_cols(h, n, &cols);
    if (rc) return rc;
    res_set_r_scalar(n, "c", -1);
    res_legacy[3] = n;
    const int64_t rows = show_rows(h, cols);
    // show_rows has released the statement and the connection already, and the diagnostics have
    // cleared r(c).
    if (rows < 0) return ODBC_RC_COLUMN;
    res_set_r_scalar((double)rows, "r", -1);
    res_legacy[2] = (double)rows;
    return odbc_release(h, 0);
}

int odbc_sqlfile(odbc_handles* h)
{
    std::string file;
    bool loud = false;
    int rc = common_start("Path to SQL file is required.\n", &file, &loud);
    if (rc) return rc;
    res_clear_r_all();
    // The connection is made before the script is opened, so a file that cannot be opened still
    // has to release it below.
    rc = odbc_connect(h, odbc_connection_text());
    if (rc) return rc;
    odbc_sql_reader rd{};
    rd.fd = file_open(file.c_str(), fo_quiet);
    if (rd.fd < 0) {
        file_msg_standard(file.c_str(), "could not be opened");
        return odbc_release(h, 603);
    }
    std::string stmt;
    rc = 0;
    // Runs one statement at a time on the same handle and stops at the first failure, so later
    // statements of the script are not sent.
    while (!rc && odbc_sqlfile_next(&rd, &stmt)) {
        // A result set left by the statement before would make ExecDirect fail. On the first round
        // there is no cursor to close, and the returned code is ignored.
        g_odbc_api.CloseCursor(h->stmt);
        SQLRETURN r = odbc_result(g_odbc_api.ExecDirect(h->stmt, (SQLCHAR*)stmt.data(), SQL_NTS));
        if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO && r != SQL_NO_DATA) {
            // The failing statement is shown ahead of the driver's diagnostics, so the user can
            // find it in a long script.
            out_msg_class = OUT_ERROR;
            out_print_text(stmt.c_str());
            out_print_text("\n");
            rc = odbc_fail_stmt(h, ODBC_RC_DRIVER);
            break;
        }
        if (!loud) continue;
        SQLSMALLINT n = 0;
        // Statements without a result set show nothing, and the loop goes on with the next one.
        if (!odbc_ok(odbc_result(g_odbc_api.NumResultCols(h->stmt, &n))) || n < 1) continue;
        result_cols cols;
        rc = bind_text_cols(h, n, &cols);
        if (rc) break;
        if (show_rows(h, cols) < 0) rc = ODBC_RC_COLUMN;
    }
    file_close(rd.fd);
    // Each failure inside the loop has released the statement and the connection already, so only
    // the successful end does it here.
    if (rc) return rc;
    return odbc_release(h, 0);
}
