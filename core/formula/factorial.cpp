// The factorial: in 32-bit integers up to 12!, in extended precision beyond.
#include "core/formula/factorial.h"

#include <cfloat>

#include "core/numeric/extended.h"

int32_t Factorial(int32_t n) {
    // Iterative, in 32-bit arithmetic that wraps around above 12! (34! and up hold 2^32 as a
    // factor, so they wrap to 0).
    if (n <= 1) return 1;
    if (n >= 34) return 0;
    uint32_t product = 1;
    for (uint32_t k = 2; k <= static_cast<uint32_t>(n); ++k)
        product *= k;
    return static_cast<int32_t>(product);
}

double FactorialValue(int32_t n) {
    if (n <= 12) return Factorial(n);
    // Exact in extended precision up to 20!, then each product rounded to extended; the
    // loop ends by the overflow fault at 171 at the latest.
    TExtended product = 479001600.0L; // 12!
    for (int32_t k = 13; k <= n; ++k) {
        product *= k;
        if (product > static_cast<TExtended>(DBL_MAX)) RaiseFloatFault(TFloatFaultKind::Overflow);
    }
    return StoreDouble(product);
}
