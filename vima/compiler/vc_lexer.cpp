// The Vima lexer: splits the interpreter's line buffer into words, numbers,
// strings, operators and keywords, skips nested comments, reads further input
// lines when a construct continues, looks one or two tokens ahead and raises
// the "expected" diagnostics of the parsing routines.
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "vima/compiler/vc.h"
#include "vima/vm/vm_regs.h"
#include "vima/compiler/vc_hooks.h"

vc_lexer_globals vc_lexer;


// Keywords and multi-character operators, searched in order. Several rows
// share a code: `&&` is the character `&`, `||` the character `|`, and the
// two spellings of each negation are one token.
const vc_keyword vc_keyword_table[] = {
    {"colvector", 222}, {"double", 208}, {"quad", 249}, {"else", 204}, {"external", 220},
    {"float", 210}, {"for", 200}, {"function", 205}, {"global", 214}, {"if", 203},
    {"int", 211}, {"short", 250}, {"long", 209}, {"boolean", 251}, {"matrix", 218},
    {"array", 252}, {"transmorphic", 202}, {"polymorphic", 241}, {"real", 223},
    {"return", 206}, {"rowvector", 221}, {"scalar", 219}, {"string", 212}, {"vector", 201},
    {"void", 213}, {"_void", 207}, {"while", 215}, {"break", 224}, {"continue", 225},
    {"do", 226}, {"goto", 227}, {"complex", 228}, {"numeric", 229}, {"pointer", 239},
    {"end", 230}, {"static", 231}, {"byte", 232}, {"local", 233}, {"struct", 234},
    {"aggregate", 235}, {"switch", 236}, {"case", 237}, {"default", 260}, {"class", 238},
    {"NULL", 240}, {"VOID", 242}, {"REALVOID", 243}, {"COMPLEXVOID", 244},
    {"STRINGVOID", 245}, {"POINTERVOID", 246}, {"version", 247}, {"pragma", 248},
    {"throw", 253}, {"catch", 254}, {"public", 255}, {"private", 256}, {"protected", 257},
    {"friend", 258}, {"const", 259}, {"new", 261}, {"super", 262}, {"this", 263},
    {"try", 264}, {"delete", 265}, {"enum", 266}, {"inline", 267}, {"namespace", 268},
    {"operator", 269}, {"signed", 270}, {"unsigned", 271}, {"template", 273},
    {"typedef", 274}, {"eltypedef", 232}, {"orgtypedef", 282}, {"typename", 279},
    {"union", 275}, {"volatile", 276}, {"explicit", 277}, {"export", 278}, {"using", 280},
    {"virtual", 281}, {"&&", 38}, {"||", 124}, {":=", 140}, {"==", 133}, {":==", 141},
    {":!", 146}, {":~", 146}, {"!=", 134}, {":!=", 147}, {":~=", 147}, {"~=", 134},
    {":>", 142}, {":>=", 143}, {">=", 136}, {":<", 144}, {":<=", 145}, {"<=", 135},
    {"++", 137}, {"--", 138}, {":/", 148}, {":*", 149}, {":+", 150}, {":-", 151},
    {"/*", 216}, {"*/", 217}, {":|", 152}, {":&", 153}, {":^", 154}, {"..", 156},
    {"::", 157}, {"[|", 158}, {"|]", 159}, {"->", 161}, {"", 0}};

namespace {

// Characters that end a word and begin an operator.
const char k_separators[] = " \\\"'`@~:;,<>/?!|#$%^&*()-+=[]{}";

// How far an operator extends: a longer form is taken while it is one of these.
const char* const k_operator_forms[] = {
    "=",  "==", ">",  ">=", "<",   "<=",  "!",   "!=",  "~",   "~=",  "/",  "/*",
    "*",  "*/", "+",  "++", "-",   "--",  ".",   "..",  "\\",  "::",  "&",  "&&",
    "[",  "[|", "|",  "||", "|]",  "->",  ":",   ":=",  ":==", ":>",  ":>=", ":<",
    ":<=", ":!", ":!=", ":~", ":~=", ":/", ":*",  ":+",  ":-",  ":|",  ":&",  ":^"};

bool is_separator(char c) { return c && strchr(k_separators, c) != nullptr; }

bool is_operator_form(const char* text, int len)
{
    for (const char* f : k_operator_forms)
        if ((int)strlen(f) == len && memcmp(f, text, (size_t)len) == 0) return true;
    return false;
}

// The body of a string literal, copied into a compiler-temporary block.
char* copy_body(const char* from, const char* to)
{
    int n = (int)(to - from);
    char* body = static_cast<char*>(vc_temp_alloc(n + 1));
    memcpy(body, from, (size_t)n);
    body[n] = '\0';
    return body;
}

// The raw scan from the cursor (blanks already skipped).
void raw_scan(vc_lexer_state& s)
{
    const char* p = s.cursor;
    s.token_start = p;
    if (!*p) {
        s.text[0] = '\0';
        return;
    }
    if (*p == '"' || (*p == '`' && p[1] == '"')) {
        const char* after;
        if (*p == '"') {
            int open = 0;
            after = tok_skip_quote(p, &open);
            if (open) vc_fail("mismatched quotes");
            s.string = copy_body(p + 1, after - 1);
        } else {
            int depth = 0;
            after = tok_skip_compound_quote(p, &depth);
            if (depth) vc_fail("mismatched quotes");
            s.string = copy_body(p + 2, after - 2);
        }
        s.text[0] = '"';
        s.text[1] = '\0';
        s.cursor = after;
        return;
    }
    int n = 0;
    if (is_separator(*p)) {
        n = 1;
        while (p[n] && n < VC_WORD_MAX && is_operator_form(p, n + 1)) ++n;
    } else if (p[0] == '.' && p[1] == '.') {
        n = 2;
    } else {
        while (p[n] && n < VC_WORD_MAX && !is_separator(p[n]) && !(p[n] == '.' && p[n + 1] == '.'))
            ++n;
    }
    memcpy(s.text, p, (size_t)n);
    s.text[n] = '\0';
    s.cursor = p + n;
}

// One raw token; a dot right at the cursor is taken alone when a member dot
// may follow the previous token.
void raw_token(bool dot_allowed)
{
    vc_lexer_state& s = vc_lexer.s;
    if (s.pushed) {
        s.pushed = 0;
        return;
    }
    if (dot_allowed && s.cursor[0] == '.' && s.cursor[1] != '.') {
        s.token_start = s.cursor;
        s.text[0] = '.';
        s.text[1] = '\0';
        ++s.cursor;
        return;
    }
    while (*s.cursor == ' ') ++s.cursor;
    raw_scan(s);
    // name.member: cut the word at its first dot when the part before is a name
    if (s.text[0] && s.text[0] != '"' && s.text[0] != '.') {
        char* dot = strchr(s.text, '.');
        if (dot) {
            *dot = '\0';
            if (name_valid(s.text)) {
                s.cursor = s.token_start + (dot - s.text);
            } else {
                *dot = '.';
            }
        }
    }
}

int keyword_code(const char* text)
{
    for (const vc_keyword* k = vc_keyword_table; k->word[0]; ++k)
        if (strcmp(k->word, text) == 0) return k->code;
    return 0;
}

// The number converter: true with *out when text is a number or a missing
// value; a literal past the largest number (1e308) is ".".
bool convert_number(const char* text, double* out)
{
    if (str_to_double(text, out, 1)) return false;
    *out = missing_canon(*out);
    return true;
}

bool ends_imaginary(const char* text, int len)
{
    return len > 0 && text[len - 1] == 'i' && strcmp(text, ".i") != 0;
}

// Tries the current word as a number literal: 130, 155, or 0 with the lexer
// put back as it was.
int lex_number()
{
    vc_lexer_state& s = vc_lexer.s;
    const vc_lexer_state before = s;
    char buf[VC_TEXT_BYTES];
    int len = (int)strlen(s.text);
    double x;
    if (ends_imaginary(s.text, len)) {
        memcpy(buf, s.text, (size_t)len - 1);
        buf[len - 1] = '\0';
        if (convert_number(buf, &x)) {
            s.number = x;
            return VCT_IMAG;
        }
        return 0;
    }
    if (convert_number(s.text, &x)) {
        s.number = x;
        return VCT_NUMBER;
    }
    char last = len ? s.text[len - 1] : '\0';
    if (!last || !strchr("eEdDxX", last)) return 0;
    // an exponent whose sign is a separator: join the next raw tokens
    char joined[2 * VC_TEXT_BYTES + 8];
    strcpy(joined, s.text);
    raw_token(false);
    strcat(joined, s.text);
    if (strcmp(s.text, "+") == 0 || strcmp(s.text, "-") == 0) {
        raw_token(false);
        strcat(joined, s.text);
    }
    int jlen = (int)strlen(joined);
    int code = 0;
    if (jlen < VC_WORD_MAX) {
        bool imag = ends_imaginary(joined, jlen);
        strcpy(buf, joined);
        if (imag) buf[jlen - 1] = '\0';
        if (convert_number(buf, &x)) {
            strcpy(s.text, joined);
            s.number = x;
            code = imag ? VCT_IMAG : VCT_NUMBER;
        }
    }
    if (!code) s = before;
    return code;
}

// One token without the comment rule.
int classify()
{
    vc_lexer_state& s = vc_lexer.s;
    s.prev2 = s.prev;
    s.prev = s.tok;
    bool dot_allowed = s.prev == ')' || s.prev == ']' || s.prev == VCT_NAME || s.prev == VCT_KW_SUPER;
    raw_token(dot_allowed);
    s.number = MISSING_DOT;
    int code;
    if (dot_allowed && strcmp(s.text, ".") == 0) {
        code = VCT_MEMBER_DOT;
    } else if (!s.text[0]) {
        code = VCT_EOL;
    } else if (s.text[0] == '"' && !s.text[1]) {
        code = VCT_STRING;
    } else if ((code = keyword_code(s.text)) != 0) {
        if (code == VCT_KW_THIS && vc_lexer.this_is_name) code = VCT_NAME;
    } else if (name_valid(s.text)) {
        code = VCT_NAME;
    } else if (!s.text[1] && s.text[0] != '.' && !(s.text[0] >= '0' && s.text[0] <= '9')) {
        code = (unsigned char)s.text[0];
    } else {
        code = lex_number();
        if (!code) code = VCT_ANY;
    }
    s.tok = code;
    return code;
}

void break_check()
{
    if (poll_step() && g_vima.phase == VIMA_PHASE_COMPILE) {
        out_print_error("--Break--\n");
        vc_abandon();
    }
}

[[noreturn]] void end_of_line_error()
{
    out_print_error("unexpected end of line\n");
    vc_exit_vima(VC_RC_COMPILE);
}

void skip_comment()
{
    for (;;) {
        int t = classify();
        if (t == VCT_EOL) t = vc_skip_newlines();
        if (t == VCT_COMMENT_OPEN) {
            skip_comment();
        } else if (t == VCT_COMMENT_CLOSE) {
            return;
        }
    }
}

}  // namespace

void vc_lexer_start(int continuation, int block_mode)
{
    vc_lexer_state& s = vc_lexer.s;
    s.tok = s.prev = s.prev2 = VCT_EOL;
    s.text[0] = '\0';
    s.number = MISSING_DOT;
    s.string = nullptr;
    s.pushed = 0;
    s.cursor = s.token_start = kern_line_buf ? kern_line_buf : "";
    vc_lexer.line = 1;
    vc_lexer.continuation = (uint8_t)(continuation != 0);
    vc_lexer.block_mode = (uint8_t)(block_mode != 0);
    vc_lexer.end_line_read = 0;
}

bool vc_read_line(int first_line, int line_break)
{
    int eof = g_vc_hooks.input_line(first_line, line_break);
    ++vc_lexer.line;
    return eof != 0;
}

int vc_next_token()
{
    int t = classify();
    while (t == VCT_COMMENT_OPEN) {
        skip_comment();
        t = classify();
    }
    return t;
}

namespace {

// Continuation lines; `optional` is the look-ahead that may find nothing.
int skip_newlines(bool optional)
{
    vc_lexer_state& s = vc_lexer.s;
    while (s.tok == VCT_EOL) {
        break_check();
        if (!vc_lexer.continuation) {
            if (optional) return VCT_EOL;
            end_of_line_error();
        }
        if (vc_read_line(0, 0)) {
            if (g_break.pending) {
                out_print_error("--Break--\n");
                vc_abandon();
            }
            vc_exit_vima(VC_RC_EOF);
        }
        s.cursor = s.token_start = kern_line_buf;
        s.pushed = 0;
        s.text[0] = '\0';
        s.tok = s.prev = s.prev2 = VCT_EOL;
        vc_next_token();
        if (vc_lexer.block_mode && s.tok == VCT_KW_END) {
            if (!optional) end_of_line_error();
            vc_lexer.end_line_read = 1;
        }
    }
    return s.tok;
}

}  // namespace

int vc_skip_newlines() { return skip_newlines(false); }

int vc_skip_newlines_optional() { return skip_newlines(true); }

void* vc_lexer_save()
{
    void* block = vc_temp_alloc((int)sizeof(vc_lexer_state));
    memcpy(block, &vc_lexer.s, sizeof(vc_lexer_state));
    return block;
}

void vc_lexer_restore(void* snapshot)
{
    memcpy(&vc_lexer.s, snapshot, sizeof(vc_lexer_state));
    nobj_free(snapshot);
}

int vc_peek_token()
{
    break_check();
    void* saved = vc_lexer_save();
    int t = vc_next_token();
    vc_lexer_restore(saved);
    return t;
}

const char* vc_describe_token(int code, char* buf, int size)
{
    switch (code) {
    case VCT_EOL: return "nothing";
    case VCT_ANY:
    case VCT_PSEUDO: return "almost anything else";
    case VCT_NUMBER: return "number";
    case VCT_NAME: return "name";
    case VCT_STRING: return "quoted string";
    default: break;
    }
    for (const vc_keyword* k = vc_keyword_table; k->word[0]; ++k)
        if (k->code == code) {
            snprintf(buf, (size_t)size, "'%s'", k->word);
            return buf;
        }
    snprintf(buf, (size_t)size, "'%c'", (char)code);
    return buf;
}

void vc_print_token_description(int code)
{
    char buf[24];
    out_print_error(vc_describe_token(code, buf, sizeof buf));
}

void vc_expect_token(int code)
{
    const vc_lexer_state& s = vc_lexer.s;
    if (s.tok == code || (code == VCT_EOL && s.tok == ';')) return;
    char found[VC_TEXT_BYTES + 3];
    if (s.tok == VCT_EOL) {
        strcpy(found, "nothing");
    } else {
        snprintf(found, sizeof found, "'%s'", s.text);
    }
    out_print_error(found);
    out_print_error(" found where ");
    vc_print_token_description(code);
    out_print_error(" expected\n");
    vc_abandon();
}
