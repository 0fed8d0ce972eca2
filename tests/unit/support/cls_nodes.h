// The class nodes alive in the class system: those on the anonymous list and
// those in the hash of named objects. A release that frees what it held
// brings the count back to where it was.
#pragma once

#include <cstdint>

#include "classes/cls_node.h"

inline int64_t cls_live_nodes()
{
    int64_t k = 0;
    for (cls_node* n = g_cls.anon_head; n && n != g_cls.sentinel; n = n->next) k++;
    for (int b = 0; b < CLS_HASH_BUCKETS; b++)
        for (cls_node* n = g_cls.hash[b]; n; n = n->prev) k++;
    return k;
}
