// Whole-file reading and writing for the spreadsheet kit, and the A1
// reference helpers and the pictures' sizes of its back ends.
#include "platform/spreadsheet/ss_files.h"

#include "platform/fs.h"

// Reads and writes files whole, and gives the back ends cell-name conversion and picture
// dimensions. The reader seeks to the end for the size, rewinds and then demands exactly that many
// bytes, so a short read is a failure. The helpers share no state and can be called in any order.
bool ss_read_file(const char* path, std::string* data, std::string* err)
{
    int fd = plat_open(path, PLAT_O_READ, 0);
    if (fd < 0) {
        *err = "cannot open file";
        return false;
    }
    long long size = plat_seek(fd, 0, 2);
    if (size < 0 || plat_seek(fd, 0, 0) != 0) {
        plat_close(fd);
        *err = "cannot read file";
        return false;
    }
    data->assign((size_t)size, '\0');
    unsigned long got = plat_read_full(fd, data->data(), (unsigned long)size);
    plat_close(fd);
    if (got != (unsigned long)size) {
        *err = "cannot read file";
        return false;
    }
    return true;
}

bool ss_write_file(const char* path, const std::string& data, std::string* err, int* why)
{
    *why = PLAT_ERR_OTHER;
    if (plat_replace_whole(path, data.data(), (unsigned long)data.size(), why) == 0) return true;
    *err = *why == PLAT_ERR_NOSPACE ? "insufficient disk space" : *why == PLAT_ERR_ACCESS ? "cannot create file" : "cannot write file";
    return false;
}

bool ss_parse_a1(const char* text, int* row, int* col)
{
    // Letters count in base 26 with A as 1, so "AA" gives 27 and column 26. The two limits only
    // stop overflow; grid bounds are not checked here, and row and col are written only on
    // success.
    long long c = 0, r = 0;
    const char* p = text;
    while (*p == '$') ++p;
    const char* letters = p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        c = c * 26 + ((*p | 0x20) - 'a' + 1);
        if (c > (1 << 20)) return false;
        ++p;
    }
    if (p == letters) return false;
    while (*p == '$') ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        if (r > (1 << 21)) return false;
        ++p;
    }
    if (p == digits || *p || r < 1) return false;
    *row = (int)(r - 1);
    *col = (int)(c - 1);
    return true;
}

std::string ss_col_name(int col)
{
    std::string s;
    // There is no zero digit, hence the - 1: column 27 yields 'B', then 27 / 26 - 1 = 0 yields
    // 'A', making "AB".
    for (int k = col; k >= 0; k = k / 26 - 1) s.insert(s.begin(), (char)('A' + k % 26));
    return s;
}

// Pixel size of a PNG (width, height from IHDR) or JPEG (first SOF marker).
void ss_picture_size(const std::string& d, const std::string& type, int* w, int* h)
{
    *w = *h = 100;
    auto be16 = [&](size_t i) { return ((unsigned char)d[i] << 8) | (unsigned char)d[i + 1]; };
    if (type == "png" && d.size() >= 24) {
        *w = (be16(16) << 16) | be16(18);
        *h = (be16(20) << 16) | be16(22);
    } else if (type == "jpeg") {
        for (size_t i = 2; i + 9 < d.size();) {
            if ((unsigned char)d[i] != 0xFF) break;
            unsigned m = (unsigned char)d[i + 1];
            if (m >= 0xC0 && m <= 0xC3) {
                *h = be16(i + 5);
                *w = be16(i + 7);
                break;
            }
            // A segment's length counts its own two bytes but not the two marker bytes, hence the
            // 2 added.
            i += 2 + be16(i + 2);
        }
    }
}
