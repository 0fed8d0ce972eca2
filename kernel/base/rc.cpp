// Return codes and their standard messages: the phrase table, the legacy text
// table, the short reporters for common failures, rc_message and the `error`
// command.
#include "kernel/base/rc.h"

#include <cmath>
#include <cstring>

#include "kernel/data/dataset.h"
#include "kernel/base/convert.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/system/files.h"
#include "kernel/system/settings.h"

// Turns numeric return codes into printed messages and hands back the code the caller should pass
// on. The texts come from three tables: packed phrases found by number, a sparse legacy list, and
// standard messages keyed by code that message_of looks up. The short reporters print a phrase or
// fixed words and return a code of their own, while cmd_error reads a number from g_tok and routes
// it to the others. They share out_msg_class: rc_message, rc_message_prefixed and
// rc_numlist_message put it back, the short reporters leave it changed. The flag set here moves
// the no-observations messages to the text class.
uint8_t rc_nobs_text_class = 0;

// ---- phrase table ----

// 73 NUL-terminated phrases stored back to back; phrase n is found by skipping n
// texts. Several are formats whose "%s" takes one text.
static constexpr char rc_phrases[] =
    "not possible on xp data\n\0"                       // 0
    "requires xp data\n\0"                              // 1
    "no; data in memory would be lost\n\0"              // 2
    "no dataset in use\n\0"                             // 3
    "syntax\0"                                          // 4
    "expression too long\n\0"                           // 5
    "%format\0"                                         // 6
    "request may not be combined with by\n\0"           // 7
    "you must start with an empty dataset\n\0"          // 8
    "last estimates\0"                                  // 9
    "not possible with test\n\0"                        // 10
    "last test\0"                                       // 11
    "too few \0"                                        // 12
    "too many \0"                                       // 13
    "variables specified\n\0"                           // 14
    "values\n\0"                                        // 15
    "log file already open\n\0"                         // 16
    "not sorted\n\0"                                    // 17
    "system limit exceeded - see manual\n\0"            // 18
    "no room to add more \0"                            // 19
    "variables\n\0"                                     // 20
    "observations\n\0"                                  // 21
    "no fullscreen hardware\n\0"                        // 22
    "no observations\n\0"                               // 23
    "unidentifiable error\n\0"                          // 24
    "%s not allowed\n\0"                                // 25
    "%s required\n\0"                                  // 26
    "\0\0\0\0\0\0\0\0\0\0\0\0\0"                        // 27-39
    "name\0"                                            // 40
    "no variables defined\n\0"                          // 41
    "%s already defined\n\0"                            // 42
    "%s ambiguous abbreviation\n\0"                     // 43
    "multiple by's not allowed\n\0"                     // 44
    "\0"                                                // 45
    "unrecognized command\n\0"                          // 46
    "\0\0"                                              // 47-48
    "file specification\0"                              // 49
    "record too long\n\0"                               // 50
    "unexpected end of file\n\0"                        // 51
    "file does not contain dictionary\n\0"              // 52
    "dictionary invalid\n\0"                            // 53
    "\0"                                                // 54
    "no log file open\n\0"                              // 55
    "\0"                                                // 56
    "repeated categorical variable in term\n\0"         // 57
    "repeated term\n\0"                                 // 58
    "attempt to classify extraneous variable\n\0"       // 59
    "variable left unclassified\n\0"                    // 60
    "variable classified inconsistently\n\0"            // 61
    "term contains more than 8 variables\n\0"           // 62
    "too many variables or values\n\0"                  // 63
    "term not in model\n\0"                             // 64
    "'%s' found where %s expected\n\0"                  // 65
    "xp (%d) - see manual\n\0"                          // 66
    "obs was %d, now %d\n\0"                            // 67
    "\0"                                                // 68
    "not possible with weighted data\n\0"               // 69
    "may not use noninteger frequency weights\n\0"      // 70
    "number\0"                                          // 71
    "nothing";                                          // 72

// Both counts are checked against the tables at compile time. They also serve as the range limits
// of phrase_at and rc_legacy_text, so a table and its count must change together.
enum { RC_PHRASE_COUNT = 73, RC_LEGACY_COUNT = 106 };

// Phrase numbers used by the reporters below.
enum {
    // These are positions in rc_phrases, so inserting or removing a phrase shifts every number
    // after it. The compile-time check compares only the total and would not notice two phrases
    // changing places.
    PH_NO_OBS = 23, PH_NOT_ALLOWED = 25, PH_REQUIRED = 26, PH_NAME = 40,
    PH_ALREADY_DEFINED = 42, PH_AMBIGUOUS = 43, PH_NOTHING = 72
};

// Being constexpr, this runs inside the static_assert below and costs nothing at run time. The
// size passed in includes the NUL that the compiler adds after the last literal, which is why
// "nothing" is counted without a written "\0".
static constexpr int count_packed(const char* p, int size)
{
    // Each NUL ends one phrase, empty ones included: the run of 13 NULs after "%s required" counts
    // as the 13 empty phrases 27 to 39.
    int n = 0;
    for (int i = 0; i < size; i++)
        if (p[i] == '\0') n++;
    return n;
}
// A forgotten "\0" would join two neighbouring phrases and leave 72 texts, and the build would
// stop here. phrase_at depends on this, since its walk has no check for the end of the table.
static_assert(count_packed(rc_phrases, sizeof rc_phrases) == RC_PHRASE_COUNT,
              "the phrase table holds 73 texts");

// Walks the packed table from the start, so the cost grows with n. The result points into the
// constant table and must not be written to.
static const char* phrase_at(int n)
{
    // A number outside 0 to 72 falls back to the last phrase, "nothing", which keeps the walk
    // below inside the array.
    if (n < 0 || n >= RC_PHRASE_COUNT) n = RC_PHRASE_COUNT - 1;
    const char* p = rc_phrases;
    // Skips one text and its NUL per round. An empty phrase moves p by a single byte, so unused
    // numbers still take up a place in the count.
    for (int i = 0; i < n; i++) p += strlen(p) + 1;
    return p;
}

// Copies without a length check, so buf must hold the longest phrase and its NUL; rc_name_error
// passes RC_TEXT_BYTES. A "%s" in the phrase is copied as it stands, for the caller to fill.
char* rc_phrase(char* buf, int n)
{
    strcpy(buf, phrase_at(n));
    return buf;
}

// ---- legacy text table ----

// Old message texts addressed by number. The interpreter and the output engine
// print only the entries filled in here; the other entries belong to the
// subsystems that print them (the ANOVA, oneway and logit tables, inspect, infile,
// assert, factor analysis and the debug report) and stay empty until those
// subsystems supply their texts.
static const char* const rc_legacy[] = {
    /*   0 */ "", "", "", "", "", "", "", "", "", "",
    /*  10 */ "", "", "", "", "", "", "", "", "", "",
    /*  20 */ "", "", "", "", "", "", "", "", "", "",
    /*  30 */ "", "", "", "", "", "", "", "", "", "",
    /*  40 */ "", "", "", "", "", "", "", "", "", "",
    /*  50 */ "", "", "", "", "", "success", "failure", "", "", "",
    /*  60 */ "", "", "", "", "", "", "", "", "", "",
    /*  70 */ "", "(%d unique value", "", "", "but %d value", "", "", "", "", "",
    /*  80 */ "", "", "", "", "(eof not at end of obs)\n", "(%d observations read)\n", "", "",
              "", "",
    /*  90 */ "", "", "", "insufficient observations\n", "nonpositive values encountered\n",
              "not labeled\n", "", "", "", "",
    /* 100 */ "", "", "", "", "", "",
};

// Ten rows of ten entries and a last row of six give 106. Only the count is checked, so an entry
// put in the wrong place would still compile and shift the ones after it.
static_assert(sizeof rc_legacy / sizeof rc_legacy[0] == RC_LEGACY_COUNT,
              "the legacy table holds 106 entries");

// Index of "not labeled\n", the sixth entry in the row that starts at 90. rc_name_error and
// cmd_error read the table directly with it.
enum { LT_NOT_LABELED = 95 };

// Unlike rc_phrase, a number out of range gives an empty text rather than "nothing". The caller's
// buffer must have room for the entry, as no length is checked.
char* rc_legacy_text(char* buf, int n)
{
    strcpy(buf, (n >= 0 && n < RC_LEGACY_COUNT) ? rc_legacy[n] : "");
    return buf;
}

// ---- printing helpers ----

static void set_error_class()
{
    // The previous class is not kept here. A caller that has to put it back saves out_msg_class
    // before calling this, as message_of does.
    out_msg_class = OUT_ERROR;
}

// Prints a phrase with each "%s" replaced by the text; any other "%" is printed
// as it stands, so a phrase such as "%format" is never taken as a conversion.
static void print_phrase_with(int n, const char* text)
{
    // For "%s not allowed\n" and the text "weights" the loop prints an empty piece and then
    // "weights", and the line after the loop prints " not allowed\n". A phrase with two "%s" gets
    // the same text in both places.
    const char* p = phrase_at(n);
    const char* s;
    while ((s = strstr(p, "%s")) != nullptr) {
        // Holds the words in front of one "%s". They must be shorter than RC_TEXT_BYTES, because
        // the copy below takes its length from the phrase alone.
        char piece[RC_TEXT_BYTES];
        size_t len = (size_t)(s - p);
        memcpy(piece, p, len);
        piece[len] = '\0';
        out_print_text(piece);
        out_print_text(text ? text : "");
        p = s + 2;
    }
    // Prints what follows the last "%s", or the whole phrase if it has none.
    out_print_text(p);
}

// Prints the phrase without filling it in, so a "%s" would appear literally; phrases that take a
// text go through rc_phrase_message. The error class stays set afterwards.
void rc_phrase_print(int n)
{
    set_error_class();
    out_print_text(phrase_at(n));
}

// ---- rc_message ----

enum {
    MSG_PLAIN = 0,   // plain text in the error class
    MSG_QMRK = 1,    // QMRK markup in the error class
    MSG_TEXT = 2,    // plain text in the text class
    MSG_NOOBS = 3    // plain text, in the text class while a by prefix is in force
};

// One row of the message table. Zero is a real value for result, as 2000 shows by coming back as
// success, so -1 marks the rows that return their own code.
struct rc_msg {
    int code;          // return code
    int result;        // code handed back: -1 for the code itself
    int kind;          // MSG_*
    const char* text;  // the message
};

// The standard messages. 146, 900-903, 907 and 908 add more output after the
// text (see rc_message); 3001-3999 without an entry of their own share one text.
static const rc_msg rc_msgs[] = {
    {2, -1, MSG_QMRK, "connection timed out -- see help {help r(2)} for troubleshooting\n"},
    {3, -1, MSG_PLAIN, "no dataset in use\n"},
    {4, -1, MSG_PLAIN, "no; data in memory would be lost\n"},
    {5, -1, MSG_PLAIN, "not sorted\n"},
    {18, -1, MSG_PLAIN, "you must start with an empty dataset\n"},
    {102, -1, MSG_PLAIN, "too few variables specified\n"},
    {103, -1, MSG_PLAIN, "too many variables specified\n"},
    {104, -1, MSG_PLAIN, "nothing to input\n"},
    {107, -1, MSG_PLAIN, "not possible with numeric variable\n"},
    {108, -1, MSG_PLAIN, "not possible with string variable\n"},
    {109, -1, MSG_PLAIN, "type mismatch\n"},
    {111, -1, MSG_PLAIN, "no variables defined\n"},
    {119, -1, MSG_PLAIN, "statement out of context\n"},
    {120, -1, MSG_PLAIN, "invalid %format\n"},
    {121, -1, MSG_PLAIN, "invalid numlist\n"},
    {122, -1, MSG_PLAIN, "invalid numlist has too few elements\n"},
    {123, -1, MSG_PLAIN, "invalid numlist has too many elements\n"},
    {124, -1, MSG_PLAIN, "invalid numlist has elements out of order\n"},
    {125, -1, MSG_PLAIN, "invalid numlist has elements outside of allowed range\n"},
    {126, -1, MSG_PLAIN, "invalid numlist has noninteger elements\n"},
    {127, -1, MSG_PLAIN, "invalid numlist has missing values\n"},
    {130, -1, MSG_PLAIN, "expression too long\n"},
    {131, -1, MSG_PLAIN, "not possible with test\n"},
    {134, -1, MSG_PLAIN, "too many values\n"},
    {135, -1, MSG_PLAIN, "not possible with weighted data\n"},
    {140, -1, MSG_PLAIN, "repeated categorical variable in term\n"},
    {141, -1, MSG_PLAIN, "repeated term\n"},
    {142, -1, MSG_PLAIN, "attempt to classify extraneous variable\n"},
    {143, -1, MSG_PLAIN, "variable left unclassified\n"},
    {144, -1, MSG_PLAIN, "variable classified inconsistently\n"},
    {145, -1, MSG_PLAIN, "term contains more than 8 variables\n"},
    {147, -1, MSG_PLAIN, "term not in model\n"},
    {148, -1, MSG_PLAIN, "too few categories\n"},
    {149, -1, MSG_PLAIN, "too many categories\n"},
    {151, -1, MSG_PLAIN, "non r-class program may not set r()\n"},
    {152, -1, MSG_PLAIN, "non e-class program may not set e()\n"},
    {153, -1, MSG_PLAIN, "non s-class program may not set s()\n"},
    {161, -1, MSG_PLAIN, "ado-file has commands outside of program define ... end\n"},
    {162, -1, MSG_PLAIN, "ado-file does not define command\n"},
    {170, -1, MSG_PLAIN, "internal FV error: generic\n"},
    {171, -1, MSG_PLAIN, "internal FV error: FV information not complete\n"},
    {172, -1, MSG_PLAIN, "internal FV error: FV terms not parsed\n"},
    {173, -1, MSG_PLAIN, "internal FV error: out of range for FV terms\n"},
    {174, -1, MSG_PLAIN, "internal FV error: out of range for FV ivars\n"},
    {175, -1, MSG_PLAIN, "factor level out of range\n"},
    {181, -1, MSG_PLAIN, "may not label strings\n"},
    {184, -1, MSG_PLAIN, "may not be combined\n"},
    {190, -1, MSG_PLAIN, "request may not be combined with by\n"},
    {191, -1, MSG_PLAIN, "request may not be combined with by() option\n"},
    {196, -1, MSG_PLAIN, "could not restore sort order because variables were dropped\n"},
    {197, -1, MSG_PLAIN, "invalid syntax\n"},
    {198, -1, MSG_PLAIN, "invalid syntax\n"},
    {199, -1, MSG_PLAIN, "unrecognized command\n"},
    {301, -1, MSG_PLAIN, "last estimates not found\n"},
    {302, -1, MSG_PLAIN, "last test not found\n"},
    {304, -1, MSG_PLAIN, "ml model not found\n"},
    {305, -1, MSG_PLAIN, "ml model not found\n"},
    {310, -1, MSG_PLAIN, "not possible because object(s) in use\n"},
    {321, -1, MSG_PLAIN, "requested action not valid after most recent estimation command\n"},
    {322, -1, MSG_PLAIN, "something that should be true of your estimation results is not\n"},
    {401, -1, MSG_PLAIN, "may not use noninteger frequency weights\n"},
    {402, -1, MSG_PLAIN, "negative weights encountered\n"},
    {403, -1, MSG_PLAIN, "may not specify norobust with pweights\n"},
    {404, -1, MSG_PLAIN, "not possible with pweighted data\n"},
    {406, -1, MSG_PLAIN, "not possible with analytic weights\n"},
    {407, -1, MSG_PLAIN, "weights must be the same for all observations in a group\n"},
    {411, -1, MSG_PLAIN, "nonpositive values encountered\n"},
    {412, -1, MSG_PLAIN, "redundant or inconsistent constraints\n"},
    {421, -1, MSG_PLAIN, "could not determine between-subject error term; use bse() option\n"},
    {422, -1, MSG_PLAIN,
     "could not determine between-subject basic unit; use bseunit() option\n"},
    {430, -1, MSG_PLAIN, "convergence not achieved\n"},
    {450, -1, MSG_PLAIN, "0/1 variable required\n"},
    {451, -1, MSG_PLAIN, "invalid values for time variable\n"},
    {452, -1, MSG_PLAIN, "invalid values for factor variable\n"},
    {459, -1, MSG_PLAIN, "something that should be true of your data is not\n"},
    {460, -1, MSG_PLAIN, "fpc must be >= 0\n"},
    {461, -1, MSG_PLAIN, "fpc for all observations within a stratum must be the same\n"},
    {462, -1, MSG_PLAIN,
     "fpc must be <= 1 if a rate, or >= no. sampled units per stratum if unit totals\n"},
    {463, -1, MSG_PLAIN, "sum of weights equals zero\n"},
    {464, -1, MSG_PLAIN, "poststratum weights must be constant within poststrata\n"},
    {465, -1, MSG_PLAIN, "poststratum weights must be >= 0\n"},
    {466, -1, MSG_PLAIN, "standardization weights must be constant within standard strata\n"},
    {467, -1, MSG_PLAIN, "standardization weights must be >= 0\n"},
    {471, -1, MSG_PLAIN, "esample() invalid\n"},
    {481, -1, MSG_PLAIN, "equation/system not identified\n"},
    {501, -1, MSG_PLAIN, "matrix operation not found\n"},
    {503, -1, MSG_PLAIN, "conformability error\n"},
    {504, -1, MSG_PLAIN, "matrix has missing values\n"},
    {505, -1, MSG_PLAIN, "matrix not symmetric\n"},
    {506, -1, MSG_PLAIN, "matrix not positive definite\n"},
    {507, -1, MSG_PLAIN, "name conflict\n"},
    {508, -1, MSG_PLAIN, "matrix has zero values on diagonal\n"},
    {509, -1, MSG_PLAIN, "matrix operators that return matrices not allowed in this context\n"},
    {604, -1, MSG_PLAIN, "log file already open\n"},
    {606, -1, MSG_PLAIN, "no log file open\n"},
    {607, -1, MSG_PLAIN, "no cmdlog file open\n"},
    {611, -1, MSG_PLAIN, "record too long\n"},
    {612, -1, MSG_PLAIN, "unexpected end of file\n"},
    {613, -1, MSG_PLAIN, "file does not contain dictionary\n"},
    {614, -1, MSG_PLAIN, "dictionary invalid\n"},
    {615, -1, MSG_PLAIN, "cannot determine separator -- use tab or comma option\n"},
    {616, -1, MSG_PLAIN, "wrong number of values in checksum file\n"},
    {621, -1, MSG_PLAIN, "already preserved\n"},
    {622, -1, MSG_PLAIN, "nothing to restore\n"},
    {631, -1, MSG_PLAIN, "host not found\n"},
    {632, -1, MSG_PLAIN, "web filename not supported in this context\n"},
    {633, -1, MSG_PLAIN, "may not write files over Internet\n"},
    {639, -1, MSG_PLAIN, "file transmission error (checksums do not match)\n"},
    {640, -1, MSG_PLAIN, "package file too long\n"},
    {641, -1, MSG_PLAIN, "package file invalid\n"},
    {651, -1, MSG_PLAIN, "may not seek past end of file\n"},
    {660, -1, MSG_PLAIN, "proxy host not found\n"},
    {662, -1, MSG_PLAIN, "proxy server refused request to send\n"},
    {663, -1, MSG_QMRK,
     "remote connection to proxy failed -- see help {help r(663)} for troubleshooting\n"},
    {665, -1, MSG_PLAIN, "could not set socket nonblocking\n"},
    {667, -1, MSG_PLAIN, "wrong version winsock.dll\n"},
    {668, -1, MSG_PLAIN, "could not find a valid winsock.dll\n"},
    {669, -1, MSG_PLAIN, "invalid URL\n"},
    {670, -1, MSG_PLAIN, "invalid network port number\n"},
    {671, -1, MSG_PLAIN, "unknown network protocol\n"},
    {672, -1, MSG_PLAIN, "server refused to send file\n"},
    {673, -1, MSG_PLAIN, "authorization required by server\n"},
    {674, -1, MSG_PLAIN, "unexpected response from server\n"},
    {675, -1, MSG_PLAIN, "server reported server error\n"},
    {676, -1, MSG_PLAIN, "server refused request to send\n"},
    {677, -1, MSG_QMRK,
     "remote connection failed -- see help {help r(677)} for troubleshooting\n"},
    {678, -1, MSG_PLAIN, "could not open local network socket\n"},
    {680, -1, MSG_PLAIN, "could not find a valid odbc32.dll\n"},
    {681, -1, MSG_PLAIN, "too many open files\n"},
    {682, -1, MSG_PLAIN, "could not connect to odbc dsn\n"},
    {683, -1, MSG_PLAIN, "could not fetch variable in odbc table\n"},
    {684, -1, MSG_PLAIN, "could not find a valid dlxapi32.dll\n"},
    {691, -1, MSG_PLAIN, "I/O error\n"},
    {694, -1, MSG_PLAIN, "could not rename file\n"},
    {695, -1, MSG_PLAIN, "could not copy file\n"},
    {702, -1, MSG_PLAIN, "op. sys. refused to start new process\n"},
    {703, -1, MSG_PLAIN, "op. sys. refused to open pipe\n"},
    {791, -1, MSG_PLAIN, "system administrator will not allow you to change this setting\n"},
    {900, -1, MSG_PLAIN, "no room to add more variables\n"},
    {901, -1, MSG_PLAIN, "no room to add more observations\n"},
    {902, -1, MSG_PLAIN, "no room to add more variables because of width\n"},
    {903, -1, MSG_PLAIN,
     "no room to promote variable (e.g., change int to float) because of width\n"},
    {907, -1, MSG_PLAIN, "maxvar too small\n"},
    {908, -1, MSG_PLAIN, "matsize too small\n"},
    {909, -1, MSG_PLAIN, "op. sys. refuses to provide memory\n"},
    {910, -1, MSG_PLAIN, "value too small\n"},
    {912, -1, MSG_PLAIN, "value too large\n"},
    {913, -1, MSG_PLAIN,
     "op. sys. refuses to provide sufficient memory;\n"
     "    op. sys. provided base request, but then refused to provide\n"
     "    sufficient memory for matsize\n"},
    {914, -1, MSG_PLAIN, "op. sys. refused to allow Orvex to open temporary file\n"},
    {920, -1, MSG_PLAIN, "too many macros\n"},
    {1000, -1, MSG_PLAIN, "system limit exceeded - see manual\n"},
    {1001, -1, MSG_PLAIN, "too many values\n"},
    {1002, -1, MSG_PLAIN, "too many by variables\n"},
    {1003, -1, MSG_PLAIN, "too many options\n"},
    {1004, -1, MSG_PLAIN, "command too long\n"},
    {1400, -1, MSG_PLAIN, "numerical overflow\n"},
    {2000, 0, MSG_NOOBS, "no observations\n"},
    {2001, -1, MSG_NOOBS, "insufficient observations\n"},
    {3000, -1, MSG_PLAIN, "Vima compile-time error\n"},
    {4000, -1, MSG_PLAIN, "class system limit exceeded\n"},
    {4001, -1, MSG_PLAIN, "class-system reference out of range\n"},
    {4002, -1, MSG_PLAIN, "class-system reference not defined\n"},
    {4003, -1, MSG_PLAIN, "invalid class-system reference\n"},
    {4005, -1, MSG_PLAIN, "invalid type usage\n"},
    {4006, -1, MSG_PLAIN, "invalid attribute type\n"},
    {4007, -1, MSG_PLAIN, "no current class context\n"},
    {4008, -1, MSG_PLAIN, "too many class keys\n"},
    {4009, -1, MSG_PLAIN, "invalid class reference or reference found where not expected\n"},
    {4010, -1, MSG_PLAIN, "class key not found\n"},
    {4011, -1, MSG_PLAIN, "name too long\n"},
    {4012, -1, MSG_PLAIN, "name not found\n"},
    {4013, -1, MSG_PLAIN, "not a class type\n"},
    {4014, -1, MSG_PLAIN, "not a class\n"},
    {4015, -1, MSG_PLAIN, "class types are not the same\n"},
    {4017, -1, MSG_PLAIN, "name already declared in current class\n"},
    {4018, -1, MSG_PLAIN, "class type not found\n"},
    {4019, -1, MSG_PLAIN, "source and target types are not compatible\n"},
    {4020, -1, MSG_PLAIN, "not an array\n"},
    {4022, -1, MSG_PLAIN, "no active class\n"},
    {4023, -1, MSG_PLAIN, "class member function not found\n"},
    {4024, -1, MSG_PLAIN,
     "creators new, clone, clone1, copy, and reference may not be combined\n"
     " with super\n"},
    {4025, -1, MSG_PLAIN, "clone creator may only be used with classes\n"},
    {4026, -1, MSG_PLAIN, "rvalue invalid\n"},
    {4027, -1, MSG_PLAIN, "incompatible types\n"},
    {4028, -1, MSG_PLAIN, "target of assigment no longer available\n"},
    {4029, -1, MSG_PLAIN, "invalid array reference\n"},
    {4030, -1, MSG_PLAIN, "invalid array initializer\n"},
    {4031, -1, MSG_PLAIN, "already exists\n"},
    {4050, -1, MSG_PLAIN, "class system failure\n"},
    {4051, -1, MSG_PLAIN, "class context out of range\n"},
    {4052, -1, MSG_PLAIN, "class element too large to store\n"},
    {4099, -1, MSG_PLAIN, "system failure in .class files\n"},
    {5101, 101, MSG_PLAIN, "iweights not allowed with robust\n"},
    {6101, 101, MSG_PLAIN, "time-series operators not allowed\n"},
    {6102, 101, MSG_PLAIN, "factor variables not allowed\n"},
    {6103, 101, MSG_PLAIN, "interaction operators not allowed\n"},
    {6104, 101, MSG_PLAIN, "factor variables and time-series operators not allowed\n"},
    {6105, 101, MSG_PLAIN, "o. operator not allowed\n"},
    {7196, 180, MSG_PLAIN, "invalid attempt to modify label\n"},
    {7197, 198, MSG_PLAIN, "invalid file specification\n"},
    {7198, 198, MSG_PLAIN, "multiple by's not allowed\n"},
    {8001, 0, MSG_TEXT, "irrelevant under Linux\n"},
    {8002, 0, MSG_TEXT, "request ignored because of batch mode\n"},
};

// The code in this row is only a placeholder for the range. With result -1, message_of returns the
// code it was asked for, so 3499 prints this text and still comes back as 3499.
static const rc_msg rc_vima_runtime = {3001, -1, MSG_PLAIN, "Vima run-time error\n"};

// A matsize setting at or above this value gets the short form of message 146, without the advice
// to raise it.
enum { MATSIZE_NO_ADVICE = 11000 };

// Searches from the top, so the first of two rows with the same code would win, and the order of
// the table does not matter otherwise. Null means the code has no text.
static const rc_msg* find_message(int code)
{
    for (const rc_msg& m : rc_msgs)
        if (m.code == code) return &m;
    // Reached only after the table search, so a row added for a code between 3001 and 3999 takes
    // precedence over the shared text. 3000 is outside the range and has its own row.
    if (code > 3000 && code <= 3999) return &rc_vima_runtime;
    return nullptr;
}

// Prints one plain line and, when matsize can still be advised upwards, a marked-up paragraph.
// message_of has already chosen the error class and restores the old one afterwards.
static void print_matsize_too_small()
{
    out_print_text("too many variables or values");
    // The first text has no line end, so this branch has to supply it; the other branch continues
    // the same line with "(matsize too small)".
    if (g_set.matsize >= MATSIZE_NO_ADVICE) {
        out_newline();
        return;
    }
    out_print_text(" (matsize too small)\n");
    out_set_class_color();
    out_print_qmrk("{p 4 4 2}\n"
                   "You can increase matsize using the\n"
                   "{cmd:set matsize} command; see help {help matsize}.\n"
                   "{p_end}\n");
}

// The body of rc_message; check_qmrk is clear when rc_message_prefixed has
// already put the context in QMRK mode and opened its paragraph.
static int message_of(int code, bool check_qmrk)
{
    // Zero means success: nothing is printed and the output state is left untouched.
    if (code == 0) return 0;
    // Saved before the error class is set, so that output following the message continues in the
    // class the caller was using.
    uint8_t saved = out_msg_class;
    set_error_class();
    if (check_qmrk) out_ensure_qmrk();

    // Stands unless a table row replaces it. A code without a row therefore prints nothing and
    // comes back unchanged.
    int result = code;
    if (code == 146) {
        print_matsize_too_small();
    } else if (const rc_msg* m = find_message(code)) {
        // Code 2000 is an error-class message normally and a text-class one while
        // rc_nobs_text_class is set; the returned value is the same in both cases. MSG_TEXT rows
        // use the text class regardless of the flag.
        if (m->kind == MSG_TEXT || (m->kind == MSG_NOOBS && rc_nobs_text_class))
            out_msg_class = OUT_TEXT;
        // Texts holding directives such as {help r(2)} must go to the markup printer. The others
        // are printed as plain text.
        if (m->kind == MSG_QMRK) {
            out_set_class_color();
            out_print_qmrk(m->text);
        } else {
            out_print_text(m->text);
        }
        // Internal codes are mapped to public ones here: 6101 prints its own text and returns 101,
        // 7197 returns 198, and 2000 returns 0.
        if (m->result >= 0) result = m->result;
        // The advice follows the main text and comes before the class is restored, so it belongs
        // to the same message. Code 146 does not get here because its branch prints its own
        // advice.
        if (code >= 900 && code <= 903) ds_limit_advice(code);
        else if (code == 907) rc_maxvar_advice();
        else if (code == 908) rc_matsize_advice();
    }
    out_msg_class = saved;
    return result;
}

// Callers should pass on the returned value rather than the code they gave, since some codes are
// mapped to another or to 0.
int rc_message(int code)
{
    return message_of(code, true);
}

// Puts the name and the message in one paragraph, for example "name: no observations" with colon
// set. The result is mapped exactly as in rc_message.
int rc_message_prefixed(const char* name, int code, int colon)
{
    // With no name there is nothing to put in front, so the plain form is used and no paragraph is
    // opened.
    if (!name || !*name) return rc_message(code);
    uint8_t saved = out_msg_class;
    set_error_class();
    out_ensure_qmrk();
    out_set_class_color();
    // The paragraph opened here is closed by the {p_end} below. Everything between must leave it
    // open, which is why message_of is told not to ensure QMRK mode again.
    out_print_qmrk("{p 0 4 2}\n");
    out_print_text(name);
    if (colon) out_print_text(":");
    out_print_qmrk(" ");
    // message_of saves and restores the class itself, and what it restores is the error class set
    // above. The closing directive is therefore printed in the error class, and only then does the
    // caller's class return.
    int result = message_of(code, false);
    out_print_qmrk("{p_end}\n");
    out_msg_class = saved;
    return result;
}

// ---- reporters ----

int rc_phrase_message(const char* text, int n, int code)
{
    // The phrase number and the code are independent: the caller chooses both, and the code is
    // returned without being checked against the phrase.
    set_error_class();
    print_phrase_with(n, text);
    return code;
}

// For "weights" this prints "weights not allowed" and returns 101.
int rc_not_allowed(const char* text)
{
    return rc_phrase_message(text, PH_NOT_ALLOWED, 101);
}

// For "varlist" this prints "varlist required" and returns 100. cmd_error uses it for an empty
// line.
int rc_required(const char* text)
{
    return rc_phrase_message(text, PH_REQUIRED, 100);
}

// A null text prints just "invalid " and the line end. rc_name_error prints the offending word
// first and then calls this, which gives a line such as "x1 invalid name".
int rc_invalid(const char* text)
{
    set_error_class();
    out_print_text("invalid ");
    out_print_text(text ? text : "");
    out_newline();
    return 198;
}

// The name, a blank, "not found" and a line end.
static void print_not_found(const char* name)
{
    out_print_text(name ? name : "");
    out_print_text(" not found");
    out_newline();
}

// Names no kind of object; the reporters below put "matrix", "variable" and so on in front of the
// same ending and return the same 111.
int rc_not_found(const char* name)
{
    set_error_class();
    out_ensure_qmrk();
    print_not_found(name);
    return 111;
}

// Shared body of the four reporters below. The kind must not be null, while a null name is printed
// as empty.
static int kind_not_found(const char* kind, const char* name)
{
    set_error_class();
    out_ensure_qmrk();
    out_print_text(kind);
    out_print_text(" ");
    print_not_found(name);
    return 111;
}

int rc_matrix_not_found(const char* name)
{
    return kind_not_found("matrix", name);
}

int rc_variable_not_found(const char* name)
{
    return kind_not_found("variable", name);
}

int rc_regressor_not_found(const char* name)
{
    return kind_not_found("regressor", name);
}

// Returns 111 like the other named kinds, whereas rc_equation_not_found prints the same words for
// a given name but returns 303. Callers choose between them by the code they need.
int rc_equation_name_not_found(const char* name)
{
    return kind_not_found("equation", name);
}

int rc_equation_not_found(const char* name)
{
    set_error_class();
    out_print_text("equation ");
    // The name and its blank are printed together or not at all, so a null or empty name gives
    // "equation not found" with a single blank.
    if (name && *name) {
        out_print_text(name);
        out_print_text(" ");
    }
    out_print_text("not found");
    out_newline();
    return 303;
}

int rc_macro_not_found(const char* name)
{
    set_error_class();
    out_ensure_qmrk();
    // A leading underscore marks a local macro and is dropped from the text: "_i" prints "local
    // macro `i' not found", while "i" prints "global macro $i not found". A null name takes the
    // global branch.
    if (name && name[0] == '_') {
        out_print_text("local macro `");
        out_print_text(name + 1);
        out_print_text("' not found");
        out_newline();
    } else {
        out_print_text("global macro $");
        print_not_found(name);
    }
    return 111;
}

// Reports one of six problems with a name, chosen by which: 1 invalid name, 2 invalid varname, 3
// already defined, 4 ambiguous abbreviation, 5 not found, 6 not labeled. The returned code depends
// on the case: 198 for 1 and 2, 110 for 3, 111 for 4 and 5, and 182 for 6.
int rc_name_error(const char* name, int which)
{
    set_error_class();
    bool named = name && *name;
    // The texts of these three cases have no place for the name, so it is printed in front as a
    // word. In cases 3 to 5 the name is part of the message, and printing it here would show it
    // twice.
    if ((which == 1 || which == 2 || which == 6) && named) rc_print_word(name);
    switch (which) {
    case 1: {
        char word[RC_TEXT_BYTES];
        return rc_invalid(rc_phrase(word, PH_NAME));
    }
    case 2:
        return rc_invalid("varname");
    case 6:
        out_print_text(rc_legacy[LT_NOT_LABELED]);
        return 182;
    case 3:
        return rc_phrase_message(name, PH_ALREADY_DEFINED, 110);
    case 4:
        return rc_phrase_message(name, PH_AMBIGUOUS, 111);
    case 5:
        print_not_found(name);
        return 111;
    // 9202 has no row in rc_msgs, so the call prints no text and the code alone tells the caller
    // that which was out of range.
    default:
        rc_message(9202);
        return 9202;
    }
}

// Length from which a prefix gets a line of its own. A text of 29 characters is followed by ":  "
// and the message on the same line; one of 30 ends its line without a colon.
enum { RC_PREFIX_SHORT = 30 };

void rc_print_prefix(const char* text)
{
    // Returns before the error class is set, which is why the two operator reporters below set it
    // again after calling this.
    if (!text || !*text) return;
    set_error_class();
    out_print_text(text);
    if (strlen(text) < RC_PREFIX_SHORT) out_print_text(":  ");
    else out_newline();
}

// Returns 1000, the system-limit code, where the invalid operator below returns 198. Only the
// operator message is printed, not the standard text of 1000.
int rc_operator_too_long(const char* text)
{
    rc_print_prefix(text);
    set_error_class();
    out_print_text("operator too long\n");
    return 1000;
}

int rc_operator_invalid(const char* text)
{
    rc_print_prefix(text);
    set_error_class();
    out_print_text("operator invalid\n");
    return 198;
}

// The trailing blank lets the next text follow on the same line, so the caller has to finish the
// line.
void rc_print_word(const char* text)
{
    set_error_class();
    out_print_text(text ? text : "");
    out_print_text(" ");
}

int rc_quotes_unbalanced()
{
    set_error_class();
    out_print_text("quotes unbalanced\n");
    return 198;
}

// Treats an empty sample as a notice: the text class is used whatever rc_nobs_text_class says, and
// 0 lets the caller carry on. The text class stays set afterwards.
int rc_no_observations()
{
    out_msg_class = OUT_TEXT;
    out_print_text(phrase_at(PH_NO_OBS));
    return 0;
}

// Codes outside 121-127 print nothing and come back unchanged, so that a caller
// passing up another failure (out of memory, Break) never turns it into success.
int rc_numlist_message(int number, int code)
{
    // Readers return these codes negated, so a caller has to change the sign first; a value such
    // as -122 would pass through here without a message.
    if (code < 121 || code > 127) return code;
    uint8_t saved = out_msg_class;
    set_error_class();
    out_ensure_qmrk();
    out_set_class_color();
    // Shared opening of the list wording. When number is nonzero the caller wanted one value, and
    // code 122, for example, becomes "number required" instead of "invalid numlist has too few
    // elements".
    const char* has = "invalid numlist has ";
    switch (code) {
    case 121:
        out_print_text(number ? "invalid number" : "invalid numlist");
        out_newline();
        break;
    case 122:
        if (number) out_print_text("number required\n");
        else { out_print_text(has); out_print_text("too few elements\n"); }
        break;
    case 123:
        if (number) out_print_text("single number required\n");
        else { out_print_text(has); out_print_text("too many elements\n"); }
        break;
    // The order of elements matters only in a list, so this case has no single-number wording and
    // ignores number.
    case 124:
        out_print_text(has);
        out_print_text("elements out of order\n");
        break;
    // Both wordings end in the same words: number gives "invalid number, outside of allowed
    // range", a list gives "invalid numlist has elements outside of allowed range".
    case 125:
        if (number) out_print_text("invalid number, ");
        else { out_print_text(has); out_print_text("elements "); }
        out_print_text("outside of allowed range\n");
        break;
    case 126:
        if (number) { out_print_text("invalid number, "); out_print_text("noninteger value\n"); }
        else { out_print_text(has); out_print_text("noninteger elements\n"); }
        break;
    case 127:
        if (number) { out_print_text("invalid number, "); out_print_text("missing not allowed\n"); }
        else { out_print_text(has); out_print_text("missing values\n"); }
        break;
    }
    out_msg_class = saved;
    return code;
}

// A found text longer than 20 characters is cut to its first 20, three dots and its last 3. A
// 30-character text therefore shows characters 1 to 20 and 28 to 30.
enum { FWE_SHOWN_HEAD = 20, FWE_SHOWN_TAIL = 3 };

// One side of "found where ... expected": "nothing" for no text (never quoted),
// otherwise the text, in single quotes when asked.
static void print_fwe_text(const char* text, int quote, bool shorten)
{
    // Tested before the opening quote is printed, so a missing text appears as the bare word
    // nothing and cannot be mistaken for a quoted token of that name.
    if (!text || !*text) {
        out_print_text(phrase_at(PH_NOTHING));
        return;
    }
    if (quote) out_print_text("'");
    size_t len = strlen(text);
    if (shorten && len > FWE_SHOWN_HEAD) {
        // 20 + 3 + 3 characters and the NUL make 27 bytes. The length test above also guarantees
        // that the last three characters exist.
        char shown[FWE_SHOWN_HEAD + 3 + FWE_SHOWN_TAIL + 1];
        memcpy(shown, text, FWE_SHOWN_HEAD);
        memcpy(shown + FWE_SHOWN_HEAD, "...", 3);
        memcpy(shown + FWE_SHOWN_HEAD + 3, text + len - FWE_SHOWN_TAIL, FWE_SHOWN_TAIL);
        shown[sizeof shown - 1] = '\0';
        out_print_text(shown);
    } else {
        out_print_text(text);
    }
    if (quote) out_print_text("'");
}

// Prints the found text, "found where", the expected text and "expected" inside one paragraph, and
// returns 198. The two quote flags are separate, so a token can be quoted while a description of
// what was expected is not.
int rc_found_where_expected(int quote_found, const char* found, const char* expected,
                            int quote_expected)
{
    set_error_class();
    out_ensure_qmrk();
    out_set_class_color();
    out_print_qmrk("{p}\n");
    // Only the found text is shortened, since it comes from input and may be long. The expected
    // text below is printed in full.
    print_fwe_text(found, quote_found, true);
    out_newline();
    out_print_text("found where\n");
    print_fwe_text(expected, quote_expected, false);
    out_newline();
    out_print_text("expected\n");
    out_print_qmrk("{p_end}\n");
    return 198;
}

// The three advice paragraphs after "maxvar too small" or "matsize too small";
// the first paragraph's opening lines and the setting's name differ.
static void print_limit_advice(const char* first_lines, const char* setting, int value)
{
    // Set here so that the advice is in the error class even when its caller has not chosen one.
    set_error_class();
    out_set_class_color();
    out_print_qmrk("{p 4 4 2}\n");
    // These lines must break off where "variables." can follow, because the next call completes
    // their sentence.
    out_print_qmrk(first_lines);
    out_qmrkf("variables.  You need to increase %s; it is currently\n", setting);
    out_qmrkf("%d.\n", value);
    // The setting's name serves both as the argument of the set command and as a help topic, so it
    // must be valid as both.
    out_qmrkf("Use {cmd:set %s}; see help {help %s}.\n", setting, setting);
    out_print_qmrk("{p_end}\n");
    out_newline();
    out_print_qmrk("{p 4 4 2}\n"
                   "If you are using {help fvvarlist:factor variables} and\n"
                   "included an interaction that has lots of missing cells,\n");
    out_qmrkf("either increase %s or {cmd:set emptycells drop} to\n", setting);
    out_print_qmrk("reduce the required matrix size; see help\n"
                   "{help set emptycells}.\n"
                   "{p_end}\n");
    out_newline();
    out_print_qmrk("{p 4 4 2}\n"
                   "If you are using {help fvvarlist:factor variables}, you\n"
                   "might have accidentally treated a continuous variable as\n"
                   "a categorical, resulting in lots of categories.\n"
                   "Use the {cmd:c.} operator on such variables.\n"
                   "{p_end}\n");
}

// Follows the text of code 907 in message_of. It prints the current limit but returns no code, as
// the caller already has it.
void rc_maxvar_advice()
{
    print_limit_advice("You have attempted to use an interaction with too many \n"
                       "levels or attempted to fit a model with too many\n",
                       "maxvar", g_set.maxvar);
}

// Follows the text of code 908. Code 146 also concerns matsize but prints the shorter advice of
// print_matsize_too_small.
void rc_matsize_advice()
{
    print_limit_advice("You have attempted to create a matrix with too many rows\n"
                       "or columns or attempted to fit a model with too many\n",
                       "matsize", g_set.matsize);
}

// ---- the error command ----

enum { RC_ERROR_MAX = 100000, RC_PARSE_FAILED = 197 };

// Nearest int, halves toward plus infinity, saturating at 2,147,483,647 and
// -2,147,483,647; missing values (and NaN) give 2,147,483,647.
static int round_to_int_saturating(double x)
{
    // Adding a half and rounding down takes 2.5 to 3 and -2.5 to -2.
    double r = std::floor(x + 0.5);
    // The comparison is negated so that NaN, for which every ordering test is false, also ends
    // here. Together with the next test it keeps the cast within the range of int.
    if (!(r < 2147483647.0)) return 2147483647;
    if (r <= -2147483648.0) return -2147483647;
    return (int)r;
}

// Values from 2 to the power 1023 upwards count as missing, and infinity is among them. NaN fails
// the comparison and counts as missing too.
static bool is_missing(double x)
{
    return !(x < std::ldexp(1.0, 1023));
}

// Only a first filter on the leading character, so that names and operators are refused early. A
// leading dot is let through for numbers such as .5, and str_to_double decides about the rest.
static bool is_word_start(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

// Reads the expression of `error` from the rest of the line. Until the
// expression compiler is in, the expression is a number, optionally preceded
// by "=" and a minus sign: 0 and the value, 100 for an empty line, or 198 for
// anything else.
static int read_error_value(double* value)
{
    // Sized for two tokens of TOK_MAX characters, the sign that joins them and a NUL, which is the
    // longest text the exponent step can build.
    char text[2 * TOK_MAX + 2];
    char* t = tok_next(&g_tok, TOK_SEP_CMD);
    // The sign has to be a token of its own. The order is fixed as well: "=" first and then at
    // most one "-", so "= -5" is read and "- =5" is refused.
    bool equals = t[0] == '=' && t[1] == '\0';
    if (equals) t = tok_next(&g_tok, TOK_SEP_CMD);
    // Nothing at all is a missing expression (100), while "=" with nothing after it is malformed
    // (198). cmd_error prints a different message for each.
    if (t[0] == '\0') return equals ? 198 : 100;
    bool negative = t[0] == '-' && t[1] == '\0';
    if (negative) t = tok_next(&g_tok, TOK_SEP_CMD);
    if (!is_word_start(t[0])) return 198;
    // The number is copied out before more tokens are read, so it does not depend on t, which is
    // reused for the look-ahead.
    strcpy(text, t);
    // An exponent's sign is a separator to the tokenizer: rejoin "1e", "-" and "5".
    size_t len = strlen(text);
    t = tok_next(&g_tok, TOK_SEP_CMD);
    // For 1e-5 the text is "1e" and the next token "-": the sign is appended, then "5", giving
    // "1e-5". For 3-5 the text does not end in e, so the "-" is left over and refused below. The
    // index is valid because the text has at least one character.
    if ((text[len - 1] == 'e' || text[len - 1] == 'E') && (t[0] == '-' || t[0] == '+') &&
        t[1] == '\0') {
        text[len++] = t[0];
        t = tok_next(&g_tok, TOK_SEP_CMD);
        // An exponent needs a digit after its sign, so "1e-" and "1e-x" are refused.
        if (!(t[0] >= '0' && t[0] <= '9')) return 198;
        strcpy(text + len, t);
        t = tok_next(&g_tok, TOK_SEP_CMD);
    }
    // Whatever is left on the line makes the expression invalid, so "3+4" gives 198 and is not
    // read as 3.
    if (t[0] != '\0') return 198;
    double v;
    // A nonzero result means the text is not a number. The caller's value is written only after
    // this has succeeded.
    if (str_to_double(text, &v, 1)) return 198;
    *value = (negative && !is_missing(v)) ? -v : v;
    return 0;
}

// Runs the `error` command: reads the value, rounds it to a code, prints a message for it and
// returns the code itself, so that the command fails with the number the user gave.
int cmd_error(int arg)
{
    double value = 0;
    int prc = read_error_value(&value);
    if (prc) {
        // 100 becomes "=exp required" and 198 "invalid syntax", but both return 197.
        if (prc == 100) rc_required("=exp");
        else rc_message(prc);
        return RC_PARSE_FAILED;
    }
    int code = round_to_int_saturating(value);
    // Applied after rounding, so 0.4 counts as 0 and neither prints nor fails.
    if (code == 0) return 0;
    // Negative codes, large ones and missing values all become 100000: -5 does, and so does a
    // missing value, which rounding has turned into 2147483647. That code has no row, so no text
    // appears.
    if (code < 0 || code > RC_ERROR_MAX) code = RC_ERROR_MAX;
    switch (code) {
    // These print "invalid syntax" and still return their own number. The reporters' texts for
    // codes such as 100 and 110 need a name, which the command does not have. For 111 this also
    // bypasses the table's "no variables defined".
    case 100: case 101: case 110: case 111: case 132: case 133:
        rc_message(198);
        break;
    // 106 has no row of its own and borrows the text of 109, "type mismatch", while 106 is still
    // returned.
    case 106:
        rc_message(109);
        break;
    // The text is stored under the internal code 7196, whose row maps back to 180.
    case 180:
        rc_message(7196);
        break;
    case 182:
        set_error_class();
        out_print_text(rc_legacy[LT_NOT_LABELED]);
        break;
    case 303:
        // No name is known here, so null selects the short form "equation not found".
        rc_equation_not_found(nullptr);
        break;
    // These file codes have no rows in rc_msgs; their messages come from the file subsystem,
    // called with no file name.
    case 601: case 602: case 603: case 608: case 609: case 610:
    case 688: case 692: case 693: case 699:
        file_msg_rc(nullptr, code);
        break;
    case 950:
        set_error_class();
        out_print_text("insufficient memory");
        out_newline();
        break;
    default:
        // The value returned by rc_message is dropped on purpose of the line below: `error 2000`
        // prints "no observations" and returns 2000, where rc_message alone would give 0.
        rc_message(code);
        break;
    }
    return code;
}
