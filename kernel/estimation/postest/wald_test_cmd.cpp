// The `_test` and `_anovatest` commands: the rest of the line is the
// hypothesis and its options, which the Wald test reads as a text.
#include <cstdio>
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/hyp.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

int est_cmd_test(int arg)
{
    res_clear_r();
    est_legacy_clear();
    const int klass = est_kind();
    if (klass < 1 || klass > 11 || klass == EST_CLASS_QREG) return rc_message(301);

    char text[HYP_TEST_TEXT_MAX];
    snprintf(text, sizeof text, "%s", g_tok.pos ? g_tok.pos : "");
    // the rest of the line is consumed here
    if (g_tok.pos) g_tok.pos += strlen(g_tok.pos);

    return est_wald_test(arg, klass, text);
}
