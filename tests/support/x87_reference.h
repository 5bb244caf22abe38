// Tests whose expected values are computed in the machine's long double, as the x87's
// arithmetic: they hold where long double is that format. Elsewhere (arm64) the same
// arithmetic is the software emulation, whose pictures are compared with the x86 build's.
#pragma once

#include <cfloat>

#include <gtest/gtest.h>

constexpr bool LongDoubleIsX87 = LDBL_MANT_DIG == 64;

#define SKIP_WITHOUT_X87_REFERENCE()                                                             \
    do {                                                                                         \
        if (!LongDoubleIsX87) GTEST_SKIP() << "the expected values are the x87's long double";   \
    } while (false)
