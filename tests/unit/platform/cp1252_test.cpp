// The Windows-1252 table against Python's cp1252 codec, and the UTF-8 forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/cp1252.h"

#include "tests/unit/platform/cp1252_table.inc"

TEST(Cp1252Test, BytesGiveTheCodecsCodePoints)
{
    for (int b = 0; b < 256; b++) {
        const int want = kPythonCp1252[b];
        EXPECT_EQ(cp1252_defined((unsigned char)b), want >= 0) << "byte " << b;
        // The codec leaves five bytes undefined: they give the C1 control of their number.
        EXPECT_EQ(cp1252_to_unicode((unsigned char)b), want >= 0 ? (uint32_t)want : (uint32_t)b)
            << "byte " << b;
    }
}

TEST(Cp1252Test, CodePointsGiveBackTheirBytes)
{
    for (int b = 0; b < 256; b++)
        EXPECT_EQ(cp1252_from_unicode(cp1252_to_unicode((unsigned char)b)), b) << "byte " << b;
    // Every other code point of the first planes has no byte: among them the
    // C1 controls the set reuses (U+0080 is not the euro sign's byte).
    for (uint32_t cp = 0; cp < 0x30000; cp++) {
        bool held = false;
        for (int b = 0; b < 256 && !held; b++) held = cp1252_to_unicode((unsigned char)b) == cp;
        if (!held) EXPECT_EQ(cp1252_from_unicode(cp), -1) << "U+" << std::hex << cp;
    }
    EXPECT_EQ(cp1252_from_unicode(0x10FFFF), -1);
}

TEST(Cp1252Test, Utf8FormsGoBothWays)
{
    struct row { uint32_t cp; const char* utf8; };
    const row rows[] = {{0x00, ""},  // the NUL byte is tested below
                        {0x7F, "\x7F"},         {0x80, "\xC2\x80"},         {0xE9, "\xC3\xA9"},
                        {0x7FF, "\xDF\xBF"},    {0x800, "\xE0\xA0\x80"},    {0x20AC, "\xE2\x82\xAC"},
                        {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"},
                        {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
    for (const row& r : rows) {
        const std::string want = r.cp == 0 ? std::string(1, '\0') : std::string(r.utf8);
        char out[4];
        int n = cp1252_utf8_put(r.cp, out);
        EXPECT_EQ(std::string(out, (size_t)n), want) << "U+" << std::hex << r.cp;
        uint32_t cp = 0xDEAD;
        EXPECT_EQ(cp1252_utf8_get(want.data(), want.size(), &cp), (int)want.size());
        EXPECT_EQ(cp, r.cp);
    }
    // Every scalar value comes back from its form.
    for (uint32_t c = 0; c <= 0x10FFFF; c++) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        char out[4];
        int n = cp1252_utf8_put(c, out);
        uint32_t cp = 0;
        ASSERT_EQ(cp1252_utf8_get(out, (size_t)n, &cp), n) << "U+" << std::hex << c;
        ASSERT_EQ(cp, c);
    }
}

TEST(Cp1252Test, MalformedUtf8IsRefused)
{
    const char* bad[] = {"\x80",              // a stray continuation byte
                         "\xE2\x82",          // cut short
                         "\xE2\x41\xAC",      // a continuation byte missing
                         "\xC0\xAF",          // overlong '/'
                         "\xE0\x80\x80",      // overlong NUL
                         "\xED\xA0\x80",      // a surrogate
                         "\xF4\x90\x80\x80",  // beyond U+10FFFF
                         "\xF8\x88\x80\x80\x80", "\xFF"};
    for (const char* s : bad) {
        uint32_t cp = 0;
        EXPECT_EQ(cp1252_utf8_get(s, std::char_traits<char>::length(s), &cp), 0) << s;
    }
}

TEST(Cp1252Test, Utf8TextBecomes8BitText)
{
    std::string out;
    uint32_t bad = 0;
    // UTF-8 sequences become bytes; bytes that form none stay as they are.
    const std::string in = "caf\xC3\xA9 \xE2\x82\xAC \xE9 \xC0\xAF \xC2\x81";
    ASSERT_TRUE(cp1252_from_utf8_text(in.data(), in.size(), &out, &bad));
    EXPECT_EQ(out, "caf\xE9 \x80 \xE9 \xC0\xAF \x81");
    // A character without a byte stops the conversion and is named.
    const std::string lacking = "a\xC5\x82z";
    EXPECT_FALSE(cp1252_from_utf8_text(lacking.data(), lacking.size(), &out, &bad));
    EXPECT_EQ(bad, 0x142u);
    // An overlong NUL is not a NUL byte.
    const std::string nul = "x\xC0\x80y";
    ASSERT_TRUE(cp1252_from_utf8_text(nul.data(), nul.size(), &out, &bad));
    EXPECT_EQ(out, nul);
}

// The system's text: a well-formed UTF-8 sequence is one character, any other
// byte one of its own, whichever way the text came in.
TEST(Cp1252Test, TextCharactersMixUtf8And8BitBytes)
{
    struct row {
        const char* text;
        size_t length;         // characters
        size_t offset_of_two;  // bytes of the first two characters
        const char* utf8;      // the text in UTF-8
        const char* bits8;     // the text in Windows-1252, '?' for lacking characters
        const char* latin1;    // the text in ISO Latin 1, '?' for lacking characters
    };
    const row rows[] = {
        {"abc", 3, 2, "abc", "abc", "abc"},
        {"Zo\xC3\xAB \xC3\xA7\xC3\xA0", 6, 2, "Zo\xC3\xAB \xC3\xA7\xC3\xA0", "Zo\xEB \xE7\xE0", "Zo\xEB \xE7\xE0"},
        {"\xC3\xBC" "x", 2, 3, "\xC3\xBC" "x", "\xFCx", "\xFCx"},
        {"\xE9t\xE9", 3, 2, "\xC3\xA9t\xC3\xA9", "\xE9t\xE9", "\xE9t\xE9"},  // 8-bit bytes
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", 2, 7, "\xE2\x82\xAC\xF0\x9F\x98\x80", "\x80?", "??"},
        {"\x93q\x94", 3, 2, "\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94", "?q?"},  // quotes of bytes 0x93, 0x94
        {"\xC3" "a", 2, 2, "\xC3\x83" "a", "\xC3" "a", "\xC3" "a"},          // a lead byte alone
        {"\xC0\xAF", 2, 2, "\xC3\x80\xC2\xAF", "\xC0\xAF", "\xC0\xAF"},     // overlong: two bytes
    };
    for (const row& r : rows) {
        const size_t n = strlen(r.text);
        EXPECT_EQ(cp1252_text_length(r.text, n), r.length) << r.text;
        EXPECT_EQ(cp1252_text_offset(r.text, n, 2), r.offset_of_two) << r.text;
        EXPECT_EQ(cp1252_text_offset(r.text, n, 99), n) << r.text;
        EXPECT_EQ(cp1252_text_to_utf8(r.text, n), r.utf8) << r.text;
        EXPECT_EQ(cp1252_text_to_8bit(r.text, n, '?'), r.bits8) << r.text;
        EXPECT_EQ(cp1252_text_to_latin1(r.text, n, '?'), r.latin1) << r.text;
    }
    uint32_t cp = 0;
    EXPECT_EQ(cp1252_text_char("\x80", 1, &cp), 1);
    EXPECT_EQ(cp, 0x20ACu);  // the euro sign's byte
    EXPECT_EQ(cp1252_text_char("\xE2\x82\xAC", 3, &cp), 3);
    EXPECT_EQ(cp, 0x20ACu);
}
