// Walking the packed term records of an analysis-of-variance design.
//
// The design keeps its term descriptions as one block of variable-length
// records. Each begins with the int32 distance to the next record (0 for the
// terminator that ends the block), an int32 of the design's own and the
// int16 term number. The fields are read with memcpy so that records need
// no particular alignment.

#include <cstring>

#include "kernel/fv/fv_ops.h"

namespace {

enum { REC_DISTANCE = 0, REC_TERM = 8 };

int32_t record_distance(const term_record_design* d, long pos)
{
    int32_t v = 0;
    std::memcpy(&v, d->block + pos + REC_DISTANCE, sizeof v);
    return v;
}

int16_t record_term(const term_record_design* d, long pos)
{
    int16_t v = 0;
    std::memcpy(&v, d->block + pos + REC_TERM, sizeof v);
    return v;
}

}  // namespace

long term_record_next(long position, const term_record_design* design)
{
    if (!design || !design->block) return -1;
    long next = 0;
    if (position >= 0) {
        const int32_t dist = record_distance(design, position);
        // A terminator (or a corrupt distance) leads nowhere.
        if (dist <= 0) return -1;
        next = position + dist;
    }
    return record_distance(design, next) == 0 ? -1 : next;
}

long term_record_find(const term_record_design* design, int term)
{
    for (long pos = term_record_next(-1, design); pos >= 0; pos = term_record_next(pos, design))
        if (record_term(design, pos) == (int16_t)term) return pos;
    return -1;
}
