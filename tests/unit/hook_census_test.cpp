// The census of the hooks through which lower floors reach higher ones. The
// subsystems' hook tables (tests/unit/hook_tables.inc) are walked through
// their name tables, and no header may declare a hook outside them. After the
// start-up wiring a required entry left null fails, and the entries still
// null are printed (scripts/not_built.py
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
#include "hook_tables.inc"

namespace {

#define HOOK_TABLE(t) &t,
const hook_table* const k_tables[] = {HOOK_TABLES};
#undef HOOK_TABLE

const char* kind_text(int kind)
{
    return kind == HOOK_OPEN ? "open" : kind == HOOK_TEST_ONLY ? "test only" : "required";
}

// Every loose hook declaration of the program's headers.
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

// Every hook is an entry of a subsystem's table: no header declares a loose
// function pointer or operations pointer for a higher floor to set.
TEST(HookCensus, NoHookOutsideATable)
{
    for (const std::string& n : declared_hooks())
        ADD_FAILURE() << n << " is declared outside a hook table";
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
}

}  // namespace
