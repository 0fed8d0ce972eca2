// How many temporary int arrays the library frame still gives: it holds a
// fixed number at most, so a call that left arrays behind shows as less room.
// Takes arrays until the frame refuses, then frees every array it holds (as
// the end of a call does).
#pragma once

#include "kernel/matrix/lapack_frame.h"

inline int lapack_ints_room()
{
    int n = 0;
    while (lapack_ints(0)) n++;
    lapack_free_ints();
    return n;
}
