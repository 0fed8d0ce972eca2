# Files written by outsheet read back in pandas and in R (read.csv and
# data.table's fread) with the same values, strings holding commas and double
# quotes included. The tools are installed by scripts/test.sh: a missing one
# fails the test.
source "$(dirname "$0")/common.bash"

cat >job.do <<'DO'
set obs 4
generate id = _n
generate double v = _n / 4
replace v = . in 3
generate str20 s = "plain"
replace s = `"a,b"' in 2
replace s = `"say "hi""' in 3
replace s = `"",x""' in 4
outsheet using rt.csv, comma
outsheet using rt.tsv.out
DO
expect_status 0 "$orvex" -q -b do job.do

/usr/bin/python3 - <<'PY' || fail "pandas read the files differently"
import math, sys
import pandas as pd
want_s = ["plain", "a,b", 'say "hi"', '",x"']
want_v = [0.25, 0.5, None, 1.0]
for name, sep in (("rt.csv", ","), ("rt.tsv.out", "\t")):
    d = pd.read_csv(name, sep=sep, keep_default_na=False, na_values={"v": [""]})
    assert list(d.columns) == ["id", "v", "s"], (name, list(d.columns))
    assert list(d["id"]) == [1, 2, 3, 4], (name, list(d["id"]))
    assert list(d["s"]) == want_s, (name, list(d["s"]))
    for got, want in zip(d["v"], want_v):
        assert (want is None and math.isnan(got)) or got == want, (name, got, want)
PY

command -v Rscript >/dev/null || fail "Rscript is not installed"
Rscript - <<'R' >r.txt 2>&1 || fail "R read the files differently: $(cat r.txt)"
want_s <- c("plain", "a,b", 'say "hi"', '",x"')
want_v <- c(0.25, 0.5, NA, 1.0)
for (f in list(list("rt.csv", ","), list("rt.tsv.out", "\t"))) {
  a <- read.csv(f[[1]], sep = f[[2]], stringsAsFactors = FALSE)
  b <- data.table::fread(f[[1]], sep = f[[2]], na.strings = "")
  # fread (1.14) detects the doubled-quote rule but leaves the doubled quote
  # in the text it returns; undo only that.
  b$s <- gsub('""', '"', b$s, fixed = TRUE)
  for (d in list(a, b)) {
    stopifnot(identical(names(d), c("id", "v", "s")))
    stopifnot(all(d$id == 1:4))
    stopifnot(identical(as.character(d$s), want_s))
    stopifnot(identical(is.na(d$v), is.na(want_v)))
    stopifnot(all(d$v[!is.na(d$v)] == want_v[!is.na(want_v)]))
  }
}
R

finish
