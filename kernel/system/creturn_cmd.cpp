// The `creturn` command: `creturn list` lists the c() values.
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/cvalue.h"

static_assert((int)CRET_MAX_OPTIONS == (int)PARSE_MAX_OPTS, "c(maxoptions) is what the option reader takes");

int sys_cmd_creturn(int arg)
{
    (void)arg;
    const char* sub = tok_next(&g_tok, TOK_SEP_CMD);
    if (!sub[0] || !name_abbrev_match(sub, "list", 1) || tok_next(&g_tok, TOK_SEP_CMD)[0])
        return rc_message(RC_SYNTAX);
    return cret_list();
}
