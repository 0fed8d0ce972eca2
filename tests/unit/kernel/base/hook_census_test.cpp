// The census of the hooks through which lower floors reach higher ones. The
// subsystems' hook tables (tests/unit/kernel/base/hook_tables.inc) are walked through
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
#include <vector>

#include "kernel/base/hook_table.h"
#include "kernel/interp/kern_open.h"
#include "vima/command/vima_state.h"
#include "test_paths.h"
#include "hook_tables.inc"

namespace {

#define HOOK_TABLE(t) &t,
const hook_table* const k_tables[] = {HOOK_TABLES};
#undef HOOK_TABLE

// True while entry e of table t is null. Every entry is one pointer.
bool hook_entry_null(const hook_table* t, const hook_entry* e)
{
    const void* p;
    std::memcpy(&p, (const char*)t->table + e->offset, sizeof p);
    return p == nullptr;
}

const char* kind_text(int kind)
{
    return kind == HOOK_OPEN ? "open" : kind == HOOK_TEST_ONLY ? "test only" : "required";
}

// The lines of every header of the program.
std::vector<std::string> header_lines()
{
    namespace fs = std::filesystem;
    const std::set<std::string> skip = {"tests", "bench", "scripts", ".git", "system", "app"};
    std::vector<std::string> lines;
    const fs::path root(ORVEX_TEST_SOURCE_DIR);
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string base = top.path().filename().string();
        if (!top.is_directory() || skip.count(base) || base.rfind("build", 0) == 0) continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path())) {
            if (!e.is_regular_file() || e.path().extension() != ".h") continue;
            std::ifstream in(e.path());
            std::string line;
            while (std::getline(in, line)) lines.push_back(line);
        }
    }
    return lines;
}

// The names a header gives to function-pointer types ("typedef int (*f)(...)"
// or "using f = int (*)(...)").
std::set<std::string> pointer_types(const std::vector<std::string>& lines)
{
    const std::regex type(R"(^\s*typedef [^;=]*\(\*\s*(\w+)\)\s*\(|^\s*using (\w+)\s*=[^;]*\(\*\)\s*\()");
    std::set<std::string> names;
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_search(line, m, type)) names.insert(m[1].matched ? m[1].str() : m[2].str());
    return names;
}

// Every loose hook declaration of the program's headers: a function pointer
// declared directly or through one of those type names, or an operations
// pointer.
std::set<std::string> declared_hooks(const std::vector<std::string>& lines)
{
    const std::regex hook(R"(^extern [^;=]*\(\*\s*(\w+)\)\s*\(|^extern const \w+_ops\s*\*\s*(\w+);)");
    const std::regex typed(R"(^extern (?:const )?(\w+)\s+(\w+)\s*;)");
    const std::set<std::string> types = pointer_types(lines);
    std::set<std::string> names;
    std::smatch m;
    for (const std::string& line : lines) {
        if (std::regex_search(line, m, hook)) names.insert(m[1].matched ? m[1].str() : m[2].str());
        else if (std::regex_search(line, m, typed) && types.count(m[1].str())) names.insert(m[2].str());
    }
    return names;
}

// Every hook is an entry of a subsystem's table: no header declares a loose
// function pointer or operations pointer for a higher floor to set.
TEST(HookCensus, NoHookOutsideATable)
{
    for (const std::string& n : declared_hooks(header_lines()))
        ADD_FAILURE() << n << " is declared outside a hook table";
}

// The rules see a pointer declared through a type name as well as one declared
// directly.
TEST(HookCensus, RulesSeeTypedefPointers)
{
    const std::vector<std::string> lines = {
        "typedef void (*note_fn)(const char* text);",
        "using pick_fn = int (*)(int);",
        "extern note_fn g_note;",
        "extern const pick_fn g_pick;",
        "extern int (*g_direct)(int);",
        "extern int g_count;",
        "extern hook_kinds g_table;",
    };
    EXPECT_EQ(pointer_types(lines), (std::set<std::string>{"note_fn", "pick_fn"}));
    EXPECT_EQ(declared_hooks(lines), (std::set<std::string>{"g_note", "g_pick", "g_direct"}));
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

// The start-up wiring fills exactly the entries of the committed table
// (tests/unit/kernel/base/hook_slots_filled.txt, one "table.entry" a line): an entry whose
// registration is lost, or one filled that was not before, shows here.
TEST(HookCensus, StartUpFillsTheCommittedEntries)
{
    kern_wire_hooks();
    ASSERT_EQ(vima_init(), 0);
    std::set<std::string> expected;
    std::ifstream in(std::string(ORVEX_TEST_SOURCE_DIR) + "/tests/unit/kernel/base/hook_slots_filled.txt");
    ASSERT_TRUE(in.good());
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') expected.insert(line);
    std::set<std::string> filled;
    for (const hook_table* t : k_tables)
        for (int i = 0; i < t->count; i++)
            if (!hook_entry_null(t, &t->entries[i])) filled.insert(std::string(t->name) + "." + t->entries[i].name);
    for (const std::string& n : filled)
        if (!expected.count(n)) ADD_FAILURE() << n << " is filled at start-up but not in the table";
    for (const std::string& n : expected)
        if (!filled.count(n)) ADD_FAILURE() << n << " is in the table but left null at start-up";
}

}  // namespace
