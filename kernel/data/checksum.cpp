// Checksums of files: the CRC-32 of the POSIX cksum utility (polynomial
// 0x04C11DB7, most significant bit first, the length appended), the .sum
// files that hold one, the `checksum` command, and the verification of
// downloaded files against the .sum file beside them on the server.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/data/commands.h"
#include "kernel/data/fileutil.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files.h"
#include "kernel/system/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/tempnames.h"
#include "platform/fs.h"

namespace {

constexpr uint32_t CKSUM_POLY = 0x04C11DB7u;

struct crc_table {
    uint32_t v[256];  // CRC of each byte value shifted into the top of the register
    crc_table()
    {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i << 24;
            for (int k = 0; k < 8; k++) c = (c & 0x80000000u) ? (c << 1) ^ CKSUM_POLY : c << 1;
            v[i] = c;
        }
    }
};
const crc_table g_crc;

inline uint32_t crc_byte(uint32_t crc, unsigned char b)
{
    return (crc << 8) ^ g_crc.v[(crc >> 24) ^ b];
}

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

// Writes the one line of a checksum file. A failed write leaves no file behind.
int write_sumfile(const char* name, int replace, const checksum_info* info)
{
    int fd = file_open(name, fo_write | (replace ? fo_replace : 0));
    if (fd < 0) return -fd;
    char line[64];
    int n = std::snprintf(line, sizeof line, "%u %u %u\n", info->version, info->size,
                          info->checksum);
    bool ok = plat_write_full(fd, line, (unsigned long)n) == (unsigned long)n;
    if (file_close(fd) != 0) ok = false;
    if (!ok) {
        file_erase(name);
        return file_msg_rc(name, 693);
    }
    return 0;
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

// Reads a checksum file and compares; the outcome of one candidate .sum name.
// *absent is set when the checksum file cannot be opened.
int verify_against(const std::string& sumname, const char* local, bool* absent)
{
    checksum_info want{};
    *absent = false;
    switch (checksum_read_sumfile(sumname.c_str(), &want)) {
    case 1:
        *absent = true;
        return 0;
    case 2:
        file_msg_standard(sumname.c_str(), "I/O error on read");
        return 692;
    case 3:
        return rc_message(616);
    default:
        break;
    }
    checksum_info have{};
    int crc = checksum_compute_file(local, &have);
    if (crc == 0 && want.version != 1) return 0;
    if (crc == 0 && want.size == have.size && want.checksum == have.checksum) return 0;
    return rc_message(639);
}

}  // namespace

void checksum_begin(checksum_state* s)
{
    s->crc = 0;
    s->count = 0;
}

void checksum_add(checksum_state* s, const void* data, size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t crc = s->crc;
    for (size_t i = 0; i < n; i++) crc = crc_byte(crc, p[i]);
    s->crc = crc;
    s->count += (uint32_t)n;
}

void checksum_end(checksum_state* s, checksum_info* info)
{
    uint32_t crc = s->crc;
    for (uint32_t len = s->count; len != 0; len >>= 8) crc = crc_byte(crc, (unsigned char)(len & 0xFF));
    info->version = 1;
    info->checksum = ~crc;
    info->size = s->count;
}

int checksum_compute_file(const char* name, checksum_info* info)
{
    int fd = file_open(name, fo_quiet | fo_nochecksum | fo_nourl);
    if (fd < 0) return 1;
    static unsigned char block[CKSUM_BLOCK];
    checksum_state s;
    checksum_begin(&s);
    for (;;) {
        long n = plat_read_chunked(fd, block, CKSUM_BLOCK);
        if (n < 0) {
            file_close(fd);
            return 2;
        }
        if (n == 0) break;
        checksum_add(&s, block, (size_t)n);
    }
    file_close(fd);
    checksum_end(&s, info);
    return 0;
}

int checksum_read_sumfile(const char* name, checksum_info* info)
{
    int fd = file_open(name, fo_quiet | fo_nochecksum);
    if (fd < 0) return 1;
    char buf[CKSUM_SUMFILE_MAX + 2];
    long n = plat_read_chunked(fd, buf, CKSUM_SUMFILE_MAX + 1);
    file_close(fd);
    if (n < 0 || n > CKSUM_SUMFILE_MAX) return 2;
    buf[n] = '\0';
    unsigned v = 0, size = 0, sum = 0;
    if (std::sscanf(buf, "%u %u %u", &v, &size, &sum) != 3) return 3;
    info->version = v;
    info->size = size;
    info->checksum = sum;
    return 0;
}

// The source's own name with ".sum" appended; when that cannot be opened, the
// name with its extension replaced by ".sum" (nothing to verify when the
// extension already is ".sum" or neither file exists).
int checksum_verify_file(const char* copy, const char* url, int flags)
{
    (void)flags;
    const std::string src = url;
    const size_t slash = src.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : src.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? src : src.substr(slash + 1);

    bool absent = false;
    int rc = verify_against(dir + last + ".sum", copy, &absent);
    if (!absent) return rc;

    const size_t dot = last.rfind('.');
    std::string second;
    if (dot == std::string::npos || dot == 0) {
        second = last + ".sum";
    } else {
        if (last.compare(dot, std::string::npos, ".sum") == 0) return 0;
        second = last.substr(0, dot) + ".sum";
    }
    rc = verify_against(dir + second, copy, &absent);
    return absent ? 0 : rc;
}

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
