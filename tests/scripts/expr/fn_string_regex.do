* regular expressions: results, kept groups and the messages of bad patterns
set obs 1
assert regexm("ab12", "([a-z]+)([0-9]+)")
assert regexs(0) == "ab12"
assert regexs(1) == "ab"
assert regexs(2) == "12"
display "[" regexs(3) "]"
assert regexr("aaa", "a", "b") == "baa"
assert regexr("abc", "x", "y") == "abc"
assert !regexm("abc", "^b") & regexm("abc", "c$")
display regexm("a", "a**")
display regexm("a", "(a")
display regexm("a", "[z-a]")
display regexr("abc", "(", "x")
display regexs(1)
