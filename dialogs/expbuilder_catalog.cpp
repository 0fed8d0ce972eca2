// Expression builder catalogue: the category tree, the static lists of
// parameters, operators, functions and settings, and the help texts of
// stored estimation results. Read-only data.
#include "dialogs/expbuilder_catalog.h"

#include <cstring>

const expbuilder_category expb_categories[] = {
    {"Parameters", ""},
    {"Operators", ""},
    {"Operators > Arithmetic", "Arithmetic"},
    {"Operators > Logical", "Logical"},
    {"Operators > Relational", "Relational"},
    {"Operators > String", "String"},
    {"Functions", ""},
    {"Functions > Mathematical", "Mathematical"},
    {"Functions > Probability and density", "Probability and density"},
    {"Functions > Random-number", "Random-number"},
    {"Functions > String", "String"},
    {"Functions > Programming", "Programming"},
    {"Functions > Date and time", "Date and time"},
    {"Functions > Time spans", "Time spans"},
    {"Functions > Matrix", "Matrix"},
    {"Variables", ""},
    {"Coefficients", ""},
    {"Coefficients > Coefficients", "Coefficients"},
    {"Coefficients > Standard errors", "Standard errors"},
    {"Estimation results", ""},
    {"Estimation results > Scalars", "Scalars"},
    {"Estimation results > Macros", "Macros"},
    {"Estimation results > Matrices", "Matrices"},
    {"Returned results", ""},
    {"Returned results > Scalars", "Scalars"},
    {"Returned results > Macros", "Macros"},
    {"Returned results > Matrices", "Matrices"},
    {"System parameters", ""},
    {"System parameters > System values", "System values"},
    {"System parameters > Directories and paths", "Directories and paths"},
    {"System parameters > System limits", "System limits"},
    {"System parameters > Numerical and string limits", "Numerical and string limits"},
    {"System parameters > Current dataset", "Current dataset"},
    {"System parameters > Memory settings", "Memory settings"},
    {"System parameters > Output settings", "Output settings"},
    {"System parameters > Interface settings", "Interface settings"},
    {"System parameters > Graphics settings", "Graphics settings"},
    {"System parameters > Efficiency settings", "Efficiency settings"},
    {"System parameters > Network settings", "Network settings"},
    {"System parameters > Update settings", "Update settings"},
    {"System parameters > Trace settings", "Trace settings"},
    {"System parameters > Vima settings", "Vima settings"},
    {"System parameters > Other settings", "Other settings"},
    {"System parameters > Other", "Other"},
    {"Matrices", ""},
    {"Macros", ""},
    {"Macros > Local", "Local"},
    {"Macros > Global", "Global"},
    {"Scalars", ""},
    {"Scalars > Numeric", "Numeric"},
    {"Scalars > String", "String"},
    {"Notes", ""},
    {"Characteristics", ""},
    {"", ""},
};

namespace {

const expbuilder_entry k_parameters[] = {
    {"{parmname}", "{parmname}", "insert parameter to expression.  Replace parmname with your parameter."},
    {"{xb: varlist}", "{xb: varlist}", "insert linear combination into expression.  For example, {xb: x z} is equivalent to {xb_x}*x + {xb_z}*z.  Replace varlist with your list of variables."},
    {"", "", ""},
};
const expbuilder_entry k_arithmetic[] = {
    {"+", "+", "addition"},
    {"-", "-", "subtraction"},
    {"/", "/", "division"},
    {"*", "*", "multiplication"},
    {"^", "^", "power"},
    {"(", "(", "open parenthesis"},
    {")", ")", "close parenthesis"},
    {"", "", ""},
};
const expbuilder_entry k_logical[] = {
    {"&", "&", "and"},
    {"|", "|", "or"},
    {"!", "!", "not"},
    {"(", "(", "open parenthesis"},
    {")", ")", "close parenthesis"},
    {"=", "=", "assignment"},
    {"", "", ""},
};
const expbuilder_entry k_relational[] = {
    {">", ">", "greater than"},
    {"<", "<", "less than"},
    {">=", ">=", "greater than or equal"},
    {"<=", "<=", "less than or equal"},
    {"==", "==", "equal"},
    {"!=", "!=", "not equal"},
    {"(", "(", "open parenthesis"},
    {")", ")", "close parenthesis"},
    {"", "", ""},
};
const expbuilder_entry k_string_ops[] = {
    {"+", "+", "string concatenation"},
    {"", "", ""},
};
const expbuilder_entry k_math[] = {
    {"abs()", "abs(x)", "the absolute value of x"},
    {"acos()", "acos(x)", "the radian value of the arccosine of x"},
    {"acosh()", "acosh(x)", "the inverse hyperbolic cosine of x"},
    {"asin()", "asin(x)", "the radian value of the arcsine of x"},
    {"asinh()", "asinh(x)", "the inverse hyperbolic sine of x"},
    {"atan()", "atan(x)", "the radian value of the arctangent of x"},
    {"atan2()", "atan2(y,x)", "the radian value of the arctangent of y/x, where the signs of y and x determine the quadrant"},
    {"atanh()", "atanh(x)", "the inverse hyperbolic tangent of x"},
    {"ceil()", "ceil(x)", "the unique integer n such that n - 1 < x <= n; x (not \".\") if x is missing"},
    {"cloglog()", "cloglog(x)", "the complementary log-log of x, ln(-ln(1-x))"},
    {"comb()", "comb(n,k)", "the combinatorial function n!/(k!(n-k)!)"},
    {"cos()", "cos(x)", "the cosine of x, where x is in radians"},
    {"cosh()", "cosh(x)", "the hyperbolic cosine of x"},
    {"digamma()", "digamma(x)", "the derivative of lngamma(x) with respect to x"},
    {"exp()", "exp(x)", "the exponential function e^x"},
    {"floor()", "floor(x)", "the unique integer n such that n <= x < n + 1; x (not \".\") if x is missing"},
    {"int()", "int(x)", "the integer obtained by truncating x toward 0"},
    {"invcloglog()", "invcloglog(x)", "the inverse of the complementary log-log function of x, 1 - exp(-exp(x))"},
    {"invlogit()", "invlogit(x)", "the inverse of the logit function of x, exp(x)/(1 + exp(x))"},
    {"ln()", "ln(x)", "the natural logarithm of x"},
    {"lnfactorial()", "lnfactorial(n)", "the natural log of n factorial"},
    {"lngamma()", "lngamma(x)", "the natural log of the gamma function of x"},
    {"log()", "log(x)", "the natural logarithm of x; a synonym for ln(x)"},
    {"log10()", "log10(x)", "the base-10 logarithm of x"},
    {"logit()", "logit(x)", "the log of the odds ratio of x, ln(x/(1-x))"},
    {"max()", "max(x1,x2,...,xn)", "the maximum value of x1, x2, ..., xn, ignoring missing values"},
    {"min()", "min(x1,x2,...,xn)", "the minimum value of x1, x2, ..., xn, ignoring missing values"},
    {"mod()", "mod(x,y)", "the modulus of x with respect to y, x - y*floor(x/y)"},
    {"reldif()", "reldif(x,y)", "the relative difference |x - y|/(|y| + 1)"},
    {"round()", "round(x)", "x rounded to the nearest integer"},
    {"round()", "round(x,y)", "x rounded in units of y"},
    {"sign()", "sign(x)", "the sign of x: -1 if x < 0, 0 if x == 0, 1 if x > 0"},
    {"sin()", "sin(x)", "the sine of x, where x is in radians"},
    {"sinh()", "sinh(x)", "the hyperbolic sine of x"},
    {"sqrt()", "sqrt(x)", "the square root of x"},
    {"sum()", "sum(x)", "the running sum of x, treating missing values as zero"},
    {"tan()", "tan(x)", "the tangent of x, where x is in radians"},
    {"tanh()", "tanh(x)", "the hyperbolic tangent of x"},
    {"trigamma()", "trigamma(x)", "the second derivative of lngamma(x) with respect to x"},
    {"", "", ""},
};
const expbuilder_entry k_prob[] = {
    {"betaden()", "betaden(a,b,x)", "the probability density of the beta distribution with shape parameters a and b at x; 0 if x < 0 or x > 1"},
    {"binomial()", "binomial(n,k,p)", "the probability of observing floor(k) or fewer successes in floor(n) trials when the probability of a success is p; 0 if k < 0, 1 if k > n"},
    {"binomialp()", "binomialp(n,k,p)", "the probability of observing exactly floor(k) successes in floor(n) trials when the probability of a success is p; 0 outside 0 <= k <= n"},
    {"binomialtail()", "binomialtail(n,k,p)", "the probability of observing floor(k) or more successes in floor(n) trials when the probability of a success is p; 1 if k < 0, 0 if k > n"},
    {"binormal()", "binormal(h,k,r)", "the joint cumulative distribution of the bivariate normal with correlation r at h and k"},
    {"chi2()", "chi2(n,x)", "the cumulative chi-squared distribution with n degrees of freedom at x; 0 if x < 0"},
    {"chi2tail()", "chi2tail(n,x)", "the reverse cumulative (upper tail) chi-squared distribution with n degrees of freedom at x; 1 if x < 0"},
    {"dgammapda()", "dgammapda(a,x)", "the partial derivative of the cumulative gamma distribution gammap(a,x) with respect to a; 0 if x < 0"},
    {"dgammapdada()", "dgammapdada(a,x)", "the second partial derivative of gammap(a,x) with respect to a; 0 if x < 0"},
    {"dgammapdadx()", "dgammapdadx(a,x)", "the second partial derivative of gammap(a,x) with respect to a and x; 0 if x < 0"},
    {"dgammapdx()", "dgammapdx(a,x)", "the partial derivative of gammap(a,x) with respect to x; 0 if x < 0"},
    {"dgammapdxdx()", "dgammapdxdx(a,x)", "the second partial derivative of gammap(a,x) with respect to x; 0 if x < 0"},
    {"dunnettprob()", "dunnettprob(k,df,x)", "the cumulative multiple range distribution used in Dunnett's multiple comparisons with k ranges and df degrees of freedom at x; 0 if x < 0"},
    {"F()", "F(n1,n2,f)", "the cumulative F distribution with n1 numerator and n2 denominator degrees of freedom at f; 0 if f < 0"},
    {"Fden()", "Fden(n1,n2,f)", "the probability density of the F distribution with n1 numerator and n2 denominator degrees of freedom at f; 0 if f < 0"},
    {"Ftail()", "Ftail(n1,n2,f)", "the reverse cumulative (upper tail) F distribution with n1 numerator and n2 denominator degrees of freedom at f; 1 if f < 0"},
    {"gammap()", "gammap(a,x)", "the cumulative gamma distribution with shape parameter a at x; 0 if x < 0"},
    {"gammaden()", "gammaden(a,b,g,x)", "the probability density of the gamma distribution with shape a, scale b and shift g at x; 0 if x < g"},
    {"gammaptail()", "gammaptail(a,x)", "the reverse cumulative (upper tail) gamma distribution with shape parameter a at x; 1 if x < 0"},
    {"hypergeometric()", "hypergeometric(N,K,n,k)", "the cumulative probability of the hypergeometric distribution with N objects, K of them with the attribute, n drawn and k or fewer with the attribute"},
    {"hypergeometricp()", "hypergeometricp(N,K,n,k)", "the probability of exactly k objects with the attribute among n drawn from N objects of which K have the attribute"},
    {"ibeta()", "ibeta(a,b,x)", "the cumulative beta distribution (regularized incomplete beta function) with shape parameters a and b at x; 0 if x < 0, 1 if x > 1"},
    {"ibetatail()", "ibetatail(a,b,x)", "the reverse cumulative (upper tail) beta distribution with shape parameters a and b at x; 1 if x < 0, 0 if x > 1"},
    {"invbinomial()", "invbinomial(n,k,p)", "the probability of success p such that the probability of observing floor(k) or fewer successes in floor(n) trials is p"},
    {"invbinomialtail()", "invbinomialtail(n,k,P)", "the probability of success p such that the probability of observing floor(k) or more successes in floor(n) trials is P"},
    {"invchi2()", "invchi2(n,p)", "the inverse of chi2(): the x such that chi2(n,x) = p"},
    {"invchi2tail()", "invchi2tail(n,p)", "the inverse of chi2tail(): the x such that chi2tail(n,x) = p"},
    {"invdunnettprob()", "invdunnettprob(k,df,p)", "the inverse of dunnettprob(): the x such that dunnettprob(k,df,x) = p"},
    {"invF()", "invF(n1,n2,p)", "the inverse of F(): the f such that F(n1,n2,f) = p"},
    {"invFtail()", "invFtail(n1,n2,p)", "the inverse of Ftail(): the f such that Ftail(n1,n2,f) = p"},
    {"invgammap()", "invgammap(a,p)", "the inverse of gammap(): the x such that gammap(a,x) = p"},
    {"invgammaptail()", "invgammaptail(a,p)", "the inverse of gammaptail(): the x such that gammaptail(a,x) = p"},
    {"invibeta()", "invibeta(a,b,p)", "the inverse of ibeta(): the x such that ibeta(a,b,x) = p"},
    {"invibetatail()", "invibetatail(a,b,p)", "the inverse of ibetatail(): the x such that ibetatail(a,b,x) = p"},
    {"invnbinomial()", "invnbinomial(n,k,P)", "the probability of success p such that nbinomial(n,k,p) = P"},
    {"invnbinomialtail()", "invnbinomialtail(n,k,P)", "the probability of success p such that nbinomialtail(n,k,p) = P"},
    {"invnchi2()", "invnchi2(n,L,p)", "the inverse of nchi2(): the x such that nchi2(n,L,x) = p"},
    {"invnFtail()", "invnFtail(n1,n2,L,p)", "the inverse of nFtail(): the f such that nFtail(n1,n2,L,f) = p"},
    {"invnibeta()", "invnibeta(a,b,L,p)", "the inverse of nibeta(): the x such that nibeta(a,b,L,x) = p"},
    {"invnormal()", "invnormal(p)", "the inverse cumulative standard normal distribution: the z such that normal(z) = p"},
    {"invpoisson()", "invpoisson(k,p)", "the mean m such that the probability of observing floor(k) or fewer events from a Poisson distribution with mean m is p"},
    {"invpoissontail()", "invpoissontail(k,p)", "the mean m such that the probability of observing floor(k) or more events from a Poisson distribution with mean m is p"},
    {"invttail()", "invttail(n,p)", "the inverse of ttail(): the t such that ttail(n,t) = p"},
    {"invtukeyprob()", "invtukeyprob(k,df,p)", "the inverse of tukeyprob(): the x such that tukeyprob(k,df,x) = p"},
    {"lnnormal()", "lnnormal(z)", "the natural logarithm of the cumulative standard normal distribution at z"},
    {"lnnormalden()", "lnnormalden(z)", "the natural logarithm of the standard normal density at z"},
    {"lnnormalden()", "lnnormalden(z,s)", "the natural logarithm of the normal density with mean 0 and standard deviation s at z"},
    {"lnnormalden()", "lnnormalden(x,m,s)", "the natural logarithm of the normal density with mean m and standard deviation s at x"},
    {"nbetaden()", "nbetaden(a,b,L,x)", "the probability density of the noncentral beta distribution with shape parameters a and b and noncentrality L at x; 0 if x < 0 or x > 1"},
    {"nbinomial()", "nbinomial(n,k,p)", "the probability of observing floor(k) or fewer failures before the nth success when the probability of a success is p; 0 if k < 0"},
    {"nbinomialp()", "nbinomialp(n,k,p)", "the probability of observing exactly floor(k) failures before the nth success when the probability of a success is p; 0 if k < 0"},
    {"nbinomialtail()", "nbinomialtail(n,k,p)", "the probability of observing floor(k) or more failures before the nth success when the probability of a success is p; 1 if k < 0"},
    {"nchi2()", "nchi2(n,L,x)", "the cumulative noncentral chi-squared distribution with n degrees of freedom and noncentrality L at x; 0 if x < 0"},
    {"nFden()", "nFden(n1,n2,L,x)", "the probability density of the noncentral F distribution with n1 and n2 degrees of freedom and noncentrality L at x; 0 if x < 0"},
    {"nFtail()", "nFtail(n1,n2,L,x)", "the reverse cumulative (upper tail) noncentral F distribution with n1 and n2 degrees of freedom and noncentrality L at x; 1 if x < 0"},
    {"nibeta()", "nibeta(a,b,L,x)", "the cumulative noncentral beta distribution with shape parameters a and b and noncentrality L at x; 0 if x < 0, 1 if x > 1"},
    {"normal()", "normal(z)", "the cumulative standard normal distribution at z"},
    {"normalden()", "normalden(z)", "the standard normal density at z"},
    {"normalden()", "normalden(z,s)", "the normal density with mean 0 and standard deviation s at z"},
    {"normalden()", "normalden(x,m,s)", "the normal density with mean m and standard deviation s at x"},
    {"npnchi2()", "npnchi2(n,x,p)", "the noncentrality parameter L such that nchi2(n,L,x) = p"},
    {"poisson()", "poisson(m,k)", "the probability of observing floor(k) or fewer events from a Poisson distribution with mean m; 0 if k < 0"},
    {"poissonp()", "poissonp(m,k)", "the probability of observing exactly floor(k) events from a Poisson distribution with mean m; 0 if k < 0"},
    {"poissontail()", "poissontail(m,k)", "the probability of observing floor(k) or more events from a Poisson distribution with mean m; 1 if k < 0"},
    {"tden()", "tden(n,t)", "the probability density of Student's t distribution with n degrees of freedom at t"},
    {"ttail()", "ttail(n,t)", "the reverse cumulative (upper tail) Student's t distribution with n degrees of freedom at t"},
    {"tukeyprob()", "tukeyprob(k,df,x)", "the cumulative Studentized range distribution with k ranges and df degrees of freedom at x; 0 if x < 0"},
    {"", "", ""},
};
const expbuilder_entry k_random[] = {
    {"runiform()", "runiform()", "uniformly distributed random variates on the interval [0,1)"},
    {"rbeta()", "rbeta(a,b)", "beta(a,b) random variates with shape parameters a and b"},
    {"rbinomial()", "rbinomial(n,p)", "binomial(n,p) random variates: the number of successes in n trials with success probability p"},
    {"rchi2()", "rchi2(df)", "chi-squared random variates with df degrees of freedom"},
    {"rgamma()", "rgamma(a,b)", "gamma(a,b) random variates with shape a and scale b"},
    {"rhypergeometric()", "rhypergeometric(N,K,n)", "hypergeometric random variates: the number of objects with the attribute among n drawn from N of which K have it"},
    {"rnbinomial()", "rnbinomial(n,p)", "negative binomial random variates: the number of failures before the nth success with success probability p"},
    {"rnormal()", "rnormal()", "standard normal random variates"},
    {"rnormal()", "rnormal(m)", "normal random variates with mean m and standard deviation 1"},
    {"rnormal()", "rnormal(m,s)", "normal random variates with mean m and standard deviation s"},
    {"rpoisson()", "rpoisson(m)", "Poisson random variates with mean m"},
    {"rt()", "rt(df)", "Student's t random variates with df degrees of freedom"},
    {"", "", ""},
};
const expbuilder_entry k_string[] = {
    {"abbrev()", "abbrev(s,n)", "name s abbreviated to n characters"},
    {"char()", "char(n)", "the character whose code is n"},
    {"indexnot()", "indexnot(s1,s2)", "the position in s1 of the first character not found in s2, or 0"},
    {"itrim()", "itrim(s)", "s with multiple internal blanks collapsed to one"},
    {"length()", "length(s)", "the length of s"},
    {"lower()", "lower(s)", "s in lowercase"},
    {"ltrim()", "ltrim(s)", "s without leading blanks"},
    {"plural()", "plural(n,s)", "the plural of s (s with an s appended) if n != 1, else s"},
    {"plural()", "plural(n,s1,s2)", "the plural of s1 formed with s2 if n != 1, else s1"},
    {"proper()", "proper(s)", "s with the first letter of each word capitalized and the others in lowercase"},
    {"real()", "real(s)", "s converted to a number, or missing"},
    {"regexm()", "regexm(s,re)", "1 if s matches the regular expression re, else 0"},
    {"regexr()", "regexr(s1,re,s2)", "s1 with the first match of the regular expression re replaced by s2"},
    {"regexs()", "regexs(n)", "subexpression n of the last regexm() match"},
    {"reverse()", "reverse(s)", "s reversed"},
    {"rtrim()", "rtrim(s)", "s without trailing blanks"},
    {"soundex()", "soundex(s)", "the soundex code of s"},
    {"soundex_nara()", "soundex_nara(s)", "the U.S. census soundex code of s"},
    {"string()", "string(n)", "n converted to a string"},
    {"string()", "string(n,\"%fmt\")", "n converted to a string with the display format %fmt"},
    {"strmatch()", "strmatch(s1,s2)", "1 if s1 matches the pattern s2, where * and ? are wildcards, else 0"},
    {"strpos()", "strpos(s1,s2)", "the position in s1 at which s2 is first found, or 0"},
    {"strtoname()", "strtoname(s,p)", "s changed into a valid name; p = 0 allows a leading digit"},
    {"strtoname()", "strtoname(s)", "s changed into a valid name"},
    {"subinstr()", "subinstr(s1,s2,s3,n)", "s1 with the first n occurrences of s2 replaced by s3 (all when n is missing)"},
    {"subinword()", "subinword(s1,s2,s3,n)", "s1 with the first n occurrences of the word s2 replaced by s3 (all when n is missing)"},
    {"substr()", "substr(s,n1,n2)", "the substring of s starting at n1 for a length of n2"},
    {"trim()", "trim(s)", "s without leading and trailing blanks"},
    {"upper()", "upper(s)", "s in uppercase"},
    {"word()", "word(s,n)", "the nth word of s, counting from the end when n is negative"},
    {"wordcount()", "wordcount(s)", "the number of words in s"},
    {"", "", ""},
};
const expbuilder_entry k_programming[] = {
    {"autocode()", "autocode(x,n,x0,x1)", "x partitioned into n equal-length intervals between x0 and x1, returning the upper bound of the interval containing x"},
    {"byteorder()", "byteorder()", "1 if the computer stores numbers with the most significant byte first, 2 otherwise"},
    {"c()", "c(name)", "the value of the system or constant result c(name)"},
    {"_caller()", "_caller()", "the version of the program or session that invoked the current program"},
    {"chop()", "chop(x,tol)", "round(x) if |x - round(x)| < tol, otherwise x"},
    {"clip()", "clip(x,a,b)", "x if a < x < b, b if x >= b, a if x <= a"},
    {"cond()", "cond(x,a,b)", "a if x is true and nonmissing, b if x is false"},
    {"cond()", "cond(x,a,b,c)", "a if x is true and nonmissing, b if x is false, c if x is missing"},
    {"e(name)", "e(name)", "the value of the stored estimation result e(name)"},
    {"e(sample)", "e(sample)", "1 if the observation is in the estimation sample, 0 otherwise"},
    {"epsdouble()", "epsdouble()", "the machine precision of a double-precision number"},
    {"epsfloat()", "epsfloat()", "the machine precision of a floating-point number"},
    {"float()", "float(x)", "x rounded to float precision"},
    {"fmtwidth()", "fmtwidth(fmtstr)", "the output length of the display format fmtstr"},
    {"has_eprop()", "has_eprop(name)", "1 if name appears as a word in e(properties), 0 otherwise"},
    {"inlist()", "inlist(z,a,b,...)", "1 if z is a member of the remaining arguments, 0 otherwise"},
    {"inrange()", "inrange(z,a,b)", "1 if a <= z <= b, 0 otherwise"},
    {"irecode()", "irecode(x,x1,x2,...,xn)", "the index of the range in which x falls: 0 if x <= x1, 1 if x1 < x <= x2, and so on"},
    {"matrix()", "matrix(exp)", "the evaluation of exp as a matrix expression"},
    {"maxbyte()", "maxbyte()", "the largest value that can be stored in storage type byte"},
    {"maxdouble()", "maxdouble()", "the largest value that can be stored in storage type double"},
    {"maxfloat()", "maxfloat()", "the largest value that can be stored in storage type float"},
    {"maxint()", "maxint()", "the largest value that can be stored in storage type int"},
    {"maxlong()", "maxlong()", "the largest value that can be stored in storage type long"},
    {"mi()", "mi(x1,x2,...,xn)", "1 if any of the arguments is missing, 0 otherwise; a synonym for missing()"},
    {"minbyte()", "minbyte()", "the smallest value that can be stored in storage type byte"},
    {"mindouble()", "mindouble()", "the smallest value that can be stored in storage type double"},
    {"minfloat()", "minfloat()", "the smallest value that can be stored in storage type float"},
    {"minint()", "minint()", "the smallest value that can be stored in storage type int"},
    {"minlong()", "minlong()", "the smallest value that can be stored in storage type long"},
    {"missing()", "missing(x1,x2,...,xn)", "1 if any of the arguments is missing, 0 otherwise"},
    {"r()", "r(name)", "the value of the stored result r(name)"},
    {"recode()", "recode(x,x1,x2,...,xn)", "missing if x is missing, x1 if x <= x1, x2 if x <= x2, ..., xn otherwise"},
    {"replay()", "replay()", "1 if the first nonblank character of the local macro 0 is a comma or the macro is empty, 0 otherwise"},
    {"return()", "return(name)", "the value of the return value return(name) being built by the current program"},
    {"s()", "s(name)", "the value of the stored result s(name)"},
    {"scalar()", "scalar(exp)", "the evaluation of exp as a scalar expression"},
    {"smallestdouble()", "smallestdouble()", "the smallest double-precision number greater than zero"},
    {"", "", ""},
};
const expbuilder_entry k_dates[] = {
    {"bofd()", "bofd(\"cal\", e_d)", "the %tb business date of the %td daily date e_d in business calendar cal"},
    {"Cdhms()", "Cdhms(e,h,m,s)", "the %tC datetime (with leap seconds) of the %tC datetime e with the time of day set to h, m, s"},
    {"Chms()", "Chms(h,m,s)", "the %tC datetime (with leap seconds) of the time h, m, s on 01jan1960"},
    {"Clock()", "Clock(s1,s2[,Y])", "the %tC datetime (with leap seconds) of the string s1 read with the mask s2 (and the topmost year Y)"},
    {"clock()", "clock(s1,s2[,Y])", "the %tc datetime of the string s1 read with the mask s2 (and the topmost year Y)"},
    {"Cmdyhms()", "Cmdyhms(M,D,Y,h,m,s)", "the %tC datetime (with leap seconds) of month M, day D, year Y, hour h, minute m, second s"},
    {"Cofc()", "Cofc(e)", "the %tC datetime (with leap seconds) of the %tc datetime e"},
    {"cofC()", "cofC(e)", "the %tc datetime of the %tC datetime e"},
    {"Cofd()", "Cofd(e)", "the %tC datetime (with leap seconds) of midnight of the %td date e"},
    {"cofd()", "cofd(e)", "the %tc datetime of midnight of the %td date e"},
    {"date()", "date(s1,s2)", "the %td date of the string s1 read with the mask s2"},
    {"date()", "date(s1,s2,Y)", "the %td date of the string s1 read with the mask s2 and the topmost year Y"},
    {"day()", "day(e)", "the day of the month (1 to 31) of the %td date e"},
    {"dhms()", "dhms(e,h,m,s)", "the %tc datetime of the %tc datetime e with the time of day set to h, m, s"},
    {"dofC()", "dofC(e)", "the %td date of the %tC datetime e"},
    {"dofc()", "dofc(e)", "the %td date of the %tc datetime e"},
    {"dofh()", "dofh(h)", "the %td date of the first day of the %th half-year h"},
    {"dofm()", "dofm(m)", "the %td date of the first day of the %tm month m"},
    {"dofq()", "dofq(q)", "the %td date of the first day of the %tq quarter q"},
    {"dofw()", "dofw(w)", "the %td date of the first day of the %tw week w"},
    {"dofy()", "dofy(y)", "the %td date of 1 January of the %ty year y"},
    {"dofb()", "dofb(e_b, \"cal\")", "the %td date of the %tb business date e_b in business calendar cal"},
    {"dow()", "dow(e)", "the day of the week (0 Sunday to 6 Saturday) of the %td date e"},
    {"doy()", "doy(e)", "the day of the year (1 to 366) of the %td date e"},
    {"halfyear()", "halfyear(e)", "the half of the year (1 or 2) of the %td date e"},
    {"halfyearly()", "halfyearly(s1,s2 [,Y])", "the %th half-year of the string s1 read with the mask s2 (and the topmost year Y)"},
    {"hh()", "hh(e)", "the hour (0 to 23) of the %tc datetime e"},
    {"hhC()", "hhC(e)", "the hour (0 to 23) of the %tC datetime e"},
    {"hms()", "hms(h,m,s)", "the %tc datetime of the time h, m, s on 01jan1960"},
    {"hofd()", "hofd(e)", "the %th half-year of the %td date e"},
    {"hours()", "hours(ms)", "the number of hours in ms milliseconds"},
    {"mdy()", "mdy(M,D,Y)", "the %td date of month M, day D, year Y"},
    {"mdyhms()", "mdyhms(M,D,Y,h,m,s)", "the %tc datetime of month M, day D, year Y, hour h, minute m, second s"},
    {"minutes()", "minutes(ms)", "the number of minutes in ms milliseconds"},
    {"mm()", "mm(e)", "the minute (0 to 59) of the %tc datetime e"},
    {"mmC()", "mmC(e)", "the minute (0 to 59) of the %tC datetime e"},
    {"mofd()", "mofd(e)", "the %tm month of the %td date e"},
    {"month()", "month(e)", "the month of the year (1 to 12) of the %td date e"},
    {"monthly()", "monthly(s1,s2 [,Y])", "the %tm month of the string s1 read with the mask s2 (and the topmost year Y)"},
    {"msofhours()", "msofhours(h)", "the number of milliseconds in h hours"},
    {"msofminutes()", "msofminutes(m)", "the number of milliseconds in m minutes"},
    {"msofseconds()", "msofseconds(m)", "the number of milliseconds in m seconds"},
    {"qofd()", "qofd(e)", "the %tq quarter of the %td date e"},
    {"quarter()", "quarter(e)", "the quarter of the year (1 to 4) of the %td date e"},
    {"quarterly()", "quarterly(s1,s2 [,Y])", "the %tq quarter of the string s1 read with the mask s2 (and the topmost year Y)"},
    {"seconds()", "seconds(ms)", "the number of seconds in ms milliseconds"},
    {"ss()", "ss(e)", "the second (0 to 59.999) of the %tc datetime e"},
    {"ssC()", "ssC(e)", "the second (0 to 60.999) of the %tC datetime e"},
    {"tC()", "tC(l)", "the %tC datetime (with leap seconds) written as the literal l"},
    {"tc()", "tc(l)", "the %tc datetime written as the literal l"},
    {"td()", "td(l)", "the %td date written as the literal l"},
    {"th()", "th(l)", "the %th half-year written as the literal l"},
    {"tm()", "tm(l)", "the %tm month written as the literal l"},
    {"tq()", "tq(l)", "the %tq quarter written as the literal l"},
    {"tw()", "tw(l)", "the %tw week written as the literal l"},
    {"week()", "week(e)", "the week of the year (1 to 52) of the %td date e"},
    {"weekly()", "weekly(s1,s2 [,Y])", "the %tw week of the string s1 read with the mask s2 (and the topmost year Y)"},
    {"wofd()", "wofd(e)", "the %tw week of the %td date e"},
    {"year()", "year(e)", "the calendar year of the %td date e"},
    {"yearly()", "yearly(s1,s2 [,Y])", "the %ty year of the string s1 read with the mask s2 (and the topmost year Y)"},
    {"yh()", "yh(Y,H)", "the %th half-year of year Y, half H"},
    {"ym()", "ym(Y,M)", "the %tm month of year Y, month M"},
    {"yofd()", "yofd(e)", "the %ty year of the %td date e"},
    {"yq()", "yq(Y,Q)", "the %tq quarter of year Y, quarter Q"},
    {"yw()", "yw(Y,W)", "the %tw week of year Y, week W"},
    {"", "", ""},
};
const expbuilder_entry k_spans[] = {
    {"tin()", "tin(d1,d2)", "1 if the time variable lies in the range d1 to d2 (time-series data), 0 otherwise"},
    {"twithin()", "twithin(d1,d2)", "1 if the time variable lies strictly between d1 and d2 (time-series data), 0 otherwise"},
    {"", "", ""},
};
const expbuilder_entry k_matrix[] = {
    {"colnumb()", "colnumb(M,s)", "the column number of M associated with column name s, or missing"},
    {"colsof()", "colsof(M)", "the number of columns of M"},
    {"det()", "det(M)", "the determinant of M"},
    {"diag0cnt()", "diag0cnt(M)", "the number of zeros on the diagonal of M"},
    {"el()", "el(s,i,j)", "the (i,j) element of the matrix named s"},
    {"issymmetric()", "issymmetric(M)", "1 if M is symmetric, 0 otherwise"},
    {"matmissing()", "matmissing(M)", "1 if any element of M is missing, 0 otherwise"},
    {"mreldif()", "mreldif(X,Y)", "the relative difference of X and Y, the largest |x_ij - y_ij|/(|y_ij| + 1)"},
    {"rownumb()", "rownumb(M,s)", "the row number of M associated with row name s, or missing"},
    {"rowsof()", "rowsof(M)", "the number of rows of M"},
    {"trace()", "trace(M)", "the trace of M"},
    {"", "", ""},
};
const expbuilder_entry k_settings_28[] = {
    {"current_date", "c(current_date)", "the current date"},
    {"current_time", "c(current_time)", "the current time"},
    {"rmsg_time", "c(rmsg_time)", "the time in seconds that the last command took"},
    {"orvex_version", "c(orvex_version)", "the version number of the running program"},
    {"version", "c(version)", "the version number currently set"},
    {"born_date", "c(born_date)", "the date the program was built"},
    {"flavor", "c(flavor)", "the flavor of the program"},
    {"bit", "c(bit)", "the number of bits of the program's address space"},
    {"XQ", "c(XQ)", "1 if the program is the XQ edition, 0 otherwise"},
    {"ZQ", "c(ZQ)", "1 if the program is the ZQ edition, 0 otherwise"},
    {"processors", "c(processors)", "the number of processors set for use"},
    {"processors_mach", "c(processors_mach)", "the number of processors of the machine"},
    {"processors_max", "c(processors_max)", "the largest number of processors the program may use"},
    {"mode", "c(mode)", "\"batch\" in batch mode, empty otherwise"},
    {"console", "c(console)", "\"console\" for the console version, empty otherwise"},
    {"os", "c(os)", "the operating system"},
    {"osdtl", "c(osdtl)", "details of the operating system"},
    {"machine_type", "c(machine_type)", "the type of the machine"},
    {"byteorder", "c(byteorder)", "\"hilo\" or \"lohi\", the byte order of the machine"},
    {"username", "c(username)", "the name of the user"},
    {"", "", ""},
};
const expbuilder_entry k_settings_29[] = {
    {"sysdir_orvex", "c(sysdir_orvex)", "the directory of the program"},
    {"sysdir_updates", "c(sysdir_updates)", "the UPDATES system directory"},
    {"sysdir_base", "c(sysdir_base)", "the BASE system directory"},
    {"sysdir_site", "c(sysdir_site)", "the SITE system directory"},
    {"sysdir_plus", "c(sysdir_plus)", "the PLUS system directory"},
    {"sysdir_personal", "c(sysdir_personal)", "the PERSONAL system directory"},
    {"sysdir_oldplace", "c(sysdir_oldplace)", "the OLDPLACE system directory"},
    {"tmpdir", "c(tmpdir)", "the directory of temporary files"},
    {"adopath", "c(adopath)", "the ado-path"},
    {"pwd", "c(pwd)", "the working directory"},
    {"dirsep", "c(dirsep)", "the directory separator"},
    {"", "", ""},
};
const expbuilder_entry k_settings_30[] = {
    {"max_N_theory", "c(max_N_theory)", "the largest number of observations allowed in theory"},
    {"max_k_theory", "c(max_k_theory)", "the largest number of variables allowed in theory"},
    {"max_width_theory", "c(max_width_theory)", "the largest width of an observation allowed in theory"},
    {"min_matsize", "c(min_matsize)", "the smallest value matsize may be set to"},
    {"max_macrolen", "c(max_macrolen)", "the largest length of a macro"},
    {"macrolen", "c(macrolen)", "the length of a macro as currently allowed"},
    {"max_cmdlen", "c(max_cmdlen)", "the largest length of a command line"},
    {"cmdlen", "c(cmdlen)", "the length of a command line as currently allowed"},
    {"namelen", "c(namelen)", "the largest length of a name"},
    {"eqlen", "c(eqlen)", "the largest length of an equation name"},
    {"", "", ""},
};
const expbuilder_entry k_settings_31[] = {
    {"mindouble", "c(mindouble)", "the smallest nonmissing double"},
    {"maxdouble", "c(maxdouble)", "the largest nonmissing double"},
    {"epsdouble", "c(epsdouble)", "the machine precision of a double"},
    {"smallestdouble", "c(smallestdouble)", "the smallest double greater than zero"},
    {"minfloat", "c(minfloat)", "the smallest nonmissing float"},
    {"maxfloat", "c(maxfloat)", "the largest nonmissing float"},
    {"epsfloat", "c(epsfloat)", "the machine precision of a float"},
    {"minlong", "c(minlong)", "the smallest nonmissing long"},
    {"maxlong", "c(maxlong)", "the largest nonmissing long"},
    {"minint", "c(minint)", "the smallest nonmissing int"},
    {"maxint", "c(maxint)", "the largest nonmissing int"},
    {"minbyte", "c(minbyte)", "the smallest nonmissing byte"},
    {"maxbyte", "c(maxbyte)", "the largest nonmissing byte"},
    {"maxstrvarlen", "c(maxstrvarlen)", "the longest string variable allowed"},
    {"", "", ""},
};
const expbuilder_entry k_settings_32[] = {
    {"N", "c(N)", "the number of observations in the dataset"},
    {"k", "c(k)", "the number of variables in the dataset"},
    {"width", "c(width)", "the width of an observation in bytes"},
    {"changed", "c(changed)", "1 if the dataset changed since it was last saved, 0 otherwise"},
    {"filename", "c(filename)", "the name of the file last used or saved"},
    {"filedate", "c(filedate)", "the date and time the file was last saved"},
    {"", "", ""},
};
const expbuilder_entry k_settings_33[] = {
    {"memory", "c(memory)", "the memory allocated for data"},
    {"maxvar", "c(maxvar)", "the largest number of variables allowed"},
    {"matsize", "c(matsize)", "the largest size of a matrix"},
    {"niceness", "c(niceness)", "how quickly unused memory is given back"},
    {"max_memory", "c(max_memory)", "the most memory the program may allocate"},
    {"min_memory", "c(min_memory)", "the least memory the program keeps allocated"},
    {"segmentsize", "c(segmentsize)", "the size of the memory segments allocated for data"},
    {"", "", ""},
};
const expbuilder_entry k_settings_34[] = {
    {"more", "c(more)", "\"on\" when output pauses at --more--, \"off\" otherwise"},
    {"rmsg", "c(rmsg)", "\"on\" when the time of each command is shown, \"off\" otherwise"},
    {"dp", "c(dp)", "\"period\" or \"comma\", the decimal point of displayed numbers"},
    {"linesize", "c(linesize)", "the width of the output lines"},
    {"pagesize", "c(pagesize)", "the number of lines of an output page"},
    {"logtype", "c(logtype)", "the type of new logs, \"qmrk\" or \"text\""},
    {"noisily", "c(noisily)", "1 if output is shown, 0 under quietly"},
    {"level", "c(level)", "the default confidence level"},
    {"showbaselevels", "c(showbaselevels)", "whether estimation tables show base levels"},
    {"showemptycells", "c(showemptycells)", "whether estimation tables show empty cells"},
    {"showomitted", "c(showomitted)", "whether estimation tables show omitted terms"},
    {"lstretch", "c(lstretch)", "whether tables widen to show long names"},
    {"cformat", "c(cformat)", "the display format of coefficients"},
    {"sformat", "c(sformat)", "the display format of standard errors"},
    {"pformat", "c(pformat)", "the display format of p-values"},
    {"", "", ""},
};
const expbuilder_entry k_settings_35[] = {
    {"dockable", "c(dockable)", "whether windows may be docked"},
    {"dockingguides", "c(dockingguides)", "whether docking guides are shown"},
    {"locksplitters", "c(locksplitters)", "whether the splitters are locked"},
    {"pinnable", "c(pinnable)", "whether windows may be pinned"},
    {"doublebuffer", "c(doublebuffer)", "whether windows are drawn with double buffering"},
    {"reventries", "c(reventries)", "the number of commands the Review window keeps"},
    {"linegap", "c(linegap)", "the space between lines of the Results window"},
    {"scrollbufsize", "c(scrollbufsize)", "the size of the Results window's scroll-back buffer"},
    {"maxdb", "c(maxdb)", "the largest number of dialog boxes kept loaded"},
    {"", "", ""},
};
const expbuilder_entry k_settings_36[] = {
    {"graphics", "c(graphics)", "\"on\" when graphs are shown, \"off\" otherwise"},
    {"autotabgraphs", "c(autotabgraphs)", "whether graphs open as tabs of one window"},
    {"scheme", "c(scheme)", "the name of the graph scheme"},
    {"printcolor", "c(printcolor)", "how colours are printed"},
    {"copycolor", "c(copycolor)", "how colours are copied to the clipboard"},
    {"", "", ""},
};
const expbuilder_entry k_settings_37[] = {
    {"adosize", "c(adosize)", "the most memory used for keeping ado-file programs"},
    {"", "", ""},
};
const expbuilder_entry k_settings_38[] = {
    {"checksum", "c(checksum)", "whether files copied from the network are checked against their checksums"},
    {"timeout1", "c(timeout1)", "the seconds to wait for a network connection"},
    {"timeout2", "c(timeout2)", "the seconds to wait for data from a network connection"},
    {"httpproxy", "c(httpproxy)", "whether connections go through an HTTP proxy"},
    {"httpproxyhost", "c(httpproxyhost)", "the host name of the HTTP proxy"},
    {"httpproxyport", "c(httpproxyport)", "the port of the HTTP proxy"},
    {"httpproxyauth", "c(httpproxyauth)", "whether the HTTP proxy needs authorization"},
    {"httpproxyuser", "c(httpproxyuser)", "the user name for the HTTP proxy"},
    {"httpproxypw", "c(httpproxypw)", "the password for the HTTP proxy, shown as asterisks"},
    {"", "", ""},
};
const expbuilder_entry k_settings_39[] = {
    {"update_query", "c(update_query)", "whether the program looks for updates"},
    {"update_interval", "c(update_interval)", "the days between looks for updates"},
    {"update_prompt", "c(update_prompt)", "whether the program asks before looking for updates"},
    {"", "", ""},
};
const expbuilder_entry k_settings_40[] = {
    {"trace", "c(trace)", "\"on\" when programs are traced, \"off\" otherwise"},
    {"tracedepth", "c(tracedepth)", "the depth of nested programs traced"},
    {"tracesep", "c(tracesep)", "whether a separator line marks each traced program"},
    {"traceindent", "c(traceindent)", "whether traced lines are indented by depth"},
    {"traceexpand", "c(traceexpand)", "whether traced lines are shown with macros expanded"},
    {"tracenumber", "c(tracenumber)", "whether traced lines show the nesting depth"},
    {"tracehilite", "c(tracehilite)", "the pattern highlighted in traced lines"},
    {"", "", ""},
};
const expbuilder_entry k_settings_41[] = {
    {"vimastrict", "c(vimastrict)", "whether Vima requires variables to be declared"},
    {"vimalnum", "c(vimalnum)", "whether Vima compiled code keeps line numbers"},
    {"vimaoptimize", "c(vimaoptimize)", "whether Vima code is optimized"},
    {"vimafavor", "c(vimafavor)", "whether Vima favours speed or space"},
    {"vimacache", "c(vimacache)", "the memory used for caching Vima objects"},
    {"vimalibs", "c(vimalibs)", "the Vima libraries searched"},
    {"vimavofirst", "c(vimavofirst)", "whether Vima object files are searched before libraries"},
    {"", "", ""},
};
const expbuilder_entry k_settings_42[] = {
    {"type", "c(type)", "the default storage type of new numeric variables"},
    {"maxiter", "c(maxiter)", "the default largest number of iterations of estimation commands"},
    {"searchdefault", "c(searchdefault)", "the default source searched by search"},
    {"seed", "c(seed)", "the current state of the random-number generator"},
    {"varabbrev", "c(varabbrev)", "whether variable names may be abbreviated"},
    {"emptycells", "c(emptycells)", "how estimation commands treat empty cells"},
    {"", "", ""},
};
const expbuilder_entry k_settings_43[] = {
    {"pi", "c(pi)", "the value of pi"},
    {"alpha", "c(alpha)", "the lowercase letters of the alphabet"},
    {"ALPHA", "c(ALPHA)", "the uppercase letters of the alphabet"},
    {"Mons", "c(Mons)", "the abbreviated names of the months"},
    {"Months", "c(Months)", "the names of the months"},
    {"Wdays", "c(Wdays)", "the abbreviated names of the weekdays"},
    {"Weekdays", "c(Weekdays)", "the names of the weekdays"},
    {"rc", "c(rc)", "the return code of the last command run under capture"},
    {"", "", ""},
};

}  // namespace

const expbuilder_entry* expb_list(int category)
{
    switch (category) {
    case 0: return k_parameters;
    case 2: return k_arithmetic;
    case 3: return k_logical;
    case 4: return k_relational;
    case 5: return k_string_ops;
    case 7: return k_math;
    case 8: return k_prob;
    case 9: return k_random;
    case 10: return k_string;
    case 11: return k_programming;
    case 12: return k_dates;
    case 13: return k_spans;
    case 14: return k_matrix;
    case 28: return k_settings_28;
    case 29: return k_settings_29;
    case 30: return k_settings_30;
    case 31: return k_settings_31;
    case 32: return k_settings_32;
    case 33: return k_settings_33;
    case 34: return k_settings_34;
    case 35: return k_settings_35;
    case 36: return k_settings_36;
    case 37: return k_settings_37;
    case 38: return k_settings_38;
    case 39: return k_settings_39;
    case 40: return k_settings_40;
    case 41: return k_settings_41;
    case 42: return k_settings_42;
    case 43: return k_settings_43;
    }
    return nullptr;
}

namespace {

// Help texts of stored results by command. Only the rows of regress are
// filled in so far; commands without rows give no help text.
const result_help_entry k_e_scalars[] = {
    {"regress", "N", "number of observations"},
    {"regress", "mss", "model sum of squares"},
    {"regress", "df_m", "model degrees of freedom"},
    {"regress", "rss", "residual sum of squares"},
    {"regress", "df_r", "residual degrees of freedom"},
    {"regress", "r2", "R-squared"},
    {"regress", "r2_a", "adjusted R-squared"},
    {"regress", "F", "F statistic"},
    {"regress", "rmse", "root mean squared error"},
    {"regress", "ll", "log likelihood under additional assumption of i.i.d. normal errors"},
    {"regress", "ll_0", "log likelihood, constant-only model"},
    {"regress", "rank", "rank of e(V)"},
    {"", "", ""},
};

const result_help_entry k_e_macros[] = {
    {"regress", "cmd", "\"regress\""},
    {"regress", "cmdline", "command as typed"},
    {"regress", "depvar", "name of dependent variable"},
    {"regress", "model", "ols or iv"},
    {"regress", "wtype", "weight type"},
    {"regress", "wexp", "weight expression"},
    {"regress", "title", "title in estimation output when vce() is not ols"},
    {"regress", "vce", "vcetype specified in vce()"},
    {"regress", "vcetype", "title used to label Std. Err."},
    {"regress", "properties", "b V"},
    {"regress", "estat_cmd", "program used to implement estat"},
    {"regress", "predict", "program used to implement predict"},
    {"", "", ""},
};

const result_help_entry k_e_matrices[] = {
    {"regress", "b", "coefficient vector"},
    {"regress", "V", "variance-covariance matrix of the estimators"},
    {"regress", "sample", "marks estimation sample"},
    {"", "", ""},
};

}  // namespace

const char* expb_result_help(int table, const char* command, const char* name)
{
    const result_help_entry* t = table == EXPB_E_SCALARS   ? k_e_scalars
                                 : table == EXPB_E_MACROS ? k_e_macros
                                 : table == EXPB_E_MATRICES ? k_e_matrices
                                                            : nullptr;
    if (!t) return nullptr;
    for (; t->command[0]; ++t)
        if (!strcmp(t->command, command) && !strcmp(t->name, name)) return t->help;
    return nullptr;
}

