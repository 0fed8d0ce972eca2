// The command of the discrete Fourier transform.
#pragma once

// fft varlist [if] [in], generate(re im) [idft n(#)]
int fft_cmd_fft(int);
