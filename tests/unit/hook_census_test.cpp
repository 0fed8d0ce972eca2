// The census of the hooks through which lower floors reach higher ones: the
// table written by scripts/hook_census.py must name every hook the headers
// declare, and after the start-up wiring the hooks still null are printed
// (scripts/not_built.py reads them: a subsystem this build does not have, or
// a seam only tests set) while the ones the program sets are set.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "kernel/interp/kern_open.h"
#include "vima/command/vima_state.h"
#include "test_paths.h"
#include "hook_census_table.inc"

namespace {

struct hook_entry {
    const char* name;    // the hook's name
    const char* header;  // the header that declares it
    bool (*unset)();     // true while the hook is null
};

#define HOOK(n, h) {#n, h, [] { return n == nullptr; }},
const hook_entry k_hooks[] = {HOOK_CENSUS_TABLE};
#undef HOOK

// Every hook declaration of the program's headers, as the census script reads them.
std::set<std::string> declared_hooks()
{
    namespace fs = std::filesystem;
    const std::set<std::string> skip = {"tests", "bench", "scripts", ".git", "system", "app"};
    const std::regex hook(R"(^extern [^;=]*\(\*\s*(\w+)\)\s*\(|^extern const \w+_ops\s*\*\s*(\w+);)");
    std::set<std::string> names;
    const fs::path root(ORVEX_TEST_SOURCE_DIR);
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string base = top.path().filename().string();
        if (!top.is_directory() || skip.count(base) || base.rfind("build", 0) == 0) continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path())) {
            if (!e.is_regular_file() || e.path().extension() != ".h") continue;
            std::ifstream in(e.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line))
                if (std::regex_search(line, m, hook)) names.insert(m[1].matched ? m[1].str() : m[2].str());
        }
    }
    return names;
}

TEST(HookCensus, TableNamesEveryDeclaredHook)
{
    std::set<std::string> table;
    for (const hook_entry& h : k_hooks) table.insert(h.name);
    const std::set<std::string> declared = declared_hooks();
    for (const std::string& n : declared)
        EXPECT_TRUE(table.count(n)) << n << " is declared but not in the census: run scripts/hook_census.py";
    for (const std::string& n : table)
        EXPECT_TRUE(declared.count(n)) << n << " is in the census but declared nowhere: run scripts/hook_census.py";
}

TEST(HookCensus, HooksLeftNullAfterWiring)
{
    // The start-up wiring: the kernel's hooks, then Vima's own start.
    kern_wire_hooks();
    ASSERT_EQ(vima_init(), 0);
    std::set<std::string> unset;
    for (const hook_entry& h : k_hooks) {
        if (!h.unset()) continue;
        unset.insert(h.name);
        std::printf("hook left null: %s  (%s)\n", h.name, h.header);
    }
    // Hooks whose owners are built are set by the wiring.
    for (const char* set : {"file_class_node", "file_class_text", "profile_store", "cls_program_hook",
                            "macro_class_value", "file_serset_write", "dlg_file_open_hook"})
        EXPECT_FALSE(unset.count(set)) << set;
}

}  // namespace
