// The automation wire format: tagged values, text conversion, payloads and
// frames; the dispatch's argument checks; the shipped method table file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/shell/automation_dispatch.h"
#include "kernel/base/frontend/bridge.h"
#include "gui/console/console.h"
#include "gui/shell/automation_methods.h"
#include "gui/shell/automation_values.h"
#include "test_paths.h"

namespace {

std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b) s.push_back((char)c);
    return s;
}

// A request payload as a client writes it: the kind, the method number
// (little-endian u16), the argument count and the tagged arguments.
std::string request(uint16_t method, const std::vector<av_value>& args)
{
    std::string out = bytes({AV_REQUEST, method & 0xFF, method >> 8, (int)args.size()});
    for (const av_value& a : args) av_put_value(&out, a);
    return out;
}

// A request carrying the tagged value bytes wire as its one argument: true
// with the value read back when the server's reader takes it.
bool read_argument(const std::string& wire, av_value* v)
{
    uint16_t method = 0;
    std::vector<av_value> args;
    if (!av_parse_request(bytes({AV_REQUEST, 5, 0, 1}) + wire, &method, &args)) return false;
    EXPECT_EQ(args.size(), 1u);
    if (args.size() == 1) *v = args[0];
    return true;
}

av_value round_trip(const av_value& v)
{
    std::string buf;
    av_put_value(&buf, v);
    av_value back;
    EXPECT_TRUE(read_argument(buf, &back));
    return back;
}

// The text form of the method table: one method a line, its [in] parameters
// and the [out] value with their wire types.
std::string methods_text()
{
    auto in_type = [](uint8_t t) {
        switch (t) {
        case AP_BSTR: return "BSTR";
        case AP_LONG: return "long";
        case AP_ULONG: return "unsigned long";
        case AP_USHORT: return "unsigned short";
        case AP_DOUBLE: return "double";
        default: return "?";
        }
    };
    auto out_type = [](uint8_t t) {
        switch (t) {
        case AO_LONG: return "long*";
        case AO_DOUBLE: return "double*";
        case AO_BSTR: return "BSTR*";
        case AO_VARIANT: return "VARIANT*";
        case AO_UCHAR: return "unsigned char*";
        case AO_BOOL: return "VARIANT_BOOL*";
        default: return "";
        }
    };
    std::string text =
        "# Orvex automation methods: number, name, [in] parameters and the [out] value.\n"
        "# A request names its method by number; this file is made from the table the\n"
        "# server dispatches on.\n";
    for (uint16_t n = 1; n <= AUTO_METHODS; n++) {
        const auto_method& m = *auto_method_find(n);
        text += std::to_string(m.number) + " " + m.name + "(";
        for (int i = 0; i < m.nparams; i++) {
            if (i) text += ", ";
            text += std::string(in_type(m.params[i].type)) + " " + m.params[i].name;
        }
        if (m.out != AO_NONE) {
            if (m.nparams) text += ", ";
            text += std::string(out_type(m.out)) + " " + m.out_name;
        }
        text += ")\n";
    }
    return text;
}

}  // namespace

TEST(AutomationValues, ScalarsHaveTheirWireBytes)
{
    struct Case {
        av_value v;
        std::string wire;
    } cases[] = {
        {av_value{}, bytes({0, 0})},
        {av_null(), bytes({1, 0})},
        {av_i4(-2), bytes({3, 0, 0xFE, 0xFF, 0xFF, 0xFF})},
        {av_r8(1.0), bytes({5, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {av_bool(true), bytes({11, 0, 0xFF, 0xFF})},
        {av_bool(false), bytes({11, 0, 0, 0})},
        {av_ui1(200), bytes({17, 0, 200})},
        // "é" (0xE9 in Windows-1252) travels as the two UTF-8 bytes C3 A9.
        {av_bstr("a\xE9"), bytes({8, 0, 3, 0, 0, 0, 'a', 0xC3, 0xA9})},
    };
    for (const Case& c : cases) {
        std::string buf;
        av_put_value(&buf, c.v);
        EXPECT_EQ(buf, c.wire) << "type " << c.v.type;
        av_value back = round_trip(c.v);
        EXPECT_EQ(back.type, c.v.type);
        EXPECT_EQ(back.n, c.v.n);
        EXPECT_EQ(back.r, c.v.r);
        EXPECT_EQ(back.s, c.v.s);
    }
}

TEST(AutomationValues, ArraysNestAndKeepTheirElements)
{
    av_value r8 = av_array(AV_R8);
    r8.r8 = {1.5, -0.25, 0x1p1023};
    av_value texts = av_array(AV_BSTR);
    texts.items = {av_bstr("x"), av_bstr("")};
    av_value outer = av_array(AV_VARIANT);
    outer.items = {r8, texts, av_value{}, av_i4(7)};

    std::string buf;
    av_put_value(&buf, r8);
    EXPECT_EQ(buf.substr(0, 6), bytes({5, 0x20, 3, 0, 0, 0}));  // 0x2005, count 3
    EXPECT_EQ(buf.size(), 6u + 3 * 8);

    av_value back = round_trip(outer);
    ASSERT_EQ(back.type, AV_ARRAY | AV_VARIANT);
    ASSERT_EQ(back.items.size(), 4u);
    EXPECT_EQ(back.items[0].r8, r8.r8);
    ASSERT_EQ(back.items[1].items.size(), 2u);
    EXPECT_EQ(back.items[1].items[0].s, "x");
    EXPECT_EQ(back.items[2].type, AV_EMPTY);
    EXPECT_EQ(back.items[3].n, 7);
}

TEST(AutomationValues, MalformedValuesAreRefused)
{
    const std::string cases[] = {
        bytes({3, 0, 1, 2}),                   // an I4 cut short
        bytes({8, 0, 9, 0, 0, 0, 'a'}),        // a text shorter than its length
        bytes({5, 0x20, 0xFF, 0xFF, 0xFF, 0x0F}),  // an R8 array far longer than the data
        bytes({12, 0x20, 2, 0, 0, 0, 3, 0}),   // a variant array with a truncated element
        bytes({99, 0}),                        // an unknown type
        bytes({4, 0x20, 0, 0, 0, 0}),          // an array of an unknown element type
        bytes({3}),                            // not even a whole tag
    };
    for (const std::string& c : cases) {
        av_value v;
        EXPECT_FALSE(read_argument(c, &v)) << "case of " << c.size() << " bytes";
    }
    // Variant arrays nested beyond the limit are refused rather than followed.
    std::string deep;
    for (int i = 0; i <= AV_NEST_MAX + 1; i++) deep += bytes({12, 0x20, 1, 0, 0, 0});
    deep += bytes({0, 0});
    av_value v;
    EXPECT_FALSE(read_argument(deep, &v));
}

TEST(AutomationValues, TextConvertsBetweenUtf8AndWindows1252)
{
    struct Case {
        const char* utf8;
        const char* cp1252;
    } both_ways[] = {
        {"plain", "plain"},
        {"\xE2\x82\xAC", "\x80"},          // euro sign
        {"\xC5\xA0", "\x8A"},              // S with caron
        {"\xE2\x80\x9C" "q\xE2\x80\x9D", "\x93q\x94"},  // curly quotes
        {"\xC3\xBF", "\xFF"},              // y with diaeresis
        {"\xC2\x81", "\x81"},              // a byte the set leaves undefined keeps its code
    };
    for (const Case& c : both_ways) {
        EXPECT_EQ(av_utf8_to_cp1252(c.utf8, strlen(c.utf8)), c.cp1252);
        EXPECT_EQ(av_cp1252_to_utf8(c.cp1252, strlen(c.cp1252)), c.utf8);
    }
    const Case one_way[] = {
        {"\xE4\xB8\xAD", "?"},        // a character Windows-1252 lacks
        {"\xF0\x9F\x98\x80x", "?x"},  // one outside the basic plane
        {"\xC3", "?"},                // a sequence cut short
        {"\xC0\xAF", "??"},           // an overlong form
        {"\xED\xA0\x80", "???"},      // a surrogate
        {"\xFF" "a", "?a"},           // a byte that starts nothing
    };
    for (const Case& c : one_way) EXPECT_EQ(av_utf8_to_cp1252(c.utf8, strlen(c.utf8)), c.cp1252) << c.utf8;
}

TEST(AutomationValues, FramesAreTakenWholeAndInOrder)
{
    std::string stream;
    av_frame(&stream, request(48, {}));
    av_frame(&stream, request(5, {av_bstr("s")}));
    std::string buf, payload;
    // Byte by byte: nothing is taken until a whole frame has arrived.
    size_t taken = 0;
    for (size_t i = 0; i < stream.size(); i++) {
        buf.push_back(stream[i]);
        int got = av_take_frame(&buf, &payload);
        ASSERT_GE(got, 0);
        if (got == 1) {
            uint16_t method;
            std::vector<av_value> args;
            ASSERT_TRUE(av_parse_request(payload, &method, &args));
            EXPECT_EQ(method, taken == 0 ? 48 : 5);
            EXPECT_EQ(args.size(), taken == 0 ? 0u : 1u);
            taken++;
        }
    }
    EXPECT_EQ(taken, 2u);
    EXPECT_TRUE(buf.empty());
    std::string huge = bytes({0, 0, 0, 0x7F, 1});
    EXPECT_EQ(av_take_frame(&huge, &payload), -1);
}

TEST(AutomationValues, RepliesAndEventsHaveTheirLayout)
{
    av_buffer frame = "stale bytes";
    av_reply_frame(&frame, AV_E_INVALIDARG, av_null());
    EXPECT_EQ(std::string(frame.begin(), frame.end()), bytes({7, 0, 0, 0, 2, 0x57, 0, 7, 0x80, 1, 0}));
    EXPECT_EQ(av_event(1, av_i4(1)), bytes({3, 1, 0, 3, 0, 1, 0, 0, 0}));
}

TEST(AutomationDispatch, ArgumentsAreCheckedAgainstTheTable)
{
    // The reply frame of a request: its payload (the length prefix checked).
    auto reply_to = [](const std::string& request) {
        av_buffer reply = "stale bytes";
        EXPECT_TRUE(auto_dispatch(request, &reply));
        std::string frame(reply.begin(), reply.end()), payload;
        EXPECT_EQ(av_take_frame(&frame, &payload), 1);
        EXPECT_TRUE(frame.empty());
        return payload;
    };
    auto result_of = [](const std::string& reply) {
        EXPECT_GE(reply.size(), 5u);
        uint32_t hr = 0;
        for (int i = 0; i < 4; i++) hr |= (uint32_t)(unsigned char)reply[1 + i] << (8 * i);
        return hr;
    };
    // UtilGetQvMissingValue (48) takes nothing and answers the missing value.
    std::string ok = reply_to(request(48, {}));
    EXPECT_EQ(result_of(ok), AV_S_OK);
    EXPECT_EQ(ok.substr(5), bytes({5, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x7F}));

    struct Case {
        std::string request;
        uint32_t hr;
    } cases[] = {
        {request(0, {}), AV_DISP_MEMBERNOTFOUND},
        {request(52, {}), AV_DISP_MEMBERNOTFOUND},
        {request(48, {av_i4(1)}), AV_DISP_BADPARAMCOUNT},
        {request(5, {}), AV_DISP_BADPARAMCOUNT},
        {request(5, {av_i4(3)}), AV_DISP_TYPEMISMATCH},           // a number for a name
        {request(30, {av_bstr("1")}), AV_DISP_TYPEMISMATCH},      // a text for an index
        {request(30, {av_r8(1.5)}), AV_DISP_TYPEMISMATCH},        // not a whole number
        {request(50, {av_i4(70000)}), AV_DISP_TYPEMISMATCH},      // past unsigned short
        {request(24, {av_i4(-1), av_i4(0)}), AV_DISP_TYPEMISMATCH},  // negative unsigned
        {bytes({1, 5, 0, 1, 8, 0, 9}), AV_DISP_BADVARTYPE},           // a cut argument
        {bytes({1, 48, 0, 0, 0}), AV_DISP_BADVARTYPE},                // bytes after the last
    };
    for (const Case& c : cases) EXPECT_EQ(result_of(reply_to(c.request)), c.hr);
    // Only requests are answered.
    av_buffer frame;
    EXPECT_FALSE(auto_dispatch(bytes({2, 0, 0, 0, 0, 0, 0}), &frame));
    EXPECT_FALSE(auto_dispatch("", &frame));
}

// The method table ships as system/automation_methods.txt. When the table
// changes, write the file anew with
//   ORVEX_WRITE_METHOD_TABLE=1 build/tests/orvex_unit --gtest_filter=AutomationMethods.*
TEST(AutomationMethods, ShippedTableFileMatchesTheDispatchTable)
{
    std::string path = std::string(ORVEX_TEST_SOURCE_DIR) + "system/automation_methods.txt";
    std::string text = methods_text();
    if (getenv("ORVEX_WRITE_METHOD_TABLE")) std::ofstream(path, std::ios::binary) << text;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path;
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_EQ(file.str(), text);

    for (uint16_t n = 1; n <= AUTO_METHODS; n++) {
        const auto_method* m = auto_method_find(n);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->number, n);
        EXPECT_NE(m->routine, nullptr);
    }
    EXPECT_EQ(auto_method_find(0), nullptr);
    EXPECT_EQ(auto_method_find(AUTO_METHODS + 1), nullptr);
}

namespace {
std::vector<int> g_shown;  // what the test front end was asked to do with its window
}  // namespace

TEST(AutomationDispatch, ShowModesReachTheFrontEnd)
{
    static gui_frontend front = {};
    front.show_main = [](int how) { g_shown.push_back(how); };
    gui_frontend_install(&front);
    av_buffer frame;
    for (int mode : {2, 0, 1, 0, 0, 7, 2, 2, 5})
        auto_dispatch(request(50, {av_i4(mode)}), &frame);
    console_install();
    // A minimised window is restored; a hidden one, or one shown already, is shown.
    std::vector<int> want = {GUI_SHOW_MINIMISE, GUI_SHOW_RESTORE, GUI_SHOW_HIDE, GUI_SHOW_NORMAL,
                             GUI_SHOW_NORMAL, GUI_SHOW_NORMAL, GUI_SHOW_MINIMISE,
                             GUI_SHOW_MINIMISE, GUI_SHOW_RESTORE};
    EXPECT_EQ(g_shown, want);
}
