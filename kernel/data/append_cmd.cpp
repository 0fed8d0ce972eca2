// The _append command: adds the observations of a dataset file after those
// in memory. Variables the file brings that the data lack are added (missing
// in the observations already there); variables of the data that the file
// lacks are missing in the new observations.

#include "kernel/base/poll.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/merge.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/rc_message.h"

namespace {

constexpr int kVersionEmptyOk = 1100;  // from here on the data may be empty

// Copies every using record into a new observation after the first n0.
int append_records(merge_ctx* mc)
{
    dataset* ds = ds_current;
    const int64_t n0 = ds->n;
    int rc = ds_add_obs(ds, mc->un, 1);
    if (rc) return rc;
    merge_undo_plan(mc);
    for (int64_t u = 1; u <= mc->un && !rc; u++) {
        const uint8_t* rec = merge_next_record(mc, &rc);
        if (!rec) break;
        merge_apply(mc, rec, n0 + u, 0);
        rc = poll_step();
    }
    if (rc) return rc;
    merge_clear_marker(mc, n0 + 1);
    return 0;
}

int append_run(char* keep_block)
{
    int rc = parse_using_options_only();
    if (rc) return rc;

    merge_ctx mc{};
    merge_ctx_init(&mc);
    mc.label = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "label", 1, 1);
    mc.notes = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "notes", 4, 1);
    mc.force = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "force", 5, 0);
    if (!parse_opt_text(4, "keep", &g_tok, &g_parse, keep_block, mem_macro_limit(), 1 << 30))
        return SCRATCH_NO_BLOCK;
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    mc.keep_list = keep_block;

    if (kern_version < kVersionEmptyOk && ds_nvars() == 0) return rc_message(3);
    rc = merge_read_using(&mc, g_parse.using_name);
    if (!rc) rc = append_records(&mc);
    return merge_finish(&mc, rc);
}

}  // namespace

int ds_cmd_append(int arg)
{
    (void)arg;
    char* mark = mem_scratch_mark();
    char* keep_block = mem_scratch_take();
    int rc = keep_block ? append_run(keep_block) : SCRATCH_NO_BLOCK;
    mem_scratch_release(mark);
    return rc;
}
