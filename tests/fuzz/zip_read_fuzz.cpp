// Fuzz target of the zip-archive reader: every input is written to in.zip
// and unpacked below an empty folder the way `_unzipfile` and the package
// commands unpack one: every entry with replacement, every entry with a
// password, and one named entry without replacement. Any input may be
// refused with a return code; none may crash, read out of bounds, leak or
// write outside the folder. The home directory is a folder of its own apart
// from the working one, so that an entry the file layer would take for a
// name in the home directory ("~/...") is seen there.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz_kernel.h"
#include "kernel/system/results.h"
#include "kernel/system/zip.h"

namespace {

std::string g_dir;
std::string g_home;

// True when the folder holds nothing but out/ (and the input itself).
bool nothing_outside(const std::string& dir)
{
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name != "out" && name != "in.zip") return false;
    }
    return true;
}

// True when the folder holds nothing at all.
bool empty_folder(const std::string& dir)
{
    std::error_code ec;
    return std::filesystem::directory_iterator(dir, ec) == std::filesystem::directory_iterator();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The home directory, empty, beside the working folder and outside it.
    g_home = fuzz_temp_path("zip_read_home", "");
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
    if (!std::filesystem::create_directory(g_home, ec)) return 1;
    setenv("HOME", g_home.c_str(), 1);
    if (fuzz_open_kernel()) return 1;
    g_dir = fuzz_enter_temp_dir("zip_read");
    return g_dir.empty() || !empty_folder(g_home) ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string archive = g_dir + "/in.zip";
    const std::string out = g_dir + "/out";
    if (!fuzz_write_file(archive, data, size)) return 0;
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
    std::filesystem::create_directory(out, ec);
    if (kern_dispatch_line("cd out")) return 0;
    static const struct {
        int mode;              // ZIP_MODE_*
        const char* password;  // or null
        const char* entry;     // or null for every entry
    } k_runs[] = {
        {ZIP_MODE_OVERWRITE, nullptr, nullptr},
        {ZIP_MODE_OVERWRITE, "secret", nullptr},
        {ZIP_MODE_KEEP, nullptr, "a.txt"},
    };
    for (const auto& r : k_runs) {
        zip_job job;
        if (zip_job_init(&job)) break;
        zip_set_name(&job, archive.c_str());
        if (r.password) zip_set_password(&job, r.password);
        job.mode = r.mode;
        zip_open_archive(&job, 0, r.entry);
        zip_job_free(&job);
    }
    kern_dispatch_line(("cd \"" + g_dir + "\"").c_str());
    // An entry's name never takes it out of the folder it is unpacked into.
    if (!nothing_outside(g_dir) || !empty_folder(g_home)) __builtin_trap();
    std::filesystem::remove_all(out, ec);
    res_clear_r();
    return 0;
}
