// The delimiter() option shared by insheet and outsheet.
#include "foreign/text/delim_cmd.h"

#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"

namespace {

enum { DELIM_TEXT_BYTES = 8 };  // a quoted character and room to tell a longer text

}  // namespace

int txt_opt_delimiter(char* out)
{
    *out = 0;
    char text[DELIM_TEXT_BYTES];
    if (!parse_opt_text_short(5, "delimiter", &g_tok, &g_parse, text, sizeof text)) return RC_SYNTAX;
    if (!parse_opt_last) return 0;
    size_t n = strlen(text);
    const char* c = text;
    if (n >= 2 && text[0] == '"' && text[n - 1] == '"') {
        ++c;
        n -= 2;
    }
    if (n != 1) {
        out_msg_class = OUT_ERROR;
        out_print_text("option delimiter() incorrectly specified\n");
        return RC_SYNTAX;
    }
    *out = *c;
    return 0;
}
