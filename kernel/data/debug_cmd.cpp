// The `debug` command: see debug_cmd.h. Each section prints a heading (a rule
// of dashes and the title, in the result class) and its body in the text class.
#include "kernel/data/debug_cmd.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/interp_state.h"
#include "kernel/base/scratch.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/nobj_listing.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/mem_track.h"
#include "platform/sysinfo.h"
#include "kernel/data/ds_hooks_cmd.h"


namespace {

enum {
    RULE_WIDTH = 78,       // the rule and the title fill this width
    RULE_MIN = 8,          // dashes when the title is longer
    MACRO_LEN_SLACK = 16,  // the macro length limit is the line limit less this
    BYTEORDER_HILO = 1,
    BYTEORDER_LOHI = 2
};

// Leaves the output class at text, which the section bodies rely on, since they print without
// setting it themselves.
void heading(const char* title)
{
    out_msg_class = OUT_TEXT;
    out_newline();
    // The blank before the title is not counted: "Basics" has 6 characters, so 72 dashes, a blank
    // and the title take 79 columns. The minimum applies only to titles longer than 78 characters;
    // one of exactly 78 gets no dashes.
    int n = RULE_WIDTH - (int)std::strlen(title);
    if (n < 0) n = RULE_MIN;
    out_msg_class = OUT_RESULT;
    out_print_repeat(n, '-');
    out_printf(" %s\n", title);
    out_msg_class = OUT_TEXT;
}

// The name is right-aligned in 20 columns so that the equal signs line up; a longer name is not
// cut but pushes its sign to the right.
void line_int(const char* name, long long value)
{
    out_printf("%20s = %lld\n", name, value);
}

void line_size(const char* name, int size)
{
    out_printf("%20s = %d %d\n", name, size, size);
}

int sec_basics()
{
    heading("Basics");
    line_int("version", VERSION_DEFAULT);
    line_int("lastest", est_kind_code);
    line_int("sysclock", cmd_counter);
    // Shown as 0 or 1, whatever code the pending break carries.
    line_int("break", g_break.pending ? 1 : 0);
    out_printf("pollrate=%d  polltime=%d\n", g_set.pollrate, g_set.polltime_ms);
    const std::string os = plat_os_detail();
    out_printf("Running on %s\n", os.c_str());
    return 0;
}

int sec_sizes()
{
    heading("Sizes");
    // Prints 2 on a little-endian machine and 1 otherwise.
    line_int("BYTEORDER", plat_little_endian() ? BYTEORDER_LOHI : BYTEORDER_HILO);
    line_int("sizeof(char)", (int)sizeof(char));
    line_size("sizeof(short int)", (int)sizeof(short));
    line_size("sizeof(int)", (int)sizeof(int));
    line_size("sizeof(long)", (int)sizeof(long));
    line_size("sizeof(float)", (int)sizeof(float));
    line_size("sizeof(double)", (int)sizeof(double));
    line_size("sizeof(char *)", (int)sizeof(char*));
    out_newline();
    // The kernel's own type names, as this build defines them.
    static const struct {
        const char* name;
        int size;
    } kernel_types[] = {
        {"sizeof(boolean)", (int)sizeof(bool)},     {"sizeof(UByte)", (int)sizeof(uint8_t)},
        {"sizeof(SByte)", (int)sizeof(int8_t)},     {"sizeof(Int2)", (int)sizeof(int16_t)},
        {"sizeof(UInt2)", (int)sizeof(uint16_t)},   {"sizeof(Int4)", (int)sizeof(int32_t)},
        {"sizeof(UInt4)", (int)sizeof(uint32_t)},   {"sizeof(Int)", (int)sizeof(int)},
        {"sizeof(Pint)", (int)sizeof(intptr_t)},    {"sizeof(UPint)", (int)sizeof(uintptr_t)},
        {"sizeof(Float)", (int)sizeof(float)},      {"sizeof(Double)", (int)sizeof(double)},
        {"sizeof(Filepos)", (int)sizeof(int64_t)},
    };
    for (const auto& t : kernel_types) line_int(t.name, t.size);
    return 0;
}

int sec_term()
{
    heading("Term");
    return 0;
}

// Mixes settings, such as maxvar and matsize, with the present size of the dataset. The macro
// length is worked out here from the line limit: a limit of 1000 would show macrolen=984.
int sec_memory()
{
    heading("Memory");
    out_printf("maxmaxvar=%d\n", g_set.maxvar);
    out_printf("conslen=%d macrolen=%d\n", kern_line_len, kern_line_len - MACRO_LEN_SLACK);
    mem_track_list();
    out_newline();
    // The cast makes the argument match %lld whatever integer type ds_nobs returns.
    out_printf("nvar %d nobs %lld\n", ds_nvars(), (long long)ds_nobs());
    out_printf("matsize=%d\n", g_set.matsize);
    return 0;
}

// The named-object store's report: its consistency check, the summaries of
// its hash chains and kind lists, then the map of every object.
int sec_map()
{
    heading("Map");
    nobj_check_links();
    nobj_queue_summary();
    nobj_type_summary();
    nobj_dump_map();
    // A break during the listing comes back as the return code, which also ends debug all at this
    // section.
    return g_break.pending;
}

int sec_obstest()
{
    heading("Obstest");
    return 0;
}

int sec_os()
{
    heading("OS");
    // The address of a local variable serves as the stack position. It lies in this function's own
    // frame, so it is near the stack pointer rather than its exact value, and it can differ
    // between runs.
    int marker = 0;
    out_printf("Stack pointer = %p\n", (void*)&marker);
    return 0;
}

int sec_retvals()
{
    heading("Retvals");
    res_debug_dump();
    return 0;
}

int sec_vima()
{
    heading("Vima");
    // The hook may be unset; the section then consists of its heading and still succeeds.
    if (g_ds_cmd_hooks.debug_vima_objects) g_ds_cmd_hooks.debug_vima_objects();
    return 0;
}

// The class section with its options top (3), summary (3) and type(#) (4).
int sec_class()
{
    // The word class has already been taken from g_tok by ds_cmd_debug, so this parse sees only
    // what follows it. A varlist, in or if there is refused.
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int top = parse_opt_flag(&g_tok, ctx, "top", 3, 0);
    const int summary = parse_opt_flag(&g_tok, ctx, "summary", 3, 0);
    const int type = parse_opt_int(&g_tok, ctx, "type", 4, 0);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    // The heading waits until the options have been accepted, so a mistyped option gives an error
    // without an empty section above it.
    heading("Class");
    // With no hook installed the result is 0; otherwise the hook's return code becomes that of the
    // command.
    return g_ds_cmd_hooks.debug_class_summary ? g_ds_cmd_hooks.debug_class_summary(top, summary, type) : 0;
}

// One entry of the table that ds_cmd_debug walks. A new section needs a function of this shape and
// an entry, and is then part of debug all as well; the help text lists the words separately and
// has to be extended by hand.
struct section {
    const char* word;  // the section's word
    int (*run)();      // prints it; 0 or a return code
};

// In the order of `debug all`.
const section kSections[] = {
    {"basics", sec_basics}, {"sizes", sec_sizes},     {"term", sec_term},
    {"memory", sec_memory}, {"map", sec_map},         {"obstest", sec_obstest},
    {"os", sec_os},         {"retvals", sec_retvals}, {"vima", sec_vima},
};

}  // namespace

int ds_cmd_debug(int)
{
    char word[TOK_MAX + 1];
    // The word is copied into a local buffer, cut to TOK_MAX bytes, so later use of the tokenizer
    // cannot change it.
    std::snprintf(word, sizeof word, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    // Without a word the command lists the section names and succeeds.
    if (!word[0]) {
        out_msg_class = OUT_TEXT;
        out_print_qmrk("{p}\nall basics sizes term memory map\nvima\nobstest os retvals{break}\n"
                       "only shown if specified:  class\n{p_end}\n");
        return 0;
    }
    // Handled ahead of the table because it parses the rest of the line for its own options. For
    // the same reason debug all does not include it.
    if (std::strcmp(word, "class") == 0) return sec_class();
    const bool all = std::strcmp(word, "all") == 0;
    for (const section& s : kSections) {
        // Words must match in full, so "mem" does not select memory. A word that matches no entry
        // runs nothing and the command returns 0.
        if (!all && std::strcmp(word, s.word) != 0) continue;
        const int rc = s.run();
        // The first nonzero code ends the run: under debug all, a break in map means that obstest,
        // os, retvals and vima are not printed.
        if (rc) return rc;
    }
    return 0;
}
