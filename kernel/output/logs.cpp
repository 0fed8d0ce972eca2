// Logs and the command log: opening, pausing, resuming, closing and querying
// them, and writing typed lines to the command log.
//
// The unnamed log is one static record; a named log's record is the data of a
// named object of kind 48, which exists exactly while the log is open. Commands
// work on a copy of a record and write it back. Attaching and detaching are the
// main output context's operations; the opened, paused, resumed and closed
// blocks are printed while the log is attached, so a log file begins with its
// opening block and ends with its closing block.
#include "kernel/output/logs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/secret_mask.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/out_hooks.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

namespace {

const char UNNAMED[] = "<unnamed>";
const char ALL[] = "_all";
const char REFUSED_MSG[] = "qmrk refused log request -- log not opened";

enum {
    RULE_LEAD = 1, RULE_TRAIL = 2,
    VERSION_7 = 700,
    INDICATOR_BYTES = 32       // texts of the pane's indicators
};

// The command log.
struct cmdlog_state {
    int32_t fd;                   // file descriptor; -1 when none is open
    char file[LOG_FILE_BYTES];    // absolute file name
    uint8_t on;                   // 1: typed lines are written
    uint8_t write_ok;             // cleared for good when a write falls short
};

struct logs_state {
    log_record unnamed;                          // the unnamed log
    cmdlog_state cmdlog;                         // the command log
    char indicator[2][INDICATOR_BYTES];          // log and command-log indicator texts
    int logtype;                                 // LOGTYPE_TEXT or LOGTYPE_QMRK
};

logs_state make_initial_state()
{
    logs_state s{};
    s.unnamed.handle = -1;
    snprintf(s.unnamed.name, sizeof s.unnamed.name, "%s", UNNAMED);
    s.cmdlog.fd = -1;
    s.logtype = LOGTYPE_QMRK;
    return s;
}

logs_state g_logs = make_initial_state();

// ---- records ----

void clear_record(log_record* r)
{
    r->handle = -1;
    r->on = 0;
    r->type = LOG_TYPE_TEXT;
    r->file[0] = '\0';
}

bool is_open(const log_record* r) { return r->handle >= 0; }

const char* type_word(const log_record* r) { return r->type == LOG_TYPE_QMRK ? "qmrk" : "text"; }

log_record* find_named(const char* name)
{
    return static_cast<log_record*>(nobj_find_quiet(name, NK_NAMED_LOG));
}

bool names_unnamed(const char* name) { return !name || !*name || strcmp(name, UNNAMED) == 0; }

// Writes a changed copy back where it came from.
void store_record(const log_record* copy)
{
    if (strcmp(copy->name, UNNAMED) == 0) {
        g_logs.unnamed = *copy;
        return;
    }
    log_record* obj = find_named(copy->name);
    if (obj) *obj = *copy;
}

void set_indicator(int which, const char* text)
{
    snprintf(g_logs.indicator[which - 1], INDICATOR_BYTES, "%s", text);
}

void set_log_indicator(const log_record* r)
{
    if (strcmp(r->name, UNNAMED) != 0) return;
    char text[INDICATOR_BYTES];
    if (!is_open(r)) text[0] = '\0';
    else snprintf(text, sizeof text, "log %s (%s)", r->on ? "on" : "off", type_word(r));
    set_indicator(LOG_IND_LOG, text);
}

// ---- printing ----

void label(const char* text)
{
    out_msg_class = OUT_TEXT;
    out_print_text(text);
}

void value(const char* text)
{
    out_msg_class = OUT_RESULT;
    out_print_text(text);
}

void end_line()
{
    out_newline();
    out_msg_class = OUT_TEXT;
}

// "16 Dec  2024, 20:45:01": the day right-aligned in two columns, the month's
// English abbreviation, the year right-aligned in five columns, then the time.
void date_time_text(char* out, size_t size)
{
    int hour = 0, minute = 0, second = 0, month = 1, day = 1, year = 1960;
    plat_local_time(&hour, &minute, &second, &month, &day, &year);
    char date[32];
    date_format_stamp(day, month, year, date);
    snprintf(out, size, "%s, %02d:%02d:%02d", date, hour, minute, second);
}

// The status block of a log; word null for a query (no rules, on/off shown).
void log_status(const log_record* r, const char* word, int rules)
{
    if (out_threshold >= OUT_ERROR) return;
    out_msg_class = OUT_TEXT;
    if (rules & RULE_LEAD) out_print_qmrk("{.-}\n");
    label("      name:  ");
    value(r->name);
    end_line();
    label("       log:  ");
    value(r->file);
    if (!word) {
        label(", ");
        value(r->on ? "on" : "off");
    }
    end_line();
    label("  log type:  ");
    value(type_word(r));
    end_line();
    if (word) {
        char head[32], when[64];
        snprintf(head, sizeof head, "%7s on:  ", word);
        date_time_text(when, sizeof when);
        label(head);
        value(when);
        end_line();
    }
    if (rules & RULE_TRAIL) {
        out_msg_class = OUT_TEXT;
        out_print_qmrk("{txt}{.-}\n");
    }
}

void cmdlog_note(const char* word)
{
    out_msg_class = OUT_TEXT;
    out_print_text("(cmdlog ");
    out_print_text(g_logs.cmdlog.file);
    out_print_text(" ");
    out_print_text(word);
    out_print_text(")");
    out_newline();
}

void print_closed()
{
    out_msg_class = OUT_TEXT;
    out_print_text("(closed)");
    out_newline();
}

// ---- the report to the caller ----

void report(log_report* rep, const log_record* r)
{
    if (rep) rep->logs.push_back(*r);
}

// The command log seen as a record, for the report.
log_record cmdlog_as_record()
{
    log_record r{};
    r.handle = g_logs.cmdlog.fd;
    r.on = g_logs.cmdlog.on;
    r.type = LOG_TYPE_TEXT;
    snprintf(r.file, sizeof r.file, "%s", g_logs.cmdlog.file);
    return r;
}

void report_cmdlog(log_report* rep)
{
    if (!rep) return;
    rep->cmdlog = true;
    rep->logs.push_back(cmdlog_as_record());
}

// ---- files ----

// Adds ext when the last component of the name has no extension.
std::string add_extension(const char* name, const char* ext)
{
    std::string s = name;
    size_t slash = s.rfind('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    if (s.find('.', base) == std::string::npos) s += ext;
    return s;
}

// The name made absolute from the current directory ("~/" is the home directory).
bool make_absolute(const std::string& name, char* out, size_t size)
{
    std::string s;
    if (!name.empty() && name[0] == '/') {
        s = name;
    } else if (name.size() >= 2 && name[0] == '~' && name[1] == '/') {
        s = plat_home_dir() + name.substr(1);
    } else {
        std::string rel = name;
        while (rel.size() > 2 && rel.compare(0, 2, "./") == 0) rel.erase(0, 2);
        s = plat_getcwd();
        if (s.empty() || s.back() != '/') s += '/';
        s += rel;
    }
    if (s.size() >= size) return false;
    memcpy(out, s.c_str(), s.size() + 1);
    return true;
}

// Opens a log or command-log file in the mode: the descriptor, or minus the
// return code after the file layer's message.
int open_file(const char* abs, int mode)
{
    int flags = fo_write;
    if (mode == LOG_MODE_REPLACE) flags |= fo_replace;
    else if (mode == LOG_MODE_APPEND) flags |= fo_append;
    return file_open(abs, flags);
}

out_log_list* list_of(int type)
{
    if (!out_main_ctx) return nullptr;
    return type == LOG_TYPE_QMRK ? &out_main_ctx->qmrk_logs : &out_main_ctx->text_logs;
}

// Attaches (on) or detaches a log's file on the main context; nonzero on failure.
int attach(const log_record* r, bool on)
{
    int op = on ? 1 : 2;
    if (r->type == LOG_TYPE_QMRK) return log_qmrk_start(r->handle, op);
    return log_text_start(out_main_ctx, op, r->handle);
}

void flush_main()
{
    if (out_main_ctx) out_ctx_flush(out_main_ctx);
}

}  // namespace

// ---- the logs' operations ----

// Pauses or resumes a log; 603 after the message when the context refuses it.
static int log_set_on(log_record* r, bool on)
{
    flush_main();
    if (!on) {
        attach(r, false);
        r->on = 0;
        return 0;
    }
    if (attach(r, true)) {
        log_error_line(REFUSED_MSG, nullptr, nullptr);
        return RC_FILE_OPEN;
    }
    r->on = 1;
    return 0;
}

// Whether the log's file is still attached to the main context.
static bool attached(const log_record* r)
{
    const out_log_list* list = list_of(r->type);
    for (int i = 0; list && i < list->count; i++)
        if (list->fd[i] == r->handle) return true;
    return false;
}

// Prints the closing block, detaches the log and closes its file; a named log's
// object is freed. 0, or 693 when the file did not take the closing block:
// the output engine has then detached the log and said so (and has closed it,
// unless its list of failures was full).
static int log_close(log_record* r)
{
    log_status(r, "closed", RULE_TRAIL);
    flush_main();
    bool unnamed = strcmp(r->name, UNNAMED) == 0;
    const bool lost = r->on && !attached(r);
    if (lost) {
        const bool known = unnamed ? is_open(&g_logs.unnamed) && g_logs.unnamed.handle == r->handle
                                   : find_named(r->name) != nullptr;
        if (!known) return RC_WRITE;
    } else if (r->on) {
        attach(r, false);
    }
    file_close(r->handle);
    clear_record(r);
    if (unnamed) {
        g_logs.unnamed = *r;
        set_log_indicator(r);
    } else {
        nobj_free(find_named(r->name));
    }
    return lost ? RC_WRITE : 0;
}

static int log_open(const char* file, log_record* r, int mode, int type, bool type_given,
                    log_report* rep)
{
    bool unnamed = strcmp(r->name, UNNAMED) == 0;
    if (unnamed ? is_open(&g_logs.unnamed) : find_named(r->name) != nullptr)
        return rc_message(RC_LOG_OPEN);
    char abs[LOG_FILE_BYTES];
    if (!make_absolute(file, abs, sizeof abs)) return file_msg_rc(file, 603);
    if (!type_given) {
        const char* dot = strrchr(abs, '.');
        std::string ext = dot ? dot : "";
        for (char& c : ext) c = (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (ext == ".log") type = LOG_TYPE_TEXT;
        else if (ext == ".qmrk") type = LOG_TYPE_QMRK;
    }
    // A sixth log of a type is refused before its file is created or emptied.
    out_log_list* list = list_of(type);
    if (!list || list->count >= OUT_MAX_LOGS) {
        log_error_line(REFUSED_MSG, nullptr, nullptr);
        return RC_FILE_OPEN;
    }
    int fd = open_file(abs, mode);
    if (fd < 0) return -fd;

    r->handle = fd;
    r->type = (uint8_t)type;
    r->on = 1;
    snprintf(r->file, sizeof r->file, "%s", abs);
    if (!unnamed && !nobj_create_copy_untagged(r->name, NK_NAMED_LOG, 0, sizeof *r, r)) {
        file_close(fd);
        clear_record(r);
        return RC_NO_MEMORY;
    }
    g_out_hooks.log_failed = log_file_failed;
    flush_main();
    if (attach(r, true)) {
        file_close(fd);
        if (mode == LOG_MODE_NEW) file_erase(abs);
        if (!unnamed) nobj_free(find_named(r->name));
        clear_record(r);
        log_error_line(REFUSED_MSG, nullptr, nullptr);
        return RC_FILE_OPEN;
    }
    if (unnamed) {
        g_logs.unnamed = *r;
        set_log_indicator(r);
    }
    log_status(r, "opened", RULE_LEAD);
    report(rep, r);
    return 0;
}

// ---- the command log's operations ----

static void cmdlog_forget()
{
    g_logs.cmdlog.fd = -1;
    g_logs.cmdlog.on = 0;
    g_logs.cmdlog.write_ok = 0;
    set_indicator(LOG_IND_CMDLOG, "");
}

int log_cmdlog_open(const char* file, int mode, log_report* rep)
{
    std::string name = add_extension(file, ".txt");
    if (g_logs.cmdlog.fd >= 0) return rc_message(RC_LOG_OPEN);
    char abs[LOG_FILE_BYTES];
    if (!make_absolute(name, abs, sizeof abs)) return file_msg_rc(name.c_str(), 603);
    int fd = open_file(abs, mode);
    if (fd < 0) return -fd;
    cmdlog_state& c = g_logs.cmdlog;
    c.fd = fd;
    snprintf(c.file, sizeof c.file, "%s", abs);
    c.on = 1;
    c.write_ok = 1;
    set_indicator(LOG_IND_CMDLOG, "cmdlog on");
    cmdlog_note("opened");
    report_cmdlog(rep);
    return 0;
}

int log_cmdlog_change(int op, log_report* rep)
{
    cmdlog_state& c = g_logs.cmdlog;
    if (c.fd < 0) return rc_message(RC_NO_CMDLOG);
    switch (op) {
    case LOG_OP_OFF:
        if (c.on) {
            cmdlog_note("paused");
            c.on = 0;
            set_indicator(LOG_IND_CMDLOG, "cmdlog off");
        } else {
            out_msg_class = OUT_TEXT;
            out_print_qmrk("{txt}(cmdlog already off)\n");
        }
        break;
    case LOG_OP_ON:
        if (!c.on) {
            c.on = 1;
            set_indicator(LOG_IND_CMDLOG, "cmdlog on");
            cmdlog_note("resumed");
        } else {
            out_msg_class = OUT_TEXT;
            out_print_qmrk("{txt}(cmdlog already on)\n");
        }
        break;
    case LOG_OP_CLOSE:
        cmdlog_note("closed");
        file_close(c.fd);
        cmdlog_forget();
        break;
    }
    report_cmdlog(rep);
    return g_break.pending;
}

int log_cmdlog_query()
{
    const cmdlog_state& c = g_logs.cmdlog;
    if (c.fd < 0) {
        print_closed();
        return g_break.pending;
    }
    label("    cmdlog:  ");
    value(c.file);
    value(", ");
    value(c.on ? "on" : "off");
    end_line();
    return g_break.pending;
}

static int report_not_found(const char* name)
{
    log_error_line("log ", name, " not found");
    return RC_NOT_FOUND;
}

int log_query(const char* name, log_report* rep)
{
    if (strcmp(name, ALL) == 0) {
        if (rep) rep->numbered = true;
        int k = 0;
        if (is_open(&g_logs.unnamed)) {
            log_status(&g_logs.unnamed, nullptr, 0);
            report(rep, &g_logs.unnamed);
            k++;
        } else {
            print_closed();
        }
        char nm[NOBJ_NAME_MAX + 1];
        for (void* obj = nobj_next(nullptr, nm, NK_NAMED_LOG, nullptr); obj;
             obj = nobj_next(obj, nm, NK_NAMED_LOG, nullptr)) {
            log_record r = *static_cast<log_record*>(obj);
            if (k > 0) out_newline();
            log_status(&r, nullptr, 0);
            report(rep, &r);
            k++;
        }
        return g_break.pending;
    }
    log_record r;
    if (names_unnamed(name)) {
        r = g_logs.unnamed;
    } else {
        log_record* obj = find_named(name);
        if (!obj) return report_not_found(name);
        r = *obj;
    }
    if (!is_open(&r)) {
        print_closed();
        return g_break.pending;
    }
    log_status(&r, nullptr, 0);
    report(rep, &r);
    return g_break.pending;
}

static int log_close_all()
{
    int rc = 0;
    if (is_open(&g_logs.unnamed)) {
        log_record r = g_logs.unnamed;
        rc = log_close(&r);
    }
    while (log_record* obj = static_cast<log_record*>(
               nobj_next(nullptr, nullptr, NK_NAMED_LOG, nullptr))) {
        log_record r = *obj;
        if (const int failed = log_close(&r)) rc = failed;
    }
    return rc ? rc : g_break.pending;
}

int log_change(const char* name, int op, log_report* rep)
{
    int rc;
    // Old versions let `log off/on/close` reach the command log when it is the only one.
    if (kern_version < VERSION_7 && !name[0] && !is_open(&g_logs.unnamed) && g_logs.cmdlog.fd >= 0)
        return log_cmdlog_change(op, rep);
    if (op == LOG_OP_CLOSE && strcmp(name, ALL) == 0) return log_close_all();

    log_record r;
    if (names_unnamed(name)) {
        r = g_logs.unnamed;
    } else {
        log_record* obj = find_named(name);
        if (!obj) return report_not_found(name);
        r = *obj;
    }
    if (!is_open(&r)) return rc_message(RC_NO_LOG);
    switch (op) {
    case LOG_OP_OFF:
        if (r.on) {
            log_status(&r, "paused", RULE_TRAIL);
            log_set_on(&r, false);
        } else {
            out_msg_class = OUT_TEXT;
            out_print_qmrk("{txt}(log already off)\n");
        }
        break;
    case LOG_OP_ON:
        if (!r.on) {
            rc = log_set_on(&r, true);
            if (rc) return rc;
            log_status(&r, "resumed", RULE_LEAD);
        } else {
            out_msg_class = OUT_TEXT;
            out_print_qmrk("{txt}(log already on)\n");
        }
        break;
    case LOG_OP_CLOSE:
        if ((rc = log_close(&r))) return rc;
        return g_break.pending;
    }
    store_record(&r);
    set_log_indicator(&r);
    report(rep, &r);
    return g_break.pending;
}

// ---- exported ----

int log_open_file(const char* file, const char* name, int mode, int type, log_report* rep)
{
    const bool type_given = type == LOG_TYPE_QMRK || type == LOG_TYPE_TEXT;
    if (!type_given) type = g_logs.logtype == LOGTYPE_TEXT ? LOG_TYPE_TEXT : LOG_TYPE_QMRK;
    log_record r{};
    clear_record(&r);
    snprintf(r.name, sizeof r.name, "%s", name && *name ? name : UNNAMED);
    std::string with_ext = add_extension(file, type == LOG_TYPE_QMRK ? ".qmrk" : ".log");
    return log_open(with_ext.c_str(), &r, mode, type, type_given, rep);
}

int log_cmdlog_write(const char* line)
{
    cmdlog_state& c = g_logs.cmdlog;
    if (c.fd < 0 || !c.on || !c.write_ok || !line) return 0;
    if (out_msg_class < out_threshold) return 0;
    const char* p = line;
    while (*p == ' ') p++;
    if (strncmp(p, "cmdlog", 6) == 0 && (p[6] == ' ' || p[6] == '\0')) return 0;
    std::string bytes = secret_mask_line(line) + "\n";
    long n = plat_write_chunked(c.fd, bytes.data(), (long)bytes.size());
    if (n == (long)bytes.size()) return 0;
    // Never lose the command log silently: say so once and close it.
    c.write_ok = 0;
    uint8_t saved = out_msg_class;
    log_error_line("file ", c.file, " could not be written to; the cmdlog has been closed");
    out_msg_class = saved;
    file_close(c.fd);
    cmdlog_forget();
    return 1;
}

void log_file_failed(int fd, int qmrk)
{
    if (fd < 0) return;
    uint8_t type = qmrk ? LOG_TYPE_QMRK : LOG_TYPE_TEXT;
    if (is_open(&g_logs.unnamed) && g_logs.unnamed.handle == fd && g_logs.unnamed.type == type) {
        file_close(fd);
        clear_record(&g_logs.unnamed);
        set_log_indicator(&g_logs.unnamed);
        return;
    }
    char nm[NOBJ_NAME_MAX + 1];
    for (void* obj = nobj_next(nullptr, nm, NK_NAMED_LOG, nullptr); obj;
         obj = nobj_next(obj, nm, NK_NAMED_LOG, nullptr)) {
        log_record* r = static_cast<log_record*>(obj);
        if (r->handle != fd || r->type != type) continue;
        file_close(fd);
        nobj_free(obj);
        return;
    }
}

const char* log_indicator_text(int which)
{
    if (which != LOG_IND_LOG && which != LOG_IND_CMDLOG) return "";
    return g_logs.indicator[which - 1];
}

void log_set_logtype(int value)
{
    if (value == LOGTYPE_TEXT || value == LOGTYPE_QMRK) g_logs.logtype = value;
}

int log_logtype()
{
    return g_logs.logtype;
}

int log_macro_fn_value(const char* args, char* out, int size)
{
    if (size > 0) out[0] = '\0';
    tok_state t;
    tok_begin(&t, args ? args : "");
    const char* word = tok_next(&t, TOK_SEP_CMD);
    if (strcmp(word, "query") != 0 || tok_next(&t, TOK_SEP_CMD)[0] != '\0')
        return rc_message(RC_SYNTAX);
    if (is_open(&g_logs.unnamed) && size > 0)
        snprintf(out, (size_t)size, "%s", g_logs.unnamed.file);
    return 0;
}

int log_unnamed_state()
{
    if (!is_open(&g_logs.unnamed)) return LOG_STATE_NONE;
    return g_logs.unnamed.on ? LOG_STATE_ON : LOG_STATE_SUSPENDED;
}

void log_error_line(const char* a, const char* b, const char* c)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_print_text(a);
    if (b) out_print_text(b);
    if (c) out_print_text(c);
    out_newline();
}
