// The `_describe` command: reads the line and describes the data in memory,
// or, when `using` stands among the arguments, a dataset file. The tables come
// from describe.cpp and describe_using.cpp.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/commands.h"
#include "kernel/data/describe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"

namespace {

const char kNumbersAndFullnames[] = "options numbers and fullnames may not be combined";

// Reads the options numbers and fullnames into *mode; 0 or 198.
int read_name_opts(int* mode)
{
    int numbers = parse_opt_find(&g_tok, &g_parse, "numbers", 1, 0) != 0;
    int fullnames = parse_opt_find(&g_tok, &g_parse, "fullnames", 1, 0) != 0;
    *mode = 0;
    // Giving both is refused before a mode is chosen, so *mode stays 0 on that path.
    if (numbers && fullnames) {
        out_msg_class = OUT_ERROR;
        out_print_text(kNumbersAndFullnames);
        out_newline();
        return RC_SYNTAX;
    }
    *mode = numbers ? 1 : fullnames ? 2 : 0;
    return 0;
}

int read_options(describe_opts* o)
{
    o->short_form = parse_opt_flag(&g_tok, &g_parse, "short", 1, 0) == 1;
    o->detail = parse_opt_flag(&g_tok, &g_parse, "detail", 1, 0) == 1;
    o->date = parse_opt_flag(&g_tok, &g_parse, "date", 2, 1) == 1;
    o->all = parse_opt_flag(&g_tok, &g_parse, "all", 3, 0) == 1;
    o->varlist = parse_opt_flag(&g_tok, &g_parse, "varlist", 4, 0) == 1;
    // A clash of numbers and fullnames returns from here, before the check for leftover options.
    // That check comes last because every option this command knows must have been asked for by
    // then.
    int rc = read_name_opts(&o->name_mode);
    if (rc) return rc;
    return parse_opts_unused(&g_tok, &g_parse);
}

// True when the word `using` stands among the arguments before the first comma.
bool using_given()
{
    tok_state saved;
    // The scan only looks ahead: the state is put back on both outcomes, so the real parse starts
    // again from the first argument.
    tok_save(&g_tok, &saved);
    bool found = false;
    for (;;) {
        const char* w = tok_next(&g_tok, PARSE_SEP_STD);
        // An empty token is the end of the line. Stopping at the comma keeps an option from
        // counting: `a b, using` gives false, `a using b` gives true.
        if (!w[0] || strcmp(w, ",") == 0) break;
        if (strcmp(w, "using") == 0) {
            found = true;
            break;
        }
    }
    tok_restore(&g_tok, &saved);
    return found;
}

}  // namespace

int describe_dataset()
{
    std::vector<std::string> words;
    for (;;) {
        const char* t = tok_next(&g_tok, PARSE_SEP_WILD);
        if (!t[0]) break;
        if (strcmp(t, "using") == 0) {
            // The word goes back to the tokenizer, so that the parse of the using part below
            // begins with it.
            tok_unget(&g_tok);
            break;
        }
        words.push_back(t[0] == '"' ? t + 1 : t);
    }
    int rc = parse_using_options_only();
    if (rc) return rc;
    describe_file_opts o;
    o.short_ = parse_opt_flag(&g_tok, &g_parse, "short", 1, 0);
    o.detail = parse_opt_flag(&g_tok, &g_parse, "detail", 1, 0);
    o.varlist = parse_opt_flag(&g_tok, &g_parse, "varlist", 4, 0);
    o.date = parse_opt_flag(&g_tok, &g_parse, "date", 2, 1);
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;

    // These pointers borrow the text held in words, which must not change until describe_file
    // returns. With no names the list is empty, and describe_file then describes the whole file.
    std::vector<const char*> list;
    for (const std::string& w : words) list.push_back(w.c_str());
    return describe_file(g_parse.using_name, list.data(), (int)list.size(), o);
}

int ds_cmd_describe(int arg)
{
    (void)arg;
    // Runs before the two forms part, so a using form that fails early, such as with 603 for a bad
    // file name, leaves the results of the data in memory in r().
    int rc = describe_memory_results();
    if (rc) return rc;
    if (using_given()) return describe_dataset();

    describe_changed_result();

    // The reset comes before the settings below, which let through only a variable list and
    // options. The using form has already left by now, so using is refused here too.
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_OPTIONAL;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.by_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    describe_opts o{};
    rc = read_options(&o);
    if (rc) return rc;
    return describe_memory(o, g_parse.varlist_given != 0, g_parse.vars, g_parse.nvars);
}
