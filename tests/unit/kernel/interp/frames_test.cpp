// Execution frames and block helpers: positional-argument locals, the brace
// finders, version numbers, the frame limits seen from a running program,
// and the `class exit` values the class system hands back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kernel/interp/blocks.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/version.h"
#include "tests/unit/support/print_fixture.h"
#include "kernel/interp/interp_hooks.h"

namespace {

class FramesTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        g_set.maxvar = 2048;
        ASSERT_EQ(mem_scratch_init(), 0);
        macro_reset();
    }
    void TearDown() override
    {
        macro_reset();
        mem_scratch_free();
        kern_version = VERSION_DEFAULT;
        PrintFixture::TearDown();
    }
    // The argument locals 0, 1, 2 ... made from text, as "name=value" joined
    // by "|" up to the first missing one ("1=" marks an existing empty local).
    std::string args(const char* text)
    {
        macro_level_enter();
        rc_ = prog_set_args(text);
        std::string all;
        for (int i = 0; i < 10; i++) {
            std::string name = "_" + std::to_string(i);
            void* obj = nobj_find_quiet(name.c_str(), g_macro.local_kind);
            if (!obj) {
                if (i == 0) continue;
                break;
            }
            all += (all.empty() ? "" : "|") + std::to_string(i) + "=" + (const char*)obj;
        }
        macro_level_leave();
        return all;
    }
    int rc_ = 0;
};

TEST_F(FramesTest, PositionalArguments)
{
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"a b", "0=a b|1=a|2=b"},
        {"  plain \"two words\" `\"say \"hi\"\"'",
         "0=plain \"two words\" `\"say \"hi\"\"'|1=plain|2=two words|3=say \"hi\""},
        {"\"\"", "0=\"\"|1="},
        {"x\"y\"", "0=x\"y\"|1=x|2=y"},
        {"`\"a `\"b\"' c\"' d", "0=`\"a `\"b\"' c\"' d|1=a `\"b\"' c|2=d"},
        {"\"unclosed", "0=\"unclosed|1=unclosed"},
        // One word without blanks or double quotes: `0' and `1' are that text.
        {"x", "0=x|1=x"},
        {"  12345", "0=12345|1=12345"},
        {"a`b'c", "0=a`b'c|1=a`b'c"},
        {"x ", "0=x |1=x"},
        {"ab`\"c\"'", "0=ab`\"c\"'|1=ab|2=c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(args(c.text), c.want) << c.text;
        EXPECT_EQ(rc_, 0) << c.text;
    }
    std::string huge((size_t)mem_macro_limit(), 'x');
    args(huge.c_str());
    EXPECT_EQ(rc_, 1004);
}

// A program record handed over for a call that cannot open (too many frames)
// is not left for the next call, which would run that program instead.
TEST_F(FramesTest, HandedOverRecordEndsWithTheCallThatFailed)
{
    int record = 0;
    const int depth = g_frame_depth;
    g_frame_depth = FRAME_MAX_DEPTH;
    prog_handover = &record;
    EXPECT_EQ(prog_run(FRAME_PROGRAM), RC_LIMIT);
    EXPECT_EQ(prog_handover, nullptr);
    g_frame_depth = depth;
}

TEST_F(FramesTest, BraceHelpers)
{
    struct Case {
        const char* text;
        int open;     // prog_find_open_brace
        int balance;  // prog_brace_balance
    };
    const Case cases[] = {
        {"if x {", 5, 1},
        {"if \"{\" == x {", 12, 1},
        {"if f(\"{\") [ { ] {", 16, 2},
        {"di `\"{\"' }", -1, -1},
        {"{ { }", 0, 1},
        {"nothing", -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prog_find_open_brace(c.text, 0), c.open) << c.text;
        EXPECT_EQ(prog_brace_balance(c.text), c.balance) << c.text;
    }
    EXPECT_EQ(take(), "");
    EXPECT_EQ(prog_brace_check("if x { di"), 198);
    EXPECT_EQ(prog_brace_check("if x"), 100);
    EXPECT_EQ(prog_find_open_brace("if x", 1), -1);
    EXPECT_EQ(take(),
              "program error:  code follows on the same line as open brace|{ required|{ required");
}

TEST_F(FramesTest, VersionNumbers)
{
    struct Case {
        const char* text;
        int value;  // -1: refused
        const char* shown;
    };
    const Case cases[] = {
        {"8", 800, "8.0"},     {"10", 1000, "10.0"}, {"7.0", 700, "7.0"},
        {"12.1", 1210, "12.1"}, {"9.25", 925, "9.25"}, {"2.1", 210, "2.1"},
        {"123", -1, ""},       {"1.", -1, ""},      {"1.234", -1, ""},
        {"-5", -1, ""},        {"a", -1, ""},       {"", -1, ""},
    };
    for (const Case& c : cases) {
        int v = -1;
        int rc = version_parse(c.text, &v);
        if (c.value < 0) {
            EXPECT_EQ(rc, 198) << c.text;
            continue;
        }
        EXPECT_EQ(rc, 0) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        char buf[16];
        EXPECT_STREQ(version_text(v, buf), c.shown) << c.text;
    }
}

// What the class system hands back for `class exit`: a node standing for an
// object, and how often a reference to it was dropped.
int g_fake_node = 0;
int g_node_releases = 0;

TEST_F(FramesTest, ClassExitValuesComeFromTheClassSystemsHooks)
{
    prog_running = prog_cur_name;
    g_frame.class_program = 1;
    auto class_exit = [](const char* rest) {
        g_busy.exit_requested = 0;
        tok_begin(&g_tok, rest);
        return cls_exit();
    };

    // No class system in the build: object values are refused clearly.
    auto* const wired_braces = g_interp_hooks.cls_exit_braces;
    auto* const wired_member = g_interp_hooks.cls_exit_member;
    auto* const wired_release = g_interp_hooks.cls_release;
    g_interp_hooks.cls_exit_braces = nullptr;
    g_interp_hooks.cls_exit_member = nullptr;
    EXPECT_EQ(class_exit("{a}"), 199);
    EXPECT_EQ(class_exit(".m"), 199);
    EXPECT_EQ(take(), "command class exit {...} is not available in this build|"
                      "command class exit .member is not available in this build");
    EXPECT_EQ(g_busy.exit_requested, 0);

    g_interp_hooks.cls_exit_braces = [](void** node) {
        *node = &g_fake_node;
        return 0;
    };
    g_interp_hooks.cls_exit_member = [](const char*, double*, char* text, int size, void**, int* kind) {
        std::snprintf(text, (size_t)size, "member text");
        *kind = CLS_RET_STRING;
        return 0;
    };
    g_interp_hooks.cls_release = [](void* node) { g_node_releases += node == &g_fake_node; };
    g_node_releases = 0;

    EXPECT_EQ(class_exit("{a}"), 0);
    EXPECT_EQ(g_busy.exit_requested, 1);
    // The value held for the member program's caller, as the class system takes it.
    const cls_ret_slot braces = cls_exit_value;
    kern_run_deferred();  // drops the caller's reference to the node
    const int releases = g_node_releases;
    EXPECT_EQ(class_exit(".m"), 0);
    const cls_ret_slot member = cls_exit_value;
    const void* text = nobj_find_quiet("cret", NK_CLASS_RET);
    const std::string member_text = text ? (const char*)text : "";
    kern_run_deferred();
    const bool text_dropped = nobj_find_quiet("cret", NK_CLASS_RET) == nullptr;

    g_interp_hooks.cls_exit_braces = wired_braces;
    g_interp_hooks.cls_exit_member = wired_member;
    g_interp_hooks.cls_release = wired_release;
    prog_running = nullptr;
    g_frame.class_program = 0;
    g_busy.exit_requested = 0;
    EXPECT_EQ(braces.kind, CLS_RET_NODE);
    EXPECT_EQ(braces.node, &g_fake_node);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(member.kind, CLS_RET_STRING);
    EXPECT_EQ(member_text, "member text");
    EXPECT_TRUE(text_dropped);
    EXPECT_EQ(cls_exit_value.kind, CLS_RET_NONE);
}

}  // namespace
