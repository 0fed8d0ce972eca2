// The odbc command: binding, the subcommand dispatch, the options every
// subcommand shares, and the browsing subcommands list, query and describe,
// which print their findings as links and fill __ODBC_INFO.

#include <cstring>
#include <vector>

#include "foreign/odbc/commands.h"
#include "foreign/odbc/odbc_cmd.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

// Returns the code it reports under, so a caller can write return error_198(...) in one step. The
// text must bring its own line end, and the message class stays OUT_ERROR afterwards.
int error_198(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return 198;
}

// Names from the database go into a link only when they cannot end its
// command or its text early; others are printed as plain text.
bool link_safe(const std::string& s)
{
    // A colon separates the command from the shown text in these links, so a name such as a:b
    // would cut the command after a. The braces and quotes matter for the same reason.
    return s.find_first_of("\"{}:`'") == std::string::npos;
}

// Prints nothing when the text already reaches the column, so an overlong name pushes the next
// field right instead of passing a negative count.
void print_blanks_to(int column, int used)
{
    if (column - used > 0) out_print_repeat(column - used, ' ');
}

// Puts the class back to OUT_TEXT, so the callers can go on with labels and rules without setting
// it again.
void print_result(const std::string& s)
{
    out_msg_class = OUT_RESULT;
    out_print_text(s.c_str());
    out_msg_class = OUT_TEXT;
}

}  // namespace

std::string odbc_opt_token(const char* name, int min, int max, bool* given)
{
    // The eight spare bytes leave room for compound quotes, which take four characters, and for
    // the terminator. The length check below therefore applies to the unquoted text.
    std::vector<char> buf((size_t)max + 8);
    parse_opt_text(min, name, &g_tok, &g_parse, buf.data(), (int)buf.size(), 1);
    if (given) *given = parse_opt_last != 0;
    std::string s = odbc_unquote(buf.data());
    if ((int)s.size() > max) {
        if (given) *given = false;
        return "";
    }
    return s;
}

// An absent user() or password() stores an empty string, which odbc_append_auth later replaces by
// the default from _setauth. The dialog mode goes back to 0 on each call, so a mode typed for one
// command does not carry over to the next.
int odbc_parse_auth_opts()
{
    g_odbc.user = odbc_opt_token("user", 1, ODBC_AUTH_MAX, nullptr);
    g_odbc.password = odbc_opt_token("password", 1, ODBC_AUTH_MAX, nullptr);
    bool given = false;
    std::string d = odbc_opt_token("dialog", 1, 20, &given);
    g_odbc.dialog = 0;
    if (!given) return 0;
    // The index is the value handed to SQLDriverConnect as its completion argument, so the order
    // must stay as it is: dialog(prompt) gives 2 and dialog(required) gives 3.
    static const char* const modes[] = {"noprompt", "complete", "prompt", "required"};
    for (int i = 0; i < 4; i++)
        if (d == modes[i]) {
            g_odbc.dialog = i;
            return 0;
        }
    out_msg_class = OUT_ERROR;
    out_print_text("dialog() invalid, please choose from\n");
    out_print_text("noprompt, prompt, required, complete\n");
    return 198;
}

void odbc_read_source_opts(bool* dsn_given, bool* cs_given)
{
    std::string dsn = odbc_opt_token("dsn", 3, ODBC_DSN_MAX - 1, dsn_given);
    if (*dsn_given) g_odbc.dsn = dsn;
    g_odbc.connstr = odbc_opt_token("connectionstring", 4, ODBC_CONNSTR_MAX, cs_given);
}

// With rest false the caller must read the remaining options and refuse unknown ones itself.
// Success means that a data source is known, either typed now or kept from an earlier command.
int odbc_parse_source_opts(bool* connstr_given, bool rest)
{
    bool dsn_given = false, cs_given = false;
    odbc_read_source_opts(&dsn_given, &cs_given);
    if (connstr_given) *connstr_given = cs_given;
    if (rest) {
        int rc = odbc_parse_auth_opts();
        // Has to follow the last option read, because it refuses whatever has not been claimed by
        // then.
        if (!rc) rc = parse_opts_unused(&g_tok, &g_parse);
        if (rc) return rc;
    }
    // This test looks at the stored settings and the next one at what was typed. A stored name
    // together with a typed connectionstring() passes both, and odbc_connection_text then uses the
    // string.
    if (g_odbc.dsn.empty() && g_odbc.connstr.empty())
        return error_198("dsn() or connectinstring() required\n");
    if (dsn_given && cs_given) return error_198("dsn() and connectionstring() are mutually exclusive\n");
    return 0;
}

void odbc_sqlshow(const std::string& sql)
{
    out_msg_class = OUT_TEXT;
    out_print_text(sql.c_str());
    out_print_text("\n");
}

int odbc_list(odbc_handles* h)
{
    odbc_info_set_error("");
    if (!odbc_next_word(&g_tok).empty()) return error_198("invalid syntax\n");
    out_msg_class = OUT_TEXT;
    out_print_text("\n");
    out_print_text("Data Source Name");
    // The heading is 16 characters long, so 19 blanks bring the next one to column 35, where the
    // driver texts of the rows start too.
    print_blanks_to(35, 16);
    out_print_text("Driver\n");
    out_print_qmrk("{hline 79}\n");
    void *ds = nullptr, *desc = nullptr, *label = nullptr;
    odbc_info_array("DS", &ds);
    odbc_info_array("DSDESC", &desc);
    odbc_info_array("DSLABEL", &label);
    // Entry 0 of the three arrays is a placeholder that belongs to no source, so the sources found
    // start at index 1 and the arrays stay parallel.
    odbc_info_push(ds, "");
    odbc_info_push(desc, "");
    odbc_info_push(label, "<ODBC data sources have not been configured>");
    bool first = true;
    for (;;) {
        SQLCHAR name[33] = {0}, text[256] = {0};
        SQLSMALLINT nlen = 0, tlen = 0;
        // The environment handle is new for each command, so the first SQL_FETCH_NEXT starts at
        // the first source and the later ones move on from there.
        SQLRETURN r = odbc_result(g_odbc_api.DataSources(h->env, SQL_FETCH_NEXT, name, sizeof name, &nlen, text,
                                                         sizeof text, &tlen));
        if (r == SQL_NO_DATA) break;
        if (!odbc_ok(r)) {
            odbc_report_diag(SQL_HANDLE_ENV, h->env);
            return ODBC_RC_COLUMN;
        }
        std::string n = (const char*)name, d = (const char*)text;
        // The first source replaces the "not configured" label.
        if (first) odbc_info_set(label, 0, "<Select one>");
        first = false;
        if (link_safe(n)) {
            out_print_qmrk(("{orvex odbc query \"" + n + "\", dialog(complete):" + n + "}").c_str());
        } else {
            out_print_text(n.c_str());
        }
        print_blanks_to(35, (int)n.size());
        // Cut to 43 characters, which with the 35 columns before it makes 78 and stays inside the
        // rule of 79. The full text goes into DSDESC.
        out_print_text(d.substr(0, 43).c_str());
        out_print_text("\n");
        odbc_info_push(ds, n.c_str());
        odbc_info_push(desc, d.c_str());
        odbc_info_push(label, (n + " -- " + d).c_str());
    }
    out_print_qmrk("{hline 79}\n");
    return 0;
}

// Connects, asks the driver for its tables and prints one line for each. The data source name
// stays in the settings afterwards, which lets the describe links of the listing work without a
// dsn() option.
int odbc_query(odbc_handles* h)
{
    odbc_info_set_error("");
    tok_state saved;
    // Kept so that a leading comma can be put back: parse_options_rest has to see it as the start
    // of the options.
    tok_save(&g_tok, &saved);
    std::string w = odbc_next_word(&g_tok);
    bool named = true;
    // Three forms are told apart here. No word at all uses the stored name, a comma means that a
    // connection string is wanted and drops the stored name, and any other word becomes the new
    // name and drops the stored string.
    if (w.empty()) {
        if (g_odbc.dsn.empty()) return error_198("no DataSourceName specified\n");
    } else if (w == ",") {
        tok_restore(&g_tok, &saved);
        named = false;
        g_odbc.dsn.clear();
    } else {
        w = odbc_unquote(w);
        if (w.size() > ODBC_DSN_MAX) return error_198("DataSourceName too long\n");
        g_odbc.dsn = w;
        g_odbc.connstr.clear();
    }
    int rc = parse_options_rest();
    if (rc) return rc;
    const bool verbose = parse_opt_flag(&g_tok, &g_parse, "verbose", 4, 0);
    const bool schema = parse_opt_flag(&g_tok, &g_parse, "schema", 4, 0);
    bool cs_given = false;
    std::string cs = odbc_opt_token("connectionstring", 4, ODBC_CONNSTR_MAX, &cs_given);
    // An absent option leaves the stored string alone, unlike in odbc_read_source_opts, so "odbc
    // query, verbose" can reuse the string of an earlier command.
    if (cs_given) g_odbc.connstr = cs;
    rc = odbc_parse_auth_opts();
    if (!rc) rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    if (!named && g_odbc.connstr.empty())
        return error_198("Must specify either a \"dsn\" or connectionstring()\n");
    if (!g_odbc.connstr.empty() && !g_odbc.dsn.empty())
        return error_198("\"DataSourceName\" and connectionstring() are mutually exclusive\n");
    const bool cs_mode = !named && !g_odbc.connstr.empty();

    const odbc_api& a = g_odbc_api;
    rc = odbc_driver_connect(h, odbc_query_connection_text(cs_mode));
    if (rc) return rc;
    SQLRETURN r;
    char dbname[255] = {0};
    SQLSMALLINT dlen = 0;
    if (!odbc_ok(odbc_result(a.GetInfo(h->dbc, SQL_DATABASE_NAME, dbname, (SQLSMALLINT)sizeof dbname, &dlen)))) {
        odbc_report_diag(SQL_HANDLE_DBC, h->dbc);
        // No statement handle exists yet, so disconnecting is the whole cleanup; odbc_cmd frees
        // the other handles.
        a.Disconnect(h->dbc);
        return ODBC_RC_DRIVER;
    }
    dbname[sizeof dbname - 1] = 0;
    // For these two names the file that was opened becomes part of the stored name. With the
    // database b.xls, "Excel Files" turns into "Excel Files;DBQ=b.xls;", and odbc_describe cuts it
    // at the first semicolon again for its link.
    if (g_odbc.dsn == "Excel Files" || g_odbc.dsn == "MS Access Database")
        g_odbc.dsn = g_odbc.dsn + ";DBQ=" + dbname + ";";
    if (!odbc_ok(odbc_result(a.AllocHandle(SQL_HANDLE_STMT, h->dbc, &h->stmt)))) {
        // Cleared so that odbc_release does not try to free a handle that was not allocated.
        h->stmt = nullptr;
        odbc_report_diag(SQL_HANDLE_DBC, h->dbc);
        return odbc_release(h, ODBC_RC_DRIVER);
    }
    const std::string server = odbc_server_name(h->dbc);
    // For these servers the tables are asked for by the name pattern % with no filter on the type,
    // so verbose makes no difference to them.
    if (server == "EXCEL" || server == "DBASE")
        r = a.Tables(h->stmt, nullptr, 0, nullptr, 0, (SQLCHAR*)"%", SQL_NTS, nullptr, 0);
    else if (verbose)
        r = a.Tables(h->stmt, nullptr, 0, nullptr, 0, nullptr, 0,
                     (SQLCHAR*)"'ALIAS','NICKNAME','TABLE','TYPED TABLE','TYPED VIEW','VIEW'", SQL_NTS);
    else
        r = a.Tables(h->stmt, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)"TABLE", SQL_NTS);
    if (!odbc_ok(odbc_result(r))) return odbc_fail_stmt(h, ODBC_RC_DRIVER);
    SQLCHAR sch[129] = {0}, tab[129] = {0};
    SQLLEN sch_ind = 0, tab_ind = 0;
    // Columns 2 and 3 of the SQLTables result are the schema and the table name. Without the
    // schema option column 2 stays unbound, sch stays empty and the bare table name is shown.
    if (schema) a.BindCol(h->stmt, 2, SQL_C_CHAR, sch, sizeof sch, &sch_ind);
    a.BindCol(h->stmt, 3, SQL_C_CHAR, tab, sizeof tab, &tab_ind);

    out_msg_class = OUT_TEXT;
    out_print_text("\n");
    out_print_text("DataSource: ");
    print_result(cs_mode ? "ConnectionString" : g_odbc.dsn);
    out_print_text("\nPath      : ");
    print_result(dbname);
    out_print_text("\n");
    out_print_qmrk("{hline 79}\n");
    void* tables = nullptr;
    odbc_info_array("TABLE", &tables);
    for (;;) {
        // Emptied before each fetch, because a NULL sets the indicator and need not touch the
        // buffer, which would still hold the text of the row before.
        sch[0] = tab[0] = 0;
        r = odbc_result(a.Fetch(h->stmt));
        if (r == SQL_NO_DATA) break;
        if (!odbc_ok(r)) return odbc_fail_stmt(h, ODBC_RC_COLUMN);
        std::string s = sch_ind == SQL_NULL_DATA ? "" : (const char*)sch;
        std::string t = tab_ind == SQL_NULL_DATA ? "" : (const char*)tab;
        std::string full = s.empty() ? t : s + "." + t;
        // A describe link carries no options, and odbc_read_source_opts would empty the stored
        // string when it runs. In this mode the names are therefore plain text and the TABLE array
        // stays empty.
        if (cs_mode) {
            out_print_text(t.c_str());
        } else {
            if (link_safe(full))
                out_print_qmrk(("{orvex odbc desc \"" + full + "\":" + full + "}").c_str());
            else
                out_print_text(full.c_str());
            odbc_info_push(tables, full.c_str());
        }
        out_print_text("\n");
    }
    out_print_qmrk("{hline 79}\n");
    return odbc_release(h, 0);
}

int odbc_describe(odbc_handles* h)
{
    odbc_info_set_error("");
    std::string w = odbc_next_word(&g_tok);
    if (w.empty() || w == ",") return error_198("must specify a TableName\n");
    const std::string table = odbc_unquote(w);
    std::string schema, name = table;
    // Splits at the first dot: dbo.a.b gives the schema dbo and the name a.b. Without a dot the
    // schema is passed as null, which leaves the search open to all schemas.
    const size_t dot = table.find('.');
    if (dot != std::string::npos) {
        schema = table.substr(0, dot);
        name = table.substr(dot + 1);
    }
    int rc = parse_options_rest();
    if (rc) return rc;
    bool cs_given = false;
    rc = odbc_parse_source_opts(&cs_given, true);
    if (rc) return rc;
    rc = odbc_connect(h, odbc_connection_text());
    if (rc) return rc;
    const odbc_api& a = g_odbc_api;
    SQLRETURN r = odbc_result(a.Columns(h->stmt, nullptr, 0, schema.empty() ? nullptr : (SQLCHAR*)schema.c_str(),
                                        schema.empty() ? 0 : SQL_NTS, (SQLCHAR*)name.c_str(), SQL_NTS, nullptr, 0));
    if (!odbc_ok(r)) return odbc_fail_stmt(h, ODBC_RC_DRIVER);
    SQLCHAR col[129] = {0}, type[129] = {0};
    SQLLEN col_ind = 0, type_ind = 0;
    // Columns 4 and 6 of the SQLColumns result are the column name and the type name.
    a.BindCol(h->stmt, 4, SQL_C_CHAR, col, sizeof col, &col_ind);
    if (!odbc_ok(odbc_result(a.BindCol(h->stmt, 6, SQL_C_CHAR, type, sizeof type, &type_ind))))
        return odbc_fail_stmt(h, ODBC_RC_DRIVER);

    out_msg_class = OUT_TEXT;
    out_print_text("\n");
    if (cs_given) {
        out_printf("DataSource: %s\n", "ConnectionString");
        out_print_text("Table:      ");
        out_print_text(table.c_str());
        out_print_text("\n");
    } else {
        const std::string& d = g_odbc.dsn;
        out_print_text("DataSource: ");
        print_result(d);
        if (d.find("DBQ=") != std::string::npos) {
            // Only the part before the first semicolon goes into the link, and dialog(complete)
            // lets the driver ask for the file again.
            std::string base = d.substr(0, d.find(';'));
            if (link_safe(base))
                out_print_qmrk((" ({orvex odbc query \"" + base + "\", dialog(complete):query})").c_str());
        } else if (link_safe(d)) {
            out_print_qmrk((" ({orvex odbc query \"" + d + "\":query})").c_str());
        }
        out_print_text("\nTable:      ");
        print_result(table);
        if (link_safe(table)) {
            // The table name goes between double quotes inside the link's
            // table() argument, so it may hold no quote of its own.
            out_print_qmrk((" ({orvex odbc load, table(\"" + table + "\"):load})").c_str());
        }
        out_print_text("\n");
    }
    out_print_qmrk("{hline 79}\n");
    out_print_text("Variable Name");
    print_blanks_to(44, 13);
    out_print_text("Variable Type\n");
    out_print_qmrk("{hline 79}\n");
    void *vars = nullptr, *labels = nullptr;
    odbc_info_array("VARIABLES", &vars);
    odbc_info_array("VARLABELS", &labels);
    int counter = 1;
    for (;;) {
        col[0] = type[0] = 0;
        r = odbc_result(a.Fetch(h->stmt));
        if (r == SQL_NO_DATA) break;
        if (!odbc_ok(r)) return odbc_fail_stmt(h, ODBC_RC_COLUMN);
        std::string c = (const char*)col, t = (const char*)type;
        // Shortens the display alone: a name of 40 characters is shown as 32 and two dots, while
        // VARIABLES receives it whole.
        std::string shown = c.size() > 32 ? c.substr(0, 32) + ".." : c;
        print_result(shown);
        print_blanks_to(44, (int)shown.size());
        out_print_text(t.c_str());
        out_print_text("\n");
        odbc_info_push(vars, c.c_str());
        std::string v = c;
        for (char& ch : v)
            if (ch == ' ') ch = '_';
        // The counter moves only when a name is refused, so the first refused column becomes var1
        // wherever it stands. An accepted one such as "unit price" gives the entry
        // unit_price="unit price".
        if (name_check(v.c_str(), 1)) v = "var" + std::to_string(counter++);
        out_msg_class = OUT_TEXT;
        odbc_info_push(labels, (v + "=\"" + c + "\"").c_str());
    }
    out_print_qmrk("{hline 79}\n");
    return odbc_release(h, 0);
}

// Runs one odbc command from start to end: it binds the driver manager, allocates the environment
// and connection handles, runs the subcommand and frees the handles. A subcommand makes its own
// connection and closes it before returning.
int odbc_cmd(int arg)
{
    (void)arg;
    // Comes first because all later ODBC calls go through the g_odbc_api table.
    int rc = odbc_bind_driver_manager();
    if (rc) return rc;
    odbc_info_touch();
    std::string word = odbc_next_word(&g_tok);
    if (word.empty()) return rc_message(198);
    odbc_handles h{};
    rc = odbc_alloc_handles(&h);
    if (rc) return rc;
    struct sub {
        const char* name;
        int min;
        int (*fn)(odbc_handles*);
    };
    // The number is the shortest abbreviation accepted. Those beginnings all differ, for example
    // li and lo for list and load, so a word matches one entry at most, and a new subcommand has
    // to keep it that way.
    static const sub subs[] = {
        {"list", 2, odbc_list},     {"query", 1, odbc_query},   {"describe", 3, odbc_describe},
        {"load", 2, odbc_load},     {"insert", 2, odbc_insert}, {"exec", 3, odbc_exec},
        {"sqlfile", 3, odbc_sqlfile},
    };
    const sub* found = nullptr;
    for (const sub& s : subs)
        if (name_abbrev_match(word.c_str(), s.name, s.min)) found = &s;
    if (found) rc = found->fn(&h);
    else if (word == "_setauth") rc = odbc_setauth(g_tok.pos);
    else {
        out_msg_class = OUT_ERROR;
        out_print_text(word.c_str());
        out_print_text(" not allowed\n");
        rc = RC_NOT_ALLOWED;
    }
    // Catches a statement that a subcommand left open. odbc_release clears h.stmt, so one that has
    // already been released is not freed twice, and the connection is closed before its handle
    // goes.
    if (h.stmt) odbc_release(&h, rc);
    odbc_free_handles(&h);
    return rc;
}
