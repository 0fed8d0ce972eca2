// The matrix subcommand of return and ereturn (name [=] matrix [, copy]) and
// the mat_put_rr command: they read their line and post through the engine.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix.h"
#include "kernel/output/name_report.h"
#include "kernel/output/rc_message.h"

namespace {

// Versions are held as a hundred times their number, so 1100 is version 11.0.
enum { VERSION_CNS_POSTED = 1100, COPY_MIN = 4 };

}  // namespace

// Reads and checks the whole line before posting, so a syntax or option error leaves the stored
// results as they were.
int mat_to_results(tok_state* ts, int target, int category)
{
    const char letter = target == 'E' ? 'e' : (char)target;
    char name[TOK_MAX + 1];
    // Copied out because further tokens are read before the name is used.
    snprintf(name, sizeof name, "%s", tok_next(ts, TOK_SEP_CMD));
    if (!name[0]) return rc_message(RC_SYNTAX);
    if (name_check(name, 1)) return RC_SYNTAX;
    // In e() these names stand for the estimation matrices themselves; Cns joins them from version
    // 11.0, and below that it can be posted like any other name.
    if (letter == 'e' && (strcmp(name, "b") == 0 || strcmp(name, "V") == 0 ||
                          (strcmp(name, "Cns") == 0 && kern_version >= VERSION_CNS_POSTED)))
        return rc_message(RC_SYNTAX);
    const char* t = tok_next(ts, TOK_SEP_CMD);
    // The equals sign is optional: "A = B" and "A B" both give source B, while "A =" ends with an
    // empty token and a syntax error.
    if (strcmp(t, "=") == 0) t = tok_next(ts, TOK_SEP_CMD);
    if (!t[0]) return rc_message(RC_SYNTAX);
    char source[TOK_MAX + 1];
    snprintf(source, sizeof source, "%s", t);
    if (name_check(source, 1)) return RC_SYNTAX;
    int rc = parse_options_only(&g_parse, ts, ts->pos ? ts->pos : "");
    if (rc) return rc;
    int copy = parse_opt_flag(ts, &g_parse, "copy", COPY_MIN, 0);
    rc = parse_opts_unused(ts, &g_parse);
    if (rc) return rc;
    // Without the copy option the matrix is moved, so the user matrix source no longer exists
    // afterwards.
    return mat_post_result(name, source, copy, target, category);
}

// mat_put_rr matname: the constraint matrix R|r of the current estimates as "Rr".
int mat_cmd_put_rr(int)
{
    std::string rest = g_tok.pos ? g_tok.pos : "";
    size_t a = rest.find_first_not_of(' ');
    size_t b = rest.find_last_not_of(' ');
    // Only outer blanks go: "  R " has a = b = 2 and yields "R". A blank line gives an empty name,
    // which mat_post_rr reports as not found.
    std::string name = a == std::string::npos ? "" : rest.substr(a, b - a + 1);
    g_tok.pos += strlen(g_tok.pos);
    return mat_post_rr(name.c_str());
}
