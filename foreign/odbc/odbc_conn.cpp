// The connection settings of the program run, the connection text made from
// them, the connect sequence with its handles, the driver's diagnostics, the
// object __ODBC_INFO and `odbc _setauth`.

#include <algorithm>
#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "foreign/odbc/odbc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"

// Lives from one command to the next: the data source name, the connection string and the default
// credentials typed in one command are still there for a later one.
odbc_conn_settings g_odbc;

// Also drops the default user and password set by _setauth.
void odbc_settings_reset() { g_odbc = odbc_conn_settings{}; }

// Wraps the ODBC calls whose code odbc_report_diag may have to show as sqlerror. Cleanup calls
// such as Disconnect are made without it, so they do not overwrite the code of the call that
// failed.
SQLRETURN odbc_result(SQLRETURN r)
{
    g_odbc.last_result = r;
    return r;
}

// Encloses a value in braces when it holds a semicolon or a brace, or starts or ends with a blank,
// since the driver would otherwise split or trim it. A closing brace inside is doubled: a;b
// becomes {a;b} and p}q becomes {p}}q}.
std::string odbc_attr_value(const std::string& v)
{
    bool brace = !v.empty() && (v.front() == ' ' || v.back() == ' ');
    for (char c : v)
        if (c == ';' || c == '{' || c == '}') brace = true;
    if (!brace) return v;
    std::string out = "{";
    for (char c : v) {
        out += c;
        if (c == '}') out += '}';
    }
    return out + "}";
}

// The defaults are written into the settings and not just into the text. They last until
// odbc_parse_auth_opts overwrites both fields for the next command.
void odbc_append_auth(std::string* text)
{
    if (g_odbc.user.empty()) g_odbc.user = g_odbc.default_user;
    if (g_odbc.password.empty()) g_odbc.password = g_odbc.default_password;
    if (!g_odbc.user.empty()) *text += "UID=" + odbc_attr_value(g_odbc.user) + ";";
    if (!g_odbc.password.empty()) *text += "PWD=" + odbc_attr_value(g_odbc.password) + ";";
}

// A connection string wins over a stored name, which happens when connectionstring() is typed
// while an earlier dsn() is still stored.
std::string odbc_connection_text()
{
    std::string text = g_odbc.connstr.empty() ? "DSN=" + odbc_attr_value(g_odbc.dsn) + ";" : g_odbc.connstr;
    odbc_append_auth(&text);
    return text;
}

// Here the caller chooses between string and name. With neither, the text holds just the
// credentials, if there are any.
std::string odbc_query_connection_text(bool connstr_mode)
{
    std::string text;
    if (connstr_mode) text = g_odbc.connstr;
    else if (!g_odbc.dsn.empty()) text = "DSN=" + odbc_attr_value(g_odbc.dsn) + ";";
    odbc_append_auth(&text);
    return text;
}

// The steps depend on each other: the ODBC version has to be declared on the environment before a
// connection can be allocated from it. A failing step stops the chain, prints its message and
// frees what was made so far.
int odbc_alloc_handles(odbc_handles* h)
{
    *h = odbc_handles{};
    const odbc_api& a = g_odbc_api;
    const char* msg = nullptr;
    if (!odbc_ok(odbc_result(a.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h->env)))) {
        // Cleared so that the common cleanup below skips it.
        h->env = nullptr;
        msg = "failed to allocate environment handle\n";
    } else if (!odbc_ok(odbc_result(a.SetEnvAttr(h->env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3,
                                                 SQL_IS_INTEGER)))) {
        msg = "failed to set the odbc application version to 3.x\n";
    } else if (!odbc_ok(odbc_result(a.AllocHandle(SQL_HANDLE_DBC, h->env, &h->dbc)))) {
        h->dbc = nullptr;
        msg = "failed to allocate connection handle\n";
    }
    if (!msg) return 0;
    out_msg_class = OUT_ERROR;
    out_print_text(msg);
    odbc_free_handles(h);
    return ODBC_RC_DRIVER;
}

// The connection goes before the environment it belongs to, and it must already be disconnected.
// Clearing the fields makes a second call do nothing.
void odbc_free_handles(odbc_handles* h)
{
    if (h->dbc) g_odbc_api.FreeHandle(SQL_HANDLE_DBC, h->dbc);
    if (h->env) g_odbc_api.FreeHandle(SQL_HANDLE_ENV, h->env);
    h->dbc = h->env = nullptr;
}

int odbc_driver_connect(odbc_handles* h, std::string text)
{
    // The console has no window to parent a driver's dialog: drivers connect
    // from the attributes given whatever the dialog mode.
    SQLCHAR out[1024];
    SQLSMALLINT out_len = 0;
    SQLRETURN r = odbc_result(g_odbc_api.DriverConnect(h->dbc, nullptr, (SQLCHAR*)text.data(), SQL_NTS, out,
                                                       (SQLSMALLINT)sizeof out, &out_len,
                                                       (SQLUSMALLINT)g_odbc.dialog));
    // The text may hold a password: it lives no longer than the call.
    std::fill(text.begin(), text.end(), '\0');
    std::fill(out, out + sizeof out, (SQLCHAR)0);
    if (odbc_ok(r)) return 0;
    // Read before the disconnect, because the next call on the connection handle replaces its
    // diagnostics.
    odbc_report_diag(SQL_HANDLE_DBC, h->dbc);
    g_odbc_api.Disconnect(h->dbc);
    return ODBC_RC_DRIVER;
}

// On success the caller owns an open statement and has to end through odbc_release or
// odbc_fail_stmt. On failure the error has been reported and the connection closed.
int odbc_connect(odbc_handles* h, const std::string& text)
{
    int rc = odbc_driver_connect(h, text);
    if (rc) return rc;
    if (!odbc_ok(odbc_result(g_odbc_api.AllocHandle(SQL_HANDLE_STMT, h->dbc, &h->stmt)))) {
        odbc_report_diag(SQL_HANDLE_DBC, h->dbc);
        h->stmt = nullptr;
        g_odbc_api.Disconnect(h->dbc);
        return ODBC_RC_DRIVER;
    }
    return 0;
}

// Hands back the code it was given, so a caller can clean up and return in one statement. The
// connection handle stays allocated for odbc_free_handles.
int odbc_release(odbc_handles* h, int rc)
{
    if (h->stmt) g_odbc_api.FreeHandle(SQL_HANDLE_STMT, h->stmt);
    h->stmt = nullptr;
    if (h->dbc) g_odbc_api.Disconnect(h->dbc);
    return rc;
}

// The diagnostics belong to the statement handle and are lost once it is freed, so they are
// printed first.
int odbc_fail_stmt(odbc_handles* h, int rc)
{
    if (h->stmt) odbc_report_diag(SQL_HANDLE_STMT, h->stmt);
    return odbc_release(h, rc);
}

void odbc_report_diag(int handle_type, SQLHANDLE handle)
{
    // Results stored before the failure are dropped here, which leaves sqlerror as the one r()
    // value set by this function.
    res_clear_r_all();
    res_set_r_scalar((double)g_odbc.last_result, "sqlerror", -1);
    res_legacy[1] = (double)g_odbc.last_result;
    out_msg_class = OUT_ERROR;
    out_set_class_color();
    out_print_qmrk("{p}The ODBC driver reported the following diagnostics{p_end}\n");
    std::string last;
    // Diagnostic records are numbered from 1, and a call that returns no record ends the loop. The
    // last message read ends up in ODBC_ERR_MSG, or an empty text when there was none.
    for (SQLSMALLINT rec = 1;; rec++) {
        SQLCHAR state[6] = {0}, msg[511] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        SQLRETURN r = g_odbc_api.GetDiagRec((SQLSMALLINT)handle_type, handle, rec, state, &native, msg,
                                            (SQLSMALLINT)sizeof msg, &len);
        if (!odbc_ok(r)) break;
        // Driver texts are printed as text, never read as markup.
        out_print_qmrk("{p}");
        out_print_text((const char*)msg);
        out_print_qmrk("{p_end}\n{p}");
        out_print_text("SQLSTATE=");
        out_print_text((const char*)state);
        out_print_qmrk("{p_end}\n");
        last = (const char*)msg;
        if (r == SQL_SUCCESS_WITH_INFO) break;
    }
    odbc_info_set_error(last.c_str());
}

// An empty result stands for a failed call. odbc_query then lists tables by type as for an
// ordinary server.
std::string odbc_server_name(SQLHDBC dbc)
{
    char buf[512] = {0};
    SQLSMALLINT len = 0;
    if (!odbc_ok(odbc_result(g_odbc_api.GetInfo(dbc, SQL_SERVER_NAME, buf, (SQLSMALLINT)sizeof buf, &len))))
        return "";
    buf[sizeof buf - 1] = 0;
    return buf;
}

int odbc_too_many_columns(int n)
{
    out_msg_class = OUT_ERROR;
    out_printf("the result has %d columns; at most %d can be handled\n", n, (int)ODBC_MAX_COLUMNS);
    return 103;
}

namespace {

// Null means the object could not be had. The functions below treat that as nothing to fill, so
// the subcommands go on without it.
cls_node* info_object()
{
    cls_node* obj = nullptr;
    if (cls_find_or_create(&obj, "__ODBC_INFO", "odbc__info")) return nullptr;
    return cls_follow(obj);
}

}  // namespace

void odbc_info_touch() { info_object(); }

// Finds the array member, or adds it, and empties it, so entries of an earlier command do not mix
// with new ones. When the object is missing or the member is no array, the result is 0 with a null
// array, which odbc_info_push and odbc_info_set accept and ignore.
int odbc_info_array(const char* member, void** array)
{
    *array = nullptr;
    cls_node* obj = info_object();
    if (!obj) return 0;
    cls_node* arr = cls_follow(cls_member_node(obj, member));
    if (!arr) {
        int rc = cls_add_array_member(obj, member);
        if (rc) return rc;
        arr = cls_follow(cls_member_node(obj, member));
    }
    if (!arr || cls_type(arr) != CLS_T_ARRAY) return 0;
    while (cls_array_maxdex(arr) >= 0) cls_array_pop(arr);
    *array = arr;
    return 0;
}

int odbc_info_push(void* array, const char* text)
{
    return array ? cls_array_push_string(text, (cls_node*)array) : 0;
}

int odbc_info_set(void* array, int index, const char* text)
{
    return array ? cls_array_set_string((cls_node*)array, index, text) : 0;
}

// The list, query and describe subcommands call this with an empty text first, so a message from
// an earlier failure does not linger. A member of another type is left as it is.
void odbc_info_set_error(const char* text)
{
    cls_node* obj = info_object();
    if (!obj) return;
    cls_node* m = cls_follow(cls_member_node(obj, "ODBC_ERR_MSG"));
    if (m && cls_type(m) == CLS_T_STRING) cls_set_string(m, text);
    else if (!m) cls_add_string_member(obj, "ODBC_ERR_MSG", text);
}

std::string odbc_unquote(const std::string& w)
{
    size_t n = w.size();
    // Compound quotes take two characters at each end. The length tests keep a lone quote from
    // counting as both the opening and the closing one; it falls to the last case and gives an
    // empty text.
    if (n >= 4 && w[0] == '`' && w[1] == '"' && w[n - 2] == '"' && w[n - 1] == '\'') return w.substr(2, n - 4);
    if (n >= 2 && w[0] == '"' && w[n - 1] == '"') return w.substr(1, n - 2);
    if (n >= 1 && w[0] == '"') return w.substr(1);
    return w;
}

std::string odbc_next_word(tok_state* ts, const char* seps)
{
    // Sized from the longest command line, so a single word that fills the line still fits.
    std::string buf((size_t)(kern_line_len > 0 ? kern_line_len : 0) + 64, '\0');
    char* w = tok_next_long(ts, buf.data(), seps ? seps : TOK_SEP_CMD, 0);
    return w ? std::string(w) : std::string();
}

// Both words are read and checked before anything is stored, so a refused command leaves the old
// defaults in force. A single word sets the user and empties the password, and no words clear
// both.
int odbc_setauth(const char* rest)
{
    tok_state ts;
    tok_begin(&ts, rest);
    std::string words[2];
    const char* too_long[2] = {"username too long\n", "password too long\n"};
    for (int i = 0; i < 2; i++) {
        std::string w = odbc_next_word(&ts);
        if (w.empty()) break;
        std::string s = odbc_unquote(w);
        if (s.size() > ODBC_DEFAULT_AUTH_MAX) {
            out_msg_class = OUT_ERROR;
            out_print_text(too_long[i]);
            return 198;
        }
        words[i] = s;
    }
    if (!odbc_next_word(&ts).empty()) {
        out_msg_class = OUT_ERROR;
        out_print_text("invalid syntax\n");
        return 198;
    }
    g_odbc.default_user = words[0];
    g_odbc.default_password = words[1];
    return 0;
}

// Counts single and double quotes together and skips one that directly follows a backslash:
// a\'b"c" gives 2.
int odbc_count_quotes(const char* text, size_t n)
{
    int count = 0;
    for (size_t i = 0; i < n; i++)
        if ((text[i] == '"' || text[i] == '\'') && (i == 0 || text[i - 1] != '\\')) count++;
    return count;
}
