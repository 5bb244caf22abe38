// A double raised to a whole power by repeated multiplication, as the power operator "^"
// computes it for whole exponents.
#pragma once

#include <cstdint>

// x multiplied into 1 abs(n) times, each product rounded to a double; 1 / product for n < 0.
// A product beyond the range of a double raises the overflow fault; dividing by a product
// that underflowed to 0 raises the division-by-zero fault. Bit for bit the result of the
// multiplications for abs(n) <= 10000, and beyond wherever a bounded walk finds it (a product
// sure to overflow or to settle, runs of equal steps); otherwise the product is e^(abs(n)
// ln abs(x)) in extended precision, rounded once. Some 20 us at most.
double IntPower(double x, int32_t n);
