// The streaming XML reader: the tree it builds, the order handlers run in,
// entity decoding and escaping, and the documents it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foreign/xml/xml_reader.h"

namespace {

// Names of the elements handlers saw, in order.
std::vector<std::string> g_seen;

int record(xml_doc*, xml_node* e)
{
    g_seen.push_back(e->name);
    return 0;
}

int keep(xml_doc*, xml_node* e)
{
    g_seen.push_back(e->name);
    return -1;
}

int stop_with_459(xml_doc*, xml_node*) { return 459; }

struct parsed {
    xml_doc doc{};
    int rc = 0;
    parsed(const std::string& text, std::vector<std::pair<const char*, xml_callback>> handlers = {})
    {
        g_seen.clear();
        for (auto& h : handlers) EXPECT_EQ(xml_register_handler(&doc, h.first, h.second), 0);
        // Read from a file, as the commands read their documents.
        // A name of this process's own: other runs of the tests may parse at the same time.
        const std::string path = testing::TempDir() + "xml_reader_test_" + std::to_string(getpid()) + ".xml";
        FILE* f = fopen(path.c_str(), "wb");
        EXPECT_TRUE(f);
        if (f) {
            fwrite(text.data(), 1, text.size(), f);
            fclose(f);
        }
        rc = xml_parse_file(path.c_str(), &doc);
        std::remove(path.c_str());
    }
    ~parsed() { xml_free_doc(&doc); }
    std::string text_of(const char* element)
    {
        xml_node* n = xml_find_node(doc.first, element, XML_START);
        if (!n) return "<none>";
        char buf[256];
        xml_node_text(n, buf, sizeof buf);
        return buf;
    }
};

TEST(XmlReader, DecodesEntitiesAndReferences)
{
    struct {
        const char* xml;
        const char* text;
    } cases[] = {
        {"<a>x &amp;lt; y</a>", "x &lt; y"},  // decoded once, not again
        {"<a>&#65;&#x41;</a>", "AA"},
        {"<a>&lt;&gt;&quot;&apos;</a>", "<>\"'"},
        {"<a>&nbsp;</a>", "&nbsp;"},  // unknown entities stay
        {"<a> b </a>", " b "},        // blanks around text are kept
        // A reference is the byte of its number modulo 256 ("&#321;" is "A"),
        // except that the code points of the Windows-1252 characters the
        // writer refers to for bytes 0x80-0x9F give those bytes back: the
        // euro sign is byte 0x80, not 0xAC.
        {"<a>&#8364;&#233;&#x2014;</a>", "\x80\xE9\x97"},
        {"<a>&#321;&#x141;&#65601;</a>", "AAA"},
        {"<a>&#123456789012345678901234567890;</a>", "\xD2"},
        {"<a>&#x11000041;</a>", "A"},
        {"<a>&#123456789012345678901234567890123;</a>", "&#123456789012345678901234567890123;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        parsed p(c.xml);
        ASSERT_EQ(p.rc, 0);
        EXPECT_EQ(p.text_of("a"), c.text);
    }
}

TEST(XmlReader, EscapingWritesReferencesThatDecodeBack)
{
    char buf[64] = "a<b & 'c'";
    ASSERT_EQ(xml_escape(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "a&lt;b &amp; &apos;c&apos;");

    // Every byte 1-255 survives escaping and decoding.
    std::string all;
    for (int b = 1; b < 256; b++) all += (char)b;
    std::vector<char> big(all.size() * 8 + 1);
    memcpy(big.data(), all.c_str(), all.size() + 1);
    ASSERT_EQ(xml_escape(big.data(), (long)big.size()), 0);
    for (const char* p = big.data(); *p; p++) EXPECT_LT((unsigned char)*p, 0x80);
    ASSERT_EQ(xml_unescape(big.data()), 0);
    EXPECT_EQ(std::string(big.data()), all);

    // A result that does not fit is refused and the text left alone.
    char small[8] = "<<";
    EXPECT_EQ(xml_escape(small, 8), 950);
    EXPECT_STREQ(small, "<<");
    EXPECT_EQ(xml_escape(nullptr, 8), 950);
}

TEST(XmlReader, HandlersRunInnermostFirstAndConsumeTheirElements)
{
    parsed p("<?xml version=\"1.0\"?><!-- note --><a><b/><c>t</c></a>",
             {{"b", record}, {"c", record}, {"a", keep}});
    ASSERT_EQ(p.rc, 0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"b", "c", "a"}));
    // a stayed (its handler kept it) but lost the consumed children; the
    // declaration is a nameless node and the comment is gone.
    xml_node* a = xml_find_node(p.doc.first, "a", XML_START);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->child, nullptr);
    EXPECT_EQ(p.doc.first->kind, XML_NONE);
    EXPECT_EQ(p.doc.first->name, nullptr);
    EXPECT_EQ(p.doc.first->next, a);

    parsed unterminated("<a><b>", {{"b", record}, {"a", record}});
    EXPECT_EQ(unterminated.rc, 0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"b", "a"}));

    parsed stopped("<a><b/><c/></a>", {{"b", stop_with_459}, {"c", record}});
    EXPECT_EQ(stopped.rc, 459);
    EXPECT_TRUE(g_seen.empty());
}

TEST(XmlReader, TreeShape)
{
    parsed blank("<a> \n\t </a>");
    xml_node* a = xml_find_node(blank.doc.first, "a", XML_START);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->child, nullptr);

    parsed lead("lead text<a/>");
    ASSERT_NE(lead.doc.first, nullptr);
    EXPECT_EQ(lead.doc.first->kind, XML_EMPTY);

    parsed none("no tags at all");
    EXPECT_EQ(none.rc, 0);
    EXPECT_EQ(none.doc.first, nullptr);

    // A tag cut short by another "<" is passed over as a nameless node.
    parsed cut("<!DOCTYPE d [<!ELEMENT d EMPTY>]><d/>", {{"d", record}});
    EXPECT_EQ(cut.rc, 0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"d"}));
}

TEST(XmlReader, Attributes)
{
    parsed p("<x a b='2' c=\"it's\" d='say \"hi\"'/>");
    xml_node* x = xml_find_node(p.doc.first, "x", XML_EMPTY);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(xml_find_attr(x, "a"), nullptr);
    EXPECT_STREQ(xml_find_attr(x, "a")->value, "2");
    EXPECT_EQ(xml_find_attr(x, "b"), nullptr);
    EXPECT_STREQ(xml_find_attr(x, "c")->value, "it's");
    EXPECT_STREQ(xml_find_attr(x, "d")->value, "say \"hi\"");

    // An unquoted value drops the attribute, not the element.
    parsed bad("<x a=1 />", {{"x", record}});
    EXPECT_EQ(bad.rc, 0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"x"}));
}

TEST(XmlReader, RefusedDocuments)
{
    EXPECT_EQ(parsed("<a></b>").rc, 610);
    EXPECT_EQ(parsed("</a>").rc, 610);

    // Nesting is bounded: 1,000 open elements are read, one more is refused
    // instead of exhausting the stack.
    auto nested = [](int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += "<a>";
        return s;
    };
    EXPECT_EQ(parsed(nested(XML_DEPTH_MAX)).rc, 0);
    EXPECT_EQ(parsed(nested(XML_DEPTH_MAX + 1)).rc, 610);
    EXPECT_EQ(parsed(nested(100000)).rc, 610);
}

TEST(XmlReader, HandlerRegistration)
{
    xml_doc doc{};
    EXPECT_EQ(xml_register_handler(&doc, "a", record), 0);
    EXPECT_EQ(xml_register_handler(&doc, "b", record), 0);
    EXPECT_EQ(xml_register_handler(&doc, "a", keep), 9999);
    EXPECT_EQ(xml_register_handler(&doc, "b", keep), 9999);
    EXPECT_EQ(doc.handlers->cb, (xml_callback)record);
    xml_free_doc(&doc);
    EXPECT_EQ(doc.handlers, nullptr);
}

TEST(XmlReader, LongTextsAcrossRefills)
{
    // A text and a tag longer than one read of the file arrive whole.
    std::string body(3 * XML_READ_PIECE + 17, 'z');
    std::string attr(2 * XML_READ_PIECE, 'q');
    parsed p("<a v='" + attr + "'>" + body + "</a>");
    ASSERT_EQ(p.rc, 0);
    xml_node* a = xml_find_node(p.doc.first, "a", XML_START);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(xml_find_attr(a, "v")->value, attr);
}

}  // namespace
