// Temporary names and temporary file names.
#include "kernel/system/files/tempnames.h"

#include "kernel/system/files/files.h"
#include "kernel/system/files/tempfiles.h"
#include "platform/fs.h"

// Makes names from the two counters in g_tempname, one for temporary names and one for temporary
// files. No list of files is kept: erasing rebuilds each name from its number. File names all pass
// through file_temp_name, which gets the directory, and with it the instance number, before
// formatting.
tempname_state g_tempname = {0, 0, 0, false};

static const char base36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void file_new_tempname(char* buf)
{
    int32_t v = g_tempname.name_counter;
    buf[0] = '_';
    buf[1] = '_';
    // Digits go in from the right, padded with zeros: counter 37 gives "__000011".
    for (int i = TEMPNAME_LEN - 1; i >= 2; i--) {
        buf[i] = base36[v % 36];
        v /= 36;
    }
    buf[TEMPNAME_LEN] = '\0';
    g_tempname.name_counter = g_tempname.name_counter >= TEMPNAME_WRAP ? 0 : g_tempname.name_counter + 1;
}

int file_is_tempname(const char* name, int32_t counter)
{
    if (name[0] != '_' || name[1] != '_') return 0;
    // Six base-36 digits reach 2176782335, more than an int32_t holds.
    long long v = 0;
    for (int i = 2; i < TEMPNAME_LEN; i++) {
        // A name that is too short fails here on its null, before anything past its end is read.
        char c = name[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
        else return 0;
        v = v * 36 + d;
    }
    if (name[TEMPNAME_LEN] != '\0') return 0;
    return v >= counter ? 1 : 0;
}

void file_temp_name(char* buf, size_t size, char kind, int32_t number, int no_dir)
{
    // Choosing the directory claims this instance's number, which every name carries.
    const char* dir = file_temp_dir();
    g_tempname.named = true;
    temp_name_format(buf, size, no_dir ? nullptr : dir, kind, file_temp_instance_number(), number);
}

void file_new_kind_tempfile(char* buf, size_t size, char kind)
{
    // Goes back to 1, not 0, because number 0 of kind '_' is the instance marker.
    g_tempname.file_counter = g_tempname.file_counter >= TEMPFILE_WRAP ? 1 : g_tempname.file_counter + 1;
    if (g_tempname.file_counter > g_tempname.file_peak) g_tempname.file_peak = g_tempname.file_counter;
    file_temp_name(buf, size, kind, g_tempname.file_counter, 0);
}

void file_new_tempfile(char* buf, size_t size)
{
    file_new_kind_tempfile(buf, size, TEMPFILE_KIND);
}

void file_erase_tempfiles(int32_t after)
{
    char path[4200];
    int32_t last = g_tempname.file_counter;
    // After a wrap the numbers above `after` run to the highest one made and on from 1.
    if (last < after) {
        // With after 7, counter 3 and peak 9 this erases 8 and 9; the loop below then erases 1 to
        // 3.
        for (int32_t n = after + 1; n <= g_tempname.file_peak; n++) {
            file_temp_name(path, sizeof path, TEMPFILE_KIND, n, 0);
            file_erase(path);
        }
        after = 0;
    }
    for (int32_t n = after + 1; n <= last; n++) {
        file_temp_name(path, sizeof path, TEMPFILE_KIND, n, 0);
        file_erase(path);
    }
}
