// Regular expressions: a compiler from pattern text to a node program and a
// backtracking matcher over NUL-terminated byte strings, and the process-wide
// state behind the expression functions regexm(), regexr() and regexs().
//
// Syntax: literal bytes, . ^ $, [set] and [^set] with a-z ranges, \c for a
// literal byte, ( ) groups (at most nine), | alternation and the greedy
// repetitions * + ?. Matching is case-sensitive and bytewise; the leftmost
// match wins, alternatives and repetitions are tried in the backtracking order
// of the node program. A backtracking run that grows past its step budget (or
// nests too deep) starts again on a breadth-first matcher that finds the same
// match and groups in time linear in the subject, so no pattern runs for
// ages; both poll Break, and a match stopped by Break reports no match.
#pragma once

#include <cstdint>

enum {
    REGEX_NSUB = 10,         // group 0 (the whole match) and groups 1 to 9
    REGEX_MAGIC = 0x9c,      // first byte of every node program
    REGEX_PROG_MAX = 32767,  // a node program must stay below this many bytes
    REGEX_QUERY_GROUPS = -101,  // expr_regex query: groups set by the last match
    REGEX_QUERY_LONGEST = -110  // expr_regex query: longest group of the last match
};

// A compiled expression: one block from the kernel allocator holding these
// fields and, behind them, the node program.
struct regex_program {
    const char* startp[REGEX_NSUB];  // start of each group in the subject of the last match, or null
    const char* endp[REGEX_NSUB];    // end of each group (one past its last byte), or null
    uint8_t first;                   // the byte every match starts with, or 0 when unknown
    uint8_t anchored;                // 1 when the expression begins with ^
    uint8_t overran;                 // 1 once a backtracking run ran out of steps
    const char* must;                // a literal run every match contains (inside the program), or null
    int32_t must_len;                // length of that run
    int32_t size;                    // bytes of the node program
    uint8_t* program;                // the node program (magic byte first), in the same block
};

// Compiles pattern; null after printing "regexp: " and the reason.
regex_program* regex_compile(const char* pattern);
// 1 when subject matches (the group pointers of prog are set), else 0.
int regex_execute(regex_program* prog, const char* subject);
// regex_execute with the backtracker held to `steps` steps before the
// breadth-first matcher takes over (regex_execute gives it 100,000, or none
// once a run of the same program has run out of them).
int regex_execute_budget(regex_program* prog, const char* subject, int64_t steps);
// Releases a compiled expression (null is allowed).
void regex_free(regex_program* prog);
// Prints "regexp: ", text and a newline in the error class.
void regex_error(const char* text);

// The entry behind the expression functions:
//  regexm(s, re): buffer s, pattern re, no replacement, n = -100; 1 or 0.
//  regexr(s1, re, s2): buffer s1 (capacity n, the result replaces it),
//      pattern re, replacement s2.
//  regexs(k): buffer an empty slot that receives group k, no pattern or
//      replacement, n = -k; 0 when the group was copied, else a nonzero code
//      after its report.
//  Query forms for the matrix language: no buffer, pattern or replacement,
//      n = REGEX_QUERY_GROUPS or REGEX_QUERY_LONGEST.
double expr_regex(char* buffer, const char* pattern, const char* replacement, double n);
// Forgets the compiled expression, its pattern text and the saved subject.
void regex_state_reset();
