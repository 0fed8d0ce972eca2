// Identity blocks of matrices of the current matrix namespace.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

int mat_set_identity(double x, matrix_handle* h, int n)
{
    for (int i = 0; i < n; i++) {
        if (h->storage == MAT_FULL) {
            for (int j = 0; j < n; j++) h->values[(int64_t)i * h->cols + j] = i == j ? x : 0.0;
        } else {
            for (int j = 0; j <= i; j++) mat_put(h, i, j, i == j ? x : 0.0);
        }
    }
    return g_break.pending;
}

