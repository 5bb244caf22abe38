// The factorial of the formula language's FA.
#pragma once

#include <cstdint>

// n! for n >= 1 (1 for n <= 1), exact in 32-bit arithmetic up to 12!. Above 12 the product
// wraps around modulo 2^32 as unchecked 32-bit arithmetic does (0 from 34 on); iterative, no
// recursion. FA uses it up to 12 through FactorialValue.
int32_t Factorial(int32_t n);

// n! as FA gives it: Factorial(n) up to 12; from 13 on the product computed in extended
// precision (exact up to 20!) and rounded to a double; from 171 on the overflow fault.
double FactorialValue(int32_t n);
