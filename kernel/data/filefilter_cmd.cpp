// The filefilter command:
//
//   filefilter oldfile newfile, {from(s) to(s) | ascii2ebcdic | ascii2altebcdic
//                                | ebcdic2ascii} [replace]
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/commands.h"
#include "kernel/data/fileutil.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"

namespace {

const char TR_NAMES[] = "ascii2ebcdic, ascii2altebcdic, or ebcdic2ascii";

// Reads from() or to(): the one argument, its quotes taken off.
void read_text_option(const char* name, char* buf, bool* given)
{
    parse_opt_text(1, name, &g_tok, &g_parse, buf, FFILTER_RAW_MAX, 1);
    *given = parse_opt_last != 0;
    size_t n = std::strlen(buf);
    if (n >= 2 && buf[0] == '"' && buf[n - 1] == '"') {
        std::memmove(buf, buf + 1, n - 2);
        buf[n - 2] = '\0';
    } else if (n >= 4 && buf[0] == '`' && buf[1] == '"' && buf[n - 2] == '"' && buf[n - 1] == '\'') {
        std::memmove(buf, buf + 2, n - 4);
        buf[n - 4] = '\0';
    }
}

int read_options(ffilter_opts* o)
{
    o->mode = FFILTER_REPLACE;
    int count = 0;
    if (parse_opt_flag(&g_tok, &g_parse, "ascii2ebcdic", 12, 0)) o->mode = FFILTER_A2E, count++;
    if (parse_opt_flag(&g_tok, &g_parse, "ascii2altebcdic", 15, 0)) o->mode = FFILTER_A2ALT, count++;
    if (parse_opt_flag(&g_tok, &g_parse, "ebcdic2ascii", 12, 0)) o->mode = FFILTER_E2A, count++;
    if (count > 1) return ffilter_error("only one of ", TR_NAMES, " is allowed");
    read_text_option("from", o->from, &o->from_given);
    read_text_option("to", o->to, &o->to_given);
    if (o->mode != FFILTER_REPLACE) {
        if (o->from[0]) return ffilter_error("from() not allowed with ", TR_NAMES);
        if (o->to[0]) return ffilter_error("to() not allowed with ", TR_NAMES);
        o->from_len = o->to_len = 0;
    } else {
        if (!o->from_given) return ffilter_error("from() required");
        if (!o->to_given) return ffilter_error("to() required");
        int rc = ffilter_resolve_escapes(o->from, &o->from_len);
        if (!rc) rc = ffilter_resolve_escapes(o->to, &o->to_len);
        if (rc) return rc;
        if (o->from_len > FFILTER_TEXT_MAX || o->to_len > FFILTER_TEXT_MAX)
            return ffilter_error(o->from_len > FFILTER_TEXT_MAX ? "from()" : "to()",
                                 " may hold at most 1023 bytes");
    }
    o->replace = parse_opt_flag(&g_tok, &g_parse, "replace", 1, 0);
    return parse_opts_unused(&g_tok, &g_parse);
}

}  // namespace

int ds_cmd_filefilter(int arg)
{
    (void)arg;
    char oldname[TOK_ARG_BYTES], newname[TOK_ARG_BYTES];
    int rc = tok_next_arg(&g_tok, oldname);
    if (!rc) rc = tok_next_arg(&g_tok, newname);
    if (rc) return rc_message(rc);

    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    if ((rc = parse_command_line(&g_parse, &g_tok)) != 0) return rc;
    static ffilter_opts o;
    o = ffilter_opts{};
    if ((rc = read_options(&o)) != 0) return rc;
    return ffilter_run(oldname, newname, o);
}
