// The bytes of a picture file: a raster written by one of the picture
// writers (PNG, TIFF) to a temporary file and read back whole.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "graphics/render/gdi/gr_raster.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

inline std::vector<unsigned char> picture_bytes(const gr_raster& r, int (*write)(int fd, const gr_raster* r),
                                                const char* suffix)
{
    char path[FILE_NAME_BYTES];
    const int fd = file_create_temp(path, sizeof path, suffix);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, &r), 0);
    plat_close(fd);
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back((unsigned char)c);
        std::fclose(f);
    }
    plat_unlink(path);
    return bytes;
}
