// matrix list mref [, options]: reads the reference and the options and lists
// through the engine.
#include <string>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/output.h"

namespace {

enum { TITLE_MAX = 511, FORMAT_MAX = 48 };

int read_options(tok_state* ts, mat_list_opts* o, std::string* title_text, std::string* format_text)
{
    int rc = parse_options_only(&g_parse, ts, ts->pos ? ts->pos : "");
    if (rc) return rc;
    // A buffer one past the longest text: a longer one is incorrectly specified.
    char title[TITLE_MAX + 1] = "", format[FORMAT_MAX + 1] = "";
    parse_opt_text_short(1, "title", ts, &g_parse, title, sizeof title);
    parse_opt_text_short(1, "format", ts, &g_parse, format, sizeof format);
    o->header = parse_opt_flag(ts, &g_parse, "header", 1, 1) != 0;
    o->names = parse_opt_flag(ts, &g_parse, "names", 1, 1) != 0;
    o->blank = parse_opt_flag(ts, &g_parse, "blank", 1, 1) != 0;
    o->half = parse_opt_flag(ts, &g_parse, "half", 2, 1) != 0;
    o->dotz = parse_opt_flag(ts, &g_parse, "dotz", 4, 1) != 0;
    rc = parse_opts_unused(ts, &g_parse);
    if (rc) return rc;
    *title_text = title;
    *format_text = format[0] ? format : "%10.0g";
    o->title = title_text->c_str();
    o->format = format_text->c_str();
    if (fmt_width(o->format) < 0 || fmt_kind(o->format) == FMT_KIND_STRING) {
        out_msg_class = OUT_ERROR;
        out_print_error(("invalid format " + *format_text).c_str());
        out_newline();
        return RC_BAD_FORMAT;
    }
    return 0;
}

}  // namespace

int matrix_list(tok_state* ts)
{
    char q[MAT_QNAME_BYTES];
    int rc = mat_parse_ref(ts, q, 1);
    if (rc) return rc;
    mat_list_opts o;
    std::string title, format;
    rc = read_options(ts, &o, &title, &format);
    if (rc) return rc;
    return mat_list(q, &o);
}
