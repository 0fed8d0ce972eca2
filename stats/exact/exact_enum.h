// Exact conditional enumeration (the multivariate shift algorithm behind
// `_exact_msa`): the observations are taken one at a time, and after each
// one a hash table holds every distinct partial sufficient-statistic vector
// t = sum y_i x_i that an admissible choice of the responses so far gives,
// with its frequency (the sum over those choices of the product of binomial
// coefficients for the logistic model, of e^y / y! for Poisson). Two tables
// alternate; vectors that can no longer reach the observed conditioning
// statistics are dropped (exact_bounds.h).
#pragma once

#include <cstdint>
#include <vector>

enum {
    EXACT_SIZE_ENTRIES = 76,         // entries of the bucket-count table (1..76)
    EXACT_BLOCKSIZE_DEFAULT = 8192,  // nodes per memory block
    EXACT_BLOCKSIZE_MIN = 1024,      // smallest blocksize() taken
    EXACT_BLOCKSIZE_MAX = 32768,     // largest blocksize() taken
    EXACT_MAX_BLOCKS = 8192,         // memory blocks per table
    EXACT_NODE_HEAD = 48,            // bytes of a node before its vector
    EXACT_COEF_MAX = 100,            // entries of the coefficient table at most
    // Returned when a table needs more than EXACT_MAX_BLOCKS blocks; the
    // command reports it as 909 with the memory-limits message.
    EXACT_RC_BLOCK_LIMIT = -1
};

// The memory limit of the node blocks unless memory() raises it.
const uint64_t EXACT_MEMORY_DEFAULT = 10485760;

// Bucket count of a size-table entry (1..76).
int64_t exact_table_size(int entry);

// The memory limit after memory(value): a value above the current limit,
// taken whole as a byte count (cut to an integer), replaces it; anything
// else (smaller, not positive, missing) leaves it.
uint64_t exact_memory_option(uint64_t current, double value);

// The hash-table entry of hashsize(#): 1..75 as given, 0 the default entry
// 1, 76 or more and negative values entry 76.
int exact_hash_entry(int64_t value);

// One enumeration problem: the data as arrays and the options.
struct exact_problem {
    int64_t n;                // observations
    int k;                    // covariates
    int64_t first_obs;        // observation number of row 0 (log lines, messages)
    const double* y;          // response, n entries
    const double* w;          // weights, n entries
    const double* x;          // covariates, n x k row-major
    const double* exposure;   // exposure(), n entries, or null
    const double* group;      // group() values, n entries, or null
    int poisson;              // exact Poisson instead of logistic
    int condcons;             // condition on the constant
    const int* condcols;      // condvars() columns (0-based covariates)
    int ncond;                // how many
    double eps;               // relative tolerance
    int hash_entry;           // size-table entry both tables start at (1..76)
    int blocksize;            // nodes per block
    uint64_t memory_limit;    // bytes of node blocks allowed to both tables
    int log;                  // print the enumeration log
};

// What a successful run gives.
struct exact_result {
    int64_t E;                 // distinct enumerated vectors
    std::vector<double> freq;  // their frequencies, scaled (E entries)
    std::vector<double> vec;   // the vectors, E x k row-major
    std::vector<double> T;     // observed statistics (k)
    int G;                     // groups (0 none)
    std::vector<double> gsy;   // per group: sum w y (G entries)
    std::vector<double> gn;    // per group: sum w
    double N;                  // sum w
    double sy;                 // sum w y
    double n_obs;              // frequency of the observed vector, scaled like freq
    int scaled;                // 0 when the logistic frequencies could not be unscaled
};

// Runs the data passes and the enumeration. 0; 416 and 459 after their
// messages (missing values, overflows, too many Poisson events); 499 after
// the memory-limit message; 909 when memory is refused; EXACT_RC_BLOCK_LIMIT;
// 498 for an inconsistency (nothing printed); or the Break code.
int exact_enumerate_run(const exact_problem* p, exact_result* out);
