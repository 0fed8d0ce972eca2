// Random-variate generators: normal, gamma, beta and Student's t.
//
// Every generator draws from the process-wide uniform generator. Methods:
// normal by the rectangle-wedge-tail method over 64 strips of width 1/8 with
// the tail beyond 3.875; gamma by -ln U for shape 1, Best's rejection method
// below 1 and piecewise majorants with exponential tails above 1; beta by
// direct formulas for shapes 1 and 2, Johnk's method, the switching method,
// a normal-based rejection for equal shapes and a ten-piece majorant for
// unequal shapes of at least 1; t by a ratio of uniforms.
#include "kernel/expr/rand_dist.h"

#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "kernel/expr/rng.h"
#include "kernel/expr/rand_dist_int.h"

namespace {

constexpr double MISS = MISSING_DOT;
constexpr double TOL = rdist_tolerance;
constexpr double TINY = 0x1p-1022;           // least normalized double
constexpr double MAX_VALUE = 0x1.fffffffffffffp+1022;  // largest nonmissing double

// ---------------------------------------------------------------- normal

struct strip_row {
    double p;  // acceptance threshold
    double y;  // offset of the first rectangle piece
    double z;  // width of the first rectangle piece
    double q;  // width of the second piece (strips below 32)
};
struct wedge_row {
    double d_odd;   // quick acceptance bound, version codes 1 and 3
    double d_even;  // quick acceptance bound, version codes 2 and 4
    double e;       // slope factor
};

// Strip j = 0..63: acceptance threshold P, offset Y and width Z of the first
// rectangle piece, width Q of the second piece (strips below 32).
const strip_row STRIPS[64] = {
    {0.0, 0.0, 0.125, 0.0},
    {0.844724120355528, -0.5550187851854823, 0.8050187851854823, 0.1479773064221132},
    {0.6217009867662424, 0.04457354995065688, 0.3304264500493431, 0.20106128615008875},
    {0.7558700540153123, -0.01202239649797088, 0.5120223964979709, 0.16537234057094657},
    {0.23696983029195817, 0.461179478921746, 0.163820521078254, 0.5274933093634494},
    {0.940229590553144, -1.3413358492406182, 2.091335849240618, 0.13294625191115456},
    {0.2973535154714907, 0.6971011522118727, 0.17789884778812726, 0.4203750535849461},
    {0.8430987520048363, 0.20332054972658353, 0.7966794502734165, 0.14826258454630348},
    {0.8451220303623262, 0.31791297340461777, 0.8070870265953822, 0.14790763405659793},
    {0.3039521097395871, 1.070414655731183, 0.17958534426881698, 0.4112489961234174},
    {0.243802995994592, 1.209699159957124, 0.16530084004287598, 0.5127090398953618},
    {0.7329442276829976, 1.0319329782109272, 0.4680670217890727, 0.17054503641450763},
    {0.8108672892551441, 0.9640884130634194, 0.6609115869365806, 0.15415592866598918},
    {0.5189824855487387, 1.4901342025090325, 0.2598657974909675, 0.2408559122526708},
    {0.8994195867729229, 0.6322132984004392, 1.2427867015995608, 0.13897851663259234},
    {1.0, 1.75, 0.0, 0.125},
    {0.8638554642110088, -0.6681418796986168, 0.9181418796986168, 0.144700132346986},
    {0.6675357641014177, -0.12598029051801846, 0.37598029051801846, 0.18725588458659564},
    {0.5078344293706786, -0.0039795700056085, 0.2539795700056085, 0.24614321670727052},
    {0.38035041327862074, 0.17327308420976112, 0.20172691579023888, 0.328644312286925},
    {0.2804528078970966, 0.20127963617690892, 0.17372036382309108, 0.4457077856958553},
    {0.20358690554930292, 0.34304627727622294, 0.15695372272377708, 0.6139884078631402},
    {0.14549700002545685, 0.35371613674413793, 0.1462838632558621, 0.8591242429612254},
    {0.10236992497157693, 0.6107444163498622, 0.13925558365013777, 1.2210617526066012},
    {0.0709095745910081, 0.6154598125419556, 0.1345401874580444, 1.7628084884301505},
    {0.04835612856318006, 0.8686483423559789, 0.1313516576440211, 2.5849877505532795},
    {0.03246476891679628, 0.9958057381434511, 0.12919426185654892, 3.850327729741788},
    {0.02145790197584607, 0.9972589449627188, 0.12774105503728114, 5.825359820391822},
    {0.01396292312073211, 1.1232299191064747, 0.1267700808935253, 8.952280186546352},
    {0.00894498435571467, 1.2488717850908233, 0.1261282149091768, 13.974311751606523},
    {0.00564153091787911, 1.3742908077050062, 0.1257091922949938, 22.157106257071217},
    {0.00350290620423377, 1.4995605975388635, 0.1254394024611365, 35.68465517258767},
    {0.03308978713846145, -0.00427777402419472, 0.1292777740241947, 0.0},
    {0.08122704031419214, 0.11394897816458795, 0.13605102183541204, 0.0},
    {0.12563894477810233, 0.2320384633973923, 0.1429615366026077, 0.0},
    {0.16441968073624746, 0.35040336982788184, 0.14959663017211816, 0.0},
    {0.19608174188665028, -0.03048844517271236, 0.15548844517271235, 0.0},
    {0.21964769951767504, 0.08981593964323648, 0.16018406035676352, 0.0},
    {0.2346911650610597, 0.46166724557025, 0.16333275442974998, 0.0},
    {0.24132586958856805, 0.21023887926399704, 0.16476112073600296, 0.0},
    {0.24014797730378223, 0.5854942853788073, 0.16450571462119265, 0.0},
    {0.23214179792971024, 0.33720952688533307, 0.16279047311466693, 0.0},
    {0.21856232105380347, -0.03496157258320082, 0.15996157258320082, 0.0},
    {0.20080916790287295, 0.09359179938039061, 0.1564082006196094, 0.0},
    {0.18030570717636984, 0.47250412306836, 0.15249587693164002, 0.0},
    {0.1583945853553288, 0.7264743396075043, 0.14852566039249573, 0.0},
    {0.13625735938806183, 0.23028096666451375, 0.14471903333548625, 0.0},
    {0.11486195237551056, 0.6087790906339732, 0.14122090936602688, 0.0},
    {0.0949378998640763, 0.36188793014178, 0.13811206985822, 0.0},
    {0.07697629618504798, 0.8645755255435347, 0.13542447445646533, 0.0},
    {0.06124927431258625, -0.0081556893428412, 0.1331556893428412, 0.0},
    {0.04784284265806577, 0.11871915099713883, 0.13128084900286116, 0.0},
    {0.03669686568443153, 0.49523814669842936, 0.12976185330157064, 0.0},
    {0.02764669635317396, 0.7464459039413086, 0.1285540960586914, 0.0},
    {0.02046217040231749, 0.24738879783607723, 0.12761120216392277, 0.0},
    {0.01488107607342735, 0.9981117665451353, 0.12688823345486466, 0.0},
    {0.01063558119959891, 0.6236562609037812, 0.1263437390962188, 0.0},
    {0.00747126394305985, 0.374059062011048, 0.125940937988952, 0.0},
    {0.00515926130296832, 0.8743517478348186, 0.1256482521651814, 0.0},
    {0.00350259690992244, 1.1245606364729275, 0.12543936352707258, 0.0},
    {0.00233800484803496, -0.00029293549060156, 0.12529293549060155, 0.0},
    {0.00153458948921613, 0.12480788149080309, 0.12519211850919693, 0.0},
    {0.00099052553332399, 0.4998760615441294, 0.1251239384558706, 0.0},
    {0.0068239807681465, 0.7491411415705768, 0.12585885842942326, 0.0},
};

// Wedge j = 1..31 (index j - 1): quick acceptance bound D for version codes 1
// and 3, the same for codes 2 and 4, and the slope factor E.
const wedge_row WEDGES[31] = {
    {0.5019582212126683, 0.501958221212668, 64.0},
    {0.758858131275454, 0.758858131275454, 32.0},
    {0.8498233885062395, 0.84982338850624, 21.333333333333332},
    {0.899367957070911, 0.899367957070911, 16.0},
    {0.9323954231664314, 0.932395423166431, 12.8},
    {0.9572076537396617, 0.957207653739662, 10.666666666666666},
    {0.9773631764448686, 0.977363176444869, 9.142857142857144},
    {0.9946417747580057, 0.994641774758006, 8.0},
    {0.9980728531202765, 0.998067306197711, 7.040476220653794},
    {0.9947291337849318, 0.994600138999605, 6.249207356775373},
    {0.9916712112620804, 0.991401699639362, 5.608903840848162},
    {0.9888252273936892, 0.988417728629846, 5.080183297941503},
    {0.9861409753623365, 0.985598626125566, 4.636265703027819},
    {0.9835831398433964, 0.98290833729031, 4.25830584399938},
    {0.9803206197020079, 0.980320511437088, 3.932657179300356},
    {0.9778162036338723, 0.977815529014286, 3.6491948474446505},
    {0.9753801886155229, 0.9753785055427, 3.400248491255745},
    {0.9730010652320481, 0.972997953927934, 3.1799009709399213},
    {0.9706698251704412, 0.970664872398931, 2.9835145215692385},
    {0.968379319873901, 0.968372110024533, 2.80740270826317},
    {0.9661238069050326, 0.966113916651759, 2.6485983944888467},
    {0.9638986229034114, 0.963885617854006, 2.5046864633947443},
    {0.9616999437525701, 0.961683376268292, 2.3736811467896466},
    {0.9595246059791432, 0.959504013714276, 2.2539346743831823},
    {0.9573699718891527, 0.957344876790894, 2.1440682946417553},
    {0.9552338264351352, 0.955203734047959, 2.042919526032115},
    {0.9531142974321434, 0.953078696409857, 1.9495013513803356},
    {0.9510097931790079, 0.950968154942649, 1.8629703152804964},
    {0.948918953209316, 0.948870731710702, 1.7826013378390437},
    {0.9468406090556795, 0.946785240620457, 1.7077676510481015},
    {0.9447737527274271, 0.944710655961409, 1.6379246821023652},
};

// Left end of strip j (0..32): 0, then (j - 1)/8, so strip 32 starts the tail.
double strip_left(int j)
{
    return j == 0 ? 0.0 : (j - 1) / 8.0;
}

constexpr double TAIL_START = 3.875;
constexpr int NORMAL_TRIES = 100;

// The wedge (strips 32 to 62) or tail (strip 63) of a standard normal
// magnitude, drawn from g_rng; "." when the loop gives up. Kept out of line:
// about one draw in twenty gets here.
[[gnu::noinline]] double normal_wedge_or_tail(int j, int code)
{
    double x = MISS;
    if (j < 63) {
        int w = j - 31;
        const wedge_row& r = WEDGES[w - 1];
        double d = (code == 1 || code == 3) ? r.d_odd : r.d_even;
        double right = strip_left(w + 1);
        for (int t = 0; t < NORMAL_TRIES; ++t) {
            double u1 = rng_uniform(), u2 = rng_uniform();
            double lo = u1 < u2 ? u1 : u2, hi = u1 < u2 ? u2 : u1;
            double cand = strip_left(w) + lo / 8.0;
            if (hi <= d) return cand;
            double e = mathf_exp((right * right - cand * cand) / 2);
            if (hi <= lo + r.e * (e - 1)) return cand;
        }
    } else {
        for (int t = 0; t < NORMAL_TRIES; ++t) {
            double u1 = rng_uniform(), v = rdist_uniform_pos();
            double cand = mathf_sqrt(TAIL_START * TAIL_START - 2 * mathf_ln(v));
            if (u1 * cand < TAIL_START) return cand;
        }
    }
    return x;
}

// One standard normal deviate, unsigned magnitude and its sign, stepping the
// caller's copy s of the generator state; "." when the wedge or tail loop
// gives up. Both rectangle pieces are computed and one is selected, so that
// the common case takes no jump that depends on the draw.
inline double normal_one(int code, rng_state& s)
{
    uint32_t a = rng_step(s);
    uint64_t sign;
    int j;
    if (code == 1) {
        sign = a & 1u;
        j = (int)((a >> 1) & 63u);
    } else {
        sign = a >> 31;
        j = (int)(rng_step(s) >> 26);
    }
    double u = rng_step_uniform(s);
    const strip_row& st = STRIPS[j];
    // The second piece's left end is (j - 1)/8 also for strip 0, whose
    // threshold 0 always takes the first piece.
    const double first = st.y + u * st.z;
    const double second = (j - 1) * 0.125 + u * st.q;
    const uint64_t below = u < st.p;
    uint64_t bits;
    if (__builtin_expect(below & (uint64_t)(j >> 5), 0)) {
        g_rng = s;
        const double x = normal_wedge_or_tail(j, code);
        s = g_rng;
        std::memcpy(&bits, &x, sizeof bits);
    } else {
        uint64_t b1, b2;
        std::memcpy(&b1, &first, sizeof b1);
        std::memcpy(&b2, &second, sizeof b2);
        const uint64_t mask = 0 - below;
        bits = (b1 & ~mask) | (b2 & mask);
    }
    // The sign bit set directly: the same value as -x.
    bits ^= sign << 63;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// ---------------------------------------------------------------- set-ups

// x within the tolerance of the shape a cached set-up was made for.
bool same_shape(double x, double cached)
{
    return std::fabs(x - cached) <= TOL * cached;
}

// The ten-piece majorant of gamma shapes above 2 and of beta shapes of at
// least 1: rectangles, wedges and triangles on x1 < x2 < x3 (the mode) < x4
// < x5, with exponential tails beyond x1 and x5.
struct ten_pieces {
    double x1, x2, x3, x4, x5;  // piece edges; x3 is the mode
    double l1, l5;              // slopes of the left and right exponential tails
    double f1, f2, f4, f5;      // density over its value at the mode, at x1, x2, x4, x5
    double p[11];               // cumulative areas p[1]..p[10]
};

// Pieces 5 to 8 (p[4] < w <= p[8]) with the uniform u2 of the candidate: the
// wedges beside the mode, then the triangles beyond them (which draw one more
// uniform). True with *x accepted outright; otherwise *x is the candidate
// and *t the majorant's height there, to be tested against the density.
bool ten_pieces_inner(const ten_pieces& s, double w, double u2, double* x, double* t)
{
    const double* p = s.p;
    if (w <= p[5]) {
        *x = s.x2 + (s.x3 - s.x2) * u2;
        if ((w - p[4]) / (p[5] - p[4]) <= u2) return true;
        *t = s.f2 + (w - p[4]) / (s.x3 - s.x2);
    } else if (w <= p[6]) {
        *x = s.x3 + (s.x4 - s.x3) * u2;
        if (u2 <= (p[6] - w) / (p[6] - p[5])) return true;
        *t = s.f4 + (w - p[5]) / (s.x4 - s.x3);
    } else {
        double u3 = rng_uniform();
        double m = u2 > u3 ? u2 : u3;
        if (w <= p[7]) {
            *x = s.x1 + (s.x2 - s.x1) * m;
            *t = s.f1 + 2 * m * (w - p[6]) / (s.x2 - s.x1);
            if (*t <= m * s.f2) return true;
        } else {
            *x = s.x5 - (s.x5 - s.x4) * m;
            *t = s.f5 + 2 * m * (w - p[7]) / (s.x5 - s.x4);
            if (*t <= m * s.f4) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- gamma

// y ln(x/y) + y - x: the log of the gamma density at x relative to the mode y.
double gamma_logratio(double x, double y)
{
    return y * mathf_ln(x / y) + y - x;
}

// Shape below 1 (Best 1983).
struct gamma_below1_setup {
    double a = -1;  // shape the set-up was made for
    double t, h;
};
gamma_below1_setup g_gb1;

double gamma_below1_one(double a)
{
    gamma_below1_setup& s = g_gb1;
    if (!same_shape(a, s.a)) {
        s.a = a;
        s.t = 0.07 + 0.75 * std::sqrt(1 - a);
        s.h = 1 + a * mathf_exp(-s.t) / s.t;
    }
    for (;;) {
        double u1 = rng_uniform();
        double v = s.h * u1;
        double u2 = rng_uniform();
        if (v <= 1) {
            double x = s.t * std::pow(v, 1 / a);
            if (u2 <= (2 - x) / (2 + x) || u2 <= mathf_exp(-x)) return x;
        } else {
            double x = -mathf_ln(s.t * (s.h - v) / a);
            double y = x / s.t;
            if (u2 * (a + y * (1 - a)) < 1 || u2 <= std::pow(y, a - 1)) return x;
        }
    }
}

// Shape from 1 to 2: a flat piece left of the mode, two rectangles, a
// triangle and an exponential tail to the right.
struct gamma_1to2_setup {
    double a = -1;
    double x3, x4, x5, l5, f4, f5, q1, q2, q3, q4, q5, q6;
};
gamma_1to2_setup g_g12;

double gamma_1to2_one(double a)
{
    gamma_1to2_setup& s = g_g12;
    if (!same_shape(a, s.a)) {
        s.a = a;
        s.x3 = a - 1;
        double d = std::sqrt(s.x3);
        s.x4 = s.x3 + d;
        s.x5 = s.x4 * (1 + 1 / d);
        s.l5 = 1 - s.x3 / s.x5;
        s.f4 = mathf_exp(gamma_logratio(s.x4, s.x3));
        s.f5 = mathf_exp(gamma_logratio(s.x5, s.x3));
        s.q1 = (s.x4 - s.x3) * s.f4;
        s.q2 = s.q1 + (s.x5 - s.x4) * s.f5;
        s.q3 = s.q2 + s.x3;
        s.q4 = s.q3 + (s.x4 - s.x3) * (1 - s.f4);
        s.q5 = s.q4 + (s.x5 - s.x4) * (s.f4 - s.f5) / 2;
        s.q6 = s.q5 + s.f5 / s.l5;
    }
    for (;;) {
        double w = rng_uniform() * s.q6;
        double x, t;
        if (w <= s.q1) return s.x3 + w / s.f4;
        if (w <= s.q2) return s.x4 + (w - s.q1) / s.f5;
        double u2 = rng_uniform();
        if (w <= s.q3) {
            x = s.x3 * u2;
            t = (w - s.q2) / s.x3;
            if (u2 >= t) return x;
        } else if (w <= s.q4) {
            x = s.x3 + (s.x4 - s.x3) * u2;
            if ((w - s.q3) / (s.q4 - s.q3) <= 1 - u2) return x;
            t = s.f4 + (w - s.q3) / (s.x4 - s.x3);
        } else if (w <= s.q5) {
            double u3 = rng_uniform();
            double m = u2 > u3 ? u2 : u3;
            x = s.x5 - (s.x5 - s.x4) * m;
            t = s.f5 + 2 * m * (w - s.q4) / (s.x5 - s.x4);
            if (t <= m * s.f4) return x;
        } else {
            double v = (s.q6 - w) / (s.q6 - s.q5);
            x = s.x5 - mathf_ln(v) / s.l5;
            if (s.l5 * (s.x5 - x) + 1 > u2 * v) return x;
            t = u2 * v * s.f5;
        }
        if (mathf_ln(t) <= gamma_logratio(x, s.x3)) return x;
    }
}

// Shape above 2: ten pieces around the mode with exponential tails.
struct gamma_above2_setup : ten_pieces {
    double a = -1;  // shape the set-up was made for
};
gamma_above2_setup g_ga2;

double gamma_above2_one(double a)
{
    gamma_above2_setup& s = g_ga2;
    if (!same_shape(a, s.a)) {
        s.a = a;
        s.x3 = a - 1;
        double d = std::sqrt(s.x3);
        s.x2 = s.x3 - d;
        s.x1 = s.x2 * (1 - 1 / d);
        s.x4 = s.x3 + d;
        s.x5 = s.x4 * (1 + 1 / d);
        s.l1 = (s.x1 - s.x3) / s.x1;
        s.l5 = (s.x5 - s.x3) / s.x5;
        s.f1 = mathf_exp(gamma_logratio(s.x1, s.x3));
        s.f2 = mathf_exp(gamma_logratio(s.x2, s.x3));
        s.f4 = mathf_exp(gamma_logratio(s.x4, s.x3));
        s.f5 = mathf_exp(gamma_logratio(s.x5, s.x3));
        double* p = s.p;
        p[1] = s.f1 * (s.x2 - s.x1);
        p[2] = p[1] + s.f2 * (s.x3 - s.x2);
        p[3] = p[2] + s.f4 * (s.x4 - s.x3);
        p[4] = p[3] + s.f5 * (s.x5 - s.x4);
        p[5] = p[4] + (1 - s.f2) * (s.x3 - s.x2);
        p[6] = p[5] + (1 - s.f4) * (s.x4 - s.x3);
        p[7] = p[6] + (s.f2 - s.f1) * (s.x2 - s.x1) / 2;
        p[8] = p[7] + (s.f4 - s.f5) * (s.x5 - s.x4) / 2;
        p[9] = p[8] - s.f1 / s.l1;
        p[10] = p[9] + s.f5 / s.l5;
    }
    const double* p = s.p;
    for (;;) {
        double w = rng_uniform() * p[10];
        double x, t;
        if (w <= p[1]) return s.x1 + w / s.f1;
        if (w <= p[2]) return s.x2 + (w - p[1]) / s.f2;
        if (w <= p[3]) return s.x3 + (w - p[2]) / s.f4;
        if (w <= p[4]) return s.x4 + (w - p[3]) / s.f5;
        if (w <= p[8]) {
            if (ten_pieces_inner(s, w, rng_uniform(), &x, &t)) return x;
        } else if (w <= p[9]) {
            double v = (p[9] - w) / (p[9] - p[8]);
            x = s.x1 - mathf_ln(v) / s.l1;
            if (x <= 0) continue;
            double u2 = rng_uniform();
            if (s.l1 * (s.x1 - x) + 1 > u2 * v) return x;
            t = u2 * v * s.f1;
        } else {
            double v = (p[10] - w) / (p[10] - p[9]);
            x = s.x5 - mathf_ln(v) / s.l5;
            double u2 = rng_uniform();
            if (s.l5 * (s.x5 - x) + 1 > u2 * v) return x;
            t = u2 * v * s.f5;
        }
        if (mathf_ln(t) <= gamma_logratio(x, s.x3)) return x;
    }
}

// ---------------------------------------------------------------- beta

const double LN_TINY = std::log(TINY);

bool is_one(double s)
{
    return std::fabs(s - 1) < TOL;
}
bool is_two(double s)
{
    return std::fabs(s - 2) < 2 * TOL;
}

// U^(1/p), floored at the least normalized double.
double power_draw(double u, double inv_p, double u0)
{
    return u >= u0 ? std::pow(u, inv_p) : TINY;
}

void beta_power(int count, double* out, int stride, bool complement, double p)
{
    double inv = 1 / p, u0 = mathf_exp(p * LN_TINY);
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        double y = power_draw(rng_uniform(), inv, u0);
        out[(long)i * stride] = complement ? 1 - y : y;
        if (poll.stop()) break;
    }
}

void beta_johnk(int count, double* out, int stride, double a, double b)
{
    double ia = 1 / a, ib = 1 / b, ua = mathf_exp(a * LN_TINY), ub = mathf_exp(b * LN_TINY);
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        for (;;) {
            double x = power_draw(rng_uniform(), ia, ua);
            double y = power_draw(rng_uniform(), ib, ub);
            if (x + y <= 1) {
                out[(long)i * stride] = x / (x + y);
                break;
            }
        }
        if (poll.stop()) break;
    }
}

// Equal shapes of at least 1: a normal deviate Z accepted against the beta
// density of Z/C + 1/2.
void beta_symmetric(int count, double* out, int stride, double a)
{
    double A = a - 1, B = 2 * a - 1, C = std::sqrt(8 * a - 4);
    double D = A * mathf_ln(B / (2 * A)) - 0.5;
    double pair[2];
    int left = 0;  // deviates of the pair not used yet
    auto next = [&]() {
        if (left == 0) {
            rng_normal_pair(pair);
            left = 2;
        }
        return pair[2 - left--];
    };
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        for (;;) {
            double z = next();
            double s2 = z * z;
            if (s2 >= B) continue;
            double e = -mathf_ln(rdist_uniform_pos());
            bool ok = e + s2 / 2 - A * s2 / (B - s2) + D >= 0;
            if (!ok && 1 - s2 / B > 0) ok = e + s2 / 2 + A * mathf_ln(1 - s2 / B) + D >= 0;
            if (ok) {
                out[(long)i * stride] = z / C + 0.5;
                break;
            }
        }
        if (poll.stop()) break;
    }
}

// Newton refinement of the switching point for q >= 1.
double beta_switch_point(double p, double q, double t0)
{
    double t = t0;
    for (int step = 1; step <= 20; ++step) {
        double omt = 1 - t;
        double pw = std::pow(omt, q - 1);
        double h = (p - 1) * omt - q * t;
        double g = q * t + h * pw;
        double dg = q - (q + p - 1) * pw - h * (q - 1) * pw / omt;
        double delta = g / dg;
        double tn = t - delta;
        if (tn < 0 || tn > 1) return t0;
        if (step == 20 || std::fabs(delta) <= 1e-6 * t) return tn;
        t = tn;
    }
    return t;
}

struct beta_switch_setup {
    double p = -1, q = -1;  // shapes the set-up was made for
    double t, r;
};
beta_switch_setup g_bsw;

// The switching method (Atkinson and Whittaker), p < 1.
void beta_switching(int count, double* out, int stride, bool complement, double p, double q)
{
    beta_switch_setup& s = g_bsw;
    if (!same_shape(p, s.p) || !same_shape(q, s.q)) {
        s.p = p;
        s.q = q;
        if (q >= 1) {
            s.t = (1 - p) / ((1 - p) + q);
            if (count > 10) s.t = beta_switch_point(p, q, s.t);
            s.r = q * s.t / (q * s.t + p * std::pow(1 - s.t, q));
        } else {
            s.t = 0.5;
            if (count > 5) {
                double sp = std::sqrt(p * (1 - p)), sq = std::sqrt(q * (1 - q));
                s.t = sp / (sq + sp);
                if (1 - s.t < 0.00001) s.t = 0.5;
            }
            s.r = q * s.t / (q * s.t + p * (1 - s.t));
        }
    }
    const double t = s.t, r = s.r;
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        double x;
        for (;;) {
            double u1 = rng_uniform();
            double e = -mathf_ln(rdist_uniform_pos());
            bool ok;
            if (u1 <= r) {
                x = t * std::pow(u1 / r, 1 / p);
                ok = q >= 1 ? (1 - q) * mathf_ln(1 - x) <= e
                            : (1 - q) * mathf_ln((1 - x) / (1 - t)) <= e;
            } else {
                x = 1 - (1 - t) * std::pow((1 - u1) / (1 - r), 1 / q);
                ok = (1 - p) * mathf_ln(x / t) <= e;
            }
            if (ok && x < MISS) break;
        }
        out[(long)i * stride] = complement ? 1 - x : x;
        if (poll.stop()) break;
    }
}

// Unequal shapes of at least 1: the gamma method's ten pieces on (0, 1).
struct beta_above1_setup : ten_pieces {
    double a = -1, b = -1;  // shapes the set-up was made for
    double A, B, J;         // a - 1, b - 1 and a + b - 2
};
beta_above1_setup g_ba1;

double beta_logratio(const beta_above1_setup& s, double x)
{
    return s.A * mathf_ln(x / s.A) + s.B * mathf_ln((1 - x) / s.B) + s.J * mathf_ln(s.J);
}

double beta_above1_one(double a, double b)
{
    beta_above1_setup& s = g_ba1;
    if (!same_shape(a, s.a) || !same_shape(b, s.b)) {
        s.a = a;
        s.b = b;
        s.A = a - 1;
        s.B = b - 1;
        s.J = a + b - 2;
        s.x3 = s.A / s.J;
        double sigma = s.J > 1 ? std::sqrt(s.A * s.B / (s.J - 1)) / s.J : 0;
        s.x1 = s.x2 = s.f1 = s.f2 = s.l1 = 0;
        if (a > 2) {
            s.x2 = s.x3 - sigma;
            s.x1 = s.x2 - (1 - s.x2) * s.x2 / (s.A - s.J * s.x2);
            s.l1 = s.A / s.x1 - s.B / (1 - s.x1);
            s.f1 = mathf_exp(beta_logratio(s, s.x1));
            s.f2 = mathf_exp(beta_logratio(s, s.x2));
        }
        s.x4 = s.x5 = 1;
        s.f4 = s.f5 = s.l5 = 0;
        if (b > 2) {
            double x4 = s.x3 + sigma;
            if (1 - x4 >= TOL) {
                double x5 = x4 - (1 - x4) * x4 / (s.A - s.J * x4);
                if (1 - x5 >= TOL) {
                    s.x4 = x4;
                    s.x5 = x5;
                    s.f4 = mathf_exp(beta_logratio(s, x4));
                    s.l5 = s.B / (1 - x5) - s.A / x5;
                    s.f5 = mathf_exp(beta_logratio(s, x5));
                }
            }
        }
        // A piece whose height is 0 has no area.
        auto area = [](double h, double w) { return h != 0 ? h * w : 0.0; };
        double* p = s.p;
        p[1] = area(s.f2, s.x3 - s.x2);
        p[2] = p[1] + area(s.f4, s.x4 - s.x3);
        p[3] = p[2] + area(s.f1, s.x2 - s.x1);
        p[4] = p[3] + area(s.f5, s.x5 - s.x4);
        p[5] = p[4] + (1 - s.f2) * (s.x3 - s.x2);
        p[6] = p[5] + (1 - s.f4) * (s.x4 - s.x3);
        p[7] = p[6] + (s.f2 - s.f1) * (s.x2 - s.x1) / 2;
        p[8] = p[7] + (s.f4 - s.f5) * (s.x5 - s.x4) / 2;
        p[9] = p[8] + (s.f1 != 0 ? s.f1 / s.l1 : 0);
        p[10] = p[9] + (s.f5 != 0 ? s.f5 / s.l5 : 0);
    }
    const double* p = s.p;
    for (;;) {
        double w = rng_uniform() * p[10];
        if (w <= p[4]) {
            if (w <= p[1] && p[1] > 0) return s.x2 + w / s.f2;
            if (w <= p[2] && p[2] > p[1]) return s.x3 + (w - p[1]) / s.f4;
            if (w <= p[3] && p[3] > p[2]) return s.x1 + (w - p[2]) / s.f1;
            if (p[4] > p[3]) return s.x4 + (w - p[3]) / s.f5;
        }
        double u2 = rng_uniform();
        double x, t;
        if (w <= p[8]) {
            if (ten_pieces_inner(s, w, u2, &x, &t)) return x;
        } else if (w <= p[9]) {
            double v = (p[9] - w) * s.l1 / s.f1;
            x = s.x1 + mathf_ln(v) / s.l1;
            if (x <= 0) continue;
            if ((mathf_ln(v) + 1) / v >= u2) return x;
            t = v * u2 * s.f1;
        } else {
            double v = (p[10] - w) * s.l5 / s.f5;
            x = s.x5 - mathf_ln(v) / s.l5;
            if (x >= 1) continue;
            if ((mathf_ln(v) + 1) / v >= u2) return x;
            t = v * u2 * s.f5;
        }
        double lt = mathf_ln(t);
        double dx = x - s.x3;
        if (lt > -2 * s.J * dx * dx) continue;
        if (beta_logratio(s, x) >= lt) return x;
    }
}

// ---------------------------------------------------------------- t

struct t_setup {
    double df = -1;
    double c, e, q, v;
};
t_setup g_t;

}  // namespace

int rng_normal_pair(double out[2])
{
    int tries = 0;
    double t1, t2, w;
    do {
        ++tries;
        t1 = 2 * (rng_uniform() - 0.5);
        t2 = 2 * (rng_uniform() - 0.5);
        w = t1 * t1 + t2 * t2;
    } while (w >= 1);
    if (w == 0) {
        out[0] = out[1] = 0;
        return tries;
    }
    double f = mathf_sqrt(-2 * mathf_ln(w) / w);
    out[0] = t1 * f;
    out[1] = t2 * f;
    return tries;
}

void rng_draw_normal(double mean, double sd, int count, double* out, int stride)
{
    if (!(sd >= 0 && sd < MISS) || !(mean < MISS && mean >= -MAX_VALUE)) {
        rdist_fill(out, count, stride, MISS);
        return;
    }
    if (sd < TINY) {
        rdist_fill(out, count, stride, mean);
        return;
    }
    const int code = g_rng.version;
    const bool scale = std::fabs(sd - 1) > TOL;
    rng_state s = g_rng;
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        double x = normal_one(code, s);
        if (scale) x *= sd;
        if (mean != 0) x += mean;
        out[(long)i * stride] = std::isfinite(x) && std::fabs(x) < MISS ? x : MISS;
        if (poll.stop()) break;
    }
    g_rng = s;
}

void rng_draw_gamma(double shape, double scale, int count, double* out, int stride)
{
    if (!(shape >= 0.0001 && shape <= 100000000) || !(scale >= TINY && scale < MISS)) {
        rdist_fill(out, count, stride, MISS);
        return;
    }
    const bool unit = std::fabs(scale - 1) <= TOL;
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        double x;
        if (std::fabs(shape - 1) < TOL) x = -mathf_ln(rdist_uniform_pos());
        else if (shape < 1) x = gamma_below1_one(shape);
        else if (shape <= 2) x = gamma_1to2_one(shape);
        else x = gamma_above2_one(shape);
        if (!unit) x *= scale;
        out[(long)i * stride] = std::isfinite(x) && x < MISS ? x : MISS;
        if (poll.stop()) break;
    }
}

void rng_draw_beta(double a, double b, int count, double* out, int stride)
{
    if (!(a >= 0.05 && a <= 100000) || !(b >= 0.15 && b <= 100000)) {
        rdist_fill(out, count, stride, MISS);
        return;
    }
    if (is_one(a) && is_one(b)) {
        rdist_poll poll;
        for (int i = 0; i < count; ++i) {
            out[(long)i * stride] = rng_uniform();
            if (poll.stop()) break;
        }
    } else if (is_one(a)) {
        if (is_two(b)) {
            rdist_poll poll;
            for (int i = 0; i < count; ++i) {
                double u1 = rng_uniform(), u2 = rng_uniform();
                out[(long)i * stride] = u1 < u2 ? u1 : u2;
                if (poll.stop()) break;
            }
        } else {
            beta_power(count, out, stride, true, b);
        }
    } else if (is_one(b)) {
        if (is_two(a)) {
            rdist_poll poll;
            for (int i = 0; i < count; ++i) {
                double u1 = rng_uniform(), u2 = rng_uniform();
                out[(long)i * stride] = u1 > u2 ? u1 : u2;
                if (poll.stop()) break;
            }
        } else {
            beta_power(count, out, stride, false, a);
        }
    } else if (a < 1 && b < 1) {
        if (a + b <= 1) beta_johnk(count, out, stride, a, b);
        else beta_switching(count, out, stride, false, a, b);
    } else if (std::fabs(a - b) < TOL * std::fabs(a) && a >= 1) {
        beta_symmetric(count, out, stride, a);
    } else if (a < 1) {
        beta_switching(count, out, stride, false, a, b);
    } else if (b < 1) {
        beta_switching(count, out, stride, true, b, a);
    } else {
        rdist_poll poll;
        for (int i = 0; i < count; ++i) {
            out[(long)i * stride] = beta_above1_one(a, b);
            if (poll.stop()) break;
        }
    }
}

void rng_draw_t(double df, int count, double* out, int stride)
{
    if (!(df >= 1 && df < 0x1p53)) {
        rdist_fill(out, count, stride, MISS);
        return;
    }
    t_setup& s = g_t;
    if (!same_shape(df, s.df)) {
        s.df = df;
        s.c = -(df + 1) / 4;
        s.e = 4 * std::pow(1 + 1 / df, (df + 1) / 4);
        s.q = 16 / s.e;
        s.v = df <= 1 ? 2.0
                      : 2 * std::sqrt(2 * df / (df + 1)) * std::pow((df - 1) / (df + 1), (df - 1) / 4);
    }
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        double x;
        for (;;) {
            double u1 = rng_uniform(), u2 = rng_uniform();
            // U1 = 0 would give an infinite candidate: draw again.
            if (u1 == 0) continue;
            x = s.v * (u2 - 0.5) / u1;
            double x2 = x * x;
            if (5 - x2 >= s.e * u1) break;
            if (df >= 3 && x2 >= s.q / u1 - 3) continue;
            if (std::pow(1 + x2 / df, s.c) >= u1) break;
        }
        out[(long)i * stride] = x;
        if (poll.stop()) break;
    }
}
