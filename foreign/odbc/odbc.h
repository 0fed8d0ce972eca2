// ODBC data sources: the driver manager bound on first use (libodbc.so.2,
// never linked), the connection settings kept for the program run, the
// connect sequence, the driver's diagnostics, the object __ODBC_INFO through
// which lists reach dialogs and ado-code, and the statement splitter of
// `odbc sqlfile`. The subcommands are in the *_cmd.cpp files beside this.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <string>

enum {
    ODBC_RC_NO_DM = 680,          // driver manager missing or incomplete
    ODBC_RC_DRIVER = 682,         // a driver call failed
    ODBC_RC_COLUMN = 683,         // a column could not be described, bound or fetched
    ODBC_DSN_MAX = 499,           // data source name
    ODBC_CONNSTR_MAX = 497,       // connection string
    ODBC_AUTH_MAX = 245,          // user() and password()
    ODBC_DEFAULT_AUTH_MAX = 30,   // _setauth user and password
    ODBC_MAX_COLUMNS = 2047,      // columns a result or an insert may have
    ODBC_TEXT_MAX = 244,          // longest text bound for one value
    ODBC_NAME_MAX = 128           // table and column names
};

// Entry points of the driver manager, found by name when it is bound.
struct odbc_api {
    SQLRETURN (*DataSources)(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*,
                             SQLSMALLINT, SQLSMALLINT*);
    SQLRETURN (*Disconnect)(SQLHDBC);
    SQLRETURN (*AllocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
    SQLRETURN (*FreeHandle)(SQLSMALLINT, SQLHANDLE);
    SQLRETURN (*BindCol)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    SQLRETURN (*BindParameter)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT,
                               SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    SQLRETURN (*Columns)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                         SQLSMALLINT, SQLCHAR*, SQLSMALLINT);
    SQLRETURN (*Tables)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                        SQLSMALLINT, SQLCHAR*, SQLSMALLINT);
    SQLRETURN (*DriverConnect)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                               SQLSMALLINT*, SQLUSMALLINT);
    SQLRETURN (*Fetch)(SQLHSTMT);
    SQLRETURN (*ExecDirect)(SQLHSTMT, SQLCHAR*, SQLINTEGER);
    SQLRETURN (*GetInfo)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*);
    SQLRETURN (*SetEnvAttr)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    SQLRETURN (*SetConnectAttr)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    SQLRETURN (*SetStmtAttr)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    SQLRETURN (*NumResultCols)(SQLHSTMT, SQLSMALLINT*);
    SQLRETURN (*DescribeCol)(SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                             SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*);
    SQLRETURN (*ColAttribute)(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT,
                              SQLSMALLINT*, SQLLEN*);
    SQLRETURN (*GetDiagRec)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,
                            SQLSMALLINT, SQLSMALLINT*);
    void* Error;          // never called; must be present
    SQLRETURN (*CloseCursor)(SQLHSTMT);
    void* BrowseConnect;  // never called; must be present
    SQLRETURN (*Prepare)(SQLHSTMT, SQLCHAR*, SQLINTEGER);
    SQLRETURN (*EndTran)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT);
    SQLRETURN (*Execute)(SQLHSTMT);
};

extern odbc_api g_odbc_api;

// The connection settings of the program run.
struct odbc_conn_settings {
    std::string dsn;           // data source name (query names it, dsn() gives it)
    std::string connstr;       // connection string of connectionstring()
    std::string user;          // user(); read again by every subcommand
    std::string password;      // password(); sent only inside the connection text
    int dialog;                // driver completion: 0 noprompt, 1 complete, 2 prompt, 3 required
    std::string default_user;      // set by odbc _setauth
    std::string default_password;  // set by odbc _setauth; never printed
    int last_result;           // result of the most recent driver-manager call
};

extern odbc_conn_settings g_odbc;

// The handles of one command: the environment and connection (the entry's)
// and the statement (the subcommand's).
struct odbc_handles {
    SQLHENV env;    // environment handle, or null
    SQLHDBC dbc;    // connection handle, or null
    SQLHSTMT stmt;  // statement handle, or null
};

// Binds the driver manager libodbc.so.2 on first use: 0, or 680 after its
// message (a library lacking an entry answers 680 silently from then on).
int odbc_bind_driver_manager();
// The same for a library of another name (the tests bind a missing one).
int odbc_bind_library(const char* file);
// Forgets a binding so the next call loads again (tests).
void odbc_bind_reset();

// Clears the settings (tests).
void odbc_settings_reset();
// A value of the connection text: in braces (a "}" doubled) when it holds
// ";", "{" or "}" or starts or ends with a blank, as the grammar asks.
std::string odbc_attr_value(const std::string& v);
// The connection text of describe, load, insert, exec and sqlfile, after the
// defaults of _setauth filled an empty user or password.
std::string odbc_connection_text();
// The connection text of query: the connection string in connection-string
// mode, else "DSN=" and the name.
std::string odbc_query_connection_text(bool connstr_mode);
// Appends "UID=..;" and "PWD=..;" for a non-empty user and password.
void odbc_append_auth(std::string* text);

// Allocates the environment (ODBC 3) and the connection handle: 0 or 682.
int odbc_alloc_handles(odbc_handles* h);
void odbc_free_handles(odbc_handles* h);
// Connects with text (the dialog mode of the settings): 0 or 682 after the
// diagnostics.
int odbc_driver_connect(odbc_handles* h, std::string text);
// Connects with text and allocates a statement: 0 or 682 after the
// diagnostics (disconnected on failure).
int odbc_connect(odbc_handles* h, const std::string& text);
// Frees the statement and disconnects; returns rc.
int odbc_release(odbc_handles* h, int rc);
// Reports the diagnostics of the statement, frees it, disconnects; returns rc.
int odbc_fail_stmt(odbc_handles* h, int rc);
// True when a driver result is success or success with information.
inline bool odbc_ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }
// Stores a result as the last one and returns it.
SQLRETURN odbc_result(SQLRETURN r);

// Prints "The ODBC driver reported the following diagnostics" and each
// record of the handle (type 2 connection, 3 statement); sets r(sqlerror)
// and ODBC_ERR_MSG.
void odbc_report_diag(int handle_type, SQLHANDLE handle);
// The server name of the connection ("EXCEL", "ACCESS" ...), empty on failure.
std::string odbc_server_name(SQLHDBC dbc);
// Reports a result of more than 2,047 columns: 103 with the count.
int odbc_too_many_columns(int n);

// __ODBC_INFO: the object (created when absent), a member array emptied, and
// the string member ODBC_ERR_MSG set.
// Finds __ODBC_INFO, creating it when absent.
void odbc_info_touch();
int odbc_info_array(const char* member, void** array);
int odbc_info_push(void* array, const char* text);
int odbc_info_set(void* array, int index, const char* text);
void odbc_info_set_error(const char* text);

struct tok_state;
// The next word of the tokenizer (quotes kept), any length, split at the
// separators of seps (the command set when null).
std::string odbc_next_word(tok_state* ts, const char* seps = nullptr);
// A word without its enclosing double or compound quotes (a leading quote alone dropped).
std::string odbc_unquote(const std::string& w);

// odbc _setauth [user [password]] from the rest of a line: 0 or 198.
int odbc_setauth(const char* rest);

// Splits an SQL file into statements, each ending in a ";" outside quotes;
// text after the last such ";" is dropped.
struct odbc_sql_reader {
    int fd;              // the open file
    char chunk[128];     // unread characters of the last read (127 and a NUL)
    int chunk_len;       // characters in chunk
    bool eof;            // the file is exhausted
};
// The next statement into out: 1, or 0 at the end (or a read failure).
int odbc_sqlfile_next(odbc_sql_reader* r, std::string* out);
// Quote characters (" and ') not preceded by a backslash among the first n of text.
int odbc_count_quotes(const char* text, size_t n);
