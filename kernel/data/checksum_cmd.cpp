// `checksum [using] file [, save replace saving(name[, replace])]`: shows the
// checksum of a local file or a URL and stores it in r(), or writes it to a
// .sum file.
#include <cstdio>
#include <cstring>

#include "kernel/data/commands.h"
#include "kernel/data/fileutil.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/replace_file.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"

namespace {

// The command word `using` may be typed or left out.
void push_using_unless_typed()
{
    tok_state saved;
    tok_save(&g_tok, &saved);
    const char* t = tok_next(&g_tok, PARSE_SEP_STD);
    bool typed = std::strcmp(t, "using") == 0;
    tok_restore(&g_tok, &saved);
    if (!typed) tok_set_pushback("using", &g_tok);
}

// The checksum of a URL, through a temporary copy that is always erased.
int checksum_of_url(const char* url, checksum_info* info)
{
    char copy[FILE_NAME_BYTES];
    file_new_tempfile(copy, sizeof copy);
    int rc = file_copy_url(url, copy, fo_nochecksum);
    if (rc) {
        file_erase(copy);
        return rc;
    }
    int crc = checksum_compute_file(copy, info);
    file_erase(copy);
    if (crc) {
        file_msg_standard(url, "I/O error on read");
        return 692;
    }
    return 0;
}

int checksum_of_local(const char* name, checksum_info* info)
{
    int crc = checksum_compute_file(name, info);
    if (crc == 1) return file_msg_rc(name, 601);
    if (crc == 2) {
        file_msg_standard(name, "I/O error on read");
        return 692;
    }
    return 0;
}

// Writes the one line of a checksum file. A failed write leaves any earlier file as it was.
int write_sumfile(const char* name, int replace, const checksum_info* info)
{
    replace_file rf;
    if (const int rc = file_replace_open(&rf, name, replace)) return rc;
    char line[64];
    int n = std::snprintf(line, sizeof line, "%u %u %u\n", info->version, info->size,
                          info->checksum);
    if (plat_write_full(rf.fd, line, (unsigned long)n) != (unsigned long)n) {
        file_replace_abort(&rf);
        return file_msg_rc(name, 693);
    }
    return file_replace_commit(&rf);
}

void store_results(const checksum_info* info)
{
    res_clear_r_all();
    res_set_r_scalar(info->version, "version", RES_VISIBLE);
    res_set_r_scalar(info->size, "filelen", RES_VISIBLE);
    res_set_r_scalar(info->checksum, "checksum", RES_VISIBLE);
    res_legacy[1] = info->version;
    res_legacy[2] = info->size;
    res_legacy[3] = info->checksum;
}

}  // namespace

int ds_cmd_checksum(int arg)
{
    (void)arg;
    push_using_unless_typed();
    int rc = parse_using_options_only();
    if (rc) return rc;

    char saving[FILE_NAME_BYTES];
    int sv = parse_opt_saving(2, &g_tok, &g_parse, saving, 1);
    int save = 0, replace = 0;
    if (sv == 0) {
        save = parse_opt_flag(&g_tok, &g_parse, "save", 4, 0);
        if (save) replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0);
    } else {
        replace = sv == 2;
    }
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;

    char name[PARSE_USING_BYTES];
    std::snprintf(name, sizeof name, "%s", g_parse.using_name);
    checksum_info info{};
    rc = path_is_url(name) ? checksum_of_url(name, &info) : checksum_of_local(name, &info);
    if (rc) return rc;

    if (sv == 0 && !save) {
        out_msg_class = OUT_RESULT;
        out_printf("Checksum for %s = %u, size = %u\n", name, info.checksum, info.size);
        store_results(&info);
        return 0;
    }
    char target[FILE_NAME_BYTES];
    if (sv) {
        std::snprintf(target, sizeof target, "%s", saving);
    } else {
        char last[FILE_NAME_BYTES];
        path_split(last, nullptr, name);
        path_strip_extension(last);
        if (std::snprintf(target, sizeof target, "%s.sum", last) >= (int)sizeof target)
            return file_msg_rc(last, 603);
    }
    return write_sumfile(target, replace, &info);
}
