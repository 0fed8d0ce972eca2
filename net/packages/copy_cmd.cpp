// mkdir, rmdir and copy/cp: read the names and options, then ask the file
// layer. A copy from a URL is fetched whole into a temporary file first and
// only then put in place, so a failed or interrupted download never touches
// an existing destination.
#include <cstdio>
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/tempnames.h"
#include "kernel/system/files/textfile.h"
#include "net/commands.h"
#include "platform/fs.h"

namespace {

enum {
    NAME_MAX_CHARS = 498,  // longest file or directory name
    // Mode of a copy renamed into place (its temporary file was private) and
    // of a public copy: its owner reads and writes it, others read it.
    COPY_FILE_MODE = 0644
};

// Prints an error line made of a text and a name; returns code.
int error_with_name(const char* text, const char* name, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_print_text(name);
    out_newline();
    return code;
}

int invalid_file_spec()
{
    out_msg_class = OUT_ERROR;
    out_print_text("invalid file specification\n");
    return RC_SYNTAX;
}

// Reads one name: 0, or 198 when it is missing, empty or too long.
int read_name(char* out)
{
    const char* p = g_tok.pos;
    while (*p == ' ') p++;
    if (!*p || *p == ',') return invalid_file_spec();
    int rc = tok_next_arg(&g_tok, out);
    if (rc) return invalid_file_spec();
    const char* name = out[0] == '"' ? out + 1 : out;
    if (!*name || strlen(name) > NAME_MAX_CHARS) return invalid_file_spec();
    return 0;
}

// A directory command: one name, no options unless public is allowed.
int read_dir_command(char* name, int* is_public, bool public_allowed)
{
    int rc = read_name(name);
    if (rc) return rc;
    rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    *is_public = public_allowed && parse_opt_flag(&g_tok, &g_parse, "public", 3, 0) == 1;
    return parse_opts_unused(&g_tok, &g_parse);
}

// Puts a complete temporary copy at dst, copied with the flags (replace,
// append): a file it replaces keeps its mode and any link leading to it,
// and stays as it was when the copy fails.
int place_copy(const char* tmp, const char* dst, int flags)
{
    return file_copy_local(tmp, dst, flags);
}

// A URL fetched into a temporary file, then put in place.
int copy_from_url(const char* src, const char* dst, int flags)
{
    if (!(flags & (fo_replace | fo_append)) && file_exists(dst)) return file_msg_rc(dst, 602);
    char tmp[FILE_NAME_BYTES];
    file_new_tempfile(tmp, sizeof tmp);
    int rc = file_copy_url_checked(src, tmp, 0);
    if (!rc) rc = place_copy(tmp, dst, flags);
    file_erase(tmp);
    return rc;
}

}  // namespace

int net_cmd_mkdir(int arg)
{
    (void)arg;
    char name[TOK_ARG_BYTES];
    int is_public = 0;
    int rc = read_dir_command(name, &is_public, true);
    if (rc) return rc;
    if (file_mkdir(name, is_public) != 0) return error_with_name("could not create directory ", name, 693);
    return 0;
}

int net_cmd_rmdir(int arg)
{
    (void)arg;
    char name[TOK_ARG_BYTES];
    int is_public = 0;
    int rc = read_dir_command(name, &is_public, false);
    if (rc) return rc;
    if (file_rmdir(name) != 0) return error_with_name("could not remove directory ", name, 693);
    return 0;
}

int net_cmd_copy(int arg)
{
    (void)arg;
    char src[TOK_ARG_BYTES];
    char dst_word[TOK_ARG_BYTES];
    int rc = read_name(src);
    if (rc) return rc;
    rc = read_name(dst_word);
    if (rc) return rc;

    // A destination that names a directory gets the source's file name.
    char dst[FILE_NAME_BYTES * 2];
    size_t n = strlen(dst_word);
    if (strcmp(dst_word, ".") == 0 || dst_word[n - 1] == '/' || dst_word[n - 1] == '\\') {
        const char* slash = strrchr(src, '/');
        const char* back = strrchr(src, '\\');
        if (back && (!slash || back > slash)) slash = back;
        const char* last = slash ? slash + 1 : src;
        if (strcmp(dst_word, ".") == 0) snprintf(dst, sizeof dst, "%s", last);
        else snprintf(dst, sizeof dst, "%s%s", dst_word, last);
    } else {
        snprintf(dst, sizeof dst, "%s", dst_word);
    }
    if (!dst[0] || strlen(dst) > NAME_MAX_CHARS) return invalid_file_spec();

    rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    const bool replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0) == 1;
    const bool append = parse_opt_flag(&g_tok, &g_parse, "append", 6, 0) == 1;
    const bool is_public = parse_opt_flag(&g_tok, &g_parse, "public", 3, 0) == 1;
    const bool text = parse_opt_flag(&g_tok, &g_parse, "text", 1, 0) == 1;
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    const int flags = replace ? fo_replace : append ? fo_append : 0;

    if (text) {
        // Line ends are converted into a temporary file, which is then copied.
        if (!(flags & (fo_replace | fo_append)) && file_exists(dst)) return file_msg_rc(dst, 602);
        char tmp[FILE_NAME_BYTES];
        file_new_tempfile(tmp, sizeof tmp);
        rc = file_copytextfile(src, tmp);
        if (!rc) rc = place_copy(tmp, dst, flags);
        file_erase(tmp);
    } else if (file_is_url(src)) {
        rc = copy_from_url(src, dst, flags);
    } else {
        rc = file_copy_url_checked(src, dst, flags);
    }
    if (!rc && is_public) plat_chmod(dst, COPY_FILE_MODE);
    return rc;
}
