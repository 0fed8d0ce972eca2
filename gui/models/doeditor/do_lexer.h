// The command-language lexer and folder of the Do-file Editor, free of any
// editing component: the lexer gives every byte of a range one of the styles
// below, the folder gives every line of a range its fold level word from the
// curly braces (and, optionally, comments). Both work on a document reached
// through do_lex_doc, so the Qt editor and the tests drive the same code.
#pragma once

#include <cstddef>
#include <cstdint>

// The styles of the lexer.
enum {
    DO_STYLE_DEFAULT = 0,      // default text, white space, a lone single quote
    DO_STYLE_COMMENT1 = 1,     // block comment at depth 1 (2 to 5 for deeper ones)
    DO_STYLE_COMMENT5 = 5,
    DO_STYLE_LINECOMMENT = 6,  // "//" to the line end
    DO_STYLE_STARCOMMENT = 7,  // a line whose first non-blank character is "*"
    DO_STYLE_NUMBER = 8,
    DO_STYLE_KEYWORD = 9,      // a word of list 0 not followed by "("
    DO_STYLE_STRING = 10,
    DO_STYLE_UNUSED = 11,      // never produced
    DO_STYLE_OPERATOR = 12,
    DO_STYLE_IDENTIFIER = 13,
    DO_STYLE_OPEN = 14,        // a string or reference still open at its line end
    DO_STYLE_FUNCTION = 15,    // a word of list 1 directly before "("
    DO_STYLE_GLOBAL = 16,      // $name, ${...}
    DO_STYLE_LOCAL = 17,       // `...'
    DO_STYLE_COMPOUND = 18,    // `"..."'
    DO_STYLE_CLASS0 = 19,      // a name before "(" that classifier 0 accepts (20 to 22: 1 to 3)
    DO_STYLE_CLASS3 = 22,
    DO_STYLE_COUNT = 23
};

// Fold level words: the component's base level and flags.
enum {
    DO_FOLD_BASE = 0x400,
    DO_FOLD_WHITE = 0x1000,
    DO_FOLD_HEADER = 0x2000,
    DO_FOLD_NUMBER_MASK = 0x0FFF
};

// The document the lexer and the folder work on.
struct do_lex_doc {
    const char* text;  // the whole text (not NUL-terminated necessarily)
    int64_t length;    // its length in bytes
    void* ctx;         // handed to every call below
    // Colouring output: [pos, pos+len) takes style; called in text order.
    void (*style_run)(void* ctx, int64_t pos, int64_t len, int style);
    // Folding input: the style of byte pos (0 outside the text).
    int (*style_at)(void* ctx, int64_t pos);
    // The line holding byte pos.
    int64_t (*line_of)(void* ctx, int64_t pos);
    // The stored level word of a line, and storing one.
    int (*level_at)(void* ctx, int64_t line);
    void (*set_level)(void* ctx, int64_t line, int level);
};

// The folder's switches (the component's properties "fold.comment",
// "fold.compact" and "fold.at.else").
struct do_fold_props {
    int comment;  // comments fold too (default 0)
    int compact;  // lines without visible characters get the white flag (default 1)
    int at_else;  // a line's level is its lowest level, so "} else {" heads a fold (default 0)
};

// A classifier: whether a NUL-terminated word is a function of its kind.
typedef bool (*do_lexer_classifier)(const char* word);
enum { DO_CLASSIFIER_SLOTS = 8 };
// Sets slot index (0 to 7; any other index is ignored); null empties it.
void do_lexer_set_classifier(int index, do_lexer_classifier fn);

// Colours [start, start+len): init_style is the style in force before start;
// nocase looks words up lower-cased ("donocase"), else as written ("do").
void do_lexer_colourise(const do_lex_doc* doc, int64_t start, int64_t len, int init_style,
                        bool nocase);
// Gives the lines of [start, start+len) their fold level words.
void do_lexer_fold(const do_lex_doc* doc, int64_t start, int64_t len, const do_fold_props* props);

// The macro-reference test of a reference's text t (NUL-terminated, scanned up
// to limit bytes): 0 complete, 2 still open, -1 broken.
int do_macro_balance(const char* t, int style, int limit);
