* The iteration logs of _em_haplotype_u(): mode 2 prints a blank line, one
* "Iteration j:" line per iteration with the sample log likelihood and the
* final one; mode 1 prints a dot per iteration, the count after every 50th
* and a closing newline; a pair code above 2^L fails before any output.
vima:
P = (1, 4 \ 2, 3 \ 1, 1 \ 2, 4 \ 4, 4)
I = (1, 2 \ 3, 3 \ 4, 4 \ 5, 5)
p = J(4, 1, 0.25)
opt = (0, 100, 1e-6, 2)
ll = _em_haplotype_u(J(5, 1, 1), P, p, 0, 2, I, opt)
opt
p = J(4, 1, 0.25)
opt = (0, 120, 0, 1)
ll = _em_haplotype_u(J(5, 1, 1), P, p, 0, 2, I, opt)
opt[2]
p = J(4, 1, 0.25)
opt = (0, 100, 1e-6, 2)
end
capture noisily vima: _em_haplotype_u(J(6, 1, 1), P \ (1, 5), p, 0, 2, I \ (6, 6), opt)
display _rc
vima: p', opt
