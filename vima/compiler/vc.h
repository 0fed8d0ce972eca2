// The Vima compiler's shared interface: the lexer (line reader, tokens,
// keyword table, literal pools), the compile-time types and the symbol table,
// and code emission (code buffer, fixups, tags, placement of the literal
// pools), over one work area per compile.
//
// Every compile error prints its message in the error class and leaves
// through the recovery point (`vc_fail`), which abandons the whole unit;
// `vc_protect` is that recovery point. End of line where the unit may not
// continue and end of input leave instead through the vima command's error
// exit (`vc_exit_vima`), which carries the command's return code.
#pragma once

#include <cstdint>

// ---- limits ----
enum {
    VC_MAX_SYMBOLS = 400,        // symbols per unit
    VC_MAX_TYPES = 500,          // type records per unit
    VC_TYPE_NAME_BYTES = 4000,   // structure-name area of a type table
    VC_MAX_TAGS = 500,           // branch points and labels per unit
    VC_TAG_NAME_MAX = 7,         // longest goto label
    VC_MAX_FIXUPS = 10000,       // recorded fixups per unit
    VC_MAX_REALS = 2000,         // distinct real literals per unit
    VC_MAX_STRINGS = 499,        // distinct string literals per unit (500 slots)
    VC_WORD_MAX = 130,           // longest word or number token
    VC_TEXT_BYTES = 132,         // the token text buffer
    VC_SYMBOL_NAME_BYTES = 68,   // name field of a symbol record
    VC_UNIT_NAME_BYTES = 33,     // unit and class names of the unit record
    VC_TAG_UNDEFINED = -16000    // address of a tag not yet defined; no current loop
};

// Return codes of the vima command's error exit.
enum { VC_RC_COMPILE = 3000, VC_RC_EOF = 612 };

// ---- token codes ----
enum {
    VCT_EOL = 10,          // no token left on the line
    VCT_ANY = 129,         // a word that is nothing else ("almost anything else")
    VCT_NUMBER = 130,      // real number literal
    VCT_NAME = 131,        // name
    VCT_STRING = 132,      // string literal
    VCT_EQ = 133,          // ==
    VCT_NE = 134,          // != ~=
    VCT_LE = 135,          // <=
    VCT_GE = 136,          // >=
    VCT_INC = 137,         // ++
    VCT_DEC = 138,         // --
    VCT_PSEUDO = 139,      // used by the parser only; described like VCT_ANY
    VCT_ASSIGN_COLON = 140,  // :=
    VCT_EQ_EL = 141,       // :==
    VCT_GT_EL = 142,       // :>
    VCT_GE_EL = 143,       // :>=
    VCT_LT_EL = 144,       // :<
    VCT_LE_EL = 145,       // :<=
    VCT_NOT_EL = 146,      // :! :~
    VCT_NE_EL = 147,       // :!= :~=
    VCT_DIV_EL = 148,      // :/
    VCT_MUL_EL = 149,      // :*
    VCT_ADD_EL = 150,      // :+
    VCT_SUB_EL = 151,      // :-
    VCT_OR_EL = 152,       // :|
    VCT_AND_EL = 153,      // :&
    VCT_POW_EL = 154,      // :^
    VCT_IMAG = 155,        // imaginary number literal
    VCT_DOTS = 156,        // ..
    VCT_COLONS = 157,      // ::
    VCT_RANGE_OPEN = 158,  // [|
    VCT_RANGE_CLOSE = 159, // |]
    VCT_MEMBER_DOT = 160,  // member-selection dot
    VCT_ARROW = 161,       // ->
    VCT_COMMENT_OPEN = 216,  // /*
    VCT_COMMENT_CLOSE = 217, // */
    VCT_KW_FOR = 200, VCT_KW_VECTOR = 201, VCT_KW_TRANSMORPHIC = 202, VCT_KW_IF = 203,
    VCT_KW_ELSE = 204, VCT_KW_FUNCTION = 205, VCT_KW_RETURN = 206, VCT_KW__VOID = 207,
    VCT_KW_STRING = 212, VCT_KW_VOID = 213, VCT_KW_WHILE = 215, VCT_KW_MATRIX = 218,
    VCT_KW_SCALAR = 219, VCT_KW_EXTERNAL = 220, VCT_KW_ROWVECTOR = 221, VCT_KW_COLVECTOR = 222,
    VCT_KW_REAL = 223, VCT_KW_BREAK = 224, VCT_KW_CONTINUE = 225, VCT_KW_DO = 226,
    VCT_KW_GOTO = 227, VCT_KW_COMPLEX = 228, VCT_KW_NUMERIC = 229, VCT_KW_END = 230,
    VCT_KW_STATIC = 231, VCT_KW_LOCAL = 233, VCT_KW_STRUCT = 234, VCT_KW_CLASS = 238,
    VCT_KW_POINTER = 239, VCT_KW_NULL = 240, VCT_KW_POLYMORPHIC = 241, VCT_KW_VERSION = 247,
    VCT_KW_PRAGMA = 248, VCT_KW_THIS = 263, VCT_KW_SUPER = 262
};

// One record of the keyword table.
struct vc_keyword {
    char word[16];   // the keyword or operator text ("" ends the table)
    int32_t code;    // its token code
};
extern const vc_keyword vc_keyword_table[];

// ---- lexer ----

// The lexer's whole state; `vc_lexer_save` copies it.
struct vc_lexer_state {
    int32_t tok;                 // current token code
    int32_t prev;                // the code before it
    int32_t prev2;               // the code before that
    char text[VC_TEXT_BYTES];    // text of the current token (a string is the single '"')
    double number;               // value of a number token; missing otherwise
    char* string;                // body of the last string literal (compiler temporary)
    uint8_t pushed;              // 1: the next raw read returns `text` again
    const char* cursor;          // where scanning continues in the line buffer
    const char* token_start;     // where the last raw token began
};

struct vc_lexer_globals {
    vc_lexer_state s;            // the token state
    int32_t line;                // unit line number (1 at the start of a unit)
    uint8_t continuation;        // 1: a construct may go on to further input lines
    uint8_t block_mode;          // 1: the unit is in a block that ends at a line `end`
    uint8_t this_is_name;        // 1: `this` reads as a name (body of a non-static member)
    uint8_t end_line_read;       // 1: an optional look-ahead read the block's `end` line
};
extern vc_lexer_globals vc_lexer;

// Points the lexer at the line in the interpreter's line buffer for a new
// unit: line number 1, no token read yet (all three codes end of line).
void vc_lexer_start(int continuation, int block_mode);
// g_vc_hooks.input_line plus the unit line count: true at end of input.
bool vc_read_line(int first_line, int line_break);
int vc_next_token();
int vc_peek_token();
int vc_skip_newlines();
// The look-ahead of a construct that may end with its line (an `if` looking
// for `else`): as vc_skip_newlines, except that where the unit may not go on
// it returns end of line, and in block mode a line `end` is left as the
// current token with end_line_read set, so that the block still ends there.
int vc_skip_newlines_optional();
void vc_expect_token(int code);
// The text used for a token code in "expected" messages.
const char* vc_describe_token(int code, char* buf, int size);
void vc_print_token_description(int code);
// Snapshot of the lexer in a compiler-temporary block; restore frees it.
void* vc_lexer_save();
void vc_lexer_restore(void* snapshot);

// ---- literal pool ----
struct vc_literal_pool {
    double value[VC_MAX_REALS];      // real literals in pool order
    int32_t nvalues;                 // real literals held
    int32_t nstrings;                // string literals held
    char* string[VC_MAX_STRINGS + 1];  // string literals (compiler temporaries), NUL-terminated
};
int vc_add_real_literal(double x);
// Moves the string body *owner into the pool (clearing *owner) and returns
// its index; an equal text already pooled is returned and *owner is kept.
int vc_add_string_literal(char** owner);

// ---- types ----
enum { VC_EL_CLASSDEF = 254, VC_EL_STRUCTDEF = 255 };

struct vc_type_record {
    uint8_t eltype;      // element type VT_TRANSMORPHIC ... VT_CLASS, 254, 255
    uint8_t orgtype;     // organisation VO_MATRIX ... VO_VOID
    uint8_t function;    // 1: the type of a function (result or pointed-to function)
    int32_t pointee;     // pointer: index of the pointed-to type; -1 otherwise
    int32_t sname;       // struct/class: offset of the structure name; -1 otherwise
};

struct vc_type_table {
    int32_t count;                          // records used
    int32_t name_used;                      // bytes used in the name area
    vc_type_record rec[VC_MAX_TYPES];       // the records
    char names[VC_TYPE_NAME_BYTES];         // NUL-terminated structure names
};

void vc_type_table_reset(vc_type_table* t);
int vc_type_find_or_add(vc_type_table* t, int eltype, int orgtype, int function);
int vc_type_struct(vc_type_table* t, const char* name, int orgtype, int function);
int vc_type_class(vc_type_table* t, const char* name, int orgtype, int function);
int vc_type_pointer_to(vc_type_table* t, int orgtype, int function, int pointee);
int vc_type_pointer_default(int orgtype);
int vc_type_copy(vc_type_table* t, int index);
int vc_type_record_name(vc_type_table* t, const char* name);
// Type equality of two records of the unit's table.
bool vc_type_equal(int a, int b);
const char* vc_type_eltype_name(int eltype, char* buf, int size);
const char* vc_type_orgtype_name(int orgtype);
// The structure name of a struct or class record ("" otherwise).
const char* vc_type_sname(const vc_type_table* t, int index);
// The type text of messages: the element type's name, for a struct followed
// by a blank and the structure name.
const char* vc_type_text(int index, char* buf, int size);
// Prints "type mismatch: LEFT OP RIGHT not allowed" and fails the unit.
[[noreturn]] void vc_type_mismatch(const char* op, int left, int right);
// Assignment compatibility of a value type to a declared target type:
// returns the target type or fails the unit.
int vc_check_assign(int target, int value);

// What the compiler needs to know of a class definition (supplied through
// g_vc_hooks.class_facts once class definitions are built): its stamp (word 4),
// word 9 and its parent.
struct vc_class_facts {
    int32_t stamp;        // word 4 of the definition
    int32_t word9;        // word 9 of the definition
    char parent[33];      // the class it extends, "" none
};

// ---- symbols ----
enum { VC_STORE_LOCAL = 0, VC_STORE_EXTERNAL = 1, VC_STORE_ARGUMENT = 2 };
enum { VC_CLASS_VARIABLE = 1, VC_CLASS_FUNCTION = 2, VC_CLASS_EITHER = 3 };
enum { VC_ACCESS_SET = 1, VC_ACCESS_READ = 2 };

struct vc_symbol {
    char name[VC_SYMBOL_NAME_BYTES];  // NUL-terminated name
    uint8_t storage;          // VC_STORE_*
    uint8_t sclass;           // VC_CLASS_*
    uint8_t access;           // class member access (0 otherwise)
    uint8_t is_virtual;       // class member: virtual
    uint8_t is_static;        // class member: static
    uint8_t is_final;         // class member: final
    int32_t type;             // index into the unit's type table
    uint8_t assigned;         // target of a plain assignment: class is fixed
    uint8_t declared;         // declared explicitly
    uint8_t set;              // assigned somewhere
    uint8_t used;             // read somewhere
    uint8_t used_before_set;  // read before any assignment was compiled
};

struct vc_symbol_table {
    int32_t count;                       // symbols used
    vc_symbol sym[VC_MAX_SYMBOLS];       // arguments first, in argument order
};

int vc_add_symbol(const char* name, int sclass, int storage);
int vc_lookup_symbol(const char* name, int sclass);
int vc_find_symbol(const char* name, int sclass);
int vc_use_symbol(const char* name, int access, int sclass);
int vc_add_body_symbol(const char* name, int sclass, int access);

// ---- emission ----
enum {
    VC_FIX_ADDRESS = 1,   // the word holds a code address
    VC_FIX_REAL = 2,      // a real-literal pool index until the pools are placed
    VC_FIX_STRING = 3,    // a string-literal pool index until the pools are placed
    VC_FIX_TAG = 4,       // a tag index until the tags are resolved
    VC_FIX_PLACED = 5     // a literal reference already placed
};

struct vc_fixup_table {
    int32_t count;                       // fixups recorded
    int32_t position[VC_MAX_FIXUPS];     // code word indexes
    uint8_t kind[VC_MAX_FIXUPS];         // VC_FIX_*
};

struct vc_tag_table {
    int32_t count;                       // tags made
    int32_t cont;                        // tag of the innermost loop's continue point
    int32_t brk;                         // tag of the innermost loop's break point
    int32_t address[VC_MAX_TAGS];        // code address, VC_TAG_UNDEFINED before definition
    char name[VC_MAX_TAGS][8];           // label ("" for a compiler-made branch point)
};

// The state of the unit being compiled.
struct vc_unit {
    int32_t nargs;                       // arguments
    int32_t nrequired;                   // required arguments, -1 without `|`
    int32_t pc;                          // index of the next code word
    int32_t return_target;               // code index of the jump every return uses
    char class_name[VC_UNIT_NAME_BYTES]; // class part of class::function, "" otherwise
    char name[VC_UNIT_NAME_BYTES];       // unit name
    uint8_t in_function;                 // inside a function body
    uint8_t body_unit;                   // a statement or function body is compiled
    uint8_t member;                      // member function
    uint8_t has_this;                    // has an instance
    uint8_t static_member;               // static member
    uint8_t virtual_member;              // virtual member
    uint32_t* code;                      // code buffer (compiler temporary)
    int32_t capacity;                    // words the code buffer holds
    int32_t result_type;                 // result type (type-table index)
};

struct vc_work_area {
    vc_symbol_table symbols;             // the unit's symbols
    vc_fixup_table fixups;               // the unit's fixups
    vc_unit unit;                        // the unit record
    vc_literal_pool literals;            // the literal pools
    vc_tag_table tags;                   // tags and loop points
    vc_type_table types;                 // the unit's types
};
extern vc_work_area* vc_work;

// Code capacity in words for the macro length limit in force.
int vc_code_capacity();
void vc_emit(uint32_t word);
void vc_emit_bytes(const void* bytes, int n);
void vc_emit_string(const char* text);
void vc_emit_find_fn(const char* name);
[[noreturn]] void vc_code_full();
void vc_add_fixup(int kind);
void vc_patch_fixups(int value, int kind);
int vc_new_tag(const char* name);
int vc_find_tag();
void vc_define_tag(int tag);
void vc_resolve_tags();
void vc_place_literals();
// Words of the instruction at code[at] of n words by the compiler's
// instruction-length rule, in which 38 and 39 (the pools) count one word so
// that a walk stops there; 0 when the instruction runs past n.
int vc_instr_length(const uint32_t* code, int n, int at);

// ---- work area and recovery ----

// Allocates and resets the work area and its code buffer: 0, or 1 after
// printing "opsys refused to provide memory" or "insufficient memory".
int vc_work_open();
// Frees every compiler-temporary block and the work area.
void vc_work_close();
// A new compiler-temporary block of n bytes (fails the unit when refused).
void* vc_temp_alloc(int n);
// Prints text (error class) and leaves through the recovery point.
[[noreturn]] void vc_fail(const char* text);
// The same with a printf-style message.
[[noreturn]] void vc_failf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Leaves through the recovery point without printing (the message is out).
[[noreturn]] void vc_abandon();
// Leaves through the vima command's error exit with rc (message printed).
[[noreturn]] void vc_exit_vima(int rc);
// Runs fn(arg) under the recovery point: 0 when it returned; 1 after a
// compile error; the error exit's code after vc_exit_vima. On any escape the
// phase is set idle and the compiler-temporary blocks are freed.
int vc_protect(void (*fn)(void*), void* arg);
