// odbc insert: observations of the dataset written into a table, after an
// optional CREATE TABLE or DELETE. Old versions of the command language and
// Excel and dBase sources get one literal INSERT per observation; others one
// prepared INSERT with bound parameters, run per observation or in blocks of
// 1,000, inside one transaction committed at the end.

#include <cmath>
#include <cstring>
#include <vector>

#include "foreign/odbc/odbc_cmd.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

// odbc_insert drives the command: it parses the line, checks the options, connects, and settles
// column names before any SQL runs. From there the literal path builds each statement's text with
// literal and executes it directly, while run_parameters binds buffers once through bind_params
// and then alternates fill_param with Execute. Both paths read the global current dataset, walk
// the same observation range and ask parse_obs_if_ok about each observation. After a successful
// connection each exit goes through odbc_fail_stmt, rollback_fail or odbc_release.
enum { BLOCK_ROWS = 1000, PARAM_TEXT = 246 };

struct insert_opts {
    bool create = false, overwrite = false, insert = false, quoted = false, sqlshow = false, block = false;
    std::string as;
};

// The characters at which the as() list is split besides blanks.
const char kAsDelims[] = "\"'`@\\~:;,<>/?!|#$%^&*()-+=[]{}";

// Runs of delimiters yield no empty words, since a word is stored only when it has characters:
// "id,  [unit-price]" gives id, unit and price. A column name holding a blank or one of the
// delimiters therefore arrives as several words.
std::vector<std::string> split_as(const std::string& text)
{
    std::vector<std::string> words;
    std::string w;
    for (char c : text) {
        if (c == ' ' || strchr(kAsDelims, c)) {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) words.push_back(w);
    return words;
}

bool is_int_type(int t) { return t == ST_BYTE || t == ST_INT || t == ST_LONG; }

std::string str_value(int64_t obs, int v)
{
    char buf[ST_STR_MAX + 1];
    ds_get_str(obs, ds_current, buf, v);
    return buf;
}

// One value of a literal INSERT.
std::string literal(int64_t obs, int v, bool quoted)
{
    // Variable numbers count from 1 while the dataset's arrays count from 0, hence the - 1 here
    // and wherever types or names are looked up.
    const int t = ds_current->types[v - 1];
    if (t <= ST_STR_MAX) {
        std::string out = "'";
        // A quote inside the text is doubled so that it doesn't end the SQL literal: O'Brien
        // becomes 'O''Brien'.
        for (char c : str_value(obs, v)) out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    }
    const double x = ds_get_num(obs, ds_current, v);
    // NULL is returned without quotes even under quoted; in quotes it would be the four-letter
    // text.
    if (is_missing(x)) return "NULL";
    // Fixed notation of the largest double takes 309 digits, and 20 decimals, the point, a sign
    // and two quotes bring it to 333 characters, so 400 bytes hold any value.
    char buf[400];
    if (is_int_type(t)) snprintf(buf, sizeof buf, quoted ? "'%lld'" : "%lld", (long long)std::trunc(x));
    else snprintf(buf, sizeof buf, quoted ? "'%20.20f'" : "%20.20f", x);
    return buf;
}

// Parameters of one variable: kind, indicators and values for rows slots.
struct param_block {
    // The kind decides which one of the three value vectors is sized; the other two stay empty, so
    // fill_param must write only to the one that matches.
    int kind = 0;                 // 1 integer, 2 double, 3 text
    std::vector<SQLLEN> ind;      // per row: -1 NULL, 0, or SQL_NTS
    std::vector<SQLINTEGER> ival; // integer values
    std::vector<double> dval;     // double values
    std::vector<char> text;       // text values, PARAM_TEXT bytes each
};

void fill_param(param_block* b, int slot, int64_t obs, int v)
{
    const int t = ds_current->types[v - 1];
    if (b->kind == 3) {
        // Slots lie PARAM_TEXT bytes apart, so slot 3 starts at byte 738. The bound keeps a long
        // text, cut to 245 characters and its terminator, from running into the next slot.
        snprintf(&b->text[(size_t)slot * PARAM_TEXT], PARAM_TEXT, "%s", str_value(obs, v).c_str());
        b->ind[(size_t)slot] = SQL_NTS;
        return;
    }
    const double x = ds_get_num(obs, ds_current, v);
    b->ind[(size_t)slot] = is_missing(x) ? SQL_NULL_DATA : 0;
    // A missing value leaves the old number in the slot; the NULL indicator makes the driver
    // ignore it.
    if (is_missing(x)) return;
    if (is_int_type(t)) b->ival[(size_t)slot] = (SQLINTEGER)std::trunc(x);
    else b->dval[(size_t)slot] = x;
}

// The driver keeps the addresses given here and reads them at each Execute. The vectors are
// therefore brought to full size before their address is taken, and must not be resized or
// reassigned while the statement is in use; fill_param only overwrites elements.
int bind_params(odbc_handles* h, const std::vector<int>& vars, int rows, std::vector<param_block>* blocks)
{
    blocks->assign(vars.size(), param_block{});
    for (size_t i = 0; i < vars.size(); i++) {
        const int t = ds_current->types[vars[i] - 1];
        param_block& b = (*blocks)[i];
        b.ind.assign((size_t)rows, 0);
        SQLSMALLINT ctype, sqltype;
        SQLULEN size = 0;
        SQLPOINTER target;
        // For integers and doubles the driver takes the element size from the C type, so this
        // length matters only for text, where it is the distance between two rows' values.
        SQLLEN buflen = rows > 1 ? PARAM_TEXT : 0;
        if (t <= ST_STR_MAX) {
            b.kind = 3;
            b.text.assign((size_t)rows * PARAM_TEXT, '\0');
            ctype = SQL_C_CHAR;
            sqltype = SQL_CHAR;
            // A string variable's type code is its width, so it serves directly as the parameter's
            // column size.
            size = (SQLULEN)t;
            target = b.text.data();
            buflen = PARAM_TEXT;
        } else if (is_int_type(t)) {
            b.kind = 1;
            b.ival.assign((size_t)rows, 0);
            ctype = SQL_C_LONG;
            sqltype = t == ST_BYTE ? SQL_TINYINT : t == ST_INT ? SQL_SMALLINT : SQL_INTEGER;
            target = b.ival.data();
        } else {
            b.kind = 2;
            b.dval.assign((size_t)rows, 0.0);
            ctype = SQL_C_DOUBLE;
            sqltype = SQL_DOUBLE;
            target = b.dval.data();
        }
        SQLRETURN r = odbc_result(g_odbc_api.BindParameter(h->stmt, (SQLUSMALLINT)(i + 1), SQL_PARAM_INPUT, ctype,
                                                           sqltype, size, 0, target, buflen, b.ind.data()));
        if (!odbc_ok(r)) return ODBC_RC_DRIVER;
    }
    return 0;
}

// SQL_NO_DATA counts as success because a DELETE that finds no rows, as on an already empty table,
// returns it.
bool executed(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO || r == SQL_NO_DATA; }

// Ends a parameter-mode insert that failed: nothing of it is committed.
int rollback_fail(odbc_handles* h)
{
    // The diagnostic is read first, while the statement still holds the one from the failed call.
    if (h->stmt) odbc_report_diag(SQL_HANDLE_STMT, h->stmt);
    g_odbc_api.EndTran(SQL_HANDLE_DBC, h->dbc, SQL_ROLLBACK);
    return odbc_release(h, ODBC_RC_DRIVER);
}

int run_parameters(odbc_handles* h, const std::vector<int>& vars, const std::string& sql, int64_t first,
                   int64_t last, bool block, bool show)
{
    const odbc_api& a = g_odbc_api;
    // With autocommit on, each Execute would be committed by itself and rollback_fail could not
    // take back the earlier ones. Nothing has been inserted yet at this point, so a failure here
    // needs no rollback.
    if (!odbc_ok(odbc_result(a.SetConnectAttr(h->dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF,
                                              SQL_IS_UINTEGER))))
        return odbc_fail_stmt(h, ODBC_RC_DRIVER);
    if (show) odbc_sqlshow(sql);
    if (!odbc_ok(odbc_result(a.Prepare(h->stmt, (SQLCHAR*)sql.c_str(), SQL_NTS)))) return rollback_fail(h);
    std::vector<param_block> blocks;
    const int rows = block ? BLOCK_ROWS : 1;
    // Binding comes once, after Prepare and before the loops; later rows reach the driver through
    // the same buffers.
    if (bind_params(h, vars, rows, &blocks)) return rollback_fail(h);
    if (!block) {
        for (int64_t obs = first; obs <= last; obs++) {
            if (!parse_obs_if_ok(obs)) continue;
            for (size_t i = 0; i < vars.size(); i++) fill_param(&blocks[i], 0, obs, vars[i]);
            if (!executed(odbc_result(a.Execute(h->stmt)))) return rollback_fail(h);
        }
    } else {
        if (!odbc_ok(odbc_result(a.SetStmtAttr(h->stmt, SQL_ATTR_PARAM_BIND_TYPE, (SQLPOINTER)SQL_PARAM_BIND_BY_COLUMN, 0))) ||
            !odbc_ok(odbc_result(a.SetStmtAttr(h->stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)(SQLULEN)BLOCK_ROWS, 0))))
            return rollback_fail(h);
        // The selected observations are counted in a first pass because the number of rows per
        // Execute must be known beforehand. With 2,350 selected, two blocks of 1,000 are sent and
        // then one of 350.
        int64_t count = 0;
        for (int64_t obs = first; obs <= last; obs++)
            if (parse_obs_if_ok(obs)) count++;
        int64_t obs = first;
        // obs is captured by reference and runs on from call to call, so each block starts where
        // the last one ended. The loop has no upper bound of its own: it relies on the count
        // above, and must never be asked for more rows than are still to come. Only a selected
        // observation uses up a slot.
        auto fill = [&](int n) {
            for (int slot = 0; slot < n; obs++) {
                if (!parse_obs_if_ok(obs)) continue;
                for (size_t i = 0; i < vars.size(); i++) fill_param(&blocks[i], slot, obs, vars[i]);
                slot++;
            }
        };
        for (int64_t b = 0; b < count / BLOCK_ROWS; b++) {
            fill(BLOCK_ROWS);
            if (!executed(odbc_result(a.Execute(h->stmt)))) return rollback_fail(h);
        }
        const int rest = (int)(count % BLOCK_ROWS);
        if (!odbc_ok(odbc_result(a.SetStmtAttr(h->stmt, SQL_ATTR_PARAMSET_SIZE, (SQLPOINTER)(SQLULEN)rest, 0))))
            return rollback_fail(h);
        if (rest) {
            fill(rest);
            if (!executed(odbc_result(a.Execute(h->stmt)))) return rollback_fail(h);
        }
    }
    if (!odbc_ok(odbc_result(a.EndTran(SQL_HANDLE_DBC, h->dbc, SQL_COMMIT)))) {
        // A failed commit leaves its diagnostic on the connection, not on the statement, so
        // rollback_fail would report from the wrong handle.
        odbc_report_diag(SQL_HANDLE_DBC, h->dbc);
        a.EndTran(SQL_HANDLE_DBC, h->dbc, SQL_ROLLBACK);
        return odbc_release(h, ODBC_RC_DRIVER);
    }
    return odbc_release(h, 0);
}

int error_198(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return 198;
}

}  // namespace

int odbc_insert(odbc_handles* h)
{
    dataset* ds = ds_current;
    if (!ds || ds->n == 0) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    if (ds->k == 0) return rc_message(RC_NOT_FOUND);
    g_parse.existing_vars = 1;
    g_parse.varlist_elem = ELEM_OPTIONAL;
    // The range may reach past the last observation: it is cut to the data.
    g_parse.in_elem = ELEM_LOOSE;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    std::vector<int> vars;
    if (g_parse.varlist_given)
        for (int i = 0; i < g_parse.nvars; i++) vars.push_back(g_parse.vars[i]);
    else
        for (int v = 1; v <= ds->k; v++) vars.push_back(v);
    // The range is inclusive: with 100 observations, in 50/200 gives 50 to 100.
    int64_t first = 1, last = ds->n;
    if (g_parse.in_given) {
        first = g_parse.first_obs;
        last = std::min<int64_t>(g_parse.last_obs, ds->n);
    }
    insert_opts o;
    o.create = parse_opt_flag(&g_tok, &g_parse, "create", 2, 0);
    o.overwrite = parse_opt_flag(&g_tok, &g_parse, "overwrite", 4, 0);
    o.insert = parse_opt_flag(&g_tok, &g_parse, "insert", 3, 0);
    o.quoted = parse_opt_flag(&g_tok, &g_parse, "quoted", 1, 0);
    o.sqlshow = parse_opt_flag(&g_tok, &g_parse, "sqlshow", 3, 0);
    o.block = parse_opt_flag(&g_tok, &g_parse, "block", 5, 0);
    std::vector<char> asbuf(32768);
    parse_opt_text(2, "as", &g_tok, &g_parse, asbuf.data(), (int)asbuf.size(), 500);
    o.as = asbuf.data();
    if ((o.create && (o.overwrite || o.insert)) || (o.insert && o.overwrite))
        return error_198("create, overwrite, and insert are mutually exclusive options\n");
    bool has_table = false;
    const std::string table = odbc_opt_token("table", 1, ODBC_NAME_MAX, &has_table);
    // The source options are read (and the data source stored) before the
    // table's absence is reported; other options are looked at only after.
    if (!has_table) {
        bool dsn_given = false, cs_given = false;
        odbc_read_source_opts(&dsn_given, &cs_given);
        return error_198("table() is required.\n");
    }
    rc = odbc_parse_source_opts(nullptr, false);
    if (!rc) rc = odbc_parse_auth_opts();
    // This check comes after all options have been asked for, since what it reports is whatever
    // none of the calls above has claimed.
    if (!rc) rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    if ((int)vars.size() > ODBC_MAX_COLUMNS) return odbc_too_many_columns((int)vars.size());

    rc = odbc_connect(h, odbc_connection_text());
    if (rc) return rc;
    const odbc_api& a = g_odbc_api;
    const std::string server = odbc_server_name(h->dbc);
    const bool excel = server == "EXCEL" || server == "DBASE";
    const std::string dtype = excel ? " REAL" : server == "ACCESS" ? " DOUBLE" : " FLOAT(53)";
    // This picks between the two ways of inserting; block has an effect only when it is false.
    const bool literal_mode = kern_version < 1100 || excel;

    const std::vector<std::string> words = split_as(o.as);
    std::vector<std::string> names;
    // Words from as() are matched to variables by position. A short list is filled up with the
    // variables' own names, and surplus words are ignored: as("a b") with x, y and z gives a, b
    // and z.
    for (size_t i = 0; i < vars.size(); i++)
        names.push_back(i < words.size() ? words[i] : std::string(ds->names[vars[i] - 1]));
    std::string column_list;
    for (size_t i = 0; i < names.size(); i++) column_list += (i ? ", " : "") + names[i];

    if (o.create || o.overwrite) {
        out_msg_class = OUT_TEXT;
        out_print_text("\n");
        std::string sql;
        if (o.create) {
            sql = "CREATE TABLE " + table + " (";
            for (size_t i = 0; i < vars.size(); i++) {
                const int t = ds->types[vars[i] - 1];
                // A string of width 12 becomes CHAR(12). Byte has its own branch before
                // is_int_type, which would also accept it and make the column INTEGER.
                std::string type = t <= ST_STR_MAX ? " CHAR(" + std::to_string(t) + ")"
                                   : t == ST_BYTE  ? " SMALLINT"
                                   : is_int_type(t) ? " INTEGER"
                                   : t == ST_FLOAT ? " FLOAT"
                                                   : dtype;
                sql += (i ? ", " : "") + names[i] + type;
            }
            sql += ")";
        } else {
            sql = "DELETE FROM " + table;
        }
        if (o.sqlshow) odbc_sqlshow(sql);
        // The result is ignored: without an open cursor the driver answers with an error that
        // means nothing here.
        a.CloseCursor(h->stmt);
        if (!executed(odbc_result(a.ExecDirect(h->stmt, (SQLCHAR*)sql.c_str(), SQL_NTS))))
            return odbc_fail_stmt(h, ODBC_RC_DRIVER);
    }
    const std::string head = "INSERT INTO " + table + " (" + column_list + ") VALUES (";
    if (literal_mode) {
        for (int64_t obs = first; obs <= last; obs++) {
            if (!parse_obs_if_ok(obs)) continue;
            std::string sql = head;
            for (size_t i = 0; i < vars.size(); i++) sql += (i ? ", " : "") + literal(obs, vars[i], o.quoted);
            sql += ")";
            if (o.sqlshow) odbc_sqlshow(sql);
            a.CloseCursor(h->stmt);
            if (!executed(odbc_result(a.ExecDirect(h->stmt, (SQLCHAR*)sql.c_str(), SQL_NTS))))
                return odbc_fail_stmt(h, ODBC_RC_DRIVER);
        }
        return odbc_release(h, 0);
    }
    std::string sql = head;
    // One marker per variable, in the order of vars, which is also the order in which bind_params
    // numbers its parameters; three variables give "?, ?, ?".
    for (size_t i = 0; i < vars.size(); i++) sql += i + 1 < vars.size() ? "?, " : "?";
    sql += ")";
    return run_parameters(h, vars, sql, first, last, o.block, o.sqlshow);
}
