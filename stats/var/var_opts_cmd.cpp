// Option reading and scratch matrices of the VAR standard-error commands.
#include "stats/var/var_opts_cmd.h"

#include <climits>

#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "stats/var/gmat.h"

namespace {

// Turns command options into checked values and ties scratch matrices to a holder that drops them.
// The readers store their result only on success and otherwise return a code. Functions that reach
// the matrix store set mat_cur_kind to NK_MATRIX first, since that shared variable accompanies
// each lookup, creation and drop.
enum { OPT_BYTES = 200 };

int bad_option(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_print_text((std::string("option ") + name + "() required\n").c_str());
    return RC_SYNTAX;
}

}  // namespace

int var_name_opt(parse_ctx* ctx, const char* name, std::string* out)
{
    char buf[OPT_BYTES];
    parse_opt_text((int)std::string(name).size(), name, &g_tok, ctx, buf, OPT_BYTES, 1);
    // The buffer is far longer than the limit, so a 33-character name arrives whole and is refused
    // rather than cut to fit.
    if (!buf[0] || std::string(buf).size() > 32) return bad_option(name);
    *out = buf;
    return 0;
}

int var_int_opt(parse_ctx* ctx, const char* name, int min, int lo, int* out)
{
    // INT_MIN is the default that marks an absent option, so it cannot also serve as a value.
    const int v = parse_opt_int(&g_tok, ctx, name, min, INT_MIN);
    if (v == INT_MIN) return bad_option(name);
    if (v < lo) return parse_check_int_range(v, (std::string(name) + "()").c_str(), INT_MAX, lo);
    *out = v;
    return 0;
}

int var_need(const std::string& name, matrix_handle* h)
{
    mat_cur_kind = NK_MATRIX;
    return mat_name_check(name.c_str(), h);
}

void var_relookup(const std::string& name, matrix_handle* h)
{
    mat_cur_kind = NK_MATRIX;
    mat_lookup(name.c_str(), h);
}

int var_scratch::create(const std::string& name, int rows, int cols)
{
    mat_cur_kind = NK_MATRIX;
    mat_drop(name.c_str());
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (mat_post_default_names(&h, name.c_str(), MAT_FULL, rows, cols)) return rc_message(RC_NO_MEMORY);
    // Recorded only once creation has succeeded, so the destructor drops just what this holder
    // made.
    made.push_back(name);
    gmat_fill(0, &h);
    return 0;
}

var_scratch::~var_scratch()
{
    for (const std::string& s : made) {
        mat_cur_kind = NK_MATRIX;
        mat_drop(s.c_str());
    }
}
