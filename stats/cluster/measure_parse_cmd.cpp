// The measure options of the cluster commands and matrix dissimilarity.
//
// The options are tested family by family in a fixed order; the first word of
// a family that is present stands for it and the family's other words stay
// untaken, so the command's unused-option report names them. Two families
// together are refused.
#include <cstring>

#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "stats/cluster/commands.h"
#include "stats/cluster/measure.h"

namespace {

struct measure_word {
    const char* name;  // option word
    int min;           // minimum abbreviation
};

// One family of synonyms; code 0 marks the two families with an argument.
struct measure_family {
    int code;
    measure_word words[4];  // tested in this order; name null ends the list
    const char* count_msg;  // the message when fewer than two variables are listed, or null
};

const measure_family kFamilies[] = {
    {CLU_L1, {{"L1", 2}, {"absolute", 3}, {"Manhattan", 6}, {"cityblock", 5}}, nullptr},
    {CLU_L2, {{"L2", 2}, {"Euclidean", 3}}, nullptr},
    {CLU_L2SQUARED, {{"L2squared", 9}}, nullptr},
    {CLU_LINFINITY, {{"Linfinity", 4}, {"maximum", 3}}, nullptr},
    {0, {{"L", 1}}, nullptr},
    {0, {{"Lpower", 4}}, nullptr},
    {CLU_CANBERRA, {{"Canberra", 4}}, nullptr},
    {CLU_CORRELATION, {{"correlation", 4}}, "correlation distance requires two or more variables"},
    {CLU_ANGLE, {{"angle", 3}, {"angular", 3}}, "angle distance requires two or more variables"},
    {CLU_MATCHING, {{"matching", 5}}, "matching coefficient requires two or more variables"},
    {CLU_JACCARD, {{"Jaccard", 3}}, "Jaccard matching coefficient requires two or more variables"},
    {CLU_RUSSELL, {{"Russell", 4}}, "Russell--Rao matching coefficient requires two or more variables"},
    {CLU_HAMANN, {{"Hamman", 6}, {"Hamann", 6}}, "Hamann matching coefficient requires two or more variables"},
    {CLU_DICE, {{"Dice", 4}}, "Dice matching coefficient requires two or more variables"},
    {CLU_ANTIDICE, {{"antiDice", 8}}, "anti Dice matching coefficient requires two or more variables"},
    {CLU_ROGERS, {{"Rogers", 6}}, "Rogers--Tanimoto matching coefficient requires two or more variables"},
    {CLU_SNEATH, {{"Sneath", 6}}, "Sneath--Sokal matching coefficient requires two or more variables"},
    {CLU_OCHIAI, {{"Ochiai", 6}}, "Ochiai matching coefficient requires two or more variables"},
    {CLU_YULE, {{"Yule", 4}}, "Yule matching coefficient requires two or more variables"},
    {CLU_ANDERBERG, {{"Anderberg", 5}}, "Anderberg matching coefficient requires two or more variables"},
    {CLU_KULCZYNSKI, {{"Kulczynski", 4}}, "Kulczynski matching coefficient requires two or more variables"},
    {CLU_GOWER2, {{"Gower2", 6}}, "Gower2 matching coefficient requires two or more variables"},
    {CLU_PEARSON, {{"Pearson", 7}}, "Pearson matching coefficient requires two or more variables"},
    {CLU_GOWER, {{"Gower", 5}}, "Gower matching coefficient requires two or more variables"},
};

const char kMsgBadL[] = "invalid L() option";

// Whether a family is present; for L(#) and Lpower(#), reads the argument
// into *larg and sets *code. 1 when that argument is not positive, else 0.
int family_present(const measure_family& f, bool* present, int* code, double* larg)
{
    *present = false;
    if (f.code == 0) {
        const bool power = std::strcmp(f.words[0].name, "Lpower") == 0;
        double v = 0;
        if (parse_opt_numbers(&g_tok, &g_parse, f.words[0].name, f.words[0].min, &v, 1, 0) != 1) {
            // A word that matched with a wrong argument stays for the unused report.
            return 0;
        }
        *present = true;
        *larg = v;
        if (!(v > 0)) return 1;
        if (v == 1) *code = CLU_L1;
        else if (v == 2) *code = power ? CLU_L2SQUARED : CLU_L2;
        else *code = power ? CLU_LPOWER : CLU_LROOT;
        return 0;
    }
    for (const measure_word& w : f.words) {
        if (!w.name) break;
        if (parse_opt_flag_shared(w.name, w.min)) {
            *present = true;
            *code = f.code;
            return 0;
        }
    }
    return 0;
}

}  // namespace

int cluster_measure_parse(int* code, double* larg, bool require, bool check_count, bool* dissim)
{
    *larg = 0.0;
    *dissim = true;
    int chosen = 0;
    for (const measure_family& f : kFamilies) {
        bool present = false;
        int c = 0;
        // Two families: refused before the second one's argument is judged.
        double arg = 0;
        const int bad = family_present(f, &present, &c, &arg);
        if (present && chosen) return rc_message(RC_SYNTAX);
        if (present && f.code == 0) *larg = arg;
        if (bad) return clu_error(kMsgBadL, RC_SYNTAX);
        if (!present) continue;
        if (f.count_msg && check_count && g_parse.nvars < 2) return clu_error(f.count_msg, RC_SYNTAX);
        if (clu_is_similarity(c)) *dissim = false;
        chosen = c;
    }
    if (!chosen) {
        if (require) return rc_message(RC_SYNTAX);
        chosen = CLU_L2;
    }
    *code = chosen;
    return poll_step();
}
