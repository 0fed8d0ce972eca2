// Checksums of files: the CRC-32 of the POSIX cksum utility (polynomial
// 0x04C11DB7, most significant bit first, the length appended), the .sum
// files that hold one, and the verification of downloaded files against the
// .sum file beside them on the server. The `checksum` command is in
// checksum_cmd.cpp.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/data/fileutil.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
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

// Reads a checksum file and compares; the outcome of one candidate .sum name.
// *absent is set when the checksum file cannot be opened. A checksum file of
// a version other than 1 counts as verified, except for code about to be
// installed (code_install), for which such a file vouches for nothing.
int verify_against(const std::string& sumname, const char* local, bool* absent, bool code_install)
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
    if (crc == 0 && want.version != 1 && !code_install) return 0;
    if (crc == 0 && want.version == 1 && want.size == have.size && want.checksum == have.checksum) return 0;
    return rc_message(639);
}

// Both candidate checksum files in turn: CKSUM_NO_SUMFILE when neither exists.
int verify_download(const char* copy, const char* url, bool code_install)
{
    const std::string src = url;
    const size_t slash = src.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : src.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? src : src.substr(slash + 1);

    bool absent = false;
    int rc = verify_against(dir + last + ".sum", copy, &absent, code_install);
    if (!absent) return rc;

    const size_t dot = last.rfind('.');
    std::string second;
    if (dot == std::string::npos || dot == 0) {
        second = last + ".sum";
    } else {
        if (last.compare(dot, std::string::npos, ".sum") == 0) return CKSUM_NO_SUMFILE;
        second = last.substr(0, dot) + ".sum";
    }
    rc = verify_against(dir + second, copy, &absent, code_install);
    return absent ? CKSUM_NO_SUMFILE : rc;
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
    int rc = verify_download(copy, url, false);
    return rc == CKSUM_NO_SUMFILE ? 0 : rc;
}

int checksum_verify_file_strict(const char* copy, const char* url)
{
    return verify_download(copy, url, true);
}
