* The first 20 draws of every generator and parameter regime under each
* behaviour code (versions 11.1, 11.2, 12.0 and 12.1 set it with the seed),
* printed exactly, and sums of long runs; the expected output is the
* committed golden table, which rand_oracle.py (an independent transcription
* of the generators) prints line for line.
vima:
void golden(string scalar what, real rowvector x)
{
    real scalar i
    printf("%s\n", what)
    for (i = 1; i <= cols(x); i++) {
        printf(" %21x", x[i])
        if (mod(i, 3) == 0 | i == cols(x)) printf("\n")
    }
}
void golden_all(real scalar code)
{
    golden("normal(0,1)", rnormal(1, 20, 0, 1))
    golden("normal(3,2)", rnormal(1, 20, 3, 2))
    golden("gamma(1,1)", rgamma(1, 20, 1, 1))
    golden("gamma(0.4,2)", rgamma(1, 20, 0.4, 2))
    golden("gamma(1.5,1)", rgamma(1, 20, 1.5, 1))
    golden("gamma(2.5,1)", rgamma(1, 20, 2.5, 1))
    golden("gamma(30,0.5)", rgamma(1, 20, 30, 0.5))
    golden("beta(1,1)", rbeta(1, 20, 1, 1))
    golden("beta(0.5,0.5)", rbeta(1, 20, 0.5, 0.5))
    golden("beta(0.3,4)", rbeta(1, 20, 0.3, 4))
    golden("beta(3,3)", rbeta(1, 20, 3, 3))
    golden("beta(2,5)", rbeta(1, 20, 2, 5))
    golden("t(1)", rt(1, 20, 1))
    golden("t(4.5)", rt(1, 20, 4.5))
    golden("t(40)", rt(1, 20, 40))
    golden("poisson(0.7)", rpoisson(1, 20, 0.7))
    golden("poisson(12)", rpoisson(1, 20, 12))
    golden("poisson(60)", rpoisson(1, 20, 60))
    golden("poisson(5000)", rpoisson(1, 20, 5000))
    golden("binomial(10,0.3)", rbinomial(1, 20, 10, 0.3))
    golden("binomial(200,0.45)", rbinomial(1, 20, 200, 0.45))
    golden("binomial(5000,0.8)", rbinomial(1, 20, 5000, 0.8))
    golden("nbinomial(3,0.5)", rnbinomial(1, 20, 3, 0.5))
    golden("nbinomial(40,0.1)", rnbinomial(1, 20, 40, 0.1))
    golden("hypergeometric(20,15,5)", rhypergeometric(1, 20, 20, 15, 5))
    golden("hypergeometric(5000,2000,1500)", rhypergeometric(1, 20, 5000, 2000, 1500))
    golden("discrete(.2,.5,.3)", rdiscrete(1, 20, (.2, .5, .3)))
    // long runs: the wedges and tail of the normal, the kept probabilities
    // of the Poisson walks from the mode
    golden("normal(0,1), sum of 100,000", sum(rnormal(1, 100000, 0, 1)))
    golden("poisson(60), sum of 100,000", sum(rpoisson(1, 100000, 60)))
    golden("poisson(60), last of 100,000", rpoisson(1, 100000, 60)[100000])
}
end
foreach v in 11.1 11.2 12.0 12.1 {
    version `v': set seed 20261218
    vima: golden_all(`v')
}
