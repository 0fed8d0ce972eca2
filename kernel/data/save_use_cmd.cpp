// The save and use commands.
//
// save writes the dataset in memory to a .dta file (the last file used or
// saved when only options are given); use replaces the dataset by a file's
// contents, all of it or the variables and observations the command line
// selects. The command line of use is parsed more than once: before the file
// is opened only for its options, then by the reader against the file's
// variables (use_select), so the handler keeps where its arguments begin.

#include <cstdio>
#include <cstring>

#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/dta.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/data/ds_hooks.h"

namespace {

constexpr int kDefaultNameMax = 498;  // longest S_FN taken as the default file name

// State of the use command while it runs.
struct use_state {
    tok_state start;     // the tokenizer just after the command word
    uint8_t subset;      // the varlist form (use varlist using file)
    uint8_t push_using;  // the file name stands first: read as if "using" preceded it
};
use_state g_use;

bool is_word(const char* t, const char* w)
{
    return strcmp(t, w) == 0;
}

int name_too_long(const char* given)
{
    file_msg_standard(given, "could not be opened");
    return 603;
}

// Element flags of a parse of the use command line.
void use_flags(int varlist, int if_elem, int in_elem)
{
    g_parse.varlist_elem = (uint8_t)varlist;
    g_parse.existing_vars = 1;
    g_parse.if_elem = (uint8_t)if_elem;
    g_parse.in_elem = (uint8_t)in_elem;
    g_parse.using_elem = ELEM_REQUIRED;
    g_parse.options_elem = ELEM_OPTIONAL;
}

// The first parse, before the file is read: only the form of the condition
// is checked and any range is accepted, against an empty stand-in dataset
// (the variables the line names are in the file, not in memory).
int parse_for_options()
{
    dataset shadow{};
    shadow.state = DS_RUNNING;
    shadow.is_current = 1;
    shadow.n = PARSE_OBS_UNCHECKED;
    uint16_t nosort = 0;
    shadow.sortlist = &nosort;
    dataset* real = ds_current;
    ds_current = &shadow;
    use_flags(ELEM_REFUSED, ELEM_FORM_ONLY, ELEM_OPTIONAL);
    if (g_use.push_using) tok_set_pushback("using", &g_tok);
    int rc = parse_command_line(&g_parse, &g_tok);
    ds_current = real;
    return rc;
}

// The reader's selection: the command line parsed again from where its
// arguments begin (see dta_select_fn).
int use_select(int final_pass, parse_ctx** sel)
{
    tok_restore(&g_tok, &g_use.start);
    use_flags(g_use.subset ? ELEM_OPTIONAL : ELEM_REFUSED,
              final_pass ? ELEM_OPTIONAL : ELEM_FORM_ONLY, ELEM_OPTIONAL);
    if (g_use.push_using) tok_set_pushback("using", &g_tok);
    *sel = &g_parse;
    return parse_command_line(&g_parse, &g_tok);
}

// A file used or saved by the user is offered to the main window's
// recent-files list.
void offer_recent_file(const char* path)
{
    if (g_ds_hooks.on_file_used) g_ds_hooks.on_file_used(path);
}

int use_run()
{
    tok_save(&g_tok, &g_use.start);
    g_use.subset = 0;
    g_use.push_using = 0;

    // Which form: a first word other than using/if/in followed later by
    // using is a varlist; otherwise the first word is the file name.
    const char* t = tok_next(&g_tok, PARSE_SEP_WILD);
    bool lead = t[0] && !is_word(t, "using") && !is_word(t, "if") && !is_word(t, "in");
    if (lead) {
        for (t = tok_next(&g_tok, PARSE_SEP_WILD); t[0]; t = tok_next(&g_tok, PARSE_SEP_WILD))
            if (is_word(t, "using")) {
                g_use.subset = 1;
                break;
            }
        g_use.push_using = !g_use.subset;
    }
    tok_restore(&g_tok, &g_use.start);
    if (g_use.subset) {
        // Step over the varlist to the first of using, if, in or a comma.
        for (t = tok_next(&g_tok, PARSE_SEP_WILD); t[0]; t = tok_next(&g_tok, PARSE_SEP_WILD))
            if (is_word(t, "using") || is_word(t, "if") || is_word(t, "in") || is_word(t, ",")) {
                tok_unget(&g_tok);
                break;
            }
    }
    int rc = parse_for_options();
    if (rc) return rc;
    int clear = parse_opt_flag(&g_tok, &g_parse, "clear", 5, 0);
    if (parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0)) clear = 1;
    int label = parse_opt_flag(&g_tok, &g_parse, "label", 1, 1);
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    char path[FILE_NAME_BYTES];
    if (!dta_file_name(g_parse.using_name, path)) return name_too_long(g_parse.using_name);
    int ifin = g_parse.if_given || g_parse.in_given;

    if (g_use.subset && !clear && ds_change_counter > 0) return rc_message(4);
    rc = g_use.subset ? dta_use_file(path, label, use_select)
                      : dta_restore_guarded(path, clear, label, ifin ? use_select : nullptr);
    if (rc == 0) offer_recent_file(path);
    return rc;
}

}  // namespace

int ds_cmd_use(int arg)
{
    (void)arg;
    int rc = use_run();
    // Whatever happened, the variables now in memory stay after the command.
    ds_kept_vars = ds_nvars();
    return rc;
}

int ds_cmd_save(int arg)
{
    (void)arg;
    tok_state start;
    tok_save(&g_tok, &start);
    const char* t = tok_next(&g_tok, PARSE_SEP_STD);
    const bool options_only = is_word(t, ",");
    const bool nothing = t[0] == '\0';
    tok_restore(&g_tok, &start);

    const char* sfn = ds_origin(DS_ORIGIN_FN);
    size_t sfn_len = sfn ? strlen(sfn) : 0;
    const bool use_default = options_only && sfn_len >= 1 && sfn_len <= (size_t)kDefaultNameMax;
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    g_parse.using_elem = use_default ? ELEM_OPTIONAL : ELEM_REQUIRED;
    if (!use_default && !nothing) tok_set_pushback("using", &g_tok);
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;

    int replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0);
    int label = parse_opt_flag(&g_tok, &g_parse, "label", 1, 1);
    int orphans = parse_opt_flag(&g_tok, &g_parse, "orphans", 1, 0);
    int oldformat = parse_opt_flag(&g_tok, &g_parse, "oldformat", 9, 0);
    int all = parse_opt_flag(&g_tok, &g_parse, "all", 3, 0);
    int emptyok = parse_opt_flag(&g_tok, &g_parse, "emptyok", 5, 0);
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;

    const char* given = g_parse.using_name[0] ? g_parse.using_name : sfn;
    char path[FILE_NAME_BYTES];
    if (!dta_file_name(given, path)) return name_too_long(given);
    if (ds_nvars() == 0 && !emptyok) return rc_message(111);
    if (ds_nobs() == 0) {
        out_msg_class = OUT_TEXT;
        out_print_text("(note: dataset contains 0 observations)\n");
    }
    rc = dta_save_guarded(path, replace, label, label && orphans, oldformat, all);
    if (rc == 0) offer_recent_file(path);
    return rc;
}
