// Missing values of the double type: every double at or above 2^1023 is
// missing. "." is 2^1023; ".a" to ".z" follow it as 2^1023 * (1 + k/4096) for
// k = 1 .. 26, so the letter's number sits in bits 40-47 of the double and
// missing values compare correctly as numbers (. < .a < ... < .z).
#pragma once

constexpr double MISSING_DOT = 0x1p1023;  // the system missing value "."

// The extended missing value of a letter 'a'..'z'; "." for any other letter.
constexpr double missing_ext(int letter) {
    return letter >= 'a' && letter <= 'z' ? MISSING_DOT * (1.0 + (letter - 'a' + 1) / 4096.0)
                                          : MISSING_DOT;
}
