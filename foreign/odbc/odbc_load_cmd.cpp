// odbc load: a table or the result of a statement into the empty dataset.
// Each result column becomes a variable whose storage type follows from the
// column's SQL type; each fetched row an observation, selected by in and if.

#include <cstring>
#include <memory>
#include <vector>

#include "foreign/odbc/odbc_cmd.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_reload.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/dates.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

// odbc_load sets the old data aside, and load_into_empty reads the variable list and options,
// connects and executes the statement. load_rows then has the loader bind a col_buf to each column
// it uses and create the variable for it; every fetch fills those buffers and store_row copies
// them into one observation. Variable v and cols[v - 1] belong together throughout, which holds
// because the dataset starts empty and both grow in step. The rest of the line is parsed twice:
// first for its form and options, then again once the variables that an if-condition may name
// exist.
enum { K_INT = 1, K_DOUBLE = 2, K_TEXT = 3, K_NONE = 4, K_TIMESTAMP = 5, K_TIME = 6, K_DATE = 7 };
enum { ST_UNSUPPORTED = 0 };

// One bound column: what the driver writes at each fetch.
struct col_buf {
    // Starts as NULL so that a column never bound to the driver reads as missing in each row.
    SQLLEN ind = SQL_NULL_DATA;      // length or SQL_NULL_DATA
    int kind = K_NONE;               // K_*
    SQLINTEGER ival = 0;             // integer value
    double dval = 0;                 // double value
    // One byte more than the longest text that sql_type_map allows, for the terminator.
    char text[ODBC_TEXT_MAX + 1];    // text value
    DATE_STRUCT date{};              // date value
    TIME_STRUCT time{};              // time value
    TIMESTAMP_STRUCT stamp{};        // timestamp value
};

struct load_opts {
    bool lowercase = false, noquote = false, sqlshow = false, allstring = false, datestring = false;
};

// One item of the extended variable list: the variable and its column.
struct list_item {
    std::string var;
    std::string col;
};

// Decides how times and timestamps are stored. sql_type_map, the display format and the value
// computed in store_row must all agree on it, or a count of days would be shown as milliseconds or
// the reverse.
bool modern() { return kern_version >= 1000; }

// The storage type and C type of an SQL type; ST_UNSUPPORTED when the type
// has no storage.
int sql_type_map(int sql, SQLULEN size, const load_opts& o, int* ctype)
{
    const bool dated = sql == 9 || sql == 10 || sql == 11 || sql == 91 || sql == 92 || sql == 93;
    // This test comes before the switch, so allstring and datestring win over the numeric and date
    // cases. Codes 10 and 92 turn into text in older versions, and so K_TIME arises only in modern
    // ones.
    const bool chars = o.allstring || (o.datestring && dated) || sql == 1 || sql == 12 || sql == -1 ||
                       sql == -8 || sql == -9 || sql == -10 || sql == -5 || (!modern() && (sql == 10 || sql == 92));
    if (chars) {
        *ctype = SQL_C_CHAR;
        // Text without a reported width can't be given a string type, so it counts as unsupported;
        // a width above ODBC_TEXT_MAX is cut to it.
        if (size == 0) return ST_UNSUPPORTED;
        return size > ODBC_TEXT_MAX ? ODBC_TEXT_MAX : (int)size;
    }
    switch (sql) {
    case -7: case -6: *ctype = SQL_C_LONG; return ST_BYTE;
    case 5: *ctype = SQL_C_LONG; return ST_INT;
    case 4: *ctype = SQL_C_LONG; return ST_LONG;
    case 2: case 3: case 6: case 7: case 8: *ctype = SQL_C_DOUBLE; return ST_DOUBLE;
    // Dates and times share ST_DOUBLE with plain numbers. Handing back the SQL code as the C type
    // is what lets add_column_variable tell them apart and choose the right structure.
    case 9: case 91: case 10: case 92: case 11: case 93: *ctype = sql; return ST_DOUBLE;
    default: return ST_UNSUPPORTED;
    }
}

// Parses if, in (unchecked: the data are not there yet) and the options of
// the rest of the line; the if-condition compiled only when if_elem asks.
int parse_if_in_options(int if_elem)
{
    // All the element rules are set anew on each call, because g_parse is shared and this runs
    // twice per load.
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.if_elem = (uint8_t)if_elem;
    g_parse.in_elem = ELEM_LOOSE;
    g_parse.options_elem = ELEM_OPTIONAL;
    return parse_command_line(&g_parse, &g_tok);
}

struct loader {
    odbc_handles* h;
    load_opts o;
    // Held by pointer because the driver keeps the address of each buffer from BindCol until the
    // last Fetch. When the vector grows only the pointers move; buffers stored by value would move
    // too, and the driver would write into freed memory.
    std::vector<std::unique_ptr<col_buf>> cols;  // by variable number - 1

    int fail(int rc) { return odbc_fail_stmt(h, rc); }

    // Binds result column c and appends one variable with its buffer. The column number and the
    // variable number may differ, since columns can be skipped or picked in another order.
    int add_column_variable(int c, int storage, int ctype, const std::string& name)
    {
        auto b = std::make_unique<col_buf>();
        const odbc_api& a = g_odbc_api;
        SQLRETURN r = SQL_SUCCESS;
        int type = storage;
        // Must be tested first: ST_UNSUPPORTED is 0 and would otherwise pass as a string type in
        // the next branch. Nothing is bound here, so the variable stays missing throughout.
        if (storage == ST_UNSUPPORTED) {
            out_msg_class = OUT_TEXT;
            out_printf("note: %s is of a type not supported in Orvex; stored as missing\n", name.c_str());
            type = ST_BYTE;
        } else if (storage <= ST_STR_MAX) {
            b->kind = K_TEXT;
            // The extra byte is for the terminator, which the driver counts within the buffer
            // length: a width of 20 is bound with 21.
            r = a.BindCol(h->stmt, (SQLUSMALLINT)c, SQL_C_CHAR, b->text, storage + 1, &b->ind);
        } else if (storage != ST_DOUBLE) {
            b->kind = K_INT;
            r = a.BindCol(h->stmt, (SQLUSMALLINT)c, SQL_C_LONG, &b->ival, 4, &b->ind);
        } else if (ctype == 9 || ctype == 91) {
            b->kind = K_DATE;
            r = a.BindCol(h->stmt, (SQLUSMALLINT)c, SQL_C_TYPE_DATE, &b->date, 6, &b->ind);
        } else if (ctype == 10 || ctype == 92) {
            b->kind = K_TIME;
            r = a.BindCol(h->stmt, (SQLUSMALLINT)c, SQL_C_TYPE_TIME, &b->time, 6, &b->ind);
        } else if (ctype == 11 || ctype == 93) {
            b->kind = K_TIMESTAMP;
            r = a.BindCol(h->stmt, (SQLUSMALLINT)c, SQL_C_TYPE_TIMESTAMP, &b->stamp, 16, &b->ind);
        } else {
            b->kind = K_DOUBLE;
            r = a.BindCol(h->stmt, (SQLUSMALLINT)c, SQL_C_DOUBLE, &b->dval, 8, &b->ind);
        }
        if (!odbc_ok(odbc_result(r))) return fail(ODBC_RC_COLUMN);
        int rc = var_add(name.c_str(), type);
        if (rc) return rc;
        dataset* ds = ds_current;
        // The variable just added is the last one, so its number is the new count.
        const int v = ds->k;
        const char* fmt = nullptr;
        if (b->kind == K_TIME) fmt = "%tcHH:MM:SS";
        else if (b->kind == K_TIMESTAMP) fmt = modern() ? "%tc" : "%td";
        else if (b->kind == K_DATE) fmt = "%td";
        if (fmt) snprintf(ds->formats[v - 1], DS_FMT_BYTES, "%s", fmt);
        char label[246] = {0};
        SQLSMALLINT len = 0;
        r = odbc_result(a.ColAttribute(h->stmt, (SQLUSMALLINT)c, SQL_DESC_LABEL, label, sizeof label, &len, nullptr));
        if (!odbc_ok(r)) return fail(ODBC_RC_COLUMN);
        label[sizeof label - 1] = 0;
        // A label is kept only where it tells more than the name: a column labelled Unit Price
        // becomes the variable Unit_Price and keeps its original wording as the label.
        if (label[0] && name != label) var_label_set(v, label);
        // Only now does the loader own the buffer. The move hands over the pointer, so the address
        // already given to the driver stays valid.
        cols.push_back(std::move(b));
        return 0;
    }

    int describe(int c, char* name, int name_size, int* sql, SQLULEN* size)
    {
        SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
        const odbc_api& a = g_odbc_api;
        if (!odbc_ok(odbc_result(a.DescribeCol(h->stmt, (SQLUSMALLINT)c, (SQLCHAR*)name, (SQLSMALLINT)name_size,
                                               &len, &type, size, &digits, &nullable))))
            return fail(ODBC_RC_COLUMN);
        // A driver may describe a column with type 0, unknown; the column's concise type attribute
        // is asked for instead.
        if (type == 0) {
            SQLLEN num = 0;
            if (!odbc_ok(odbc_result(a.ColAttribute(h->stmt, (SQLUSMALLINT)c, SQL_DESC_CONCISE_TYPE, nullptr, 0,
                                                    nullptr, &num))))
                return fail(ODBC_RC_COLUMN);
            type = (SQLSMALLINT)num;
        }
        *sql = type;
        return 0;
    }

    std::string var_name(std::string n) const
    {
        for (char& ch : n) {
            if (o.lowercase && ch >= 'A' && ch <= 'Z') ch = (char)(ch - 'A' + 'a');
            if (ch == ' ') ch = '_';
        }
        return n;
    }

    int count_columns(int* n)
    {
        SQLSMALLINT k = 0;
        if (!odbc_ok(odbc_result(g_odbc_api.NumResultCols(h->stmt, &k)))) return fail(ODBC_RC_COLUMN);
        *n = k;
        if (k > ODBC_MAX_COLUMNS) return odbc_release(h, odbc_too_many_columns(k));
        return 0;
    }

    int bind_all()
    {
        int n = 0;
        int rc = count_columns(&n);
        if (rc) return rc;
        for (int j = 1; j <= n; j++) {
            char cname[116] = {0};
            int sql = 0;
            SQLULEN size = 0;
            rc = describe(j, cname, sizeof cname, &sql, &size);
            if (rc) return rc;
            std::string name = var_name(cname);
            if (!name_valid(name.c_str())) {
                rc_invalid_name(name.c_str());
                // The number is the column's position in the result, not the variable's: an
                // invalid name in column 3 becomes var3 even if column 2 was skipped.
                std::string now = "var" + std::to_string(j);
                out_msg_class = OUT_ERROR;
                out_printf(" - converted %s to %s\n", name.c_str(), now.c_str());
                name = now;
            }
            int ctype = 0;
            int storage = sql_type_map(sql, size, o, &ctype);
            // Without a variable list an unsupported column is left out, whereas bind_named, where
            // the user asked for it, keeps it as a missing variable.
            if (storage == ST_UNSUPPORTED) {
                out_msg_class = OUT_TEXT;
                out_printf("note: %s is of a type not supported in Orvex; skipped\n", name.c_str());
                continue;
            }
            rc = add_column_variable(j, storage, ctype, name);
            if (rc) return rc;
        }
        return 0;
    }

    int bind_named(const std::vector<list_item>& items)
    {
        int n = 0;
        int rc = count_columns(&n);
        if (rc) return rc;
        if ((int)items.size() > ODBC_MAX_COLUMNS) return odbc_release(h, odbc_too_many_columns((int)items.size()));
        for (const list_item& it : items) {
            int found = 0, sql = 0;
            SQLULEN size = 0;
            // The search stops at the first match, so sql and size still describe the found column
            // afterwards. Names are compared exactly, upper and lower case included.
            for (int j = 1; j <= n && !found; j++) {
                char cname[128] = {0};
                rc = describe(j, cname, sizeof cname, &sql, &size);
                if (rc) return rc;
                if (it.col == cname) found = j;
            }
            if (!found) {
                out_msg_class = OUT_ERROR;
                out_printf("variable %s not found\n", it.col.c_str());
                return odbc_release(h, ODBC_RC_COLUMN);
            }
            std::string name = var_name(it.var);
            // An invalid name ends the load here, since the user typed it; bind_all replaces it.
            if (!name_valid(name.c_str())) {
                rc_invalid_name(name.c_str());
                return odbc_release(h, 198);
            }
            int ctype = 0;
            int storage = sql_type_map(sql, size, o, &ctype);
            rc = add_column_variable(found, storage, ctype, name);
            if (rc) return rc;
        }
        return 0;
    }
};

// The widest integer each integer type holds.
int integer_type_for(double x)
{
    if (x >= -127 && x <= 100) return ST_BYTE;
    if (x >= -32767 && x <= 32740) return ST_INT;
    if (x >= -2147483647.0 && x <= 2147483620.0) return ST_LONG;
    return ST_DOUBLE;
}

// Gives the types an order of width that doesn't depend on the values of their codes.
int widen_rank(int t) { return t == ST_BYTE ? 1 : t == ST_INT ? 2 : t == ST_LONG ? 3 : 4; }

// Stores the row in the buffers into observation i.
int store_row(dataset* ds, const loader& L, int64_t i)
{
    for (int v = 1; v <= ds->k; v++) {
        const col_buf& b = *L.cols[(size_t)v - 1];
        const int type = ds->types[v - 1];
        // The indicator decides, not the value, because a fetch that returns NULL may leave the
        // previous row's value in the buffer.
        const bool null = b.ind == SQL_NULL_DATA || b.kind == K_NONE;
        if (type <= ST_STR_MAX) {
            char text[ODBC_TEXT_MAX + 1];
            snprintf(text, sizeof text, "%s", null ? "" : b.text);
            ds_put_str(ds, i, v, text);
            continue;
        }
        double x = MISSING_DOT;
        if (!null) {
            switch (b.kind) {
            case K_DATE: x = date_mdy_int(b.date.day, b.date.month, b.date.year); break;
            // Milliseconds since midnight: 01:02:03 is 3,723 seconds and gives 3723000.
            case K_TIME: x = ((b.time.hour * 60.0 + b.time.minute) * 60.0 + b.time.second) * 1000.0; break;
            case K_TIMESTAMP: {
                const double day = date_mdy_int(b.stamp.day, b.stamp.month, b.stamp.year);
                // Milliseconds in modern versions, with 86,400,000 to the day: day 1 at 06:00
                // gives 108000000. Older versions keep the day alone, which matches their %td
                // format.
                x = modern() ? day * 86400000.0 +
                                   ((b.stamp.hour * 60.0 + b.stamp.minute) * 60.0 + b.stamp.second) * 1000.0
                             : day;
                break;
            }
            case K_INT: x = b.ival; break;
            case K_TEXT: break;
            default: x = b.dval; break;
            }
        }
        if (!null && (type == ST_BYTE || type == ST_INT || type == ST_LONG)) {
            const int need = integer_type_for(x);
            // The column's type was chosen from its SQL type before any value was seen, so it is
            // widened when a value needs more room: 150 in a byte variable turns the whole
            // variable into int. This must precede ds_put_num, which stores into the type as it
            // then stands. Types never narrow.
            if (widen_rank(need) > widen_rank(type)) {
                int rc = var_recast(need, v, ds->n);
                if (rc) return rc;
                var_note_recast(ds->names[v - 1], type, need);
            }
        }
        ds_put_num(x, i, ds, v);
    }
    return 0;
}

int load_rows(loader* L, const std::vector<list_item>& items, bool listed, const tok_state& rest)
{
    // The variables have to exist before the line is parsed again below, because the if-condition
    // is compiled against them.
    int rc = listed ? L->bind_named(items) : L->bind_all();
    if (rc) return rc;
    dataset* ds = ds_current;
    int64_t first = 1, last = ds_max_obs_current() - 1;
    bool use_if = false;
    tok_restore(&g_tok, &rest);
    rc = parse_if_in_options(ELEM_OPTIONAL);
    if (rc) {
        ds_clear(1);
        return odbc_release(L->h, rc);
    }
    if (g_parse.in_given) {
        first = g_parse.first_obs;
        // An upper bound of PARSE_OBS_UNCHECKED or beyond is no real row number, so the limit set
        // above from the dataset's capacity stays in force.
        if (g_parse.last_obs < PARSE_OBS_UNCHECKED) last = g_parse.last_obs;
    }
    use_if = g_parse.if_given;
    ds_kept_vars = 0;
    g_odbc.last_result = 0;
    // row counts fetched rows and i the observations kept. With in 3/5, rows 1 and 2 are fetched
    // and dropped, row 3 becomes observation 1, and fetching row 6 ends the loop.
    int64_t row = 1, i = 1;
    for (;; row++) {
        // The user's break is looked for once per 100 rows, which keeps its cost low on long
        // results.
        if (row % 100 == 0 && poll_step()) {
            ds_clear(1);
            return odbc_release(L->h, RC_BREAK);
        }
        SQLRETURN r = odbc_result(g_odbc_api.Fetch(L->h->stmt));
        if (r == SQL_NO_DATA) break;
        if (!odbc_ok(r)) {
            // A load the driver cut short keeps nothing.
            ds_clear(1);
            return odbc_fail_stmt(L->h, ODBC_RC_COLUMN);
        }
        if (row < first) continue;
        if (row > last) break;
        // Observations are added one at a time, since the number of rows isn't known in advance.
        if (ds->n < i) {
            rc = ds_add_obs(ds, i - ds->n, 1);
            if (rc) {
                ds_clear(1);
                return odbc_release(L->h, rc);
            }
        }
        rc = store_row(ds, *L, i);
        if (rc) {
            ds_truncate_obs(ds, i - 1);
            return odbc_release(L->h, rc);
        }
        // The condition reads its values from the dataset, so the row has to be stored before it
        // can be judged. A rejected row is cut off again and i stays put, so the next row takes
        // its place.
        if (use_if && !parse_obs_if_ok(i)) ds_truncate_obs(ds, i - 1);
        else i++;
    }
    ds_note_data_changed();
    ds_kept_vars = ds->k;
    return odbc_release(L->h, 0);
}

// The load itself, into an empty dataset.
int load_into_empty(odbc_handles* h)
{
    // The extended variable list: name [= column] items up to a reserved word.
    std::vector<list_item> items;
    tok_state before;
    for (;;) {
        // Saved before each word, so that the word which ends the list can be given back and is
        // read again as the start of if, in or the options.
        tok_save(&g_tok, &before);
        std::string w = odbc_next_word(&g_tok);
        if (parse_is_list_end(w.c_str())) break;
        list_item it{w, w};
        tok_state after_name;
        tok_save(&g_tok, &after_name);
        // Looks one word ahead. For id price = "Unit Price" the word after id is no equal sign and
        // is put back, so id names both variable and column; price takes its data from Unit Price.
        if (odbc_next_word(&g_tok) == "=") {
            std::string col = odbc_unquote(odbc_next_word(&g_tok));
            if (col.empty() || col.size() > ODBC_NAME_MAX) {
                tok_restore(&g_tok, &before);
                return rc_message(198);
            }
            it.col = col;
        } else {
            tok_restore(&g_tok, &after_name);
        }
        items.push_back(it);
    }
    tok_restore(&g_tok, &before);
    tok_state rest;
    tok_save(&g_tok, &rest);

    // Only the form of the if-condition is checked here, as its variables don't exist yet. Errors
    // in the line thus show up before a connection is made.
    int rc = parse_if_in_options(ELEM_FORM_ONLY);
    if (rc) return rc;
    const bool clear = parse_opt_flag(&g_tok, &g_parse, "clear", 5, 0);
    const bool replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0);
    // Changed data are not discarded unless clear or replace says so.
    if (!clear && !replace && ds_change_counter > 0) return rc_message(RC_DATA_IN_MEMORY);
    bool has_table = false, has_exec = false;
    const std::string table = odbc_opt_token("table", 1, ODBC_NAME_MAX, &has_table);
    const std::string sql = odbc_opt_token("exec", 1, 67783, &has_exec);
    out_msg_class = OUT_ERROR;
    if (has_table && has_exec) {
        out_print_text("table() and exec() are mutually exclusive\n");
        return 198;
    }
    if (!has_table && !has_exec) {
        // Told before the other options are read, so none of them is taken
        // for one that is not allowed.
        out_print_text("table() or exec() is required\n");
        return 198;
    }
    rc = odbc_parse_source_opts(nullptr, false);
    if (rc) return rc;
    loader L{h, {}, {}};
    L.o.lowercase = parse_opt_flag(&g_tok, &g_parse, "lowercase", 3, 0);
    L.o.noquote = parse_opt_flag(&g_tok, &g_parse, "noquote", 3, 0);
    L.o.sqlshow = parse_opt_flag(&g_tok, &g_parse, "sqlshow", 3, 0);
    L.o.allstring = parse_opt_flag(&g_tok, &g_parse, "allstring", 6, 0);
    L.o.datestring = parse_opt_flag(&g_tok, &g_parse, "datestring", 7, 0);
    rc = odbc_parse_auth_opts();
    // Has to follow the reading of every option, because it rejects those that no call has
    // claimed.
    if (!rc) rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;

    rc = odbc_connect(h, odbc_connection_text());
    if (rc) return rc;
    std::string stmt;
    if (has_exec) {
        stmt = sql;
    } else if (L.o.noquote) {
        stmt = "SELECT * FROM " + table;
    } else {
        // The name is an identifier in double quotes: a quote inside it is doubled.
        std::string quoted;
        // For example, a table named my"tab is selected from as "my""tab".
        for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        stmt = "SELECT * FROM \"" + quoted + "\"";
    }
    if (L.o.sqlshow) odbc_sqlshow(stmt);
    SQLRETURN r = odbc_result(g_odbc_api.ExecDirect(h->stmt, (SQLCHAR*)stmt.data(), SQL_NTS));
    // SQL_NO_DATA is a failure here, unlike in the insert command: without a result there are no
    // columns to bind.
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO) return odbc_fail_stmt(h, ODBC_RC_DRIVER);
    return load_rows(&L, items, !items.empty(), rest);
}

}  // namespace

int odbc_load(odbc_handles* h)
{
    if (!ds_current) return rc_message(RC_NO_DATASET);
    // With clear the data in memory are held aside and come back when the
    // load fails anywhere, its options included.
    ds_reload held{};
    const int rc = ds_reload_require_empty(&held, parse_has_clear_opt(&g_tok));
    if (rc) return rc;
    // The load runs as an argument, so ds_reload_end sees its return code and settles what becomes
    // of the held data before the command returns.
    return ds_reload_end(&held, load_into_empty(h));
}
