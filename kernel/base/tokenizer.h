// Tokenizer: reads a command line token by token.
//
// A token is a quoted string (stored with a leading '"' as its marker, the
// contents following without the closing quotes), a separator (one character,
// or two for <=, >=, ==, != and ~=), or a word running up to the next
// separator. The empty token (first character NUL) means the text is used up.
#pragma once

#include <cstddef>

enum { TOK_MAX = 503 };  // longest token kept in the token buffer

struct tok_state {
    const char* pos;       // next unread character (the text is NUL-terminated, caller-owned)
    const char* start;     // where the last token began; null when there is none to return to
    unsigned char pushed;  // 1: the next read returns the token buffer unchanged
    unsigned char served;  // 1: the last token came from the push-back
    char token[TOK_MAX + 1];  // the last token; a leading '"' marks a quoted string
};

// Separator sets (a separator character is a token of its own).
extern const char TOK_SEP_CMD[];  // command words and most handlers
extern const char TOK_SEP_ARG[];  // tok_next_arg
// The sets of the standard syntax parser (kernel/lang/parse.h).
extern const char PARSE_SEP_STD[];   // blank " ' ` ~ : ; , < > / ? ! @ | # $ % ^ & * ( ) - + = [ ] { }
extern const char PARSE_SEP_WORD[];  // the standard set without - and +: signs stay with numbers
extern const char PARSE_SEP_WILD[];  // the standard set without ~ ? and *: wildcards stay in words


// Return code meaning "no argument stands here"; rc_message reports it as 198.
enum { TOK_RC_NO_ARG = 7197 };

// Size a tok_next_arg destination must have (an argument is cut to 498
// characters, or to 499 when the destination is the token buffer itself).
enum { TOK_ARG_BYTES = 500 };

// Reads the next token into ts->token and returns ts->token.
char* tok_next(tok_state* ts, const char* seps);
// Makes the next read return the last token again.
void tok_unget(tok_state* ts);
// Puts text (at most TOK_MAX characters) back as the next token; returns the
// position just after text's terminator, or text itself when it is ts->token.
const char* tok_set_pushback(const char* text, tok_state* ts);
// Reads one argument with TOK_SEP_ARG into dest: 0, or TOK_RC_NO_ARG.
int tok_next_arg(tok_state* ts, char* dest);
// tok_next into dest, which holds kern_line_len - 16 bytes (a line-sized
// buffer does); quotes inside a word (and groups when keep_groups) stay whole.
char* tok_next_long(tok_state* ts, char* dest, const char* seps, int keep_groups);
// Finds the quoted string at from (or at the last token's start when from is
// null): 0 and the contents' bounds, or 1 with all three outputs null.
int tok_find_quoted(tok_state* ts, const char* from, const char** open, const char** close,
                    const char** after);
// From a '"': just past the closing quote, or at the NUL (*unterminated = 1).
const char* tok_skip_quote(const char* p, int* unterminated);
// From a '`' followed by '"': just past the matching '"' + '\'' (or at the NUL,
// with the depth still open in *depth_left).
const char* tok_skip_compound_quote(const char* p, int* depth_left);
// From '(' or '[': just past the matching ')' or ']'; at the NUL with
// *unbalanced = 1 when there is none.
const char* tok_skip_group(const char* p, int* unbalanced);

// One element of a list text, the split shared by foreach lists, the macro
// list functions and `: word`: a text in compound quotes (nested ones
// matched), a text in double quotes, or a plain word up to the next blank.
// The quotes are not part of the element.
enum { TOK_ITEM_PLAIN = 0, TOK_ITEM_DQUOTE = 1, TOK_ITEM_COMPOUND = 2 };
struct tok_item {
    const char* begin;  // first character of the element's text
    const char* end;    // one past its last character
    const char* next;   // where the scan for the next element starts
    unsigned char kind; // TOK_ITEM_*
    unsigned char open; // 1: a quoted element whose closing quote is missing
};
// The element at p, which must be at a non-blank character.
tok_item tok_list_item(const char* p);
// The next element at or after *pp (blanks skipped): true with *item filled
// and *pp moved past it; false when only blanks are left.
bool tok_list_next(const char** pp, tok_item* item);

void tok_save(const tok_state* ts, tok_state* saved);
void tok_restore(tok_state* ts, const tok_state* saved);
// Points a state at a text with no token pending (inline: every line run
// begins with it).
inline void tok_begin(tok_state* ts, const char* text)
{
    ts->pos = text;
    ts->start = nullptr;
    ts->pushed = 0;
    ts->served = 0;
    ts->token[0] = '\0';
}

// Reads "[blanks][+|-]digits[blanks])" at p, the text just after an opening
// parenthesis: 0 with *value (the magnitude stops growing once above
// INT_MAX; the sign applied) and *after just past the ")", or 198 when the
// number or the closing parenthesis is missing.
int tok_paren_integer(const char* p, long long* value, const char** after);
