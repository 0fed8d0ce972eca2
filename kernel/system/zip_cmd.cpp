// The `_zipfile` and `_unzipfile` commands: they read the archive, the files
// and the options, and pack or unpack through the zip routines.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/zip.h"
#include "platform/fs.h"

// The arguments before the comma, then the options after it: the word list
// and 0, or a return code after its message.
static int zip_read_arguments(std::vector<std::string>* args)
{
    char arg[TOK_ARG_BYTES];
    const char* options = "";
    for (;;) {
        // When no further argument can be taken, the current token decides what happens: a comma
        // passes the text from g_tok.start on as options, an empty token or one that begins with a
        // quote ends the list without options, and anything else is a syntax error.
        if (tok_next_arg(&g_tok, arg) != 0) {
            if (strcmp(g_tok.token, ",") == 0) options = g_tok.start;
            else if (g_tok.token[0] && g_tok.token[0] != '"') return rc_message(RC_SYNTAX);
            break;
        }
        args->push_back(arg);
    }
    // This runs even without a comma, on an empty option text, because both commands look up their
    // options in g_parse afterwards.
    return parse_options_only(&g_parse, &g_tok, options);
}

// password(text) and overwrite: 0, or a return code after its message.
static int zip_common_options(zip_job* job, int* overwrite)
{
    char text[ZIP_PASSWORD_MAX + 2];
    if (!parse_opt_text_short(1, "password", &g_tok, &g_parse, text, sizeof text)) return 9701;
    if (parse_opt_last && text[0]) {
        std::string pw = text;
        // One surrounding pair of quotes is taken off, so "abc" with its quotes becomes abc. The
        // size test leaves a single lone quote as it is.
        if (pw.size() >= 2 && pw.front() == '"' && pw.back() == '"') pw = pw.substr(1, pw.size() - 2);
        int rc = zip_set_password(job, pw.c_str());
        // The wipe comes before rc is tested, so the failure return is covered too. The volatile
        // pointer keeps the compiler from dropping writes to a buffer that is not read again.
        volatile char* p = text;
        while (*p) *p++ = '\0';
        std::fill(pw.begin(), pw.end(), '\0');
        if (rc) return rc_message(rc == 909 ? 909 : RC_SYNTAX);
    }
    *overwrite = parse_opt_flag(&g_tok, &g_parse, "overwrite", 1, 0);
    return 0;
}

// The first argument names the archive, the others the files and folders to pack. The options are
// checked before zip_write_archive runs, so a bad option ends the command before any packing.
int sys_cmd_zipfile(int arg)
{
    (void)arg;
    std::vector<std::string> args;
    int rc = zip_read_arguments(&args);
    if (rc) return rc;
    if (args.size() < 2) {
        out_msg_class = OUT_ERROR;
        out_print_text("specify at least one file or folder to include in the zip file\n");
        return RC_SYNTAX;
    }
    zip_job job;
    zip_job_init(&job);
    if ((rc = zip_set_name(&job, args[0].c_str()))) return rc_message(rc);
    for (size_t i = 1; i < args.size(); i++) {
        const char* item = args[i].c_str();
        // The nonzero start value sends an item that is neither a folder nor a file into the error
        // message below.
        int added = RC_LIMIT;
        if (plat_is_dir(item)) added = zip_add_folder(&job, item);
        else if (plat_is_file(item)) added = zip_add_file(item, &job);
        // An item that cannot be added is only reported. rc stays 0 and the command goes on to
        // pack the rest of the list.
        if (added) {
            out_msg_class = OUT_ERROR;
            out_print_text("error adding ");
            out_print_text(item);
            out_print_text(" to zip file");
            out_newline();
        }
    }
    int overwrite = 0;
    if ((rc = zip_common_options(&job, &overwrite))) {
        zip_job_free(&job);
        return rc;
    }
    double level = ZIP_LEVEL_DEFAULT;
    // A count of 0 with parse_opt_last set means the option was there without a usable number;
    // without it the option is absent and level stays 6. A value of 5 passes, 5.5 fails because it
    // differs from its integer part, and 0 is refused here although zip_set_level takes it.
    const int n = parse_opt_numbers(&g_tok, &g_parse, "level", 1, &level, 1, 1);
    if ((n == 0 && parse_opt_last != 0) || (n == 1 && (level != (int)level || level < 1 || level > 9))) {
        zip_job_free(&job);
        out_msg_class = OUT_ERROR;
        out_print_text("level option must be in range [1..9]\n");
        return RC_SYNTAX;
    }
    // This must follow the password, overwrite and level lookups, since it reports the options
    // that no lookup has used.
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) {
        zip_job_free(&job);
        return rc;
    }
    zip_set_level(&job, (int)level);
    if (!overwrite && (plat_is_file(job.name) || plat_is_dir(job.name))) {
        zip_job_free(&job);
        out_msg_class = OUT_ERROR;
        out_print_text("can't overwrite existing file without specifying overwrite option\n");
        return 602;
    }
    job.mode = overwrite ? ZIP_MODE_OVERWRITE : ZIP_MODE_KEEP;
    rc = zip_write_archive(&job);
    if (rc) {
        out_msg_class = OUT_ERROR;
        out_print_text("could not perform zip\n");
    } else {
        out_msg_class = OUT_TEXT;
        out_print_text("successfully zipped ");
        out_print_text(job.name);
        out_newline();
    }
    // The job is freed last because the success message still prints job.name.
    zip_job_free(&job);
    return rc;
}

// Takes the archive name and, optionally, the name of one entry. Both the options and the
// unused-option check are done before the archive is opened.
int sys_cmd_unzipfile(int arg)
{
    (void)arg;
    std::vector<std::string> args;
    int rc = zip_read_arguments(&args);
    if (rc) return rc;
    if (args.empty() || args.size() > 2) return rc_message(RC_SYNTAX);
    zip_job job;
    zip_job_init(&job);
    int overwrite = 0;
    // The chain stops at the first step that fails and leaves that step's code in rc, so one
    // cleanup serves all three.
    if ((rc = zip_set_name(&job, args[0].c_str())) ||
        (rc = zip_common_options(&job, &overwrite)) || (rc = parse_opts_unused(&g_tok, &g_parse))) {
        zip_job_free(&job);
        return rc;
    }
    job.mode = overwrite ? ZIP_MODE_OVERWRITE : ZIP_MODE_KEEP;
    // Without a second argument the entry is null, which extracts every entry.
    rc = zip_open_archive(&job, 0, args.size() == 2 ? args[1].c_str() : nullptr);
    if (rc) {
        out_msg_class = OUT_ERROR;
        out_print_text("could not perform unzip\n");
    } else {
        out_msg_class = OUT_TEXT;
        out_print_text("successfully unzipped ");
        out_print_text(job.name);
        out_print_text(" to current directory\n");
    }
    zip_job_free(&job);
    return rc;
}
