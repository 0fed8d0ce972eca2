// Return codes: one name for every code the system returns, and the tables of
// their standard messages. Printing a code's message is the output engine's
// job (kernel/output/rc_message.h); this header holds only the codes and texts.
#pragma once

#include <cstdint>

enum {
    RC_OK = 0,
    RC_BREAK = 1,                 // --Break--
    RC_CONNECT_TIMEOUT = 2,       // connection timed out
    RC_NO_DATASET = 3,            // no dataset in use
    RC_DATA_IN_MEMORY = 4,        // no; data in memory would be lost
    RC_NOT_SORTED = 5,            // not sorted
    RC_NOTHING_FOUND = 6,         // nothing found where a name was expected (confirm)
    RC_INVALID_WORD = 7,          // a word not of the expected form (confirm, set formats)
    RC_NULL_ASSERTION = 8,        // assert found no observation to check
    RC_ASSERTION_FALSE = 9,       // assertion is false
    RC_START_EMPTY = 18,          // you must start with an empty dataset

    RC_REQUIRED = 100,            // ... required
    RC_NOT_ALLOWED = 101,         // ... not allowed
    RC_TOO_FEW_VARS = 102,        // too few variables specified
    RC_TOO_MANY_VARS = 103,       // too many variables specified
    RC_NOTHING_TO_INPUT = 104,    // nothing to input
    RC_NOT_WITH_NUMERIC = 107,    // not possible with numeric variable
    RC_NOT_WITH_STRING = 108,     // not possible with string variable
    RC_TYPE_MISMATCH = 109,       // type mismatch
    RC_ALREADY_DEFINED = 110,     // ... already defined
    RC_NOT_FOUND = 111,           // ... not found; no variables defined
    RC_OUT_OF_CONTEXT = 119,      // statement out of context
    RC_BAD_FORMAT = 120,          // invalid %format
    RC_NUMLIST_INVALID = 121,     // invalid numlist
    RC_NUMLIST_TOO_FEW = 122,     // invalid numlist has too few elements
    RC_NUMLIST_TOO_MANY = 123,    // invalid numlist has too many elements
    RC_NUMLIST_ORDER = 124,       // invalid numlist has elements out of order
    RC_NUMLIST_RANGE = 125,       // invalid numlist has elements outside of allowed range
    RC_NUMLIST_NONINTEGER = 126,  // invalid numlist has noninteger elements
    RC_NUMLIST_MISSING = 127,     // invalid numlist has missing values
    RC_EXPR_TOO_LONG = 130,       // expression too long
    RC_NOT_WITH_TEST = 131,       // not possible with test
    RC_UNBALANCED = 132,          // too few ')' or ']'
    RC_UNKNOWN_FUNCTION = 133,    // unknown function ()
    RC_TOO_MANY_VALUES = 134,     // too many values
    RC_WEIGHTED = 135,            // not possible with weighted data
    RC_REPLACE_TOO_LONG = 136,    // a replacement text too long
    RC_REPEATED_CAT_VAR = 140,    // repeated categorical variable in term
    RC_REPEATED_TERM = 141,       // repeated term
    RC_UNCLASSIFIED = 143,        // variable left unclassified
    RC_CLASSIFIED_TWICE = 144,    // variable classified inconsistently
    RC_TERM_TOO_MANY_VARS = 145,  // term contains more than 8 variables
    RC_TERMS_FULL = 146,          // too many terms or cells for the design buffer
    RC_TERM_NOT_IN_MODEL = 147,   // term not in model
    RC_TOO_FEW_CATEGORIES = 148,  // too few categories
    RC_TOO_MANY_CATEGORIES = 149, // too many categories
    RC_NOT_RCLASS = 151,          // non r-class program may not set r()
    RC_NOT_ECLASS = 152,          // non e-class program may not set e()
    RC_NOT_SCLASS = 153,          // non s-class program may not set s()
    RC_ADO_OUTSIDE = 161,         // ado-file has commands outside of program define ... end
    RC_ADO_NO_COMMAND = 162,      // ado-file does not define command
    RC_FV_GENERIC = 170,          // internal FV error: generic
    RC_FV_NOT_COMPLETE = 171,     // internal FV error: FV information not complete
    RC_FV_NOT_PARSED = 172,       // internal FV error: FV terms not parsed
    RC_FV_TERM_RANGE = 173,       // internal FV error: out of range for FV terms
    RC_FV_IVAR_RANGE = 174,       // internal FV error: out of range for FV ivars
    RC_FV_LEVEL_RANGE = 175,      // factor level out of range
    RC_MODIFY_LABEL = 180,        // invalid attempt to modify label
    RC_LABEL_STRING = 181,        // may not label strings
    RC_NOT_LABELED = 182,         // not labeled
    RC_NOT_COMBINED = 184,        // may not be combined
    RC_BY = 190,                  // request may not be combined with by
    RC_BY_OPTION = 191,           // request may not be combined with by() option
    RC_SORT_LOST = 196,           // could not restore sort order because variables were dropped
    RC_INVALID_SYNTAX = 197,      // invalid syntax (of a specification)
    RC_SYNTAX = 198,              // invalid syntax
    RC_UNRECOGNIZED = 199,        // unrecognized command; not available in this build

    RC_NO_ESTIMATES = 301,        // last estimates not found
    RC_NO_TEST = 302,             // last test not found
    RC_EQUATION_NOT_FOUND = 303,  // equation not found
    RC_ML_NO_MODEL = 304,         // ml model not found
    RC_ML_BAD_MODEL = 305,        // ml model not found (incomplete)
    RC_IN_USE = 310,              // not possible because object(s) in use
    RC_NOT_VALID_AFTER = 321,     // requested action not valid after most recent estimation command
    RC_RESULTS_NOT_TRUE = 322,    // something that should be true of your estimation results is not
    RC_FWEIGHT_NONINTEGER = 401,  // may not use noninteger frequency weights
    RC_NEGATIVE_WEIGHTS = 402,    // negative weights encountered
    RC_NOROBUST_PWEIGHTS = 403,   // may not specify norobust with pweights
    RC_PWEIGHTED = 404,           // not possible with pweighted data
    RC_AWEIGHTED = 406,           // not possible with analytic weights
    RC_GROUP_WEIGHTS = 407,       // weights must be the same for all observations in a group
    RC_NONPOSITIVE = 411,         // nonpositive values encountered
    RC_CONSTRAINTS = 412,         // redundant or inconsistent constraints
    RC_NOT_CONVERGED = 430,       // convergence not achieved
    RC_BINARY_REQUIRED = 450,     // 0/1 variable required
    RC_BAD_TIME_VALUES = 451,     // invalid values for time variable
    RC_BAD_FACTOR_VALUES = 452,   // invalid values for factor variable
    RC_DATA_NOT_TRUE = 459,       // something that should be true of your data is not
    RC_FPC_NEGATIVE = 460,        // fpc must be >= 0
    RC_FPC_STRATUM = 461,         // fpc for all observations within a stratum must be the same
    RC_FPC_RANGE = 462,           // fpc must be <= 1 if a rate, or >= no. sampled units ...
    RC_ZERO_SUM_WEIGHTS = 463,    // sum of weights equals zero
    RC_ESAMPLE_INVALID = 471,     // esample() invalid
    RC_NOT_IDENTIFIED = 481,      // equation/system not identified
    RC_OUT_OF_RANGE = 498,        // an argument outside its range (the caller's message)
    RC_WEIGHT_PART = 499,         // an invalid weight specification

    RC_MATRIX_OP = 501,           // matrix operation not found
    RC_CONFORM = 503,             // conformability error
    RC_MATRIX_MISSING = 504,      // matrix has missing values
    RC_NOT_SYMMETRIC = 505,       // matrix not symmetric
    RC_NOT_POSDEF = 506,          // matrix not positive definite
    RC_NAME_CONFLICT = 507,       // name conflict
    RC_ZERO_DIAGONAL = 508,       // matrix has zero values on diagonal
    RC_MATRIX_CONTEXT = 509,      // matrix operators that return matrices not allowed in this context

    RC_FILE_NOT_FOUND = 601,      // file not found
    RC_FILE_EXISTS = 602,         // file already exists
    RC_FILE_OPEN = 603,           // file could not be opened
    RC_LOG_OPEN = 604,            // log file already open
    RC_NO_LOG = 606,              // no log file open
    RC_NO_CMDLOG = 607,           // no cmdlog file open
    RC_FILE_READ_ONLY = 608,      // file is read-only; cannot be modified or erased
    RC_FILE_XP = 609,             // file xp format
    RC_FILE_FORMAT = 610,         // file not in the expected format
    RC_RECORD_TOO_LONG = 611,     // record too long
    RC_END_OF_FILE = 612,         // unexpected end of file
    RC_NO_DICTIONARY = 613,       // file does not contain dictionary
    RC_BAD_DICTIONARY = 614,      // dictionary invalid
    RC_NO_SEPARATOR = 615,        // cannot determine separator -- use tab or comma option
    RC_CHECKSUM_VALUES = 616,     // wrong number of values in checksum file
    RC_ALREADY_PRESERVED = 621,   // already preserved
    RC_NOTHING_TO_RESTORE = 622,  // nothing to restore
    RC_HOST_NOT_FOUND = 631,      // host not found
    RC_NO_URL_HERE = 632,         // web filename not supported in this context
    RC_NO_URL_WRITE = 633,        // may not write files over Internet
    RC_CHECKSUM_MISMATCH = 639,   // file transmission error (checksums do not match)
    RC_SEEK_PAST_END = 651,       // may not seek past end of file
    RC_BAD_URL = 669,             // invalid URL
    RC_BAD_PORT = 670,            // invalid network port number
    RC_BAD_PROTOCOL = 671,        // unknown network protocol
    RC_TOO_MANY_FILES = 681,      // too many open files
    RC_FILE_WRITE_OPEN = 688,     // file is open for writing elsewhere (file messages)
    RC_IO = 691,                  // I/O error
    RC_IO_PASSWORD = 692,         // I/O error (perhaps an incorrect password)
    RC_WRITE = 693,               // could not write (disk full or no access)
    RC_RENAME = 694,              // could not rename file
    RC_COPY = 695,                // could not copy file
    RC_DISK = 699,                // insufficient disk space
    RC_PROCESS = 702,             // op. sys. refused to start new process
    RC_PIPE = 703,                // op. sys. refused to open pipe
    RC_ADMIN = 791,               // system administrator will not allow you to change this setting

    RC_NO_ROOM_VARS = 900,        // no room to add more variables
    RC_NO_ROOM_OBS = 901,         // no room to add more observations
    RC_NO_ROOM_WIDTH = 902,       // no room to add more variables because of width
    RC_NO_ROOM_PROMOTE = 903,     // no room to promote variable because of width
    RC_MAXVAR = 907,              // maxvar too small
    RC_MATSIZE = 908,             // matsize too small
    RC_OS_MEMORY = 909,           // op. sys. refuses to provide memory
    RC_VALUE_TOO_SMALL = 910,     // value too small
    RC_VALUE_TOO_LARGE = 912,     // value too large
    RC_OS_MEMORY_MATSIZE = 913,   // op. sys. refuses to provide sufficient memory (matsize)
    RC_TEMPFILE = 914,            // op. sys. refused to allow Orvex to open temporary file
    RC_TOO_MANY_MACROS = 920,     // too many macros
    RC_NO_MEMORY = 950,           // insufficient memory

    RC_LIMIT = 1000,              // system limit exceeded - see manual
    RC_LIMIT_VALUES = 1001,       // too many values
    RC_TOO_MANY_BYVARS = 1002,    // too many by variables
    RC_TOO_MANY_OPTIONS = 1003,   // too many options
    RC_COMMAND_TOO_LONG = 1004,   // command too long
    RC_OVERFLOW = 1400,           // numerical overflow
    RC_NO_OBS = 2000,             // no observations
    RC_FEW_OBS = 2001,            // insufficient observations

    RC_VIMA_COMPILE = 3000,       // Vima compile-time error
    RC_VIMA_RUNTIME = 3001,       // Vima run-time error (3001-3999)
    RC_CLASS_LIMIT = 4000,        // class system limit exceeded
    RC_CLS_TYPE_USAGE = 4005,     // invalid type usage
    RC_CLS_ATTRIB_TYPE = 4006,    // invalid attribute type
    RC_CLS_BAD_REF = 4009,        // invalid class reference or reference found where not expected
    RC_CLS_KEY_NOT_FOUND = 4010,  // class key not found
    RC_CLS_NAME_NOT_FOUND = 4012, // name not found
    RC_CLS_NOT_CLASSTYPE = 4013,  // not a class type
    RC_CLS_NOT_CLASS = 4014,      // not a class
    RC_CLS_DECLARED = 4017,       // name already declared in current class
    RC_CLS_CLASS_NOT_FOUND = 4018,  // class type not found
    RC_CLS_INCOMPATIBLE_SRC = 4019, // source and target types are not compatible
    RC_CLS_NOT_ARRAY = 4020,      // not an array
    RC_CLS_NO_MEMBER_FN = 4023,   // class member function not found
    RC_CLS_RVALUE = 4026,         // rvalue invalid
    RC_CLS_INCOMPATIBLE = 4027,   // incompatible types
    RC_CLS_TARGET_GONE = 4028,    // target of assigment no longer available
    RC_CLS_ARRAY_REF = 4029,      // invalid array reference
    RC_CLS_ARRAY_INIT = 4030,     // invalid array initializer
    RC_CLS_EXISTS = 4031,         // already exists
    RC_CLASS_FAILURE = 4050,      // class system failure
    RC_CLS_CONTEXT_RANGE = 4051,  // class context out of range
    RC_CLS_TOO_LARGE = 4052,      // class element too large to store
    RC_IWEIGHT_ROBUST = 5101,     // iweights not allowed with robust (gives 101)
    RC_TS_NOT_ALLOWED = 6101,     // time-series operators not allowed (gives 101)
    RC_FV_NOT_ALLOWED = 6102,     // factor variables not allowed (gives 101)
    RC_INTERACTION_NOT_ALLOWED = 6103,  // interaction operators not allowed (gives 101)
    RC_FV_TS_NOT_ALLOWED = 6104,  // factor variables and time-series operators not allowed (gives 101)
    RC_OMIT_NOT_ALLOWED = 6105,   // o. operator not allowed (gives 101)
    RC_MODIFY_LABEL_MSG = 7196,   // invalid attempt to modify label (gives 180)
    RC_FILE_SPEC = 7197,          // invalid file specification (gives 198)
    RC_MULTIPLE_BY = 7198,        // multiple by's not allowed (gives 198)
    RC_IRRELEVANT = 8001,         // irrelevant under Linux (gives 0)
    RC_BATCH_IGNORED = 8002,      // request ignored because of batch mode (gives 0)

    // Codes some commands give a meaning of their own.
    RC_REFUSED_QUIETLY = 1,       // a check refused without a message (quiet time-series parsing)
    RC_MAP_UPDATED = 8,           // memory check: the segment table was out of step and is mended
    RC_MAP_BAD = 9,               // memory check: the segment table is wrong
    RC_MISSING_VALUES = 416,      // exact enumeration: missing values in its data
    RC_EXACT_MEMORY_LIMIT = 499,  // exact enumeration: the memory() limit is reached

    // Internal codes: failures that should not happen, reported by number.
    RC_INTERNAL_NO_STRIPE = 9000,     // an input variance has no column stripe
    RC_INTERNAL_NAME = 9202,          // a name check asked for an unknown report
    RC_INTERNAL_SEGMENTS = 9203,      // the segment table is full
    RC_INTERNAL_TARGET_LOST = 9211,   // a matrix being assigned vanished
    RC_INTERNAL_ESAMPLE_TYPE = 9222,  // the estimation-sample marker has the wrong type
    RC_INTERNAL_SYSTEM = 9255,        // the dataset store's system call failed
    RC_INTERNAL_NO_BLOCK = 9270,      // a label block could not be had
    RC_INTERNAL_MV_COLS = 9320,       // contrast rows of a term and its error term disagree in columns
    RC_INTERNAL_MV_SHAPES = 9322,     // the shapes of E, B, L or the transformation disagree
    RC_INTERNAL_MV_EIGEN = 9323,      // the eigen routine failed on the whitened hypothesis
    RC_INTERNAL_MV_EIGEN_ERRTERM = 9324,  // the same against an error term
    RC_INTERNAL_MV_NO_ROOT = 9327,    // a multivariate test has no positive eigenvalue
    RC_INTERNAL_MV_EIGEN_SUM = 9329,  // the eigen routine failed on E + H
    RC_INTERNAL_MV_TRANSFORM = 9330,  // the transformation's columns differ from the responses
    RC_INTERNAL_HANDLE = 9443,        // a file handle vanished during a read
    RC_INTERNAL_TOBIT_NULL = 9477,    // the constant-only model did not converge
    RC_INTERNAL_EIGEN = 9507,         // the eigen routine reported an error
    RC_INTERNAL_RULES_FULL = 9522,    // more prediction rules than matsize
    RC_INTERNAL_MOVE_BUSY = 9602,     // a record move is already under way
    RC_INTERNAL_NO_RUNS = 9603,       // no record runs to move
    RC_INTERNAL_NARROW_ZERO = 9609,   // a record cannot narrow to nothing
    RC_INTERNAL_NARROW_LREC = 9610,   // a record cannot narrow below its content
    RC_INTERNAL_WIDE_MAX = 9611,      // a record cannot widen past the limit
    RC_INTERNAL_WIDE_FIT = 9612,      // a wider record does not fit a segment
    RC_INTERNAL_BAD_VCE = 9613,       // the stored variance has the wrong shape
    RC_INTERNAL_NO_OBJECT = 9620,     // the dataset object is missing
    RC_INTERNAL_STATE = 9621,         // the dataset store is in the wrong state
    RC_INTERNAL_STRIDE_FIT = 9625,    // a stride does not fit a segment
    RC_INTERNAL_NO_DOWN_STRIDE = 9627,  // a stride cannot shrink
    RC_INTERNAL_LOST = 9666,          // the dataset was lost
    RC_NO_WORK_SPACE = 9701,          // a text reader found no scratch block
    RC_NO_SCRATCH = 9710,             // no scratch block is left (no standard message)
    RC_INTERNAL_NO_ADO = 9733,        // an ado-file vanished while loading
    RC_INTERNAL_EIGEN_FAILED = 9802,  // the eigen decomposition failed
    RC_INTERNAL_CONTEXT = 9813,       // no scratch output context could be made
    RC_INTERNAL_ATTACH = 9814,        // a target could not be attached as a text log
    RC_INTERNAL_STORAGE = 9997,       // a storage or interface code not understood
    RC_INTERNAL_ENTRY = 9998,         // an entry point is missing
    RC_INTERNAL = 9999,               // an internal failure without a code of its own
    RC_ERROR_MAX = 100000             // the largest code `error` returns
};

// Sizes of the message tables.
enum {
    RC_TEXT_BYTES = 80,     // buffer that holds any phrase or legacy text
    RC_PHRASE_COUNT = 73,   // phrases of the phrase table
    RC_LEGACY_COUNT = 106   // entries of the legacy text table
};

// How a standard message prints.
enum {
    RC_MSG_PLAIN = 0,   // plain text in the error class
    RC_MSG_QMRK = 1,    // QMRK markup in the error class
    RC_MSG_TEXT = 2,    // plain text in the text class
    RC_MSG_NOOBS = 3    // plain text, in the text class while a by prefix is in force
};

// One standard message.
struct rc_std_message {
    int code;          // return code
    int result;        // code handed back: -1 for the code itself
    int kind;          // RC_MSG_*
    const char* text;  // the message
};

// The standard message of a code, or null when it has none.
const rc_std_message* rc_standard_message(int code);
// Phrase n of the phrase table (out-of-range numbers give the last phrase).
const char* rc_phrase_text(int n);
// Copies phrase n into buf (RC_TEXT_BYTES bytes).
char* rc_phrase(char* buf, int n);
// Legacy text n ("" outside the table).
const char* rc_legacy_entry(int n);

// Phrase numbers that the message printers use.
enum {
    RC_PH_NO_OBS = 23, RC_PH_NOT_ALLOWED = 25, RC_PH_REQUIRED = 26, RC_PH_NAME = 40,
    RC_PH_ALREADY_DEFINED = 42, RC_PH_AMBIGUOUS = 43, RC_PH_NOTHING = 72
};
// Legacy entry of "not labeled".
enum { RC_LT_NOT_LABELED = 95 };
