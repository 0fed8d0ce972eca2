// The `log` and `cmdlog` commands: they read their lines, call the logs
// module and post in r() the logs an operation reports; and the translation
// subcommands of `log`.
#include <cstdio>
#include <cstring>

#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/commands/commands.h"
#include "kernel/output/logs.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_translate.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

// Reads the log and cmdlog lines and hands the work to the logs and translation modules.
// log_cmd_log takes the first word and picks the route: opening, querying, switching or closing,
// or translating. The routes share the position in g_tok and the option list in g_parse, so names
// are read first, then the options are parsed, and parse_opts_unused comes after the last option
// is looked up. Log operations fill a log_report, which post_report copies into r().
static_assert((int)LOG_TR_NAME_BYTES == (int)PARSE_USING_BYTES, "translation names are read as using names");

namespace {

// The standard separators without '<' and '>', so that "<unnamed>" is one word.
const char SEP_LOG_NAME[] = " \\\"'`~:;,/?!@|#$%^&*()-+=[]{}";

// NAME_ARG_BYTES bounds only the name() option; names after on, off, close and query use a full
// token buffer.
enum {
    VERSION_7 = 700,
    NAME_ARG_BYTES = 80,  // buffer of the name() argument (longer names are refused)
    SUFFIX_SPAN = 8       // a '.' among the last 8 characters of a name marks an extension
};

// ---- results ----

void post_macro(const char* base, int k, const char* text)
{
    char name[40];
    // With base "filename", k 2 gives r(filename2) and k 0 gives plain r(filename).
    if (k > 0) snprintf(name, sizeof name, "%s%d", base, k);
    else snprintf(name, sizeof name, "%s", base);
    res_set_r_macro(name, text, RES_VISIBLE);
}

// r(filename), r(status), r(type) and, for a log, r(name) of every open log
// the operation reported (numbered, with r(numlogs), after a query of _all).
void post_report(const log_report& rep)
{
    int k = 0;
    for (const log_record& r : rep.logs) {
        // Skipped records do not advance k, so the numbers have no gaps: handles 3, -1, 5 give
        // filename1, filename2 and numlogs 2.
        if (r.handle < 0) continue;
        const int n = rep.numbered ? ++k : 0;
        post_macro("filename", n, r.file);
        post_macro("status", n, r.on ? "on" : "off");
        post_macro("type", n, rep.cmdlog || r.type != LOG_TYPE_QMRK ? "text" : "qmrk");
        if (!rep.cmdlog) post_macro("name", n, r.name);
    }
    // When no log is open r(numlogs) is left unset, not posted as 0.
    if (rep.numbered && k > 0) res_set_r_scalar(k, "numlogs", RES_VISIBLE);
}

// ---- reading the line ----

// Reads the optional log name and checks that nothing follows; 0 or 198.
int read_name(char* name, size_t size)
{
    snprintf(name, size, "%s", tok_next(&g_tok, SEP_LOG_NAME));
    // Drops the opening quote of a quoted name. The old length covers the remaining characters and
    // the terminator.
    if (name[0] == '"') memmove(name, name + 1, strlen(name));
    // An empty name passes; the callers decide what it means.
    if (tok_next(&g_tok, TOK_SEP_CMD)[0] != '\0') return rc_message(RC_SYNTAX);
    return 0;
}

int log_subcommand(bool is_cmdlog, int op)
{
    char name[TOK_MAX + 1];
    int rc = read_name(name, sizeof name);
    if (rc) return rc;
    log_report rep;
    if (is_cmdlog) {
        if (name[0]) return rc_message(RC_SYNTAX);
        rc = log_cmdlog_change(op, &rep);
    } else {
        rc = log_change(name, op, &rep);
    }
    // Posted before rc is returned, so r() also shows what a failed operation reported.
    post_report(rep);
    return rc;
}

int log_using(bool is_cmdlog)
{
    char file[TOK_ARG_BYTES];
    int rc = tok_next_arg(&g_tok, file);
    if (rc) return rc_message(rc);
    rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    // The last argument is the value when the option is absent, so retvals is on unless negated.
    // Negated, it leaves the caller's r() untouched.
    bool retvals = parse_opt_flag(&g_tok, &g_parse, "retvals", 7, 1) != 0;
    if (retvals) res_clear_r();
    bool replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0) == 1;
    bool append = parse_opt_flag(&g_tok, &g_parse, "append", 6, 0) == 1;
    // replace wins when append is given too.
    int mode = replace ? LOG_MODE_REPLACE : append ? LOG_MODE_APPEND : LOG_MODE_NEW;
    // Before version 7 a negated proc turns log into cmdlog, so this must come before the
    // is_cmdlog branch below.
    if (!is_cmdlog && kern_version < VERSION_7 &&
        parse_opt_flag(&g_tok, &g_parse, "proc", 1, 1) == 0)
        is_cmdlog = true;
    out_msg_class = OUT_TEXT;

    log_report rep;
    if (is_cmdlog) {
        rc = parse_opts_unused(&g_tok, &g_parse);
        if (rc) return rc;
        rc = log_cmdlog_open(file, mode, &rep);
        if (retvals) post_report(rep);
        return rc;
    }

    int qmrk = parse_opt_flag(&g_tok, &g_parse, "qmrk", 1, -1);
    int text = parse_opt_flag(&g_tok, &g_parse, "text", 1, -1);
    int type = -1;
    // -1 means not given, which keeps an absent option apart from a negated one. Giving both qmrk
    // and text selects QMRK, and with neither type stays -1 for log_open_file.
    if (qmrk == 1 || text == 0) type = LOG_TYPE_QMRK;
    else if (text == 1 || qmrk == 0) type = LOG_TYPE_TEXT;

    char name[NAME_ARG_BYTES];
    if (!parse_opt_text(4, "name", &g_tok, &g_parse, name, sizeof name, 1)) return RC_NO_MEMORY;
    // parse_opt_last counts from 1, with 0 for not found, and describes the latest lookup, so it
    // is saved at once.
    int found = parse_opt_last;
    bool named = found && (g_parse.opt_marks[found - 1] & OPT_TAKEN);
    if (named) {
        rc = name_check(name, 1);
        if (rc) return rc;
    }
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    rc = log_open_file(file, named ? name : nullptr, mode, type, &rep);
    if (retvals) post_report(rep);
    return rc;
}

// ---- translations ----

// A name with an extension: a '.' among its last 8 characters, after the last
// directory separator.
bool has_suffix(const char* name)
{
    size_t len = strlen(name);
    // len - i is 1 at the last character. In "my.texfile" the dot is at 8 and counts; in
    // "my.longtail" it is at 9 and does not.
    for (size_t i = len; i-- > 0 && len - i <= SUFFIX_SPAN;) {
        char c = name[i];
        if (c == '/' || c == ':' || c == '\\') return false;
        if (c == '.') return true;
    }
    return false;
}

void unquote(char* s)
{
    size_t n = strlen(s);
    // The length test keeps a lone quote mark from matching as both ends.
    if (n >= 2 && s[0] == '"' && s[n - 1] == '"') {
        memmove(s, s + 1, n - 2);
        s[n - 2] = '\0';
    }
}

// log translate|texman|html|webhtml source [target] [, options]
int log_translate(int mode)
{
    char source[PARSE_USING_BYTES];
    char target[PARSE_USING_BYTES];
    int rc = tok_next_arg(&g_tok, source);
    if (rc) return rc_message(rc);
    const char* p = g_tok.pos;
    while (*p == ' ') p++;
    // Only peeks: a comma or the line's end means no target was given.
    if (*p && *p != ',') {
        rc = tok_next_arg(&g_tok, target);
        if (rc) return rc_message(rc);
    } else {
        if (has_suffix(source)) {
            log_error_line("must specify file to be written if source has .suffix", nullptr,
                             nullptr);
            return RC_SYNTAX;
        }
        // The target repeats the source name, which is why a source with a suffix was refused
        // above: both would name the same file.
        snprintf(target, sizeof target, "%s", source);
    }

    rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    log_tr_options o{};
    o.replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0) == 1;
    o.width = parse_opt_int(&g_tok, &g_parse, "ll", 2, LOG_TR_WIDTH_DEFAULT);
    // Must directly follow the ll lookup. The range is checked only for a width the user gave.
    if (parse_opt_last && (g_parse.opt_marks[parse_opt_last - 1] & OPT_TAKEN)) {
        rc = parse_check_int_range(o.width, "ll", LOG_TR_WIDTH_MAX, LOG_TR_WIDTH_MIN);
        if (rc) return rc;
    }
    o.book = parse_opt_flag(&g_tok, &g_parse, "book", 4, 0) == 1;
    char help[LOG_TR_SCRIPT_MAX + 1] = "";
    char search[LOG_TR_SCRIPT_MAX + 1] = "";
    if (mode != LOG_TR_TEXT) {
        o.yebf = parse_opt_flag(&g_tok, &g_parse, "yebf", 4, 0) == 1;
        o.whbf = parse_opt_flag(&g_tok, &g_parse, "whbf", 4, 0) == 1;
    }
    if (mode == LOG_TR_TEXMAN) o.links = parse_opt_flag(&g_tok, &g_parse, "links", 4, 0) == 1;
    if (mode == LOG_TR_WEBHTML) {
        if (!parse_opt_text_short(7, "helpcgi", &g_tok, &g_parse, help, sizeof help))
            return RC_NO_MEMORY;
        if (!parse_opt_text_short(9, "searchcgi", &g_tok, &g_parse, search, sizeof search))
            return RC_NO_MEMORY;
        unquote(help);
        unquote(search);
    }
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    // o only points at these local buffers, so they must live until log_translate_files returns.
    // They stay empty in the other modes.
    o.help_cgi = help;
    o.search_cgi = search;
    return log_translate_files(source, target, mode, &o);
}

}  // namespace

int log_cmd_log(int arg)
{
    bool is_cmdlog = arg == 1;
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    // Tested before r() is cleared, because log_using decides that itself from retvals.
    if (strcmp(word, "using") == 0) return log_using(is_cmdlog);
    res_clear_r();
    log_report rep;
    if (word[0] == '\0') {
        if (is_cmdlog) return log_cmdlog_query();
        int rc = log_query("", &rep);
        post_report(rep);
        return rc;
    }
    if (strcmp(word, "query") == 0) {
        char name[TOK_MAX + 1];
        int rc = read_name(name, sizeof name);
        if (rc) return rc;
        if (is_cmdlog) return name[0] ? rc_message(RC_SYNTAX) : log_cmdlog_query();
        rc = log_query(name, &rep);
        post_report(rep);
        return rc;
    }
    // Two letters are required because "o" could mean either off or on; it falls through to the
    // error.
    if (name_abbrev_match(word, "off", 2)) return log_subcommand(is_cmdlog, LOG_OP_OFF);
    if (name_abbrev_match(word, "on", 2)) return log_subcommand(is_cmdlog, LOG_OP_ON);
    if (name_abbrev_match(word, "close", 1)) return log_subcommand(is_cmdlog, LOG_OP_CLOSE);
    // For cmdlog the translation words fall through and are reported as invalid.
    if (!is_cmdlog) {
        static const struct { const char* name; int min; int mode; } translations[] = {
            {"translate", 2, LOG_TR_TEXT}, {"texman", 6, LOG_TR_TEXMAN},
            {"html", 4, LOG_TR_HTML}, {"webhtml", 7, LOG_TR_WEBHTML}};
        for (const auto& t : translations)
            if (name_abbrev_match(word, t.name, t.min)) return log_translate(t.mode);
    }
    log_error_line(word[0] == '"' ? word + 1 : word, " invalid", nullptr);
    return RC_SYNTAX;
}
