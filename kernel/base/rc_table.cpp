// The tables of return-code texts: the phrase table, the legacy text table
// and the standard message of each code.
#include "kernel/base/rc.h"

#include <cstring>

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


static constexpr int count_packed(const char* p, int size)
{
    int n = 0;
    for (int i = 0; i < size; i++)
        if (p[i] == '\0') n++;
    return n;
}
static_assert(count_packed(rc_phrases, sizeof rc_phrases) == RC_PHRASE_COUNT,
              "the phrase table holds 73 texts");

const char* rc_phrase_text(int n)
{
    if (n < 0 || n >= RC_PHRASE_COUNT) n = RC_PHRASE_COUNT - 1;
    const char* p = rc_phrases;
    for (int i = 0; i < n; i++) p += strlen(p) + 1;
    return p;
}

char* rc_phrase(char* buf, int n)
{
    strcpy(buf, rc_phrase_text(n));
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

static_assert(sizeof rc_legacy / sizeof rc_legacy[0] == RC_LEGACY_COUNT,
              "the legacy table holds 106 entries");

const char* rc_legacy_entry(int n)
{
    return (n >= 0 && n < RC_LEGACY_COUNT) ? rc_legacy[n] : "";
}

// ---- standard messages ----

// The standard messages. 146, 900-903, 907 and 908 add more output after the
// text (see rc_message in the output engine); 3001-3999 without an entry of their own share one text.
static const rc_std_message rc_msgs[] = {
    {2, -1, RC_MSG_QMRK, "connection timed out -- see help {help r(2)} for troubleshooting\n"},
    {3, -1, RC_MSG_PLAIN, "no dataset in use\n"},
    {4, -1, RC_MSG_PLAIN, "no; data in memory would be lost\n"},
    {5, -1, RC_MSG_PLAIN, "not sorted\n"},
    {18, -1, RC_MSG_PLAIN, "you must start with an empty dataset\n"},
    {102, -1, RC_MSG_PLAIN, "too few variables specified\n"},
    {103, -1, RC_MSG_PLAIN, "too many variables specified\n"},
    {104, -1, RC_MSG_PLAIN, "nothing to input\n"},
    {107, -1, RC_MSG_PLAIN, "not possible with numeric variable\n"},
    {108, -1, RC_MSG_PLAIN, "not possible with string variable\n"},
    {109, -1, RC_MSG_PLAIN, "type mismatch\n"},
    {111, -1, RC_MSG_PLAIN, "no variables defined\n"},
    {119, -1, RC_MSG_PLAIN, "statement out of context\n"},
    {120, -1, RC_MSG_PLAIN, "invalid %format\n"},
    {121, -1, RC_MSG_PLAIN, "invalid numlist\n"},
    {122, -1, RC_MSG_PLAIN, "invalid numlist has too few elements\n"},
    {123, -1, RC_MSG_PLAIN, "invalid numlist has too many elements\n"},
    {124, -1, RC_MSG_PLAIN, "invalid numlist has elements out of order\n"},
    {125, -1, RC_MSG_PLAIN, "invalid numlist has elements outside of allowed range\n"},
    {126, -1, RC_MSG_PLAIN, "invalid numlist has noninteger elements\n"},
    {127, -1, RC_MSG_PLAIN, "invalid numlist has missing values\n"},
    {130, -1, RC_MSG_PLAIN, "expression too long\n"},
    {131, -1, RC_MSG_PLAIN, "not possible with test\n"},
    {134, -1, RC_MSG_PLAIN, "too many values\n"},
    {135, -1, RC_MSG_PLAIN, "not possible with weighted data\n"},
    {140, -1, RC_MSG_PLAIN, "repeated categorical variable in term\n"},
    {141, -1, RC_MSG_PLAIN, "repeated term\n"},
    {142, -1, RC_MSG_PLAIN, "attempt to classify extraneous variable\n"},
    {143, -1, RC_MSG_PLAIN, "variable left unclassified\n"},
    {144, -1, RC_MSG_PLAIN, "variable classified inconsistently\n"},
    {145, -1, RC_MSG_PLAIN, "term contains more than 8 variables\n"},
    {147, -1, RC_MSG_PLAIN, "term not in model\n"},
    {148, -1, RC_MSG_PLAIN, "too few categories\n"},
    {149, -1, RC_MSG_PLAIN, "too many categories\n"},
    {151, -1, RC_MSG_PLAIN, "non r-class program may not set r()\n"},
    {152, -1, RC_MSG_PLAIN, "non e-class program may not set e()\n"},
    {153, -1, RC_MSG_PLAIN, "non s-class program may not set s()\n"},
    {161, -1, RC_MSG_PLAIN, "ado-file has commands outside of program define ... end\n"},
    {162, -1, RC_MSG_PLAIN, "ado-file does not define command\n"},
    {170, -1, RC_MSG_PLAIN, "internal FV error: generic\n"},
    {171, -1, RC_MSG_PLAIN, "internal FV error: FV information not complete\n"},
    {172, -1, RC_MSG_PLAIN, "internal FV error: FV terms not parsed\n"},
    {173, -1, RC_MSG_PLAIN, "internal FV error: out of range for FV terms\n"},
    {174, -1, RC_MSG_PLAIN, "internal FV error: out of range for FV ivars\n"},
    {175, -1, RC_MSG_PLAIN, "factor level out of range\n"},
    {181, -1, RC_MSG_PLAIN, "may not label strings\n"},
    {184, -1, RC_MSG_PLAIN, "may not be combined\n"},
    {190, -1, RC_MSG_PLAIN, "request may not be combined with by\n"},
    {191, -1, RC_MSG_PLAIN, "request may not be combined with by() option\n"},
    {196, -1, RC_MSG_PLAIN, "could not restore sort order because variables were dropped\n"},
    {197, -1, RC_MSG_PLAIN, "invalid syntax\n"},
    {198, -1, RC_MSG_PLAIN, "invalid syntax\n"},
    {199, -1, RC_MSG_PLAIN, "unrecognized command\n"},
    {301, -1, RC_MSG_PLAIN, "last estimates not found\n"},
    {302, -1, RC_MSG_PLAIN, "last test not found\n"},
    {304, -1, RC_MSG_PLAIN, "ml model not found\n"},
    {305, -1, RC_MSG_PLAIN, "ml model not found\n"},
    {310, -1, RC_MSG_PLAIN, "not possible because object(s) in use\n"},
    {321, -1, RC_MSG_PLAIN, "requested action not valid after most recent estimation command\n"},
    {322, -1, RC_MSG_PLAIN, "something that should be true of your estimation results is not\n"},
    {401, -1, RC_MSG_PLAIN, "may not use noninteger frequency weights\n"},
    {402, -1, RC_MSG_PLAIN, "negative weights encountered\n"},
    {403, -1, RC_MSG_PLAIN, "may not specify norobust with pweights\n"},
    {404, -1, RC_MSG_PLAIN, "not possible with pweighted data\n"},
    {406, -1, RC_MSG_PLAIN, "not possible with analytic weights\n"},
    {407, -1, RC_MSG_PLAIN, "weights must be the same for all observations in a group\n"},
    {411, -1, RC_MSG_PLAIN, "nonpositive values encountered\n"},
    {412, -1, RC_MSG_PLAIN, "redundant or inconsistent constraints\n"},
    {421, -1, RC_MSG_PLAIN, "could not determine between-subject error term; use bse() option\n"},
    {422, -1, RC_MSG_PLAIN,
     "could not determine between-subject basic unit; use bseunit() option\n"},
    {430, -1, RC_MSG_PLAIN, "convergence not achieved\n"},
    {450, -1, RC_MSG_PLAIN, "0/1 variable required\n"},
    {451, -1, RC_MSG_PLAIN, "invalid values for time variable\n"},
    {452, -1, RC_MSG_PLAIN, "invalid values for factor variable\n"},
    {459, -1, RC_MSG_PLAIN, "something that should be true of your data is not\n"},
    {460, -1, RC_MSG_PLAIN, "fpc must be >= 0\n"},
    {461, -1, RC_MSG_PLAIN, "fpc for all observations within a stratum must be the same\n"},
    {462, -1, RC_MSG_PLAIN,
     "fpc must be <= 1 if a rate, or >= no. sampled units per stratum if unit totals\n"},
    {463, -1, RC_MSG_PLAIN, "sum of weights equals zero\n"},
    {464, -1, RC_MSG_PLAIN, "poststratum weights must be constant within poststrata\n"},
    {465, -1, RC_MSG_PLAIN, "poststratum weights must be >= 0\n"},
    {466, -1, RC_MSG_PLAIN, "standardization weights must be constant within standard strata\n"},
    {467, -1, RC_MSG_PLAIN, "standardization weights must be >= 0\n"},
    {471, -1, RC_MSG_PLAIN, "esample() invalid\n"},
    {481, -1, RC_MSG_PLAIN, "equation/system not identified\n"},
    {501, -1, RC_MSG_PLAIN, "matrix operation not found\n"},
    {503, -1, RC_MSG_PLAIN, "conformability error\n"},
    {504, -1, RC_MSG_PLAIN, "matrix has missing values\n"},
    {505, -1, RC_MSG_PLAIN, "matrix not symmetric\n"},
    {506, -1, RC_MSG_PLAIN, "matrix not positive definite\n"},
    {507, -1, RC_MSG_PLAIN, "name conflict\n"},
    {508, -1, RC_MSG_PLAIN, "matrix has zero values on diagonal\n"},
    {509, -1, RC_MSG_PLAIN, "matrix operators that return matrices not allowed in this context\n"},
    {604, -1, RC_MSG_PLAIN, "log file already open\n"},
    {606, -1, RC_MSG_PLAIN, "no log file open\n"},
    {607, -1, RC_MSG_PLAIN, "no cmdlog file open\n"},
    {611, -1, RC_MSG_PLAIN, "record too long\n"},
    {612, -1, RC_MSG_PLAIN, "unexpected end of file\n"},
    {613, -1, RC_MSG_PLAIN, "file does not contain dictionary\n"},
    {614, -1, RC_MSG_PLAIN, "dictionary invalid\n"},
    {615, -1, RC_MSG_PLAIN, "cannot determine separator -- use tab or comma option\n"},
    {616, -1, RC_MSG_PLAIN, "wrong number of values in checksum file\n"},
    {621, -1, RC_MSG_PLAIN, "already preserved\n"},
    {622, -1, RC_MSG_PLAIN, "nothing to restore\n"},
    {631, -1, RC_MSG_PLAIN, "host not found\n"},
    {632, -1, RC_MSG_PLAIN, "web filename not supported in this context\n"},
    {633, -1, RC_MSG_PLAIN, "may not write files over Internet\n"},
    {639, -1, RC_MSG_PLAIN, "file transmission error (checksums do not match)\n"},
    {640, -1, RC_MSG_PLAIN, "package file too long\n"},
    {641, -1, RC_MSG_PLAIN, "package file invalid\n"},
    {651, -1, RC_MSG_PLAIN, "may not seek past end of file\n"},
    {660, -1, RC_MSG_PLAIN, "proxy host not found\n"},
    {662, -1, RC_MSG_PLAIN, "proxy server refused request to send\n"},
    {663, -1, RC_MSG_QMRK,
     "remote connection to proxy failed -- see help {help r(663)} for troubleshooting\n"},
    {665, -1, RC_MSG_PLAIN, "could not set socket nonblocking\n"},
    {667, -1, RC_MSG_PLAIN, "wrong version winsock.dll\n"},
    {668, -1, RC_MSG_PLAIN, "could not find a valid winsock.dll\n"},
    {669, -1, RC_MSG_PLAIN, "invalid URL\n"},
    {670, -1, RC_MSG_PLAIN, "invalid network port number\n"},
    {671, -1, RC_MSG_PLAIN, "unknown network protocol\n"},
    {672, -1, RC_MSG_PLAIN, "server refused to send file\n"},
    {673, -1, RC_MSG_PLAIN, "authorization required by server\n"},
    {674, -1, RC_MSG_PLAIN, "unexpected response from server\n"},
    {675, -1, RC_MSG_PLAIN, "server reported server error\n"},
    {676, -1, RC_MSG_PLAIN, "server refused request to send\n"},
    {677, -1, RC_MSG_QMRK,
     "remote connection failed -- see help {help r(677)} for troubleshooting\n"},
    {678, -1, RC_MSG_PLAIN, "could not open local network socket\n"},
    {680, -1, RC_MSG_PLAIN, "could not find a valid odbc32.dll\n"},
    {681, -1, RC_MSG_PLAIN, "too many open files\n"},
    {682, -1, RC_MSG_PLAIN, "could not connect to odbc dsn\n"},
    {683, -1, RC_MSG_PLAIN, "could not fetch variable in odbc table\n"},
    {684, -1, RC_MSG_PLAIN, "could not find a valid dlxapi32.dll\n"},
    {691, -1, RC_MSG_PLAIN, "I/O error\n"},
    {694, -1, RC_MSG_PLAIN, "could not rename file\n"},
    {695, -1, RC_MSG_PLAIN, "could not copy file\n"},
    {702, -1, RC_MSG_PLAIN, "op. sys. refused to start new process\n"},
    {703, -1, RC_MSG_PLAIN, "op. sys. refused to open pipe\n"},
    {791, -1, RC_MSG_PLAIN, "system administrator will not allow you to change this setting\n"},
    {900, -1, RC_MSG_PLAIN, "no room to add more variables\n"},
    {901, -1, RC_MSG_PLAIN, "no room to add more observations\n"},
    {902, -1, RC_MSG_PLAIN, "no room to add more variables because of width\n"},
    {903, -1, RC_MSG_PLAIN,
     "no room to promote variable (e.g., change int to float) because of width\n"},
    {907, -1, RC_MSG_PLAIN, "maxvar too small\n"},
    {908, -1, RC_MSG_PLAIN, "matsize too small\n"},
    {909, -1, RC_MSG_PLAIN, "op. sys. refuses to provide memory\n"},
    {910, -1, RC_MSG_PLAIN, "value too small\n"},
    {912, -1, RC_MSG_PLAIN, "value too large\n"},
    {913, -1, RC_MSG_PLAIN,
     "op. sys. refuses to provide sufficient memory;\n"
     "    op. sys. provided base request, but then refused to provide\n"
     "    sufficient memory for matsize\n"},
    {914, -1, RC_MSG_PLAIN, "op. sys. refused to allow Orvex to open temporary file\n"},
    {920, -1, RC_MSG_PLAIN, "too many macros\n"},
    {1000, -1, RC_MSG_PLAIN, "system limit exceeded - see manual\n"},
    {1001, -1, RC_MSG_PLAIN, "too many values\n"},
    {1002, -1, RC_MSG_PLAIN, "too many by variables\n"},
    {1003, -1, RC_MSG_PLAIN, "too many options\n"},
    {1004, -1, RC_MSG_PLAIN, "command too long\n"},
    {1400, -1, RC_MSG_PLAIN, "numerical overflow\n"},
    {2000, 0, RC_MSG_NOOBS, "no observations\n"},
    {2001, -1, RC_MSG_NOOBS, "insufficient observations\n"},
    {3000, -1, RC_MSG_PLAIN, "Vima compile-time error\n"},
    {4000, -1, RC_MSG_PLAIN, "class system limit exceeded\n"},
    {4001, -1, RC_MSG_PLAIN, "class-system reference out of range\n"},
    {4002, -1, RC_MSG_PLAIN, "class-system reference not defined\n"},
    {4003, -1, RC_MSG_PLAIN, "invalid class-system reference\n"},
    {4005, -1, RC_MSG_PLAIN, "invalid type usage\n"},
    {4006, -1, RC_MSG_PLAIN, "invalid attribute type\n"},
    {4007, -1, RC_MSG_PLAIN, "no current class context\n"},
    {4008, -1, RC_MSG_PLAIN, "too many class keys\n"},
    {4009, -1, RC_MSG_PLAIN, "invalid class reference or reference found where not expected\n"},
    {4010, -1, RC_MSG_PLAIN, "class key not found\n"},
    {4011, -1, RC_MSG_PLAIN, "name too long\n"},
    {4012, -1, RC_MSG_PLAIN, "name not found\n"},
    {4013, -1, RC_MSG_PLAIN, "not a class type\n"},
    {4014, -1, RC_MSG_PLAIN, "not a class\n"},
    {4015, -1, RC_MSG_PLAIN, "class types are not the same\n"},
    {4017, -1, RC_MSG_PLAIN, "name already declared in current class\n"},
    {4018, -1, RC_MSG_PLAIN, "class type not found\n"},
    {4019, -1, RC_MSG_PLAIN, "source and target types are not compatible\n"},
    {4020, -1, RC_MSG_PLAIN, "not an array\n"},
    {4022, -1, RC_MSG_PLAIN, "no active class\n"},
    {4023, -1, RC_MSG_PLAIN, "class member function not found\n"},
    {4024, -1, RC_MSG_PLAIN,
     "creators new, clone, clone1, copy, and reference may not be combined\n"
     " with super\n"},
    {4025, -1, RC_MSG_PLAIN, "clone creator may only be used with classes\n"},
    {4026, -1, RC_MSG_PLAIN, "rvalue invalid\n"},
    {4027, -1, RC_MSG_PLAIN, "incompatible types\n"},
    {4028, -1, RC_MSG_PLAIN, "target of assigment no longer available\n"},
    {4029, -1, RC_MSG_PLAIN, "invalid array reference\n"},
    {4030, -1, RC_MSG_PLAIN, "invalid array initializer\n"},
    {4031, -1, RC_MSG_PLAIN, "already exists\n"},
    {4050, -1, RC_MSG_PLAIN, "class system failure\n"},
    {4051, -1, RC_MSG_PLAIN, "class context out of range\n"},
    {4052, -1, RC_MSG_PLAIN, "class element too large to store\n"},
    {4099, -1, RC_MSG_PLAIN, "system failure in .class files\n"},
    {5101, 101, RC_MSG_PLAIN, "iweights not allowed with robust\n"},
    {6101, 101, RC_MSG_PLAIN, "time-series operators not allowed\n"},
    {6102, 101, RC_MSG_PLAIN, "factor variables not allowed\n"},
    {6103, 101, RC_MSG_PLAIN, "interaction operators not allowed\n"},
    {6104, 101, RC_MSG_PLAIN, "factor variables and time-series operators not allowed\n"},
    {6105, 101, RC_MSG_PLAIN, "o. operator not allowed\n"},
    {7196, 180, RC_MSG_PLAIN, "invalid attempt to modify label\n"},
    {7197, 198, RC_MSG_PLAIN, "invalid file specification\n"},
    {7198, 198, RC_MSG_PLAIN, "multiple by's not allowed\n"},
    {8001, 0, RC_MSG_TEXT, "irrelevant under Linux\n"},
    {8002, 0, RC_MSG_TEXT, "request ignored because of batch mode\n"},
};

static const rc_std_message rc_vima_runtime = {3001, -1, RC_MSG_PLAIN, "Vima run-time error\n"};

const rc_std_message* rc_standard_message(int code)
{
    for (const rc_std_message& m : rc_msgs)
        if (m.code == code) return &m;
    if (code > 3000 && code <= 3999) return &rc_vima_runtime;
    return nullptr;
}
