// The Do-file Editor's lexer, folder and macro test over an in-memory document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/doeditor/do_classifiers.h"
#include "gui/models/doeditor/do_lexer.h"

namespace {

// Runs the lexer, folder, macro scan and name classifiers on short texts and compares what they
// write back. The lexer and folder reach a document through function pointers and a context, which
// this in-memory version backs with one style per byte and one fold word per line. Bytes left
// unstyled keep -1 and print as '?', so a missed range shows. The context and text pointers refer
// to the object itself, so a copy would still write into its source. Colouring runs before
// folding, and the fixture refills the process-wide classifier slots around its tests.
struct mem_doc {
    std::string text;
    std::vector<int> styles;
    std::vector<int> levels;
    do_lex_doc doc{};

    explicit mem_doc(std::string t) : text(std::move(t)), styles(text.size(), -1)
    {
        int lines = 1;
        // A text that ends in a newline has an empty line after it: "a\n" gets two entries.
        for (char c : text) lines += c == '\n';
        levels.assign(lines, DO_FOLD_BASE);
        doc.text = text.data();
        doc.length = (int64_t)text.size();
        doc.ctx = this;
        doc.style_run = [](void* ctx, int64_t pos, int64_t len, int style) {
            auto* d = static_cast<mem_doc*>(ctx);
            for (int64_t k = pos; k < pos + len; k++) d->styles[k] = style;
        };
        doc.style_at = [](void* ctx, int64_t pos) {
            auto* d = static_cast<mem_doc*>(ctx);
            // Positions outside the text answer style 0, so a look one byte before the start or
            // past the end stays out of the vector.
            return pos < 0 || pos >= (int64_t)d->styles.size() ? 0 : d->styles[pos];
        };
        doc.line_of = [](void* ctx, int64_t pos) {
            auto* d = static_cast<mem_doc*>(ctx);
            int64_t line = 0;
            // Newlines before pos are counted, so a newline byte still belongs to the line it
            // ends.
            for (int64_t k = 0; k < pos; k++) line += d->text[k] == '\n';
            return line;
        };
        doc.level_at = [](void* ctx, int64_t line) { return static_cast<mem_doc*>(ctx)->levels[line]; };
        doc.set_level = [](void* ctx, int64_t line, int level) {
            static_cast<mem_doc*>(ctx)->levels[line] = level;
        };
    }
    // The styles as one character each: '0' to '9' for 0 to 9, 'a' for 10 on.
    std::string coded() const
    {
        std::string s;
        for (int st : styles) s += st < 0 ? '?' : st < 10 ? char('0' + st) : char('a' + st - 10);
        return s;
    }
};

bool fake_expr(const char* w) { return std::string(w) == "abs"; }
bool fake_matrix(const char* w) { return std::string(w) == "zdet"; }

class DoLexer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slots outlive a test, so they are emptied before the fakes go in and again in
        // TearDown.
        for (int k = 0; k < DO_CLASSIFIER_SLOTS; k++) do_lexer_set_classifier(k, nullptr);
        do_lexer_set_classifier(1, fake_expr);
        do_lexer_set_classifier(3, fake_matrix);
    }
    void TearDown() override
    {
        for (int k = 0; k < DO_CLASSIFIER_SLOTS; k++) do_lexer_set_classifier(k, nullptr);
    }
};

TEST_F(DoLexer, StylesTable)
{
    // In the depth row the sixth opener adds no level, so five closers already end the comment and
    // the sixth is read as two operators, "cc". In the number row 1.5e3 is one number, but 2e-5
    // splits at the sign into "88", "c" and "8".
    struct row {
        const char* what;
        const char* text;
        const char* styles;
    } rows[] = {
        {"nested block comment", "/* a /* b */ c */ qqz\n", "11111222222211111" "0ddd0"},
        {"depth stays at 5",
         "/* /* /* /* /* /* x */ */ */ */ */ */ qqz\n",
         "111222333444" "5555555555" "444333222111" "0cc0ddd0"},
        {"star comment, operator, */ outside a comment", "* note\nqqz * zzy\n*/\n",
         "7777777" "ddd0c0ddd0" "cc0"},
        {"unclosed string", "qqz \"op\nqqz\n", "ddd0eeeeddd0"},
        {"words of the lists and classifiers",
         "regress y x\nRegress y\nmax(a) max (a)\nabs(1) zdet(m) qqz(1)\n",
         "9999999" "0d0d0" "ddddddd0d0" "fffcdc0ddd0cdc0" "kkkc8c0" "mmmmcdc0" "dddc8c0"},
        {"macros and compound strings", "`x' `\"a \"b\" c\"' ${x}y $x +1\n",
         "hhh0" "iiiiiiiiiii" "0" "gggg" "d0" "gg0" "c8" "0"},
        {"a stray quote breaks a reference", "${a'b}\n", "0000dc0"},
        {"dots and numbers", "qqz.zzy .5 1.5e3 2e-5\n", "dddcddd0880888880" "88c80"},
        {"a backslash joins lines", "qqz \\\n* zzy\n", "ddd000c0ddd0"},
        {"a string over a joined line", "\"ab\\\ncd\" qqz\n", "aaaaaaaa0ddd0"},
        {"line comment", "qqz // c {\nzzy\n", "ddd06666666ddd0"},
        {"single quote alone", "' qqz\n", "00ddd0"},
    };
    for (const row& r : rows) {
        mem_doc d(r.text);
        do_lexer_colourise(&d.doc, 0, d.doc.length, 0, false);
        EXPECT_EQ(d.coded(), r.styles) << r.what;
    }
}

TEST_F(DoLexer, NoCaseLooksUpLowerCase)
{
    mem_doc d("Regress y\n");
    // With the last argument true the word is looked up in lower case, so Regress gets the command
    // style 9; with false it stays a plain 'd' word.
    do_lexer_colourise(&d.doc, 0, d.doc.length, 0, true);
    EXPECT_EQ(d.coded(), "99999990d0");
    mem_doc e("Regress y\n");
    do_lexer_colourise(&e.doc, 0, e.doc.length, 0, false);
    EXPECT_EQ(e.coded(), "ddddddd0d0");
}

TEST_F(DoLexer, RestartsFromAnInitialStyle)
{
    // The second line styled alone, starting inside a comment of depth 2.
    mem_doc d("/* /* a\nb */ c */ qqz\n");
    // Offset 8 is the 'b' after the first newline. Style 2 stands for comment depth 2, so the
    // first closer drops to 1 and the second leaves the comment.
    do_lexer_colourise(&d.doc, 8, d.doc.length - 8, 2, false);
    EXPECT_EQ(d.coded().substr(8), "222211111" "0ddd0");
    // A line comment before the range does not reach into it.
    mem_doc e("// x\nqqz\n");
    do_lexer_colourise(&e.doc, 5, 4, DO_STYLE_LINECOMMENT, false);
    EXPECT_EQ(e.coded().substr(5), "ddd0");
}

TEST(DoMacroBalance, Table)
{
    // 0 means the reference is closed, 2 that it is still open at the end, and -1 that a closer
    // does not match. In "`a`b'" the one quote closes the inner reference, which leaves the outer
    // one open.
    struct row {
        const char* t;
        int answer;
    } rows[] = {
        {"`x'", 0},        {"`x", 2},          {"`a`b''", 0},   {"`a`b'", 2},
        {"`\"a\"'", 0},    {"`\"a \"b\" c\"", 2}, {"${x}", 0},  {"${x", 2},
        {"${a'", -1},      {"}", -1},          {"\"'", -1},     {"`\\'", 2},
    };
    for (const row& r : rows) EXPECT_EQ(do_macro_balance(r.t, 17, 1000), r.answer) << r.t;
    EXPECT_EQ(do_macro_balance("`x'", 17, 2), 2);  // the limit ends the scan
}

// The line's own level sits in the low bits and the level the next line starts from is shifted up
// by 16.
int fold_word(int used, int next, int flags) { return used | (next << 16) | flags; }

TEST_F(DoLexer, FoldLevels)
{
    const int B = DO_FOLD_BASE, H = DO_FOLD_HEADER, W = DO_FOLD_WHITE;
    // A closing brace still lies inside its block, so it has level B + 1 and hands B on. The last
    // entry is the empty line after the final newline, which keeps the plain B from the
    // constructor.
    struct row {
        const char* what;
        const char* text;
        do_fold_props props;
        std::vector<int> levels;
    } rows[] = {
        {"a block", "if x {\n  a\n}\n", {0, 1, 1},
         {fold_word(B, B + 1, H), fold_word(B + 1, B + 1, 0), fold_word(B + 1, B, 0), B}},
        {"an empty line keeps the white flag", "{\n\n}\n", {0, 1, 1},
         {fold_word(B, B + 1, H), fold_word(B + 1, B + 1, W), fold_word(B + 1, B, 0), B}},
        {"no white flag without compact", "{\n\n}\n", {0, 0, 1},
         {fold_word(B, B + 1, H), fold_word(B + 1, B + 1, 0), fold_word(B + 1, B, 0), B}},
        {"} else { heads a fold with fold.at.else", "if a {\n} else {\n}\n", {0, 1, 1},
         {fold_word(B, B + 1, H), fold_word(B, B + 1, H), fold_word(B + 1, B, 0), B}},
        {"} else { without fold.at.else", "if a {\n} else {\n}\n", {0, 1, 0},
         {fold_word(B, B + 1, H), fold_word(B + 1, B + 1, 0), fold_word(B + 1, B, 0), B}},
        {"braces in comments and strings do not fold", "* {\n\"{\"\n// {\n", {0, 1, 1},
         {fold_word(B, B, 0), fold_word(B, B, 0), fold_word(B, B, 0), B}},
        {"//{ folds only with fold.comment", "//{\na\n//}\n", {0, 1, 1},
         {fold_word(B, B, 0), fold_word(B, B, 0), fold_word(B, B, 0), B}},
    };
    for (const row& r : rows) {
        mem_doc d(r.text);
        // Styles go in first, because the rows with braces in comments and strings expect those
        // braces to be skipped; uncoloured, style_at would give -1 for them.
        do_lexer_colourise(&d.doc, 0, d.doc.length, 0, false);
        do_lexer_fold(&d.doc, 0, d.doc.length, &r.props);
        EXPECT_EQ(d.levels, r.levels) << r.what;
    }
}

TEST_F(DoLexer, FoldRestartsFromThePreviousLine)
{
    mem_doc d("{\n{\na\n}\n}\n");
    do_fold_props p{0, 1, 1};
    do_lexer_colourise(&d.doc, 0, d.doc.length, 0, false);
    do_lexer_fold(&d.doc, 0, d.doc.length, &p);
    std::vector<int> whole = d.levels;
    // Folding again from line 2 alone gives the same words.
    d.levels[2] = d.levels[3] = d.levels[4] = 0;
    do_lexer_fold(&d.doc, 4, d.doc.length - 4, &p);
    EXPECT_EQ(d.levels, whole);
    EXPECT_EQ(whole[2] & DO_FOLD_NUMBER_MASK, DO_FOLD_BASE + 2);
}

TEST(DoClassifiers, NameSets)
{
    EXPECT_TRUE(gui_lex_is_varargs_function("irecode"));
    EXPECT_FALSE(gui_lex_is_varargs_function("Max"));
    EXPECT_TRUE(gui_lex_is_matrix_function("issymmetric"));
    EXPECT_FALSE(gui_lex_is_matrix_function("inv"));
    EXPECT_TRUE(gui_lex_is_expr_function("strpos"));
    EXPECT_FALSE(gui_lex_is_expr_function("qqz"));
}

}  // namespace
