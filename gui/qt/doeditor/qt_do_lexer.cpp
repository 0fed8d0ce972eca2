/*
 * Runs the toolkit-free lexer and folder over the range the editing component asks to have styled.
 * styleText hands them a document record whose callbacks lead back to one lexer_pass, and the pass
 * lives only for that call. Colouring writes each run both to the component and to the pass's own
 * style array. Folding comes second, because it reads those styles.
 */
#include "gui/qt/doeditor/qt_do_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <vector>

#include "gui/models/doeditor/do_keywords.h"

namespace {

// The editing component behind one styling pass: the styles of the range are
// kept so that the folder reads them without asking the component per byte.
struct lexer_pass {
    QsciLexerCustom* lexer;
    QsciScintilla* sci;
    // Document position of styles[0]. The array holds one byte for each position of the range, so
    // an index is the position less start.
    int64_t start;
    std::vector<uint8_t> styles;
};

// Runs must arrive in text order and without gaps, because setStyling carries on from where the
// last run ended and takes no position. They must also stay inside the pass's range, as the array
// is indexed directly.
void pass_style_run(void* ctx, int64_t pos, int64_t len, int style)
{
    auto* p = static_cast<lexer_pass*>(ctx);
    p->lexer->setStyling((int)len, style);
    for (int64_t k = pos; k < pos + len; k++) p->styles[(size_t)(k - p->start)] = (uint8_t)style;
}

// With a range of 100 to 140, position 105 is read from styles[5], while 99 is asked of the
// component. A position before the text counts as style 0.
int pass_style_at(void* ctx, int64_t pos)
{
    auto* p = static_cast<lexer_pass*>(ctx);
    if (pos >= p->start && pos < p->start + (int64_t)p->styles.size())
        return p->styles[(size_t)(pos - p->start)];
    if (pos < 0) return 0;
    return (int)p->sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, (unsigned long)pos);
}

int64_t pass_line_of(void* ctx, int64_t pos)
{
    auto* p = static_cast<lexer_pass*>(ctx);
    return p->sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, (unsigned long)pos);
}

int pass_level_at(void* ctx, int64_t line)
{
    auto* p = static_cast<lexer_pass*>(ctx);
    return (int)p->sci->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, (unsigned long)line);
}

void pass_set_level(void* ctx, int64_t line, int level)
{
    auto* p = static_cast<lexer_pass*>(ctx);
    p->sci->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, (unsigned long)line, (long)level);
}

// Indexed by style number, so the order must follow the lexer's style constants.
const char* const kStyleNames[DO_STYLE_COUNT] = {
    "Default",           "Comment",          "Comment depth 2",   "Comment depth 3",
    "Comment depth 4",   "Comment depth 5",  "Line comment",      "Star comment",
    "Number",            "Keyword",          "String",            "Unused",
    "Operator",          "Identifier",       "Open string",       "Function",
    "Global macro",      "Local macro",      "Compound string",   "Vima built-in",
    "Expression function", "Variadic function", "Matrix function",
};

}  // namespace

qt_do_lexer::qt_do_lexer(bool nocase, QObject* parent) : QsciLexerCustom(parent), nocase_(nocase) {}

const char* qt_do_lexer::language() const { return nocase_ ? "donocase" : "do"; }

// A number outside the table gives an empty string, which tells the component that the style does
// not exist.
QString qt_do_lexer::description(int style) const
{
    return style >= 0 && style < DO_STYLE_COUNT ? QString(kStyleNames[style]) : QString();
}

const char* qt_do_lexer::keywords(int set) const
{
    // Sets count from 1 here; the component's lists 0 and 1.
    return set == 1 || set == 2 ? do_keywords_text(set - 1) : nullptr;
}

void qt_do_lexer::styleText(int start, int end)
{
    QsciScintilla* sci = editor();
    if (!sci || end <= start) return;
    const int64_t length = sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const char* text = reinterpret_cast<const char*>(
        sci->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    if (!text) return;
    lexer_pass pass{this, sci, start, std::vector<uint8_t>((size_t)(end - start), 0)};
    do_lex_doc doc{text, length, &pass, pass_style_run, pass_style_at, pass_line_of, pass_level_at,
                   pass_set_level};
    // The style of the byte before the range is the lexer's starting state, so that a construct
    // opened earlier, such as a block comment, goes on into this range. At the start of the text
    // it is 0.
    const int init = start > 0 ? (int)sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                         (unsigned long)(start - 1))
                               : 0;
    // Sets the position from which the setStyling calls of pass_style_run count, so it must come
    // before the colouring.
    startStyling(start);
    do_lexer_colourise(&doc, start, end - start, init, nocase_);
    if (fold_) do_lexer_fold(&doc, start, end - start, &props_);
}
