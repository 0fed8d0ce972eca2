// Keyword search over the search index files (".key"): entries of directive
// lines (.e entry, .t title, .o help topic, .a author, .c class, .k keywords,
// .x text, .z historical) separated by blank lines, matched against prepared
// keywords and printed in the old help format.
#pragma once

#include <string>
#include <vector>

enum {
    KEY_WORDS_MAX = 20,      // keywords kept from a search text
    KEY_FIELD_MAX = 78,      // characters kept of .e .t .o .a .c
    KEY_LINE_MAX = 383,      // longest index line (after tab expansion)
    KEY_CLASS_MAX = 34,      // longest class() filter
    KEY_TEXT_MAX = 399,      // longest search text
    KEY_RIGHT_COLUMN = 78,   // column where right-aligned titles and authors end
    KEY_MARGIN = 8           // width of the left margin holding the entry's first word
};

enum { KEY_MODE_AUTHOR = 1, KEY_MODE_ENTRY = 2, KEY_MODE_KEYWORDS = 3 };

// One prepared word and the length an abbreviation of it must reach.
struct key_word {
    std::string text;  // lower case, punctuation removed
    int len;           // compare length: where its hyphen stood, else its length
};

// One search over one or more index files.
struct key_request {
    std::vector<key_word> words;  // the keywords
    int mode = KEY_MODE_KEYWORDS; // which lines are matched
    std::string cls;              // class filter, "" for none
    bool any = false;             // one keyword suffices
    bool exact = false;           // whole words only
    bool detail = true;           // print the entries' text
    bool historical = false;      // include entries marked .z
    bool separate = true;         // a blank line between matches
    std::string faq;              // address of the FAQ pages ("" prints FAQS lines as text)
    int matches = 0;              // entries printed
    int entries = 0;              // entries read
};

// Prepares words: lower case; hyphens become blanks when asked (search words,
// .e and .a lines) and otherwise mark the compare length (.k lines); r(...)
// stays whole; ' ( ) + - / [ ] { } are removed; the stop words of, to, on,
// into, for, with are dropped; at most KEY_WORDS_MAX words.
std::vector<key_word> key_prepare(const std::string& text, bool hyphen_is_blank);
// The shown text of old help markup: @target!text@ gives text, @text@ text,
// carets are dropped, @@ and ^^ stand for @ and ^.
std::string key_shown_text(const std::string& text);
// The two header lines of a match (the second empty when there is neither
// topic nor author), in old help markup.
void key_header_lines(const std::string& entry, const std::string& title, const std::string& topic,
                      const std::string& author, std::string* line1, std::string* line2);
// Searches one index file and prints its matches: 0, the Break code, 611
// for a line too long, or the file layer's code.
int key_search_file(key_request* r, const char* path);
