// The function vocabulary of the expression language and the function-call
// compiler: the fixed-argument, old-name, variadic, scalar-of-matrix and
// matrix-function tables, and the special forms whose arguments mix types,
// whose result depends on them or which fold into literals.
#include <cstdio>
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/expr_services.h"
#include "kernel/base/version.h"
#include "kernel/expr/expr_hooks.h"

namespace {

// A fixed-argument function: all arguments of one type.
struct fn_entry {
    const char* name;      // function name (case-sensitive)
    int16_t opcode;        // its opcode
    uint8_t argc;          // argument count
    uint8_t arg_type;      // EXPR_T_NUM, EXPR_T_STR or EXPR_ARG_NONE
    uint8_t result_type;   // EXPR_T_NUM or EXPR_T_STR
    int16_t last_version;  // last version (x100) the name is valid under; 0 always
};

// A null name ends the table. Several names may share an opcode, and the order of such rows
// matters: expr_opcode_name reports the first one, so opcode 55 is called "log" in messages even
// where the user wrote ln().
const fn_entry FUNCTIONS[] = {
    {"abs", 19, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"log", 55, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"exp", 56, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"sqrt", 57, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"trunc", 72, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"int", 72, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"float", 53, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"group", 73, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"normal", 58, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"normprob", 58, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"lnnormal", 253, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"lnormal", 253, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invnormal", 59, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"atan", 60, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"sin", 61, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"cos", 62, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"sign", 63, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_result", 92, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"lngamma", 64, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_hyp2f1", 241, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"ln", 55, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"log10", 65, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dow", 94, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"day", 95, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"month", 96, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"year", 97, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"yofd", 97, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"lnfactorial", 106, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"tan", 66, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"asin", 67, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"acos", 68, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"digamma", 70, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"trigamma", 71, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dofy", 146, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dofh", 147, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dofq", 148, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dofm", 149, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dofw", 150, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dofd", 151, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"hofd", 152, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"qofd", 153, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"mofd", 154, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"wofd", 155, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"halfyear", 156, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"quarter", 157, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"week", 158, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"doy", 159, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"floor", 196, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"ceil", 197, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"logit", 235, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invlogit", 236, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"cloglog", 237, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invcloglog", 238, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"tanh", 239, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"atanh", 240, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"Cofc", 302, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"cofC", 303, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"hours", 310, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"minutes", 311, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"seconds", 312, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"hh", 313, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"mm", 314, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"ss", 315, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"hhC", 316, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"mmC", 317, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"ssC", 318, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dofc", 319, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dofC", 320, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"cofd", 321, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"Cofd", 322, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"msofhours", 328, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"msofminutes", 329, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"msofseconds", 330, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"rpoisson", 338, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"rt", 342, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"rchi2", 343, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"sinh", 360, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"asinh", 361, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"cosh", 362, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"acosh", 363, 1, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"uniform", 98, 0, EXPR_ARG_NONE, EXPR_T_NUM, 0},
    {"uniform0", 20, 0, EXPR_ARG_NONE, EXPR_T_NUM, 0},
    {"replay", 140, 0, EXPR_ARG_NONE, EXPR_T_NUM, 0},
    {"_by", 184, 0, EXPR_ARG_NONE, EXPR_T_NUM, 0},
    {"_bylastcall", 185, 0, EXPR_ARG_NONE, EXPR_T_NUM, 0},
    {"_byindex", 186, 0, EXPR_ARG_NONE, EXPR_T_NUM, 0},
    {"_byn1", 300, 0, EXPR_ARG_NONE, EXPR_T_NUM, 0},
    {"_byn2", 301, 0, EXPR_ARG_NONE, EXPR_T_NUM, 0},
    {"runiform", 98, 0, EXPR_ARG_NONE, EXPR_T_NUM, 0},
    {"mod", 90, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"tprob", 16, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"chi2", 292, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_chi2_old", 187, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"chi2tail", 293, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_chi2tail_old", 14, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invchi2", 294, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_invchi2_old", 188, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invchi2tail", 295, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_invchi2tail_old", 193, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"chiprob", 14, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"comb", 105, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_gammap_old", 15, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"gammap", 296, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"gammaptail", 297, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dgammapda", 230, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dgammapdx", 231, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dgammapdada", 232, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dgammapdadx", 233, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dgammapdxdx", 234, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_invgammap_old", 102, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invgammap", 298, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invgammaptail", 299, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"atan2", 248, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_lnbk", 215, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_dibk", 216, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_tribk", 217, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"reldif", 108, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"yw", 170, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"ym", 171, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"yq", 172, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"yh", 173, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"ttail", 261, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_ttail_old", 189, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invttail", 266, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_invttail_old", 190, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"serset", 194, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"chop", 199, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"tden", 243, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"rbeta", 336, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"rgamma", 337, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"rbinomial", 339, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"rnbinomial", 341, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"poisson", 344, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"poissontail", 345, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"poissonp", 346, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invpoisson", 347, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invpoissontail", 348, 2, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"fprob", 258, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invfprob", 263, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"Ftail", 258, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"F", 259, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_Ftail_old", 80, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_F_old", 191, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invFtail", 263, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invF", 264, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_invFtail_old", 101, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_invF_old", 192, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"nchi", 99, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"nchi2", 99, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invnchi", 280, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invnchi2", 280, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_invnchi2_old", 100, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"npnchi", 103, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"npnchi2", 281, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_npnchi2_old", 103, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"binomialtail", 260, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"binomial", 269, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_Binomial_old", 82, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invbinomial", 270, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invbinomialtail", 265, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_invbinomial_old", 83, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"binorm", 107, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"binormal", 107, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"ibeta", 257, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_ibeta_old", 81, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"ibetatail", 267, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"mdy", 93, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_Eabsk", 174, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"clip", 198, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"betaden", 220, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invibeta", 262, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_invibeta_old", 221, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invibetatail", 268, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"Fden", 222, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"E1overkBin", 249, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"E1overkHyp", 250, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"hms", 331, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"Chms", 332, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"rhypergeometric", 340, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"binomialp", 349, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"nbinomial", 350, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"nbinomialtail", 351, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"nbinomialp", 352, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invnbinomial", 353, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invnbinomialtail", 354, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"tukeyprob", 370, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invtukeyprob", 371, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dunnettprob", 372, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invdunnettprob", 373, 3, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"autocode", 86, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"gammaden", 219, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"nbetaden", 223, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"nibeta", 224, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invnibeta", 271, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_invnibeta_old", 225, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"nFden", 226, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"nFtail", 227, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invnFtail", 272, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"_invnFtail_old", 228, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"dhms", 324, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"Cdhms", 325, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"hypergeometric", 355, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"hypergeometricp", 356, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"srangeprob", 368, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"invsrangeprob", 369, 4, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"mdyhms", 326, 6, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"Cmdyhms", 327, 6, EXPR_T_NUM, EXPR_T_NUM, 0},
    {"length", 24, 1, EXPR_T_STR, EXPR_T_NUM, 0},
    {"strlen", 24, 1, EXPR_T_STR, EXPR_T_NUM, 0},
    {"real", 25, 1, EXPR_T_STR, EXPR_T_NUM, 0},
    {"cls", 200, 1, EXPR_T_STR, EXPR_T_NUM, 0},
    {"wordcount", 214, 1, EXPR_T_STR, EXPR_T_NUM, 0},
    {"fmtwidth", 323, 1, EXPR_T_STR, EXPR_T_NUM, 0},
    {"lower", 30, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"upper", 31, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"proper", 242, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"strlower", 30, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"strupper", 31, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"strproper", 242, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"itrim", 252, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"ltrim", 32, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"rtrim", 33, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"trim", 34, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"stritrim", 252, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"strltrim", 32, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"strrtrim", 33, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"strtrim", 34, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"reverse", 175, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"strreverse", 175, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"scls", 201, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"strsubdp", 251, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"soundex", 364, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"soundex_nara", 365, 1, EXPR_T_STR, EXPR_T_STR, 0},
    {"strpos", 27, 2, EXPR_T_STR, EXPR_T_NUM, 0},
    {"index", 27, 2, EXPR_T_STR, EXPR_T_NUM, 0},
    {"match", 182, 2, EXPR_T_STR, EXPR_T_NUM, 0},
    {"strmatch", 182, 2, EXPR_T_STR, EXPR_T_NUM, 0},
    {"regex", 245, 2, EXPR_T_STR, EXPR_T_NUM, 0},
    {"regexm", 245, 2, EXPR_T_STR, EXPR_T_NUM, 0},
    {"indexnot", 244, 2, EXPR_T_STR, EXPR_T_NUM, 0},
    {"regexr", 246, 3, EXPR_T_STR, EXPR_T_STR, 0},
    {"regexs", 247, 1, EXPR_T_NUM, EXPR_T_STR, 0},
    {"char", 205, 1, EXPR_T_NUM, EXPR_T_STR, 0},
    {"strserset", 195, 2, EXPR_T_NUM, EXPR_T_STR, 0},
    {nullptr, 0, 0, 0, 0, 0},
};

// Old names, consulted only under version 6 and below.
const fn_entry OLD_FUNCTIONS[] = {
    {"invchi", 104, 2, EXPR_T_NUM, EXPR_T_NUM, 600},
    {"invt", 17, 2, EXPR_T_NUM, EXPR_T_NUM, 600},
    {nullptr, 0, 0, 0, 0, 0},
};

// The argument count is emitted after the opcode because the opcode alone does not tell how many
// numbers belong to the call. Both limits are bytes, so 255 is the largest maximum a row can hold.
struct variadic_entry {
    const char* name;  // function name
    int16_t opcode;    // its opcode (the argument count follows as an operand)
    uint8_t min_args;  // fewest arguments
    uint8_t max_args;  // most arguments
};
const variadic_entry VARIADIC[] = {
    {"recode", 78, 3, 255}, {"irecode", 204, 2, 255}, {"max", 87, 2, 255},
    {"min", 88, 2, 255},    {"round", 89, 1, 2},      {nullptr, 0, 0, 0},
};

struct named_opcode {
    const char* name;  // function name
    int16_t opcode;    // its opcode
};
// Functions that take one matrix and leave a number. matrix_scalar compiles them in ordinary
// expressions too, unlike the functions of MATRIX_FUNCTIONS, which need matrix mode.
const named_opcode MATRIX_SCALAR[] = {
    {"trace", 44}, {"det", 45}, {"rowsof", 47}, {"colsof", 48}, {"diag0cnt", 52},
    {"matmissing", 208}, {"issym", 229}, {"issymmetric", 229}, {nullptr, 0},
};

struct matrix_fn {
    const char* name;  // function name
    int16_t opcode;    // its opcode
    uint8_t argc;      // argument count
    uint8_t arg_type;  // EXPR_T_NUM or EXPR_T_MAT
};
// All arguments of a row share one type, and the result is a matrix. sweep() takes a matrix and a
// number, so it cannot be a row here and has its own branch in matrix_functions.
const matrix_fn MATRIX_FUNCTIONS[] = {
    {"I", 113, 1, EXPR_T_NUM},       {"J", 114, 3, EXPR_T_NUM},
    {"matuniform", 115, 2, EXPR_T_NUM}, {"syminv", 127, 1, EXPR_T_MAT},
    {"invsym", 127, 1, EXPR_T_MAT},  {"corr", 128, 1, EXPR_T_MAT},
    {"diag", 129, 1, EXPR_T_MAT},    {"vecdiag", 130, 1, EXPR_T_MAT},
    {"cholesky", 131, 1, EXPR_T_MAT}, {"inv", 132, 1, EXPR_T_MAT},
    {"hadamard", 206, 2, EXPR_T_MAT}, {"vec", 207, 1, EXPR_T_MAT},
    {nullptr, 0, 0, 0},
};

// Version rules of typed special forms.
enum { V_ALL = 0, V_BELOW_10 = 1, V_UPTO_10 = 2, V_FROM_10 = 3 };

// A special form with a fixed signature per argument count: the argument
// types in call order ("n" number, "s" string), the opcode, whether the count
// follows as an operand, and the result type.
struct typed_form {
    const char* name;    // function name
    const char* types;   // argument types in call order
    int16_t opcode;      // opcode
    uint8_t count_word;  // 1: the argument count follows as an operand
    uint8_t result;      // EXPR_T_NUM or EXPR_T_STR
    uint8_t version;     // V_* rule
};
// One row per accepted argument count and version range: normalden() has rows for one, two and
// three numbers, with opcodes 69, 141 and 218. string() uses opcode 28 for both of its rows, so
// its count follows as an operand to tell them apart. An empty type string, as in the first
// rnormal() row, means a call without arguments.
const typed_form TYPED_FORMS[] = {
    {"string", "n", 28, 1, EXPR_T_STR, V_ALL},     {"string", "ns", 28, 1, EXPR_T_STR, V_ALL},
    {"strofreal", "n", 28, 1, EXPR_T_STR, V_ALL},  {"strofreal", "ns", 28, 1, EXPR_T_STR, V_ALL},
    {"substr", "snn", 29, 0, EXPR_T_STR, V_ALL},
    {"strtoname", "s", 367, 0, EXPR_T_STR, V_ALL}, {"strtoname", "sn", 366, 0, EXPR_T_STR, V_ALL},
    {"word", "sn", 213, 0, EXPR_T_STR, V_ALL},
    {"bofd", "sn", 375, 0, EXPR_T_NUM, V_ALL},
    {"dofb", "ns", 374, 0, EXPR_T_NUM, V_ALL},
    {"abbrev", "sn", 183, 0, EXPR_T_STR, V_ALL},
    {"normalden", "n", 69, 0, EXPR_T_NUM, V_ALL},  {"normalden", "nn", 141, 0, EXPR_T_NUM, V_ALL},
    {"normalden", "nnn", 218, 0, EXPR_T_NUM, V_ALL},
    {"normd", "n", 69, 0, EXPR_T_NUM, V_BELOW_10}, {"normd", "nn", 141, 0, EXPR_T_NUM, V_BELOW_10},
    {"normd", "nnn", 218, 0, EXPR_T_NUM, V_BELOW_10},
    {"normden", "n", 69, 0, EXPR_T_NUM, V_BELOW_10},
    {"normden", "nn", 141, 0, EXPR_T_NUM, V_BELOW_10},
    {"normden", "nnn", 218, 0, EXPR_T_NUM, V_BELOW_10},
    {"lnnormalden", "n", 254, 0, EXPR_T_NUM, V_ALL},
    {"lnnormalden", "nn", 255, 0, EXPR_T_NUM, V_ALL},
    {"lnnormalden", "nnn", 256, 0, EXPR_T_NUM, V_ALL},
    {"lnormalden", "n", 254, 0, EXPR_T_NUM, V_ALL},
    {"lnormalden", "nn", 255, 0, EXPR_T_NUM, V_ALL},
    {"lnormalden", "nnn", 256, 0, EXPR_T_NUM, V_ALL},
    {"lnnormald", "n", 254, 0, EXPR_T_NUM, V_ALL}, {"lnnormald", "nn", 255, 0, EXPR_T_NUM, V_ALL},
    {"lnnormald", "nnn", 256, 0, EXPR_T_NUM, V_ALL},
    {"lnormald", "n", 254, 0, EXPR_T_NUM, V_ALL},  {"lnormald", "nn", 255, 0, EXPR_T_NUM, V_ALL},
    {"lnormald", "nnn", 256, 0, EXPR_T_NUM, V_ALL},
    {"rnormal", "", 333, 0, EXPR_T_NUM, V_ALL},    {"rnormal", "n", 334, 0, EXPR_T_NUM, V_ALL},
    {"rnormal", "nn", 335, 0, EXPR_T_NUM, V_ALL},
    {"date", "ss", 26, 0, EXPR_T_NUM, V_BELOW_10}, {"date", "ssn", 142, 0, EXPR_T_NUM, V_BELOW_10},
    {"daily", "ss", 26, 0, EXPR_T_NUM, V_BELOW_10},
    {"daily", "ssn", 142, 0, EXPR_T_NUM, V_BELOW_10},
    {"date", "ss", 308, 0, EXPR_T_NUM, V_FROM_10}, {"date", "ssn", 309, 0, EXPR_T_NUM, V_FROM_10},
    {"daily", "ss", 308, 0, EXPR_T_NUM, V_FROM_10},
    {"daily", "ssn", 309, 0, EXPR_T_NUM, V_FROM_10},
    {"clock", "ss", 304, 0, EXPR_T_NUM, V_ALL},    {"clock", "ssn", 305, 0, EXPR_T_NUM, V_ALL},
    {"Clock", "ss", 306, 0, EXPR_T_NUM, V_ALL},    {"Clock", "ssn", 307, 0, EXPR_T_NUM, V_ALL},
    {"yearly", "ss", 160, 0, EXPR_T_NUM, V_ALL},   {"yearly", "ssn", 161, 0, EXPR_T_NUM, V_ALL},
    {"halfyearly", "ss", 162, 0, EXPR_T_NUM, V_ALL},
    {"halfyearly", "ssn", 163, 0, EXPR_T_NUM, V_ALL},
    {"quarterly", "ss", 164, 0, EXPR_T_NUM, V_ALL},
    {"quarterly", "ssn", 165, 0, EXPR_T_NUM, V_ALL},
    {"monthly", "ss", 166, 0, EXPR_T_NUM, V_ALL},  {"monthly", "ssn", 167, 0, EXPR_T_NUM, V_ALL},
    {"weekly", "ss", 168, 0, EXPR_T_NUM, V_ALL},   {"weekly", "ssn", 169, 0, EXPR_T_NUM, V_ALL},
    {"subinstr", "sssn", 176, 0, EXPR_T_STR, V_ALL},
    {"subinword", "sssn", 177, 0, EXPR_T_STR, V_ALL},
    {"plural", "ns", 202, 0, EXPR_T_STR, V_ALL},   {"plural", "nss", 203, 0, EXPR_T_STR, V_ALL},
    {"Binomial", "nnn", 260, 0, EXPR_T_NUM, V_UPTO_10},
    {nullptr, nullptr, 0, 0, 0, 0},
};

// Functions whose value is a fixed number.
struct limit_literal {
    const char* name;  // function name
    double value;      // its value
};
// These are compiled as plain number literals, so no opcode of their own exists. The calls still
// need their empty brackets, as in maxbyte().
const limit_literal LIMITS[] = {
    {"byteorder", 2},
    {"maxdouble", 8.988465674311579e+307},  {"mindouble", -8.988465674311579e+307},
    {"epsdouble", 2.220446049250313e-16},   {"smallestdouble", 2.2250738585072014e-308},
    {"maxfloat", 1.7014117331926443e+38},   {"minfloat", -1.7014117331926443e+38},
    {"epsfloat", 1.1920928955078125e-07},   {"maxlong", 2147483620},
    {"minlong", -2147483647},               {"maxint", 32740},
    {"minint", -32767},                     {"maxbyte", 100},
    {"minbyte", -127},                      {nullptr, 0},
};

// Names of opcodes that only special forms or operators emit (for messages).
const named_opcode SPECIAL_NAMES[] = {
    {"cond", 79}, {"cond", 110}, {"string", 28}, {"substr", 29}, {"strtoname", 366},
    {"strtoname", 367}, {"word", 213}, {"bofd", 375}, {"dofb", 374}, {"abbrev", 183},
    {"rownumb", 49}, {"colnumb", 50}, {"el", 139}, {"normalden", 141}, {"normalden", 218},
    {"lnnormalden", 254}, {"lnnormalden", 255}, {"lnnormalden", 256}, {"rnormal", 333},
    {"rnormal", 334}, {"rnormal", 335}, {"date", 26}, {"date", 142}, {"date", 308},
    {"date", 309}, {"clock", 304}, {"clock", 305}, {"Clock", 306}, {"Clock", 307},
    {"yearly", 160}, {"yearly", 161}, {"halfyearly", 162}, {"halfyearly", 163},
    {"quarterly", 164}, {"quarterly", 165}, {"monthly", 166}, {"monthly", 167},
    {"weekly", 168}, {"weekly", 169}, {"subinstr", 176}, {"subinword", 177},
    {"inrange", 178}, {"inrange", 179}, {"inlist", 180}, {"inlist", 181}, {"plural", 202},
    {"plural", 203}, {"mreldif", 46}, {"sweep", 133}, {"get", 134}, {"string +", 23},
    {"string comparison", 38}, {"string comparison", 39}, {"string comparison", 40},
    {"string comparison", 41}, {"string comparison", 42}, {"string comparison", 43},
    {nullptr, 0},
};

// kern_version is 100 times the version. V_BELOW_10 and V_FROM_10 exclude each other, so exactly
// one set of date() rows is open at a time: 990 selects opcode 26 for two strings, 1000 selects
// 308. V_UPTO_10 still holds at 1000 itself and fails from 1001 on.
bool version_ok(int rule)
{
    switch (rule) {
    case V_BELOW_10: return kern_version < 1000;
    case V_UPTO_10: return kern_version <= 1000;
    case V_FROM_10: return kern_version >= 1000;
    default: return true;
    }
}

bool is(const char* a, const char* b)
{
    return strcmp(a, b) == 0;
}

// The inside of "(...)": [s + 1, e - 1).
void compile_whole_text(const char* s, const char* e)
{
    // The text is handed on with its brackets, as one expression and not as a list of arguments.
    expr_compile_node(s, e);
}

// Counts the arguments and aborts with 198 unless lo <= n <= hi.
int count_checked(const char* s, const char* e, int lo, int hi)
{
    // A counting pass only: with 0 as the last argument nothing is compiled, so a wrong count
    // aborts before any code for the arguments is emitted. Callers compile them with a second
    // call.
    int n = expr_count_args(s, e, 0);
    if (n < lo || n > hi) expr_raise(198);
    return n;
}

// Compiles the arguments, pops them by types (first argument first), emits.
void call_typed(const char* s, const char* e, const char* types, int opcode, int count_word,
                int result)
{
    int n = (int)strlen(types);
    expr_count_args(s, e, 1);
    // Arguments are compiled last first, which leaves the first one on top of the type stack, so
    // popping in call order matches the signature from left to right. For word(s, 2), signature
    // "sn", the number is compiled first and the string second; the loop then pops the string,
    // then the number. A type that does not fit aborts with 109 in expr_pop.
    for (int i = 0; i < n; i++) expr_pop(types[i] == 's' ? EXPR_T_STR : EXPR_T_NUM);
    // The operand -1 means that no word follows the opcode.
    expr_emit_op(opcode, count_word ? n : -1, result);
}

// The type of argument i (0 = first) after all n arguments were compiled.
int arg_type(int i)
{
    // The first argument is the top entry. With three arguments and a depth of 5, argument 0 is
    // types[4] and argument 2 is types[2]. It must be called before the first expr_pop, since each
    // pop moves the top, and i must be below the number of arguments compiled.
    return g_ec.types[g_ec.depth - 1 - i];
}

// Compiles with the variable-names and in-matrix-argument modes set as given.
void with_modes(const char* s, const char* e, int varnames, int matarg, bool whole)
{
    // Both modes are kept in locals, so calls may nest: a variable() inside a scalar() switches
    // variable names on for its own text, and the rest of the scalar() text gets them off again.
    uint8_t saved_v = g_ec.m.varnames, saved_a = g_ec.m.in_matarg;
    g_ec.m.varnames = (uint8_t)varnames;
    g_ec.m.in_matarg = (uint8_t)matarg;
    // The whole text becomes one expression; otherwise the items between commas are compiled
    // separately, the last first.
    if (whole) compile_whole_text(s, e);
    else expr_count_args(s, e, 1);
    g_ec.m.varnames = saved_v;
    g_ec.m.in_matarg = saved_a;
}

// The matrix arguments of a function that returns a number (trace(A+B),
// mreldif(A*B, C)): compiled as matrix expressions whatever the mode of the
// enclosing expression, so that their operators build temporaries that the
// function consumes. A single argument is compiled as the whole bracketed
// text, which lets it use the join operators (trace(A \ B)).
void matrix_arguments(const char* s, const char* e, int argc)
{
    uint8_t saved_matrix = g_ec.m.matrix;
    g_ec.m.matrix = 1;
    with_modes(s, e, 0, 1, argc == 1);
    // Restored right after the arguments, so that in `trace(A+B) + x` the second plus is compiled
    // in the mode of the enclosing expression and not as a matrix sum.
    g_ec.m.matrix = saved_matrix;
}

// The text between the brackets as a name of at most 32 characters, or 198.
void bracketed_name(const char* s, const char* e, char* out)
{
    // The 2 takes off the brackets: "(abc)" is 5 characters long and gives 3. The buffer at out
    // must hold 33 bytes, the longest name and its terminator; the caller here gives 40.
    size_t len = (size_t)(e - s - 2);
    if (e[-1] != ')' || len == 0 || len > 32) expr_raise(198);
    // A bracket, comma or quote means that the text is more than a bare name, so get(A[1,1]) or
    // nullmat(A,B) is refused with 198.
    for (const char* p = s + 1; p < e - 1; p++)
        if (strchr("()[],\"`'", *p)) expr_raise(198);
    memcpy(out, s + 1, len);
    out[len] = '\0';
}

// Compiles the call when the table has the name and returns true; false means only that the name
// was not found, and the caller tries the next table. Once a name matches, a wrong count or type
// aborts the compilation and no later table is tried.
bool fixed_table(const fn_entry* table, const char* name, const char* s, const char* e,
                 bool old_names)
{
    for (const fn_entry* f = table; f->name; f++) {
        if (!is(f->name, name)) continue;
        // last_version is looked at only for the old names: under version 600 invt() is taken,
        // under 610 its row is passed over. The 0 in the rows of FUNCTIONS is therefore never
        // compared.
        if (old_names && kern_version > f->last_version) continue;
        // EXPR_ARG_NONE falls to the number type here, which has no effect, because a function
        // with argc 0 pops nothing.
        int type = f->arg_type == EXPR_T_STR ? EXPR_T_STR : EXPR_T_NUM;
        // A single argument is compiled as one expression without counting items; every other
        // count, 0 included, goes through expr_count_args.
        if (f->argc == 1) {
            compile_whole_text(s, e);
            expr_pop(type);
        } else {
            int n = expr_count_args(s, e, 1);
            // The count is checked after the arguments were compiled. The code already emitted
            // does no harm, as the abort ends the whole compilation.
            if (n != f->argc) expr_raise(198);
            for (int i = 0; i < n; i++) expr_pop(type);
        }
        int opcode = f->opcode;
        // Both uniform() and runiform() carry opcode 98, so under a version below 3.20 either name
        // emits opcode 20 instead, the one that uniform0() has under every version.
        if (opcode == OP_UNIFORM && kern_version < 320) opcode = OP_UNIFORM0;
        expr_emit_op(opcode, -1, f->result_type);
        return true;
    }
    return false;
}

// Handles the functions whose number of arguments varies, all of them numeric. The count is
// checked against the row's limits first, then the arguments are compiled and popped, and the
// count goes out behind the opcode: max(a, b, c) ends in 87 followed by 3. False means that the
// name is not in VARIADIC.
bool variadic(const char* name, const char* s, const char* e)
{
    for (const variadic_entry* v = VARIADIC; v->name; v++) {
        if (!is(v->name, name)) continue;
        int n = count_checked(s, e, v->min_args, v->max_args);
        expr_count_args(s, e, 1);
        for (int i = 0; i < n; i++) expr_pop(EXPR_T_NUM);
        expr_emit_op(v->opcode, n, EXPR_T_NUM);
        return true;
    }
    return false;
}

// Compiles a function of one matrix that yields a number, whatever the mode of the enclosing
// expression, since matrix_arguments switches matrix mode on for the argument alone. False means
// that the name is not in MATRIX_SCALAR.
bool matrix_scalar(const char* name, const char* s, const char* e)
{
    for (const named_opcode* m = MATRIX_SCALAR; m->name; m++) {
        if (!is(m->name, name)) continue;
        count_checked(s, e, 1, 1);
        matrix_arguments(s, e, 1);
        // Must stand before the pop: it works on the top entry, and the pop aborts with 109 unless
        // that entry is a matrix.
        expr_emit_matref();
        expr_pop(EXPR_T_MAT);
        expr_emit_op(m->opcode, -1, EXPR_T_NUM);
        return true;
    }
    return false;
}

// Compiles the functions that return a matrix: the table's rows, then sweep(), nullmat() and
// get(). Each branch leaves one matrix entry on the type stack as its result, and all but
// nullmat() set mat_work in the record being filled.
bool matrix_functions(const char* name, const char* s, const char* e)
{
    // Outside matrix mode the names are not recognised at all, so inv(A) in an ordinary expression
    // passes through the remaining tests and ends in the unknown-function message.
    if (!g_ec.m.matrix) return false;
    for (const matrix_fn* m = MATRIX_FUNCTIONS; m->name; m++) {
        if (!is(m->name, name)) continue;
        // One argument: the whole bracketed text is one expression, so that
        // vec(A \ B) joins inside the call's own brackets.
        int n = count_checked(s, e, m->argc, m->argc);
        if (n == 1) compile_whole_text(s, e);
        else expr_count_args(s, e, 1);
        // All arguments have the same type, so the order of the pops does not matter here; J(2, 3,
        // 0) pops three numbers.
        for (int i = 0; i < n; i++) expr_pop(m->arg_type);
        expr_emit_op(m->opcode, -1, EXPR_T_MAT);
        g_ec.target->mat_work = 1;
        return true;
    }
    if (is(name, "sweep")) {
        count_checked(s, e, 2, 2);
        expr_count_args(s, e, 1);
        // The matrix is the first argument and so on top; the number lies beneath it. Swapping the
        // two pops would refuse every valid call.
        expr_pop(EXPR_T_MAT);
        expr_pop(EXPR_T_NUM);
        expr_emit_op(OP_SWEEP, -1, EXPR_T_MAT);
        g_ec.target->mat_work = 1;
        return true;
    }
    // Both take a bare matrix name and not an expression, so the argument is never compiled as an
    // operand.
    if (is(name, "nullmat") || is(name, "get")) {
        char mname[40];
        bracketed_name(s, e, mname);
        // The name goes in as a string literal, and expr_emit_matref makes that entry the matrix
        // operand. For nullmat() this operand is already the result; get() pops it and emits a
        // fetch that pushes a matrix in its place.
        expr_emit_str_literal(mname);
        expr_emit_matref();
        if (is(name, "get")) {
            expr_pop(EXPR_T_MAT);
            expr_emit_op(OP_MAT_FETCH, -1, EXPR_T_MAT);
            g_ec.target->mat_work = 1;
        }
        return true;
    }
    return false;
}

// Looks for a row with the name, a version rule that holds now and as many types as the call has
// arguments. Only the count selects the row; the types are checked afterwards by call_typed. So
// normalden(x, 2) passes over the "n" row, takes "nn" and emits 141, while a string as the second
// argument aborts with 109 and no other row is tried.
bool typed_forms(const char* name, const char* s, const char* e)
{
    bool named = false;
    int n = -1;
    for (const typed_form* f = TYPED_FORMS; f->name; f++) {
        if (!is(f->name, name) || !version_ok(f->version)) continue;
        // Remembers that the name exists under this version, which separates a wrong argument
        // count (198, after the loop) from a name that belongs to someone else (false). Rows
        // closed by their version rule do not count: normd() under version 10 is an unknown
        // function, not a wrong call.
        named = true;
        // Counted once, at the first row that fits the name; later rows reuse the number, and
        // names that are not in the table cost no scan of the arguments.
        if (n < 0) n = expr_count_args(s, e, 0);
        if ((int)strlen(f->types) != n) continue;
        call_typed(s, e, f->types, f->opcode, f->count_word, f->result);
        return true;
    }
    if (named) expr_raise(198);
    return false;
}

// cond() takes a numeric condition and two or three results, which must be all numbers or all
// strings. The second argument decides which, and the opcode, the expected types of the other
// results and the type of the call follow from it: cond(x, "a", "b") emits OP_STR_COND with the
// count 3 and leaves a string.
void compile_cond(const char* s, const char* e)
{
    int n = count_checked(s, e, 3, 4);
    expr_count_args(s, e, 1);
    bool strings = arg_type(1) == EXPR_T_STR;
    // The condition is the first argument and so on top; it is a number in both variants, which is
    // why it is popped apart from the loop.
    expr_pop(EXPR_T_NUM);
    for (int i = 1; i < n; i++) expr_pop(strings ? EXPR_T_STR : EXPR_T_NUM);
    expr_emit_op(strings ? OP_STR_COND : OP_COND, n, strings ? EXPR_T_STR : EXPR_T_NUM);
}

// Gives each sum() of an expression a slot number of its own, passed as the operand of OP_SUM, so
// that two running sums in one expression do not share a total.
void compile_sum(const char* s, const char* e)
{
    compiled_expr* t = g_ec.target;
    // Tested before the slot is taken, which keeps sum_last below EXPR_SUM_SLOTS. The message is
    // printed here, so the exit is expr_abort, which adds none of its own, and not expr_raise.
    if (t->sum_last + 1 >= EXPR_SUM_SLOTS) {
        expr_error_line("too many sum() functions");
        expr_abort(RC_EXPR_TOO_LONG);
    }
    // The slot is one more than the new sum_last: a sum_last of 0 becomes 1 and gives slot 2. It
    // is kept in a local because the argument may hold another sum(), which raises sum_last again
    // before OP_SUM is emitted for this one.
    int slot = ++t->sum_last + 1;
    compile_whole_text(s, e);
    expr_pop(EXPR_T_NUM);
    expr_emit_op(OP_SUM, slot, EXPR_T_NUM);
}

// missing() and mi() accept numbers and strings mixed. The code for all arguments comes first,
// then OP_MISS_BEGIN, one opcode per argument that names its type, and OP_MISS_END, which leaves
// the number: missing(x, s) ends in BEGIN, NUM, STR, END. The types have to be spelled out because
// numbers and strings lie on separate stacks at run time.
void compile_missing(const char* s, const char* e)
{
    // The machine has a single miss_flag, so an inner call cannot keep a state apart from the
    // outer one. The flag tested here is seen at any depth inside the arguments, also through
    // other functions.
    if (g_ec.m.in_missing) {
        expr_error_line("missing() may not be nested within missing()");
        expr_raise(198);
    }
    g_ec.m.in_missing = 1;
    int n = expr_count_args(s, e, 1);
    // Plain 0 is the right value to go back to, since the test above lets only calls through that
    // found it 0.
    g_ec.m.in_missing = 0;
    expr_emit(OP_MISS_BEGIN);
    for (int i = 0; i < n; i++) {
        // The top entry is the first argument not yet handled, so the opcodes go out in call
        // order. The type is read before the pop, and the pop can then not fail on it.
        int t = expr_top_type();
        if (t == EXPR_T_MAT) expr_raise(RC_TYPE_MISMATCH);
        expr_pop(t);
        expr_emit(t == EXPR_T_STR ? OP_MISS_STR : OP_MISS_NUM);
    }
    expr_emit_op(OP_MISS_END, -1, EXPR_T_NUM);
}

// inrange() wants three arguments of one type, numbers or strings. The second argument picks the
// variant, and a first or third one of the other type aborts with 109 in the loop. The result is a
// number in both variants, and no count follows, as it is always three.
void compile_inrange(const char* s, const char* e)
{
    count_checked(s, e, 3, 3);
    expr_count_args(s, e, 1);
    bool strings = arg_type(1) == EXPR_T_STR;
    for (int i = 0; i < 3; i++) expr_pop(strings ? EXPR_T_STR : EXPR_T_NUM);
    expr_emit_op(strings ? 179 : 178, -1, EXPR_T_NUM);
}

// Works as compile_inrange does, but for 2 to 255 arguments, so the count follows the opcode:
// inlist(x, 1, 2) emits 180 and 3, the tested value included in the count.
void compile_inlist(const char* s, const char* e)
{
    int n = count_checked(s, e, 2, 255);
    expr_count_args(s, e, 1);
    bool strings = arg_type(1) == EXPR_T_STR;
    for (int i = 0; i < n; i++) expr_pop(strings ? EXPR_T_STR : EXPR_T_NUM);
    expr_emit_op(strings ? 181 : 180, n, EXPR_T_NUM);
}

// rownumb(M, s), colnumb(M, s), el(M, i, j).
void compile_matrix_lookup(int opcode, const char* s, const char* e, int argc)
{
    count_checked(s, e, argc, argc);
    expr_count_args(s, e, 1);
    // The matrix is the first argument and thus on top, where expr_emit_matref finds it. After its
    // pop the rest is two numbers for el() and one string for rownumb() and colnumb().
    expr_emit_matref();
    expr_pop(EXPR_T_MAT);
    if (opcode == OP_EL) {
        expr_pop(EXPR_T_NUM);
        expr_pop(EXPR_T_NUM);
    } else {
        expr_pop(EXPR_T_STR);
    }
    expr_emit_op(opcode, -1, EXPR_T_NUM);
}

// Replaces a call such as maxbyte() by the literal 100 at compile time. An argument between the
// brackets is refused with 198; false means that the name is not in LIMITS.
bool limit_literals(const char* name, const char* s, const char* e)
{
    for (const limit_literal* l = LIMITS; l->name; l++) {
        if (!is(l->name, name)) continue;
        count_checked(s, e, 0, 0);
        expr_emit_num_literal(l->value);
        return true;
    }
    return false;
}

// The date-literal forms: d() h() m() q() w() y() and tc() tC() td() th() tm() tq() tw().
bool date_forms(const char* name, const char* s, const char* e)
{
    // The length is tested before strchr, which would also find the terminating zero of its string
    // and so accept an empty name.
    size_t len = strlen(name);
    if (len == 1 && strchr("dhmqwy", name[0])) {
        expr_date_literal(name, name[0], 0, s, e);
        return true;
    }
    // The letter after the t is passed on, with 1 to mark the two-letter form: td() gives 'd' and
    // 1, d() gives 'd' and 0. There is no ty() in the list, and a lone c() is not a date form, so
    // it goes on to expr_cvalue_ref.
    if (len == 2 && name[0] == 't' && strchr("cCdhmqw", name[1])) {
        expr_date_literal(name, name[1], 1, s, e);
        return true;
    }
    return false;
}

// Tries the forms that the plain tables cannot describe, by name, and returns true once one has
// compiled the call. False sends the caller to the unknown-function message, so a new form needs a
// branch here or a row in one of the tables. As in the tables, a known name with wrong arguments
// aborts and does not return.
bool special_forms(const char* name, const char* s, const char* e)
{
    if (is(name, "cond")) {
        compile_cond(s, e);
        return true;
    }
    if (typed_forms(name, s, e)) return true;
    if (is(name, "rownumb") || is(name, "colnumb")) {
        compile_matrix_lookup(is(name, "rownumb") ? OP_ROWNUMB : OP_COLNUMB, s, e, 2);
        return true;
    }
    if (is(name, "el")) {
        compile_matrix_lookup(OP_EL, s, e, 3);
        return true;
    }
    if (is(name, "sum")) {
        compile_sum(s, e);
        return true;
    }
    if (is(name, "scalar") || is(name, "matrix")) {
        // Emits no opcode of its own: scalar() and matrix() only change how names inside are
        // looked up, with variables not tried first, and the result is whatever the inner text
        // leaves.
        with_modes(s, e, 0, 1, true);
        return true;
    }
    if (is(name, "variable")) {
        // The counterpart of scalar(): inside variable() a bare name is looked up as a variable
        // first.
        with_modes(s, e, 1, 1, true);
        return true;
    }
    static const char* const result_forms[] = {"r", "return", "e", "s"};
    // Runs in parallel with result_forms, and the loop below is bound to four entries, so a new
    // form changes all three places. For example, e() is passed on as form 5.
    static const int result_codes[] = {3, 4, 5, 6};
    for (int i = 0; i < 4; i++) {
        if (!is(name, result_forms[i])) continue;
        expr_result_ref(name, s, e, result_codes[i]);
        return true;
    }
    if (is(name, "_caller")) {
        count_checked(s, e, 0, 0);
        // The version is worked out while compiling and stored as a literal, so a compiled
        // expression that is run again keeps the value it was compiled with. The hook counts in
        // hundredths: 850 becomes 8.5. While the hook is null the version in force is used.
        expr_emit_num_literal((g_expr_hooks.caller_version ? g_expr_hooks.caller_version() : kern_version) / 100.0);
        return true;
    }
    if (is(name, "has_eprop")) {
        expr_has_eprop(s, e);
        return true;
    }
    if (is(name, "missing") || is(name, "mi")) {
        compile_missing(s, e);
        return true;
    }
    if (date_forms(name, s, e)) return true;
    if (is(name, "tin") || is(name, "twithin")) {
        // The last argument is 1 for twithin() and 0 for tin(); it is the only difference between
        // the two.
        expr_tin(s, e, is(name, "twithin"));
        return true;
    }
    if (is(name, "inrange")) {
        compile_inrange(s, e);
        return true;
    }
    if (is(name, "inlist")) {
        compile_inlist(s, e);
        return true;
    }
    if (limit_literals(name, s, e)) return true;
    if (is(name, "c")) {
        expr_cvalue_ref(s, e);
        return true;
    }
    if (is(name, "mreldif")) {
        count_checked(s, e, 2, 2);
        // With a count of 2 the text is split at the comma. Compiled as a whole, as for a single
        // argument, the comma would join the two matrices into one.
        matrix_arguments(s, e, 2);
        // Handled one at a time because expr_emit_matref works on the top entry: the second matrix
        // is reached only after the first has been popped.
        expr_emit_matref();
        expr_pop(EXPR_T_MAT);
        expr_emit_matref();
        expr_pop(EXPR_T_MAT);
        expr_emit_op(OP_MREL, -1, EXPR_T_NUM);
        return true;
    }
    // Further names for functions that FUNCTIONS has under another name: invnorm() is opcode 59
    // like invnormal(), norm() is 58 like normal(), and lnfact() is 106 like lnfactorial(). The
    // last two exist only below version 10; from 1000 on they are unknown functions.
    int whole_opcode = 0;
    if (is(name, "invnorm")) whole_opcode = 59;
    else if (kern_version < 1000 && is(name, "norm")) whole_opcode = 58;
    else if (kern_version < 1000 && is(name, "lnfact")) whole_opcode = 106;
    if (whole_opcode) {
        compile_whole_text(s, e);
        expr_pop(EXPR_T_NUM);
        expr_emit_op(whole_opcode, -1, EXPR_T_NUM);
        return true;
    }
    return false;
}

// Out of line, so that the message buffer is not part of every nested call's frame.
__attribute__((noinline, noreturn)) void unknown_function(const char* name)
{
    char msg[320];
    // A name too long for the buffer is cut by snprintf, which still ends the text properly.
    snprintf(msg, sizeof msg, "unknown function %s()", name);
    expr_error_line(msg);
    expr_abort(RC_UNKNOWN_FUNCTION);
}

}  // namespace

// Compiles one call by offering its name to the tables in turn; the first that knows it emits the
// code. A helper's false means "not mine", while errors in a known call leave through an abort, so
// reaching the last line means that nobody knows the name. After a normal return the entries of
// the arguments are off the type stack and the entry of the result is on it.
void expr_compile_func(const char* name, const char* s, const char* e)
{
    // The helpers count on a bracket at both ends; bracketed_name, for one, subtracts 2 from the
    // length without looking at the first character. Square brackets are refused here by the
    // second test.
    if (!expr_enclosed(s, e) || *s != '(') expr_raise(198);
    if (fixed_table(FUNCTIONS, name, s, e, false)) return;
    // A first gate for the old names; the rows' own last_version then decides, so under version
    // 650 the table is searched but its rows, valid up to 600, are all passed over.
    if (kern_version < 700 && fixed_table(OLD_FUNCTIONS, name, s, e, true)) return;
    if (variadic(name, s, e)) return;
    if (matrix_scalar(name, s, e)) return;
    if (matrix_functions(name, s, e)) return;
    if (special_forms(name, s, e)) return;
    unknown_function(name);
}

// Looks in FUNCTIONS alone, whatever the version. Names from the other tables and the special
// forms, such as max, trace, date or cond, give false although expr_compile_func accepts them.
bool expr_is_function_name(const char* word)
{
    for (const fn_entry* f = FUNCTIONS; f->name; f++)
        if (is(f->name, word)) return true;
    return false;
}

// Searches the tables in a fixed order and returns the first name found, which need not be the one
// the user typed: opcode 72 is "trunc" even for int(). Opcodes of operators and special forms are
// named through SPECIAL_NAMES, where names such as "string +" are descriptions for messages and
// not callable functions. Callers must be ready for null, as for the opcode of a numeric addition.
const char* expr_opcode_name(int opcode)
{
    for (const fn_entry* f = FUNCTIONS; f->name; f++)
        if (f->opcode == opcode) return f->name;
    for (const fn_entry* f = OLD_FUNCTIONS; f->name; f++)
        if (f->opcode == opcode) return f->name;
    for (const variadic_entry* v = VARIADIC; v->name; v++)
        if (v->opcode == opcode) return v->name;
    for (const named_opcode* m = MATRIX_SCALAR; m->name; m++)
        if (m->opcode == opcode) return m->name;
    for (const matrix_fn* m = MATRIX_FUNCTIONS; m->name; m++)
        if (m->opcode == opcode) return m->name;
    for (const named_opcode* m = SPECIAL_NAMES; m->name; m++)
        if (m->opcode == opcode) return m->name;
    return nullptr;
}
