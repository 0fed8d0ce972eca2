// The census of the hooks through which lower floors reach higher ones. The
// subsystems' hook tables (tests/unit/hook_tables.inc) are walked through
// their name tables; the loose hooks still outside a table are in the table
// written by scripts/hook_census.py, which must name every one the headers
// declare. After the start-up wiring a required table entry left null fails,
// and the entries and hooks still null are printed (scripts/not_built.py
// reads them: a front end or subsystem this build does not have, or a seam
// only tests set).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "kernel/base/hook_table.h"
#include "kernel/interp/kern_open.h"
#include "vima/command/vima_state.h"
#include "test_paths.h"
#include "hook_census_table.inc"
#include "hook_tables.inc"

namespace {

struct loose_hook {
    const char* name;    // the hook's name
    const char* header;  // the header that declares it
    bool (*unset)();     // true while the hook is null
};

#define HOOK(n, h) {#n, h, [] { return n == nullptr; }},
const loose_hook k_hooks[] = {HOOK_CENSUS_TABLE};
#undef HOOK

#define HOOK_TABLE(t) &t,
const hook_table* const k_tables[] = {HOOK_TABLES};
#undef HOOK_TABLE

const char* kind_text(int kind)
{
    return kind == HOOK_OPEN ? "open" : kind == HOOK_TEST_ONLY ? "test only" : "required";
}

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
    for (const loose_hook& h : k_hooks) table.insert(h.name);
    const std::set<std::string> declared = declared_hooks();
    for (const std::string& n : declared)
        EXPECT_TRUE(table.count(n)) << n << " is declared but not in the census: run scripts/hook_census.py";
    for (const std::string& n : table)
        EXPECT_TRUE(declared.count(n)) << n << " is in the census but declared nowhere: run scripts/hook_census.py";
}

// Every table's name rows cover its struct: one row per pointer slot, each
// offset once, in field order, and every name given once.
TEST(HookCensus, NameTablesCoverTheirStructs)
{
    std::set<std::string> tables;
    for (const hook_table* t : k_tables) {
        EXPECT_TRUE(tables.insert(t->name).second) << t->name;
        ASSERT_EQ(t->size, (size_t)t->count * sizeof(void*)) << t->name;
        std::set<std::string> names;
        for (int i = 0; i < t->count; i++) {
            const hook_entry& e = t->entries[i];
            EXPECT_EQ(e.offset, (size_t)i * sizeof(void*)) << t->name << "." << e.name;
            EXPECT_TRUE(names.insert(e.name).second) << t->name << "." << e.name;
            EXPECT_TRUE(e.kind == HOOK_REQUIRED || e.kind == HOOK_OPEN || e.kind == HOOK_TEST_ONLY)
                << t->name << "." << e.name;
        }
    }
}

TEST(HookCensus, HooksLeftNullAfterWiring)
{
    // The start-up wiring: the kernel's hooks, then Vima's own start.
    kern_wire_hooks();
    ASSERT_EQ(vima_init(), 0);
    // A required entry of a table is set by the wiring; the others are listed.
    for (const hook_table* t : k_tables) {
        for (int i = 0; i < t->count; i++) {
            const hook_entry& e = t->entries[i];
            if (!hook_entry_null(t, &e)) continue;
            EXPECT_NE(e.kind, HOOK_REQUIRED) << t->name << "." << e.name << " is required but null after the wiring";
            std::printf("hook left null: %s.%s  (%s)\n", t->name, e.name, kind_text(e.kind));
        }
    }
    std::set<std::string> unset;
    for (const loose_hook& h : k_hooks) {
        if (!h.unset()) continue;
        unset.insert(h.name);
        std::printf("hook left null: %s  (%s)\n", h.name, h.header);
    }
    // Hooks whose owners are built are set by the wiring.
    for (const char* set : {"file_class_node", "file_class_text", "profile_store", "cls_program_hook",
                            "macro_class_value", "file_serset_write", "dlg_file_open_hook"})
        for (const loose_hook& h : k_hooks)
            if (!std::strcmp(h.name, set)) EXPECT_FALSE(unset.count(set)) << set;
}

}  // namespace
