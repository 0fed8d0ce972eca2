// encode and decode: a string variable to a value-labelled numeric one and
// back, over a command's sample.
#pragma once

struct parse_ctx;
struct vlab_block;

// encode: makes the long variable gen holding, at the observations of ctx's
// range that pass its if-condition, the code of the string variable src under
// value label lab (empty: gen). extend: texts the label lacks get new codes
// above its highest; otherwise they are listed and the code is 459. The new
// variable takes the label, src's variable label and a %#.0g format. 0 or a
// return code after its message (nothing is left behind then).
int ds_encode(parse_ctx* ctx, int src, const char* gen, const char* lab, int extend);
// decode: makes the string variable gen (at most maxlen wide) holding, at the
// observations of ctx's range that pass its if-condition, the text of label
// b for the value of the numeric variable src. 0, the code of adding the
// variable, or 1 on Break.
int ds_decode(parse_ctx* ctx, int src, vlab_block* b, const char* gen, int maxlen);
